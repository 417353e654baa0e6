#pragma once
// Handing a web address, a mail address or a document to the system's default handler.

#include <QString>
#include <functional>

namespace desktop {

// Does not wait, shows nothing and reports nothing. The target never passes through a shell.
void openUrl(const QString& target);
void openFile(const QString& path);

// Test hook: receives every target instead of the system.
void setHook(std::function<void(const QString&)> hook);

}  // namespace desktop
