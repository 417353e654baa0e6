/*
 * Checks a shop database, after its worker was killed, against a ledger of intended operations.
 * snapshot() records the starting cards, goods and gifts; each check() then reads the ledger lines
 * added since the last one, finds which intents left their proof in the shop, applies those to the
 * expected figures and has compare() match them with the real ones. The expected figures, the
 * ledger offset and the committed counts carry over between checks, so snapshot() must come first
 * and the checks must follow the order of the runs.
 */
#include "crash/checker.h"

#include <QFile>
#include <QSet>
#include <vector>

#include "crash/ledger.h"
#include "platform/db.h"

namespace crash {

namespace {

// These names serve both the failure messages and the keys of committed, so changing one also
// changes how operations are counted. Con covers two kinds, told apart by whether the intent has
// goods lines.
const char* kindOf(const Intent& in) {
    switch (in.proof) {
        case Proof::Con:
            return in.lines > 0 ? "sale" : "count-card use";
        case Proof::Rectb:
            return "stored-value recharge";
        case Proof::Jckcztb:
            return "count-card recharge";
        case Proof::Extb:
            return "gift exchange";
        case Proof::Jttb:
            return "purchase or return";
        case Proof::Deleted:
            return "record deletion";
    }
    return "?";
}

// The tokens of one run found in a column of a table.
QSet<QString> tokens(db::Database& d, const char* table, const char* column, const QString& run) {
    // Table and column are pasted into the SQL because names cannot be bound as parameters; the
    // pattern is bound. For run 7 it is "op7-%", and the dash keeps tokens of run 71 out.
    QSet<QString> out;
    db::Query q = d.select(QStringLiteral("SELECT %1 FROM %2 WHERE %1 LIKE ?")
                               .arg(QLatin1String(column), QLatin1String(table)),
                           QStringLiteral("op%1-%").arg(run));
    while (q.next()) out.insert(q.textAt(0));
    return out;
}

// Gives -1 when the query yields no row. compare() treats any non-zero count as a failure, so a
// broken query is reported rather than passing as zero.
qint64 count(db::Database& d, const char* sql) {
    db::Query q = d.select(QString::fromLatin1(sql));
    return q.next() ? q.int64At(0) : -1;
}

}  // namespace

// Sums over all checks made so far, as committed is never cleared here.
qint64 Checker::total() const {
    qint64 n = 0;
    for (const auto& [kind, k] : committed) n += k;
    return n;
}

// Balances are kept as whole cents so that later sums and comparisons are exact. On failure the
// maps may already be partly filled.
bool Checker::snapshot(db::Database& d, QString* error) {
    db::Query m = d.select(QStringLiteral("SELECT id, scr, bal, cishu FROM mber"));
    while (m.next()) cards_[m.textAt(0)] = {m.int64At(1), cents(m.doubleAt(2)), m.int64At(3)};
    db::Query g = d.select(QStringLiteral("SELECT id, kc FROM sptb"));
    while (g.next()) goods_[g.textAt(0)] = static_cast<qint64>(g.doubleAt(1));
    db::Query x = d.select(QStringLiteral("SELECT id, kc FROM exgd"));
    while (x.next()) gifts_[x.textAt(0)] = x.int64At(1);
    // The loops above end the same way after the last row and after an error, so each query is
    // asked afterwards whether it succeeded.
    for (const db::Query* q : {&m, &g, &x})
        if (!q->ok()) {
            *error = q->failure().text;
            return false;
        }
    return true;
}

QStringList Checker::check(const QString& dbPath, const QByteArray& key, const QString& ledger,
                           const QString& run) {
    QStringList failures;
    // Opening read-write rolls back what the killed transaction left in its journal.
    db::Database d;
    // The returns from here to the ledger's opening happen before offset_ moves, so no ledger line
    // is consumed by them.
    if (const db::Done opened = d.open(dbPath, key); !opened)
        return {QStringLiteral("the shop does not open: ") + opened.error()};
    if (const db::Done whole = d.integrityCheck(false); !whole)
        return {QStringLiteral("integrity check: ") + QString(whole.error()).replace('\n', "; ")};

    // A kill before the first worker wrote anything leaves no ledger: nothing was made.
    QFile f(ledger);
    // Seeking to offset_ skips the lines earlier checks have applied; reading them again would
    // count their changes twice. A missing file stays unopened, which atEnd() reports as the end,
    // so the batch is empty.
    if (f.exists() && (!f.open(QIODevice::ReadOnly) || !f.seek(offset_)))
        return {QStringLiteral("the ledger cannot be read")};
    std::vector<Intent> batch;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        if (!line.endsWith('\n')) break;  // cut by the kill: the worker's next run ends it
        // Counted in raw bytes, before decoding, because seek() works in bytes. A cut line is left
        // uncounted and read again by the next check, while a complete line that does not decode
        // is passed over for good.
        offset_ += line.size();
        if (auto in = Intent::decode(QString::fromUtf8(line).chopped(1))) batch.push_back(*in);
    }

