/*
 * Turns card numbers into bitmap names, finds the folder for those bitmaps through a settings row,
 * and carries a new picture from a temporary file to its final name. take() writes the picture and
 * remembers its path; place() moves it over the target, or discard() deletes it. That path is the
 * only state a shot has, and an empty one means nothing is pending.
 */
#include "members/photofile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>
#include <cstdio>
#include <utility>

#include "core/paths.h"
#include "core/settingsstore.h"
#include "core/sysinfo.h"
#include "platform/files.h"

namespace photofile {

namespace {

const QString kKey = QStringLiteral("ppath");

QString withSlash(QString path) {
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

// rename(2) replaces the target in one step; QFile::rename refuses an existing target.
bool renameOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

QString fileName(const QString& card) {
    QString name;
    for (QChar c : card) {
        // Escaping "%" as well keeps two cards from sharing a name: "a/b" becomes "a%2Fb.bmp",
        // while a card really called "a%2Fb" becomes "a%252Fb.bmp".
        if (c == u'/' || c == u'\\' || c == u'%' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            name += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            name += c;
    }
    return name + QStringLiteral(".bmp");
}

db::Read<QString> folder(db::Database& d) {
    const auto stored = sysinfo::read(d, kKey);
    if (stored.failed()) return stored.failure();
    const QString def = paths::programFolder() + QStringLiteral("/photo/");
    // Failure was ruled out above, so no value here means a missing row. An empty value is treated
    // the same way: the default is returned and nothing is written.
    if (!stored || stored->isEmpty()) return def;
    if (*stored != settingsstore::kDefPath) return *stored;
    // From the first use on, the row holds the absolute folder.
    if (const db::Done w = sysinfo::write(d, kKey, def); !w) return w.failure();
    return def;
}

// The caller's string is changed before the write, so it ends with "/" even when the write fails.
db::Done setFolder(db::Database& d, QString* path) {
    *path = withSlash(*path);
    const auto w = sysinfo::update(d, kKey, *path);
    if (w.failed()) return w.failure();
    return {};
}

// The source is left empty, so its destructor deletes nothing and exactly one object owns the
// file.
PendingShot::PendingShot(PendingShot&& other) noexcept : temp_(std::exchange(other.temp_, {})) {}

PendingShot& PendingShot::operator=(PendingShot&& other) noexcept {
    // Without this test, assigning a shot to itself would delete its own file.
    if (this != &other) {
        discard();
        temp_ = std::exchange(other.temp_, {});
    }
    return *this;
}

bool PendingShot::take(const QImage& image, const QString& folder, QString* error) {
    const QDir dir(folder);
    if (!files::makeFolder(dir.absolutePath())) {
        *error = QStringLiteral("无法创建照片文件夹%1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // QTemporaryFile creates the file for its owner only.
    QTemporaryFile file(dir.filePath(QStringLiteral(".shot-XXXXXX.bmp")));
    // The file has to outlive this local object, so a failed save below must remove it by hand.
    file.setAutoRemove(false);
    if (!file.open()) {
        *error = file.errorString();
        return false;
    }
    const QString written = file.fileName();
    // The flush brings out write errors that buffering would hide. An encoder can fail without a
    // device error, hence the general message.
    if (!image.save(&file, "BMP") || !file.flush()) {
        *error = file.error() != QFileDevice::NoError ? file.errorString()
                                                      : QStringLiteral("无法保存照片。");
        file.remove();
        return false;
    }
    file.close();
    // discard() deletes whatever temp_ names, so it has to run before the new path is stored.
    discard();
    temp_ = written;
    return true;
}

bool PendingShot::place(const QString& target, QString* error) {
    if (temp_.isEmpty()) return true;
    if (!renameOver(temp_, target)) {
        // Another file system: copy beside the target first, so the old photo is replaced in one
        // step or not at all.
        QTemporaryFile copy(QFileInfo(target).absolutePath() + QStringLiteral("/.shot-XXXXXX.bmp"));
        // Until the rename succeeds, every failing exit lets the destructor delete the partial
        // copy; temp_ is kept, so place() can be tried again.
        copy.setAutoRemove(true);
        QFile source(temp_);
        if (!copy.open() || !source.open(QIODevice::ReadOnly) ||
            copy.write(source.readAll()) != source.size() || !copy.flush() ||
            !renameOver(copy.fileName(), target)) {
            *error = QStringLiteral("无法保存照片%1").arg(QDir::toNativeSeparators(target));
            return false;
        }
        copy.setAutoRemove(false);
        QFile::remove(temp_);
    }
    temp_.clear();
    return true;
}

void PendingShot::discard() {
    if (!temp_.isEmpty()) QFile::remove(temp_);
    temp_.clear();
}

}  // namespace photofile
