#pragma once
// The folder and file pickers. Tests script the answers.

#include <QString>
#include <functional>

class QWidget;

namespace picker {

// The chosen folder's full path (no trailing separator except for "/"), or "" when cancelled.
QString browseFolder(QWidget* owner, const QString& prompt);
// The chosen file, or "" when cancelled. `filter` as Qt's file dialogs take it.
QString openFile(QWidget* owner, const QString& caption, const QString& filter,
                 const QString& startDir = QString());

// Test hook: answers every picker with what it returns ("" = cancel). The first argument says
// which picker asks ("folder" or "file"), the second its prompt.
void setHook(std::function<QString(const QString& kind, const QString& prompt)> hook);

}  // namespace picker
