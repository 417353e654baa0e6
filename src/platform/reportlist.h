#pragma once
// The report-style list of the program: a tree view over rows of text, or over packed query rows
// formatted as the view paints them (reportrows.h). Column 0 holds the record's key. Filling
// 100,000 rows is one model reset.

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QStringList>
#include <QTreeView>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db.h"
#include "platform/reportrows.h"

class QTimer;

class ReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportModel(QObject* parent = nullptr);
    ~ReportModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void setHeaders(const QStringList& headers);
    void setHeader(int section, const QString& text);  // keeps the rows and the column widths
    void setRows(std::vector<QStringList> rows);
    // Replaces the rows: the old ones are released before `fill` reads the new ones.
    void refill(std::unique_ptr<ReportRows> rows, const std::function<void()>& fill);
    int addRow(const QStringList& cells);
    void removeRowAt(int row);
    void clearRows();
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    // A row read and not shown yet is found too: the rows read so far are shown first.
    int findRow(const QString& key, int col);

    // A check box in the first column of every row; rows come unchecked, or checked.
    void setCheckable(bool on, bool arrivingChecked = false);
    bool isChecked(int row) const;
    void setChecked(int row, bool on);
    void setAllChecked(bool on);
    void invertChecks();

    // Whether rows are still to come: a list that reads ahead is whole once this is false.
    bool reading() const;
    // Reads and shows the rows still to come now.
    void readToEnd();

private:
    // A list that reads ahead asks for its next page on the next turn of the event loop.
    void readOnLater();
    // Shows the rows read and not shown yet.
    void showRead();

    QStringList headers_;
    std::unique_ptr<ReportRows> rows_;
    bool checkable_ = false;
    std::vector<char> checked_;  // one per row, kept beside the rows
    char arriving_ = 0;          // the state of the rows that come
    QTimer* readOn_;
    static constexpr int kShowEveryMs = 250;
    QElapsedTimer sinceShown_;
};

class ReportList : public QTreeView {
    Q_OBJECT
public:
    explicit ReportList(QWidget* parent = nullptr);

    void setColumns(const QStringList& headers, const QList<int>& widths = {});
    // Renames one column; rows and widths stay.
    void setHeaderText(int col, const QString& text);
    int columnCount() const;
    int rowCount() const;

    // Whether filling the list selects its first row (the default). A list whose delete button
    // acts on the selected row without a question leaves it off, so nothing is selected until the
    // operator picks a row.
    void setSelectsFirstRow(bool on) { selectsFirstRow_ = on; }

    // Replaces every row at once and selects the first one (see setSelectsFirstRow).
    void setRows(std::vector<QStringList> rows);
    // The same for a list whose rows a store reads: the old rows are released first, then `fill`
    // reads the new ones into `rows` (for a list read page by page, its first page).
    template <typename Rows, typename Fill>
    void refill(std::unique_ptr<Rows> rows, Fill fill) {
        Rows& r = *rows;
        model_->refill(std::move(rows), [&] { fill(r); });
        if (selectsFirstRow_ && rowCount() > 0) selectRow(0);
    }
    // A long list read from the top: the first page now, the next ones between events until the
    // list is whole. `page` reads up to `limit` further rows and returns how many, or the failed
    // read, which ends the list: the failure comes back here for the first page, in readFailed()
    // for a later one.
    using Page = std::function<db::Read<int>(QueryRows& rows, int limit)>;
    db::Done refillInSteps(std::unique_ptr<QueryRows> rows, Page page);
    // Whether rows are still to come; readToEnd() reads and shows them now.
    bool reading() const;
    void readToEnd();

    int addRow(const QStringList& cells);
    void removeRow(int row);
    // Removes a row and selects the one now in its place, or the new last row.
    void removeRowSelectingNext(int row);
    // Removes a row and leaves no row selected (nor current, so the keys start from the top).
    void removeRowSelectingNone(int row);
    void clear();

    QString text(int row, int col = 0) const;
    void setText(int row, int col, const QString& text);
    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList& cells);

    // The first row whose cell in `col` equals `key` exactly, or -1. A row read ahead and not
    // shown yet counts: the rows read so far show at once, so that what is written to the row
    // is what it shows.
    int findRow(const QString& key, int col = 0);
    int selectedRow() const;  // -1 when none
    void selectRow(int row);

    // Lists whose rows carry a check box (the operator ticks them with the mouse or Space); rows
    // come unchecked, or checked. Ticking, clearing or turning round every row reads the rows
    // still to come first, so they come as the others are.
    void setCheckable(bool on, bool arrivingChecked = false);
    bool isChecked(int row) const;
    void setChecked(int row, bool on);
    void setAllChecked(bool on);
    void invertChecks();

signals:
    void rowDoubleClicked(int row);
    void listDoubleClicked();    // anywhere in the list, on a row or not
    void rowClicked(int row);    // also when the row clicked is already the selected one
    void rowActivated(int row);  // Enter on the selected row
    void selectedRowChanged(int row);
    void rowRightClicked(int row, const QPoint& globalPos);
    // A page after the first failed to read; the list ends with the rows read before it.
    void readFailed(const db::Done& why);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ReportModel* model_;
    bool selectsFirstRow_ = true;
};
