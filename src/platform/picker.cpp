/*
 * Asks for a folder or a file, through a dialog or through the installed hook, which then replaces
 * both dialogs. Either way an empty string means that nothing was chosen.
 */
#include "platform/picker.h"

#include <QDir>
#include <QFileDialog>

#include "platform/folderpicker.h"

namespace picker {

namespace {
std::function<QString(const QString&, const QString&, const QString&)> gHook;
}

// The hook stays in force for later calls until replaced; an empty function brings the dialogs
// back.
void setHook(std::function<QString(const QString&, const QString&, const QString&)> hook) {
    gHook = std::move(hook);
}

QString browseFolder(QWidget* owner, const QString& prompt, const QString& start) {
    const QString p = prompt.isEmpty() ? QStringLiteral("选择目录") : prompt;
    QString dir;
    if (gHook) {
        dir = gHook(QStringLiteral("folder"), p, start);
    } else {
        FolderPicker picker(owner, p, start);
        if (picker.exec() == QDialog::Accepted) dir = picker.chosen();
    }
    if (dir.isEmpty()) return QString();
    // Applied to hook answers too, so "/a/b/" comes back as "/a/b" from either source.
    return QDir::cleanPath(dir);
}

QString openFile(QWidget* owner, const QString& caption, const QString& filter,
                 const QString& startDir) {
    if (gHook) return gHook(QStringLiteral("file"), caption, startDir);
    QFileDialog dialog(owner, caption, startDir, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // the columns below are Qt's own dialog's
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setProxyModel(new FileColumns(&dialog));
    if (dialog.exec() != QDialog::Accepted) return QString();
    // `value(0)` yields an empty string rather than failing on an empty list.
    return dialog.selectedFiles().value(0);
}

}  // namespace picker