    // Which intents of the run reached the shop.
    QSet<QString> con = tokens(d, "con", "ps", run);
    // Indexed by the numeric value of Proof, so the order must follow the enum. Slot 0 is empty
    // because Con is looked up in con, which the deletions below may still extend.
    const QSet<QString> proofs[] = {{},
                                    tokens(d, "rectb", "theadmin", run),
                                    tokens(d, "jckcztb", "theadmin", run),
                                    tokens(d, "extb", "theadmin", run),
                                    tokens(d, "jttb", "ps", run)};
    std::map<QString, int> lines;  // records of the run still standing -> their goods lines
    {
        db::Query q = d.select(
            QStringLiteral("SELECT ps, (SELECT count(*) FROM xiangxi x WHERE x.conid = c.conid) "
                           "FROM con c WHERE ps LIKE ?"),
            QStringLiteral("op%1-%").arg(run));
        while (q.next()) lines[q.textAt(0)] = static_cast<int>(q.int64At(1));
    }
    // A record deleted by a committed deletion was there before it.
    QSet<QString> deleted;
    // Must finish before the main loop. If op7-3 is a sale and op7-5 deletes it, op7-3 is gone
    // from con; putting it back lets both intents count as done instead of the sale being reported
    // lost.
    for (const Intent& in : batch) {
        if (in.proof != Proof::Deleted) continue;
        if (!d.select(QStringLiteral("SELECT 1 FROM con WHERE ps = ?"), in.target).next())
            deleted.insert(in.token), con.insert(in.target);
    }

    for (size_t i = 0; i < batch.size(); ++i) {
        const Intent& in = batch[i];
        bool done = false;
        switch (in.proof) {
            case Proof::Con:
                done = con.contains(in.token);
                break;
            case Proof::Deleted:
                done = deleted.contains(in.token);
                break;
            default:
                done = proofs[static_cast<int>(in.proof)].contains(in.token);
        }
        // In a batch of three, a missing first or second intent is a failure and a missing third
        // is not. Either way its changes are left out of the expected figures.
        if (!done) {
            // Only the operation the kill fell on may be missing.
            if (i + 1 < batch.size())
                failures << QStringLiteral("%1 %2 was lost although later ones were made")
                                .arg(QLatin1String(kindOf(in)), in.token);
            continue;
        }
        ++committed[QLatin1String(kindOf(in))];
        // A record deleted within the batch has no entry in lines, so its goods lines are not
        // checked.
        if (in.proof == Proof::Con && lines.count(in.token) && lines[in.token] != in.lines)
            failures << QStringLiteral("record %1 has %2 goods lines instead of %3")
                            .arg(in.token)
                            .arg(lines[in.token])
                            .arg(in.lines);
        for (const auto& [id, delta] : in.members) {
            Card& c = cards_[id];
            // A reset clears points and balance but keeps the uses, and comes before the
            // additions: 50 points, reset, then a delta of 10 gives 10, not 60.
            if (delta.reset) c = Card{0, 0, c.cishu};
            c.scr += delta.scr;
            c.cents += delta.balCents;
            c.cishu += delta.cishu;
        }
        for (const auto& [id, n] : in.goods) goods_[id] += n;
        for (const auto& [id, n] : in.gifts) gifts_[id] += n;
    }
    // Compared once after the whole batch, since the shop holds only the final state.
    failures << compare(d);
    return failures;
}

QStringList Checker::compare(db::Database& d) {
    QStringList out;
    std::map<QString, Card> cards;
    for (db::Query q = d.select(QStringLiteral("SELECT id, scr, bal, cishu FROM mber")); q.next();)
        cards[q.textAt(0)] = {q.int64At(1), cents(q.doubleAt(2)), q.int64At(3)};
    for (const auto& [id, want] : cards_) {
        // A card without a row in the shop gets a default Card here, so the loss shows up as a
        // mismatch with its expected figures.
        const Card& got = cards[id];
        if (got.scr != want.scr || got.cents != want.cents || got.cishu != want.cishu)
            out << QStringLiteral("card %1 holds %2 points, %3 cents, %4 uses; expected %5, %6, %7")
                       .arg(id)
                       .arg(got.scr)
                       .arg(got.cents)
                       .arg(got.cishu)
                       .arg(want.scr)
                       .arg(want.cents)
                       .arg(want.cishu);
    }
    // The cast cuts fractions just as snapshot() does, so both sides are whole numbers. A row with
    // an id not yet known is expected to hold 0.
    for (db::Query q = d.select(QStringLiteral("SELECT id, kc FROM sptb")); q.next();)
        if (static_cast<qint64>(q.doubleAt(1)) != goods_[q.textAt(0)])
            out << QStringLiteral("goods %1 has a stock of %2; expected %3")
                       .arg(q.textAt(0))
                       .arg(q.doubleAt(1))
                       .arg(goods_[q.textAt(0)]);
    for (db::Query q = d.select(QStringLiteral("SELECT id, kc FROM exgd")); q.next();)
        if (q.int64At(1) != gifts_[q.textAt(0)])
            out << QStringLiteral("gift %1 has a stock of %2; expected %3")
                       .arg(q.textAt(0))
                       .arg(q.int64At(1))
                       .arg(gifts_[q.textAt(0)]);
    // This and the next query look for half-written records from both sides. Records with contp 2
    // are exempt, as they may stand without goods lines.
    if (const qint64 n = count(d,
                               "SELECT count(*) FROM con c WHERE contp <> 2 AND NOT EXISTS "
                               "(SELECT 1 FROM xiangxi x WHERE x.conid = c.conid)"))
        out << QStringLiteral("%1 records without their goods lines").arg(n);
    if (const qint64 n = count(d,
                               "SELECT count(*) FROM xiangxi x WHERE NOT EXISTS "
                               "(SELECT 1 FROM con c WHERE c.conid = x.conid)"))
        out << QStringLiteral("%1 goods lines without their record").arg(n);
    return out;
}

}  // namespace crash
