#include "crash/ledger.h"

#include <QStringList>

namespace crash {

// Fields are tab-separated: token, proof, target, lines, then one field per change:
// "m:<id>:<scr>:<cents>:<uses>:<reset>", "g:<id>:<pieces>", "x:<id>:<pieces>". The line ends with
// "end", so a line cut by the kill is told from a whole one.
QString Intent::encode() const {
    QStringList f{token, QString::number(static_cast<int>(proof)), target, QString::number(lines)};
    for (const auto& [id, d] : members)
        f << QStringLiteral("m:%1:%2:%3:%4:%5")
                 .arg(id)
                 .arg(d.scr)
                 .arg(d.balCents)
                 .arg(d.cishu)
                 .arg(d.reset ? 1 : 0);
    for (const auto& [id, n] : goods) f << QStringLiteral("g:%1:%2").arg(id).arg(n);
    for (const auto& [id, n] : gifts) f << QStringLiteral("x:%1:%2").arg(id).arg(n);
    f << QStringLiteral("end");
    return f.join(QLatin1Char('\t'));
}

std::optional<Intent> Intent::decode(const QString& line) {
    const QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() < 5 || f.last() != QStringLiteral("end")) return std::nullopt;
    Intent in;
    in.token = f[0];
    in.proof = static_cast<Proof>(f[1].toInt());
    in.target = f[2];
    in.lines = f[3].toInt();
    for (int i = 4; i + 1 < f.size(); ++i) {
        const QStringList p = f[i].split(QLatin1Char(':'));
        if (p[0] == QStringLiteral("m") && p.size() == 6)
            in.members[p[1]] = {p[2].toLongLong(), p[3].toLongLong(), p[4].toLongLong(),
                                p[5] == QStringLiteral("1")};
        else if (p[0] == QStringLiteral("g") && p.size() == 3)
            in.goods[p[1]] = p[2].toLongLong();
        else if (p[0] == QStringLiteral("x") && p.size() == 3)
            in.gifts[p[1]] = p[2].toLongLong();
        else
            return std::nullopt;
    }
    return in;
}

}  // namespace crash
