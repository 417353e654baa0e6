/*
 * Holds the rows behind a report list, either as plain cell texts or as packed query rows that are
 * turned into text on demand. For packed rows, a slot per row points into the pack, or into a side
 * list of texts once the row was written or inserted. The slots up to a shown count are what the
 * view sees; those after it are read and waiting. Reading a page appends slots through add(), and
 * publish() then moves the shown count to the end, so fetch() has to come before publish().
 */
#include "platform/reportrows.h"

#include <QElapsedTimer>
#include <algorithm>
#include <numeric>

int ReportRows::find(const QString& key, int col) const {
    const int n = size();
    for (int r = 0; r < n; ++r)
        if (text(r, col) == key) return r;
    return -1;
}

// ---- TextRows ----

QString TextRows::text(int row, int col) const {
    if (row < 0 || row >= size() || col < 0) return {};
    const QStringList& r = rows_[std::size_t(row)];
    return col < r.size() ? r[col] : QString();
}

// A row shorter than the column is padded with empty cells first: writing column 4 of a two-cell
// row leaves five cells.
void TextRows::setText(int row, int col, const QString& text) {
    if (row < 0 || row >= size() || col < 0) return;
    QStringList& r = rows_[std::size_t(row)];
    while (r.size() <= col) r.append(QString());
    r[col] = text;
}

void TextRows::insert(int row, const QStringList& cells) {
    rows_.insert(rows_.begin() + std::clamp(row, 0, size()), cells);
}

void TextRows::remove(int row) {
    if (row >= 0 && row < size()) rows_.erase(rows_.begin() + row);
}

// ---- QueryRows ----

void QueryRows::add(const db::Query& q) {
    slots_.push_back({pack_.add(q), -1});
}

void QueryRows::setVerbatim(int col, int value) {
    verbatimCol_ = col;
    verbatimValue_ = value;
}

// Sorts an order of indexes over keys computed once per row, so the packed bytes stay where they
// are and just the slots move.
void QueryRows::sortDescending(const std::function<double(const PackedRow&)>& key) {
    std::vector<double> keys(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) keys[i] = key(pack_.at(slots_[i].where));
    std::vector<std::size_t> order(slots_.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] > keys[b]; });
    std::vector<Slot> sorted;
    sorted.reserve(slots_.size());
    for (std::size_t i : order) sorted.push_back(slots_[i]);
    slots_ = std::move(sorted);
    // The cache is tied to a row number, which may now stand for another row.
    cachedRow_ = -1;
}

bool QueryRows::readMore() {
    if (!canFetchMore()) return false;
    const std::size_t before = slots_.size();
    // Cleared so that a count noted for an earlier page can't set the pace of this one.
    read_ = -1;
    QElapsedTimer t;
    t.start();
    done_ = !more(*this);
    // The next page is sized on this one's pace, within bounds that keep a page worth its turn.
    const qint64 rows = read_ >= 0 ? read_ : qint64(slots_.size() - before);
    // At least 1, as the time is a divisor below. With a 20 ms target, 200 rows in 4000 us give
    // 200 * 20 * 1000 / 4000 = 1000 rows for the next page. A page without rows leaves the size as
    // it was.
    const qint64 us = std::max<qint64>(1, t.nsecsElapsed() / 1000);
    if (rows > 0)
        pageRows_ = int(std::clamp<qint64>(rows * kPageMs * 1000 / us, kFirstPage, largestPage));
    return true;
}

int QueryRows::fetch() {
    readMore();
    // Counts every row waiting to be shown, including those left from earlier pages, since
    // publish() shows them all together.
    return static_cast<int>(slots_.size()) - shown_;
}

void QueryRows::publish() {
    shown_ = static_cast<int>(slots_.size());
}

// The reference may point into the one-row cache, so it holds just until another row is formatted.
// The row is not checked here; callers pass one within the slots.
const QStringList& QueryRows::cells(int row) const {
    const Slot& s = slots_[std::size_t(row)];
    if (s.edited >= 0) return edited_[std::size_t(s.edited)];
    if (cachedRow_ != row) {
        cached_ = format_(pack_.at(s.where));
        cachedRow_ = row;
    }
    return cached_;
}

QString QueryRows::text(int row, int col) const {
    if (row < 0 || row >= shown_ || col < 0) return {};
    const QStringList& c = cells(row);
    return col < c.size() ? c[col] : QString();
}

int QueryRows::find(const QString& key, int col) const {
    if (col < 0) return -1;
    // Every row read counts, shown or not: a row written before it shows must show as written.
    const bool verbatim = col == verbatimCol_;
    const QByteArray utf8 = verbatim ? key.toUtf8() : QByteArray();
    const QUtf8StringView bytes(utf8.constData(), utf8.size());
    const int n = static_cast<int>(slots_.size());
    for (int r = 0; r < n; ++r) {
        const Slot& s = slots_[std::size_t(r)];
        bool same;
        // An edited row may differ from its packed value, so its text is compared even in the
        // verbatim column.
        if (!verbatim || s.edited >= 0) {
            const QStringList& c = cells(r);
            same = (col < c.size() ? c[col] : QString()) == key;
        } else {
            const PackedRow row = pack_.at(s.where);
            // A text compares its kept bytes; a number its digits.
            same = row.typeAt(verbatimValue_) == db::Query::Type::Text
                       ? row.utf8At(verbatimValue_) == bytes
                       : row.textAt(verbatimValue_) == key;
        }
        if (same) return r;
    }
    return -1;
}

void QueryRows::setText(int row, int col, const QString& text) {
    if (row < 0 || row >= static_cast<int>(slots_.size()) || col < 0) return;
    Slot& s = slots_[std::size_t(row)];
    if (s.edited < 0) {
        // A written row keeps its cells as text from now on.
        edited_.push_back(cells(row));
        s.edited = static_cast<qint32>(edited_.size() - 1);
    }
    QStringList& c = edited_[std::size_t(s.edited)];
    while (c.size() <= col) c.append(QString());
    c[col] = text;
    cachedRow_ = -1;
}

void QueryRows::insert(int row, const QStringList& cells) {
    edited_.push_back(cells);
    // The position is held within the shown rows, ahead of those waiting. With 10 slots and 6
    // shown, inserting at 8 lands at 6 and leaves 7 shown, 4 waiting.
    slots_.insert(slots_.begin() + std::clamp(row, 0, shown_),
                  {0, static_cast<qint32>(edited_.size() - 1)});
    ++shown_;
    cachedRow_ = -1;
}

// The row's text stays in edited_, because erasing it would shift the indexes other slots hold.
void QueryRows::remove(int row) {
    if (row < 0 || row >= shown_) return;
    slots_.erase(slots_.begin() + row);
    --shown_;
    cachedRow_ = -1;
}
