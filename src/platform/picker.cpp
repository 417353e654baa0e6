#include "platform/picker.h"

#include <QDir>
#include <QFileDialog>

namespace picker {

namespace {
std::function<QString(const QString&, const QString&)> gHook;
}

void setHook(std::function<QString(const QString&, const QString&)> hook) {
    gHook = std::move(hook);
}

QString browseFolder(QWidget* owner, const QString& prompt) {
    const QString p = prompt.isEmpty() ? QStringLiteral("选择目录") : prompt;
    QString dir =
        gHook ? gHook(QStringLiteral("folder"), p)
              : QFileDialog::getExistingDirectory(owner, p, QString(), QFileDialog::ShowDirsOnly);
    if (dir.isEmpty()) return QString();
    dir = QDir::cleanPath(dir);
    return dir;
}

QString openFile(QWidget* owner, const QString& caption, const QString& filter,
                 const QString& startDir) {
    if (gHook) return gHook(QStringLiteral("file"), caption);
    return QFileDialog::getOpenFileName(owner, caption, startDir, filter);
}

}  // namespace picker
