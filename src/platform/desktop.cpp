/*
 * Hands each target to the hook when one is set, otherwise to Qt's desktop services; addresses are
 * parsed tolerantly, while file paths are first turned into file URLs.
 */
#include "platform/desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace desktop {

namespace {
std::function<void(const QString&)> gHook;
}

void setHook(std::function<void(const QString&)> hook) {
    gHook = std::move(hook);
}

void openUrl(const QString& target) {
    if (gHook) return gHook(target);
    QDesktopServices::openUrl(QUrl(target, QUrl::TolerantMode));
}

void openFile(const QString& path) {
    if (gHook) return gHook(path);
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace desktop
