#pragma once
// The checks of the crash test after each kill: the shop opens and passes SQLite's integrity
// check; every record has its goods lines (a count-card use has none) and no goods line lacks its
// record; every card's points, balance and uses, every goods item's stock and every gift's stock
// equal the start plus what the committed operations of the ledger imply; and no operation the
// worker went on from was lost.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>

namespace db {
class Database;
}

namespace crash {

class Checker {
public:
    // The shop as the operations start from it.
    bool snapshot(db::Database& d, QString* error);

    // After the kill of run `run`: the shop as the ledger's intents since the last check imply.
    // Returns what does not hold, one line each.
    QStringList check(const QString& dbPath, const QByteArray& key, const QString& ledger,
                      const QString& run);

    // Operations committed so far, by kind, and in all.
    std::map<QString, qint64> committed;
    qint64 total() const;

private:
    struct Card {
        qint64 scr = 0;
        qint64 cents = 0;
        qint64 cishu = 0;
    };
    QStringList compare(db::Database& d);

    std::map<QString, Card> cards_;
    std::map<QString, qint64> goods_;
    std::map<QString, qint64> gifts_;
    qint64 offset_ = 0;  // ledger bytes checked
};

}  // namespace crash
