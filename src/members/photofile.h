#pragma once
// Member photo files: the photo folder (settings key ppath), the file name of a card's photo, and
// a shot waiting for its member to be saved.

#include <QString>

#include "platform/db.h"

class QImage;

namespace photofile {

// The file name of a card's photo: the card number and ".bmp". Characters that could leave the
// folder or hide in a name ("/", "\", control characters) and "%" itself are written as "%XX",
// so every card number gets a name of its own inside the folder.
QString fileName(const QString& card);

// The photo folder, ending with "/"; or a failed read or write. The stored "defpath" means the
// program folder's "photo/" and is replaced by that path in the table; a missing row means the
// same without writing.
db::Read<QString> folder(db::Database& d);
// Stores a folder chosen by the operator, a "/" added at its end (`path` gets it).
db::Done setFolder(db::Database& d, QString* path);

// A shot kept in a temporary file (owner-only) until the member is saved; it then becomes the
// member's photo file. Dropped, its file is removed, so a shot never replaces a photo unless it
// is placed.
class PendingShot {
public:
    PendingShot() = default;
    ~PendingShot() { discard(); }
    PendingShot(PendingShot&& other) noexcept;
    PendingShot& operator=(PendingShot&& other) noexcept;
    PendingShot(const PendingShot&) = delete;
    PendingShot& operator=(const PendingShot&) = delete;

    bool empty() const { return temp_.isEmpty(); }
    const QString& tempPath() const { return temp_; }

    // Writes the picture as a bitmap into a new temporary file in `folder`, creating the folder
    // (one level, owner-only) when missing. Replaces an earlier shot of this object only when the
    // new one was written; false with the reason otherwise.
    bool take(const QImage& image, const QString& folder, QString* error);
    // The shot becomes `target`, replacing the file there; the shot is then no longer pending.
    bool place(const QString& target, QString* error);
    void discard();

private:
    QString temp_;
};

}  // namespace photofile
