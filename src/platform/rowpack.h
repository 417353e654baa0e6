#pragma once
// Query rows kept compactly: each value as SQLite gave it (integer, real, text or null), the rows
// one after another in a few large blocks, so that 100,000 rows cost a few allocations and about
// the bytes of their values. A kept row reads back by position like the query it came from.

#include <QByteArray>
#include <QString>
#include <QUtf8StringView>
#include <array>
#include <memory>
#include <vector>

#include "platform/db.h"

class RowPack;

// A view of one kept row; valid while its pack keeps the row.
class PackedRow {
public:
    static constexpr int kMaxColumns = 40;

    int columnCount() const { return columns_; }
    db::Query::Type typeAt(int i) const;
    bool isNullAt(int i) const { return typeAt(i) == db::Query::Type::Null; }
    // Read as the query's accessors read them: a number asked for as text gives its digits, a
    // text asked for as a number its leading number.
    QString textAt(int i) const;
    QUtf8StringView utf8At(int i) const;  // a text's bytes; empty for any other value
    qint64 int64At(int i) const;
    double doubleAt(int i) const;

private:
    friend class RowPack;
    PackedRow(const char* at, int columns);
    std::array<const char*, kMaxColumns> values_{};  // each at its type byte
    int columns_ = 0;
};

class RowPack {
public:
    RowPack() = default;
    ~RowPack();
    RowPack(const RowPack&) = delete;
    RowPack& operator=(const RowPack&) = delete;

    // Keeps the current row of `q` (its first PackedRow::kMaxColumns columns); returns where.
    quint64 add(const db::Query& q);
    PackedRow at(quint64 where) const;
    // Releases every row.
    void clear();
    std::size_t bytes() const;

private:
    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    // Where the row begun at `row` (nullptr: a new row) continues with `more` bytes after its
    // `written` ones: in place, or moved to a new block.
    char* room(char* row, std::size_t written, std::size_t more);
    std::vector<Block> blocks_;
};
