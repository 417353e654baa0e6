/*
 * Turns a skin number into style sheet text and sets it on the whole application. SetSkin takes
 * the number and the glass flag from the session, and styleSheet reads the matching files from the
 * skins folder. A sheet that cannot be read counts as empty text, so it ends in a plainer look and
 * not in an error.
 */
#include "app/skin.h"

#include <QApplication>
#include <QRegularExpression>
#include <QWidget>

#include "core/paths.h"
#include "core/session.h"
#include "platform/files.h"

namespace skin {

namespace {
// The position is the skin number, so reordering the entries changes what an existing number
// means. "不使用皮肤" must stay at kNoSkin.
const Entry kEntries[kCount] = {
    {"蓝色经典", "lsjd"},
    {"蓝色世界", "skinh"},
    {"橘银绕体", "elegance"},
    {"灰色享受", "enjoy"},
    {"酷酷灰色", "qxong"},
    {"XP绿色", "homestead"},
    {"灰银世界", "hy"},
    {"Longhorn", "longhorn"},
    {"浅蓝地带", "ql"},
    {"Pixos界面", "pixos"},
    {"Royale", "royale"},
    {"Storm", "storm"},
    {"Aero", "aero"},
    {"灰蓝界面", "qx"},
    {"灰黑界面", "black"},
    {"Compact", "compact"},
    {"Dark Royale", "darkroyale"},
    {"Dogmax", "dogmax"},
    {"淡灰蓝", "dqx"},
    {"不使用皮肤", ""},
};

// A style sheet is a few kilobytes; anything else in its place is no sheet.
QString readFile(const QString& path) {
    constexpr qint64 kMaxSheet = 1024 * 1024;
    return QString::fromUtf8(files::readSmall(path, kMaxSheet).value_or({}));
}
}  // namespace

const Entry& entry(int index) {
    // A number outside the table gives the no-skin entry: -1 and 25 both return entry 19.
    return kEntries[(index >= 0 && index < kCount) ? index : kNoSkin];
}

QString styleSheet(int index, bool aero) {
    if (index < 0 || index >= kNoSkin) return QString();
    const QString folder = paths::shipFolder() + QStringLiteral("/skins");
    const QString base = folder + QLatin1Char('/') + QString::fromUtf8(kEntries[index].base);
    QString css = readFile(base + QStringLiteral(".qss"));
    // The overlay comes after the base sheet because, between rules of equal weight, the later one
    // wins.
    if (aero) css += QLatin1Char('\n') + readFile(base + QStringLiteral(".aero.qss"));
    // Images beside the sheets are named "skin:<file>" in them.
    css.replace(QRegularExpression(QStringLiteral("url\\(skin:([^)]+)\\)")),
                QStringLiteral("url(\"%1/\\1\")").arg(folder));
    return css;
}

}  // namespace skin

void SetSkin() {
    const Session& s = session();
    // Without a QApplication the cast gives null and nothing is set.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setStyleSheet(skin::styleSheet(s.UiIndex, s.AeroOn));
}
