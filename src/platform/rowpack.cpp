#include "platform/rowpack.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

// A row: its column count in one byte, then per value a type byte and its bytes: an integer as a
// zigzag varint, a real as its 8 bytes, a text or blob as a varint length and the bytes.

namespace {

using Type = db::Query::Type;

constexpr std::size_t kFirstBlock = 16 * 1024;
constexpr std::size_t kLargestBlock = 1024 * 1024;

// Largest blocks given back by a list, for the next long list: memory fresh from the system costs
// a page fault for every few kilobytes written, which is a good part of packing 100,000 rows. At
// most a long list's worth is kept.
constexpr std::size_t kKeptBlocks = 32;
std::mutex gKeptLock;
std::vector<std::unique_ptr<char[]>> gKept;

std::unique_ptr<char[]> takeBlock(std::size_t size) {
    if (size == kLargestBlock) {
        const std::lock_guard<std::mutex> lock(gKeptLock);
        if (!gKept.empty()) {
            std::unique_ptr<char[]> b = std::move(gKept.back());
            gKept.pop_back();
            return b;
        }
    }
    return std::unique_ptr<char[]>(new char[size]);
}

void giveBack(std::unique_ptr<char[]> data, std::size_t size) {
    if (size != kLargestBlock) return;
    const std::lock_guard<std::mutex> lock(gKeptLock);
    if (gKept.size() < kKeptBlocks) gKept.push_back(std::move(data));
}

char* putVarint(char* p, quint64 v) {
    while (v >= 0x80) {
        *p++ = char(v | 0x80);
        v >>= 7;
    }
    *p++ = char(v);
    return p;
}

quint64 getVarint(const char*& p) {
    quint64 v = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        v |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80)) return v;
    }
}

quint64 zigzag(qint64 v) {
    return (quint64(v) << 1) ^ quint64(v >> 63);
}
qint64 unzigzag(quint64 v) {
    return qint64(v >> 1) ^ -qint64(v & 1);
}

// The leading decimal number of a text, as SQLite reads a text as a number: blanks, a sign,
// digits, a fraction and an exponent; "" when there is none.
QByteArray leadingNumber(QByteArrayView text, bool real) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto digit = [&](qsizetype at) { return at < n && text[at] >= '0' && text[at] <= '9'; };
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    while (digit(i)) ++i;
    if (real && i < n && text[i] == '.') {
        ++i;
        while (digit(i)) ++i;
    }
    if (real && i < n && (text[i] == 'e' || text[i] == 'E')) {
        qsizetype e = i + 1;
        if (e < n && (text[e] == '+' || text[e] == '-')) ++e;
        if (digit(e)) {
            i = e;
            while (digit(i)) ++i;
        }
    }
    return text.sliced(start, i - start).toByteArray();
}

// The bytes of a text or blob value at its type byte.
QByteArrayView bytesOf(const char* p) {
    ++p;
    const quint64 n = getVarint(p);
    return QByteArrayView(p, qsizetype(n));
}

}  // namespace

PackedRow::PackedRow(const char* at, int columns) : columns_(columns) {
    const char* p = at;
    for (int i = 0; i < columns; ++i) {
        values_[i] = p;
        switch (static_cast<Type>(*p++)) {
            case Type::Integer:
                getVarint(p);
                break;
            case Type::Real:
                p += sizeof(double);
                break;
            case Type::Text:
            case Type::Blob:
                p += getVarint(p);
                break;
            case Type::Null:
                break;
        }
    }
}

db::Query::Type PackedRow::typeAt(int i) const {
    if (i < 0 || i >= columns_) return Type::Null;
    return static_cast<Type>(*values_[i]);
}

QUtf8StringView PackedRow::utf8At(int i) const {
    const Type t = typeAt(i);
    if (t != Type::Text && t != Type::Blob) return {};
    const QByteArrayView b = bytesOf(values_[i]);
    return QUtf8StringView(b.data(), b.size());
}

QString PackedRow::textAt(int i) const {
    switch (typeAt(i)) {
        case Type::Integer:
            return QString::number(int64At(i));
        case Type::Real: {
            // As SQLite writes a real: 15 digits, always with a point.
            QString s = QString::number(doubleAt(i), 'g', 15);
            if (std::isfinite(doubleAt(i)) && !s.contains(QLatin1Char('.'))) {
                const qsizetype e = s.indexOf(QLatin1Char('e'));
                s.insert(e < 0 ? s.size() : e, QStringLiteral(".0"));
            }
            return s;
        }
        case Type::Text:
        case Type::Blob:
            return utf8At(i).toString();
        case Type::Null:
            break;
    }
    return QString();
}

