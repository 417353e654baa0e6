#pragma once
// Reading member rows for the consumption panel and the sale.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace mberread {

struct Member {
    QString id;
    int tp = 0;
    QString name;
    qint64 scr = 0;
    std::optional<double> bal;
    std::optional<qint64> cishu;
    QString fangshi;
    bool state = false;
    bool chguoqi = false;
    QDate guoqi;
    bool autoup = false;
    double yushu = 0;
    double allcon = 0;
    QString jieshaoren;
    bool hasPwd = false;
    QString photo;
    std::optional<int> sex;
    QDate bday;
    QString tel, addr, email, dwzy, zjlx, zjhm;
};

std::optional<Member> read(db::Database& d, const QString& id);

// Card state: valid, expired (an expiry date in force that lies before today; the expiry day
// itself is still valid), or invalid.
enum class CardState { Valid, Expired, Invalid };
CardState cardState(bool state, bool chguoqi, const QDate& guoqi, const QDate& today);

// At most `limit` members whose card number or name contains the text ("" matches all).
struct Found {
    QString id;
    QString name;
    int tp = 0;
};
std::vector<Found> search(db::Database& d, const QString& text, int limit);

}  // namespace mberread
