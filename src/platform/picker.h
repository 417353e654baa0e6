#pragma once
// The folder and file pickers. Tests script the answers.

#include <QString>
#include <functional>

class QWidget;

namespace picker {

// The chosen folder's full path (no trailing separator except for "/"), or "" when cancelled.
// The picker opens on `start` (or the nearest folder above it that exists).
QString browseFolder(QWidget* owner, const QString& prompt, const QString& start = QString());
// The chosen file, or "" when cancelled. `filter` as Qt's file dialogs take it.
QString openFile(QWidget* owner, const QString& caption, const QString& filter,
                 const QString& startDir = QString());

// Test hook: answers every picker with what it returns ("" = cancel). The arguments say which
// picker asks ("folder" or "file"), its prompt, and the folder it opens on.
void setHook(
    std::function<QString(const QString& kind, const QString& prompt, const QString& start)> hook);

}  // namespace picker
