#pragma once
// The worker of the crash test: mixed operations on a seeded shop through the same commits the
// windows call (sales with goods, stored-value and count-card recharges, count-card uses, gift
// exchanges, record deletions, goods purchases and returns). Before each commit it appends the
// operation's intent to the ledger; it reads what each operation depends on just before, as the
// commit will read it, since nothing else writes the shop meanwhile.

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/settings.h"
#include "crash/ledger.h"

namespace db {
class Database;
}

namespace crash {

class Worker {
public:
    Worker(db::Database& d, const QString& ledger, const QString& run, quint32 seed);
    ~Worker();
    bool ready() const { return fd_ >= 0 && !goods_.isEmpty(); }
    // One operation of a kind picked at random; false when the ledger cannot be written.
    bool step();

private:
    // One kind of operation: its share of the mix, and the work. The work fills the intent and
    // returns the commit to run once the intent is in the ledger, or nothing when no card or
    // record fits it now.
    using Commit = std::function<void()>;
    struct Kind {
        int weight;
        std::function<Commit(Intent&)> plan;
    };
    Commit sale(Intent& in);
    Commit czkRecharge(Intent& in);
    Commit jckRecharge(Intent& in);
    Commit countUse(Intent& in);
    Commit exchange(Intent& in);
    Commit deletion(Intent& in);
    Commit movement(Intent& in);
    bool write(const Intent& in);
    QString pick(const QStringList& from) { return from[rnd_.bounded(from.size())]; }

    db::Database& d_;
    QString run_;
    qint64 next_ = 0;
    int fd_ = -1;
    QRandomGenerator rnd_;
    Settings settings_;
    QStringList points_, storedValue_, countCards_, goods_, gifts_;
    std::vector<Kind> kinds_;
};

}  // namespace crash
