/*
 * Opens the database if needed and collects what the login window needs. The steps run in order
 * and the first problem ends them with a message, so a StartupData is returned only when every
 * read has succeeded.
 */
#include "app/startup.h"

#include <cmath>

#include "app/adminstore.h"
#include "core/appdb.h"
#include "core/sysinfo.h"
#include "platform/numbers.h"

namespace startup {

std::optional<int> parseUi(const QString& text) {
    const QString t = text.trimmed();
    if (!num::isNumber(t, true)) return std::nullopt;
    const double v = std::floor(t.toDouble());
    // Tested while still a double, since converting a value too large for int is undefined. A
    // value of 7.9 gives 7; -0.5 floors to -1 and so gives 19.
    if (v < 0 || v > 19) return 19;
    return static_cast<int>(v);
}

db::Result<StartupData> load() {
    db::Database& d = appdb::conn();
    if (!d.isOpen()) {
        if (const db::Done opened = appdb::open(); !opened) return opened.failure();
    }
    StartupData data;
    // A read that fails (another program holding the file) says so, never "missing".
    const auto failed = [](const db::Status& read) {
        return db::Error{
            QStringLiteral("读取数据库时出现错误，程序无法启动：\n%1").arg(read.error()),
            read.failure().code};
    };
    const auto names = adminstore::names(d);
    if (names.failed()) return failed(names);
    data.adminNames = *names;
    const auto ui = sysinfo::read(d, QStringLiteral("ui"));
    if (ui.failed()) return failed(ui);
    const auto aero = sysinfo::read(d, QStringLiteral("aero"));
    if (aero.failed()) return failed(aero);
    // Reached only when both reads worked, so an empty result here means the key is absent. When
    // both are absent, "ui" is the one named.
    if (!ui || !aero)
        return db::Error{QStringLiteral("数据库中缺少设置项“%1”，程序无法启动。")
                             .arg(!ui ? QStringLiteral("ui") : QStringLiteral("aero")),
                         0};
    const auto index = parseUi(*ui);
    if (!index)
        return db::Error{
            QStringLiteral("数据库中的设置项“ui”不是数字（%1），程序无法启动。").arg(*ui), 0};
    data.uiIndex = *index;
    // Only the exact text "yes" turns the glass look on; "Yes" leaves it off.
    data.aeroOn = *aero == QStringLiteral("yes");
    return data;
}

}  // namespace startup
