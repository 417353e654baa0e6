#pragma once
// The rows behind a report list. A short list keeps each row as its cell texts (TextRows). A list
// that grows with the shop keeps its query rows packed and formats a row only when the view asks
// for one of its cells (QueryRows); a list that can hold a card's whole history reads its rows
// page by page as the view scrolls, and a long list read from the top reads its first page at once
// and the others between events.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/rowpack.h"

class ReportRows {
public:
    virtual ~ReportRows() = default;

    // The rows shown; text() reads them, and find() and setText() also the rows read after them
    // and not shown yet (a later publish() shows them as they were written).
    virtual int size() const = 0;
    virtual QString text(int row, int col) const = 0;
    // The first row whose cell in `col` is exactly `key`, or -1.
    virtual int find(const QString& key, int col) const;
    virtual void setText(int row, int col, const QString& text) = 0;
    virtual void insert(int row, const QStringList& cells) = 0;
    virtual void remove(int row) = 0;

    // Rows read as the view needs them: fetch() reads the next ones and returns how many; they
    // count in size() once published.
    virtual bool canFetchMore() const { return false; }
    virtual int fetch() { return 0; }
    virtual void publish() {}
    // The rows read and not shown yet.
    virtual int unshown() const { return 0; }
    // Whether the next rows are read between events until the list is whole, rather than as the
    // view scrolls.
    virtual bool readsAhead() const { return false; }
};

class TextRows final : public ReportRows {
public:
    explicit TextRows(std::vector<QStringList> rows = {}) : rows_(std::move(rows)) {}

    int size() const override { return static_cast<int>(rows_.size()); }
    QString text(int row, int col) const override;
    void setText(int row, int col, const QString& text) override;
    void insert(int row, const QStringList& cells) override;
    void remove(int row) override;

private:
    std::vector<QStringList> rows_;
};

class QueryRows final : public ReportRows {
public:
    // The cells of a row, from its packed query row.
    using Format = std::function<QStringList(const PackedRow&)>;
    explicit QueryRows(Format format) : format_(std::move(format)) {}

    // Keeps the current row of `q`, shown from the next publish().
    void add(const db::Query& q);
    // Cell `col` shows value `value` of the query row unchanged, so finding a key there compares
    // the value instead of formatting every row.
    void setVerbatim(int col, int value);
    // Orders the rows kept so far by `key`, largest first; equal keys keep their order.
    void sortDescending(const std::function<double(const PackedRow&)>& key);

    // For a list read page by page: adds the next rows with add() and tells whether more may
    // follow. Called once by the owner for the first rows, then by the view as it scrolls, or,
    // with `ahead`, between events until the list is whole.
    std::function<bool(QueryRows&)> more;
    bool ahead = false;
    bool readMore();
    // How many rows the next page may read: a first page that shows at once, then pages that
    // take about kPageMs each at the pace of the pages read so far, up to largestPage (a test
    // narrows it to hold a small list part read).
    static constexpr int kFirstPage = 200;
    static constexpr int kPageMs = 20;
    static inline int largestPage = 50000;
    int pageRows() const { return pageRows_; }
    // The rows a page read, when it kept fewer of them (the others failed a filter of its own).
    void noteRead(int rows) { read_ = rows; }

    int size() const override { return shown_; }
    int unshown() const override { return static_cast<int>(slots_.size()) - shown_; }
    QString text(int row, int col) const override;
    int find(const QString& key, int col) const override;
    void setText(int row, int col, const QString& text) override;
    void insert(int row, const QStringList& cells) override;
    void remove(int row) override;
    bool canFetchMore() const override { return more && !done_; }
    int fetch() override;
    void publish() override;
    bool readsAhead() const override { return ahead && canFetchMore(); }

private:
    struct Slot {
        quint64 where = 0;
        qint32 edited = -1;  // index in edited_ once a cell was written or a text row inserted
    };
    const QStringList& cells(int row) const;

    Format format_;
    RowPack pack_;
    std::vector<Slot> slots_;
    int shown_ = 0;
    std::vector<QStringList> edited_;
    bool done_ = false;
    int pageRows_ = kFirstPage;
    int read_ = -1;
    int verbatimCol_ = -1, verbatimValue_ = -1;
    // The view asks for a row's cells one by one: format a row once for all of them.
    mutable int cachedRow_ = -1;
    mutable QStringList cached_;
};