qint64 PackedRow::int64At(int i) const {
    switch (typeAt(i)) {
        case Type::Integer: {
            const char* p = values_[i] + 1;
            return unzigzag(getVarint(p));
        }
        case Type::Real: {
            const double v = doubleAt(i);
            if (std::isnan(v)) return 0;
            if (v <= double(std::numeric_limits<qint64>::min()))
                return std::numeric_limits<qint64>::min();
            if (v >= double(std::numeric_limits<qint64>::max()))
                return std::numeric_limits<qint64>::max();
            return qint64(v);
        }
        case Type::Text:
        case Type::Blob:
            return std::strtoll(leadingNumber(bytesOf(values_[i]), false).constData(), nullptr, 10);
        case Type::Null:
            break;
    }
    return 0;
}

double PackedRow::doubleAt(int i) const {
    switch (typeAt(i)) {
        case Type::Integer:
            return double(int64At(i));
        case Type::Real: {
            double v;
            std::memcpy(&v, values_[i] + 1, sizeof v);
            return v;
        }
        case Type::Text:
        case Type::Blob:
            return std::strtod(leadingNumber(bytesOf(values_[i]), true).constData(), nullptr);
        case Type::Null:
            break;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------

char* RowPack::room(char* row, std::size_t written, std::size_t more) {
    if (!blocks_.empty()) {
        Block& b = blocks_.back();
        if (b.size - b.used - written >= more) return row ? row : b.data.get() + b.used;
    }
    // Blocks grow with the list, so a short list stays small and a long one takes few
    // allocations; a row never spans two blocks, so a row begun here moves to the new one.
    const std::size_t last = blocks_.empty() ? kFirstBlock / 2 : blocks_.back().size;
    Block b;
    b.size = std::max(std::min(last * 2, kLargestBlock), written + more);
    b.data = takeBlock(b.size);
    if (written > 0) std::memcpy(b.data.get(), row, written);
    blocks_.push_back(std::move(b));
    return blocks_.back().data.get();
}

quint64 RowPack::add(const db::Query& q) {
    const int columns = std::min(q.columnCount(), PackedRow::kMaxColumns);
    constexpr std::size_t kValue = 1 + 10;  // a type byte and the longest varint or a real
    char* row = room(nullptr, 0, 1 + std::size_t(columns) * kValue);
    const char* end = blocks_.back().data.get() + blocks_.back().size;
    char* p = row;
    *p++ = char(columns);
    for (int i = 0; i < columns; ++i) {
        const db::Query::Value v = q.valueAt(i);
        switch (v.type) {
            case Type::Integer:
                *p++ = char(v.type);
                p = putVarint(p, zigzag(v.integer));
                break;
            case Type::Real:
                *p++ = char(v.type);
                std::memcpy(p, &v.real, sizeof v.real);
                p += sizeof v.real;
                break;
            case Type::Text:
            case Type::Blob: {
                const QByteArrayView b = v.bytes;
                const std::size_t need = std::size_t(b.size()) + std::size_t(columns - i) * kValue;
                if (std::size_t(end - p) < need) {
                    const auto written = std::size_t(p - row);
                    row = room(row, written, need);
                    p = row + written;
                    end = blocks_.back().data.get() + blocks_.back().size;
                }
                *p++ = char(v.type);
                p = putVarint(p, quint64(b.size()));
                std::memcpy(p, b.data(), std::size_t(b.size()));
                p += b.size();
                break;
            }
            case Type::Null:
                *p++ = char(v.type);
                break;
        }
    }
    Block& b = blocks_.back();
    const quint64 where = (quint64(blocks_.size() - 1) << 32) | quint64(b.used);
    b.used += std::size_t(p - row);
    return where;
}

PackedRow RowPack::at(quint64 where) const {
    const char* p = blocks_[std::size_t(where >> 32)].data.get() + (where & 0xffffffffu);
    const int columns = static_cast<unsigned char>(*p);
    return PackedRow(p + 1, columns);
}

RowPack::~RowPack() {
    clear();
}

void RowPack::clear() {
    for (Block& b : blocks_) giveBack(std::move(b.data), b.size);
    std::vector<Block>().swap(blocks_);
}

std::size_t RowPack::bytes() const {
    std::size_t n = 0;
    for (const Block& b : blocks_) n += b.size;
    return n;
}
