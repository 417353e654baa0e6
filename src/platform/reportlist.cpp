/*
 * Shows rows of text in a flat list, with optional check marks, and can fill itself page by page
 * while it is already on screen. `ReportList` is the view and passes data calls to its
 * `ReportModel`, which holds a row store and, in `checked_`, one mark for each shown row. In a
 * paged fill the first page is read at once; a single-shot timer then calls `fetchMore`, which
 * reads a page, publishes waiting rows through `showRead` and arms the timer again. Methods that
 * change rows must keep store, marks and Qt's begin/end notices in step.
 */
#include "platform/reportlist.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "platform/progress.h"

ReportModel::ReportModel(QObject* parent)
    : QAbstractTableModel(parent), rows_(std::make_unique<TextRows>()), readOn_(new QTimer(this)) {
    // Single shot, so pages never pile up: each read arms the next one itself.
    readOn_->setSingleShot(true);
    connect(readOn_, &QTimer::timeout, this, [this] { fetchMore(QModelIndex()); });
}

ReportModel::~ReportModel() = default;

int ReportModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : rows_->size();
}

int ReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : headers_.size();
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::CheckStateRole && checkable_ && index.column() == 0)
        return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    // The tooltip repeats the cell's text, so text cut off by a narrow column can still be read.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    return rows_->text(index.row(), index.column());
}

bool ReportModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || !checkable_ || index.column() != 0)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (checkable_ && index.isValid() && index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ReportModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < headers_.size())
        return headers_[section];
    return {};
}

bool ReportModel::canFetchMore(const QModelIndex& parent) const {
    // A list that reads ahead reads its next page on the next turn of the event loop, not when
    // the view asks; while a job shows its progress it has the database to itself.
    return !parent.isValid() && rows_->canFetchMore() && !rows_->readsAhead() &&
           !ProgressWindow::anyOpen();
}

void ReportModel::fetchMore(const QModelIndex& parent) {
    // Checked again here because the timer calls this directly, without asking `canFetchMore`.
    if (parent.isValid() || !rows_->canFetchMore()) return;
    // Put off rather than dropped: the timer tries again until the job's window has closed.
    if (ProgressWindow::anyOpen()) {
        readOnLater();
        return;
    }
    const int n = rows_->fetch();
    // A list that reads ahead shows what it has read a few times a second and once whole: each
    // showing lays the whole list out and paints it again.
    if (n > 0 && (!rows_->readsAhead() || sinceShown_.elapsed() >= kShowEveryMs)) showRead();
    readOnLater();
}

bool ReportModel::reading() const {
    return rows_->canFetchMore();
}

// Blocks until the store has nothing left to read. The timer is stopped first, as no further page
// will be due, and all rows still waiting are then shown in one insertion.
void ReportModel::readToEnd() {
    readOn_->stop();
    while (rows_->canFetchMore()) rows_->fetch();
    showRead();
}

// Moves rows that are read but not yet visible into the list. With 200 shown and 50 waiting it
// announces rows 200 to 249. The old size must be taken before `publish`, which makes the store
// grow, and Qt requires that growth to happen between the begin and end calls.
void ReportModel::showRead() {
    const int n = rows_->unshown();
    if (n <= 0) return;
    const int first = rows_->size();
    beginInsertRows(QModelIndex(), first, first + n - 1);
    rows_->publish();
    // Only the added places get the arriving mark; marks the user has already set stay as they
    // are.
    checked_.resize(std::size_t(rows_->size()), arriving_);
    endInsertRows();
    sinceShown_.restart();
}

void ReportModel::readOnLater() {
    if (!rows_->readsAhead()) return;
    // A job that has the database waits its turn; otherwise the next page comes at once.
    readOn_->start(ProgressWindow::anyOpen() ? 50 : 0);
}

void ReportModel::setHeaders(const QStringList& headers) {
    // The number of columns is the number of headers, so changing them changes the table's shape
    // and needs a full reset. `setHeader` changes one text only and can do with a smaller notice.
    beginResetModel();
    headers_ = headers;
    endResetModel();
}

void ReportModel::setHeader(int section, const QString& text) {
    if (section < 0 || section >= headers_.size()) return;
    headers_[section] = text;
    emit headerDataChanged(Qt::Horizontal, section, section);
}

void ReportModel::setRows(std::vector<QStringList> rows) {
    // A pending read belonged to the old rows. Nothing arms the timer again here, since the new
    // rows are all present.
    readOn_->stop();
    beginResetModel();
    rows_ = std::make_unique<TextRows>(std::move(rows));
    checked_.assign(std::size_t(rows_->size()), arriving_);
    endResetModel();
}

// `fill` must load the same store that `rows` owns, because that store is moved in right after it.
// Everything happens within one reset, so the first rows are published without an insertion notice
// of their own.
void ReportModel::refill(std::unique_ptr<ReportRows> rows, const std::function<void()>& fill) {
    readOn_->stop();
    beginResetModel();
    rows_ = std::make_unique<TextRows>();  // the old rows go before the new ones are read
    fill();
    rows_ = std::move(rows);
    rows_->publish();
    checked_.assign(std::size_t(rows_->size()), arriving_);
    endResetModel();
    // Starts the clock that `fetchMore` consults, so pages that follow quickly are gathered before
    // they are shown.
    sinceShown_.start();
    readOnLater();
}

int ReportModel::addRow(const QStringList& cells) {
    const int n = rows_->size();
    beginInsertRows(QModelIndex(), n, n);
    // The row goes after the shown ones, and its mark is appended to match.
    rows_->insert(n, cells);
    checked_.push_back(arriving_);
    endInsertRows();
    return n;
}

void ReportModel::removeRowAt(int row) {
    if (row < 0 || row >= rows_->size()) return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_->remove(row);
    // Erased at the same position so that later marks move up with their rows: marks 1, 0, 1
    // become 1, 1 when row 1 goes.
    checked_.erase(checked_.begin() + row);
    endRemoveRows();
}

void ReportModel::clearRows() {
    setRows({});
}

QString ReportModel::cell(int row, int col) const {
    return rows_->text(row, col);
}

void ReportModel::setCell(int row, int col, const QString& text) {
    if (row < 0 || row >= rows_->size() || col < 0) return;
    rows_->setText(row, col, text);
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i);
}

// The store may find the key in a row that is read but not yet shown. With 200 rows shown and a
// hit at 230, the waiting rows are shown first, so the returned number is valid for the view.
int ReportModel::findRow(const QString& key, int col) {
    const int row = rows_->find(key, col);
    if (row >= rows_->size()) showRead();
    return row;
}

// Existing marks are kept; `arrivingChecked` applies to rows that come later. The reset makes the
// view ask again for flags and check states.
void ReportModel::setCheckable(bool on, bool arrivingChecked) {
    beginResetModel();
    checkable_ = on;
    arriving_ = arrivingChecked ? 1 : 0;
    endResetModel();
}

bool ReportModel::isChecked(int row) const {
    return row >= 0 && row < static_cast<int>(checked_.size()) && checked_[row];
}

void ReportModel::setChecked(int row, bool on) {
    // An unchanged mark sends no notice, so a listener that sets the same value again does not
    // cause an endless round.
    if (row < 0 || row >= static_cast<int>(checked_.size()) || bool(checked_[row]) == on) return;
    checked_[row] = on ? 1 : 0;
    const QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

// Reaches only the rows already shown. `ReportList` reads to the end before calling this or
// `invertChecks`, so that rows still to come are included.
void ReportModel::setAllChecked(bool on) {
    if (checked_.empty()) return;
    std::fill(checked_.begin(), checked_.end(), on ? 1 : 0);
    emit dataChanged(index(0, 0), index(int(checked_.size()) - 1, 0), {Qt::CheckStateRole});
}

void ReportModel::invertChecks() {
    if (checked_.empty()) return;
    for (char& c : checked_) c = c ? 0 : 1;
    emit dataChanged(index(0, 0), index(int(checked_.size()) - 1, 0), {Qt::CheckStateRole});
}

// ---------------------------------------------------------------------------------------------

namespace {

// Paints a cell as the style does, without the style measuring its text first: where the text
// goes depends on it only when the text alone shows selected or sits below a picture, and the
// measuring lays the text out once more than painting it does, on every cell of every paint.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The style paints the text whenever there is some; this flag only asks it to measure.
        if (opt.showDecorationSelected && opt.decorationPosition != QStyleOptionViewItem::Bottom)
            opt.features &= ~QStyleOptionViewItem::HasDisplay;
        const QWidget* w = opt.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    }
};

}  // namespace

ReportList::ReportList(QWidget* parent) : QTreeView(parent), model_(new ReportModel(this)) {
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view take one row's height for all instead of measuring each, which matters for
    // long lists.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    connect(this, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { emit rowClicked(i.row()); });
    // The selection model exists only once `setModel` has run, and a later `setModel` would
    // replace it and lose this connection. The signal follows the current row, and -1 means there
    // is none.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) {
                emit selectedRowChanged(cur.isValid() ? cur.row() : -1);
            });
}

void ReportList::setColumns(const QStringList& headers, const QList<int>& widths) {
    model_->setHeaders(headers);
    // Done after the headers, since a width needs an existing column. Surplus widths are ignored,
    // and columns without one keep theirs.
    for (int i = 0; i < widths.size() && i < headers.size(); ++i) setColumnWidth(i, widths[i]);
}

void ReportList::setHeaderText(int col, const QString& text) {
    model_->setHeader(col, text);
}

int ReportList::columnCount() const {
    return model_->columnCount();
}
int ReportList::rowCount() const {
    return model_->rowCount();
}

void ReportList::setRows(std::vector<QStringList> rows) {
    model_->setRows(std::move(rows));
    if (selectsFirstRow_ && rowCount() > 0) selectRow(0);
}

// Fills the list from a query, one page at a time. The returned result covers the first read only;
// failures of later pages arrive through `readFailed`, as this call has long returned by then.
db::Done ReportList::refillInSteps(std::unique_ptr<QueryRows> rows, Page page) {
    struct Reading {
        bool first = true;
        db::Done firstRead;
    };
    // Shared between this function and the callback, which is stored in the rows and lives on
    // after the return.
    auto reading = std::make_shared<Reading>();
    // Becomes null when the list is destroyed, so a late page does not signal a dead object.
    QPointer<ReportList> self(this);
    rows->ahead = true;
    rows->more = [page = std::move(page), reading, self](QueryRows& into) {
        const int limit = into.pageRows();
        const db::Read<int> n = page(into, limit);
        into.noteRead(n.failed() ? -1 : *n);
        const db::Done read = n.failed() ? db::Done(n.failure()) : db::Done();
        if (reading->first) {
            reading->first = false;
            reading->firstRead = read;
        } else if (!read && self) {
            // The view may be laying itself out: it hears of the failure once it is done.
            QTimer::singleShot(0, self, [self, read] {
                if (self) emit self->readFailed(read);
            });
        }
        // A full page means there may be more. With pages of 100, 250 rows are read as 100, 100
        // and 50, and the short page ends it; 200 rows take a third read that finds none.
        return n == limit;
    };
    // The first page is read inside this call, which is why its outcome can be returned on the
    // next line.
    refill(std::move(rows), [](QueryRows& r) { r.readMore(); });
    return reading->firstRead;
}

bool ReportList::reading() const {
    return model_->reading();
}

void ReportList::readToEnd() {
    model_->readToEnd();
}

int ReportList::addRow(const QStringList& cells) {
    return model_->addRow(cells);
}
void ReportList::removeRow(int row) {
    model_->removeRowAt(row);
}
void ReportList::removeRowSelectingNext(int row) {
    model_->removeRowAt(row);
    // After the removal the next row has taken this number. Removing row 1 of 5 selects the new
    // row 1; removing row 4, the last, selects row 3.
    if (rowCount() > 0) selectRow(std::min(row, rowCount() - 1));
}
void ReportList::removeRowSelectingNone(int row) {
    // Cleared first: a single-selection view would otherwise select the row after the removed
    // current one by itself.
    selectionModel()->clear();
    model_->removeRowAt(row);
}
void ReportList::clear() {
    model_->clearRows();
}

QString ReportList::text(int row, int col) const {
    return model_->cell(row, col);
}
void ReportList::setText(int row, int col, const QString& text) {
    model_->setCell(row, col, text);
}

QStringList ReportList::rowCells(int row) const {
    QStringList cells;
    if (row < 0 || row >= rowCount()) return cells;
    for (int c = 0; c < columnCount(); ++c) cells << model_->cell(row, c);
    return cells;
}

void ReportList::setRowCells(int row, const QStringList& cells) {
    // Cells beyond the given ones keep their text. Each cell sends its own change notice.
    for (int c = 0; c < cells.size(); ++c) model_->setCell(row, c, cells[c]);
}

int ReportList::findRow(const QString& key, int col) {
    return model_->findRow(key, col);
}

void ReportList::setCheckable(bool on, bool arrivingChecked) {
    model_->setCheckable(on, arrivingChecked);
}
bool ReportList::isChecked(int row) const {
    return model_->isChecked(row);
}
void ReportList::setChecked(int row, bool on) {
    model_->setChecked(row, on);
}
void ReportList::setAllChecked(bool on) {
    // Without this, pages read later would arrive with the default mark instead of `on`.
    model_->readToEnd();
    model_->setAllChecked(on);
}
void ReportList::invertChecks() {
    model_->readToEnd();
    model_->invertChecks();
}

int ReportList::selectedRow() const {
    const QModelIndexList sel = selectionModel()->selectedRows();
    return sel.isEmpty() ? -1 : sel.first().row();
}

void ReportList::selectRow(int row) {
    if (row < 0 || row >= rowCount()) {
        // Clears the selection but not the current index, so `selectedRow()` gives -1 while no
        // `selectedRowChanged` is sent.
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex i = model_->index(row, 0);
    // Moves the current index and the selection together; `selectedRowChanged` follows from the
    // first, `selectedRow()` reads the second.
    selectionModel()->setCurrentIndex(
        i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

void ReportList::keyPressEvent(QKeyEvent* event) {
    // Enter chooses the selected row where the window listens for it; otherwise it reaches the
    // window's default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && selectedRow() >= 0 &&
        isSignalConnected(QMetaMethod::fromSignal(&ReportList::rowActivated))) {
        emit rowActivated(selectedRow());
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid()) emit rowDoubleClicked(i.row());
    // Sent for a double click on the empty area too, where `rowDoubleClicked` is not.
    emit listDoubleClicked();
}

void ReportList::contextMenuEvent(QContextMenuEvent* event) {
    // `indexAt` expects viewport coordinates, hence the mapping from the global position.
    const QModelIndex i = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    // Selected before the signal, so a menu opened by the listener acts on the row under the
    // pointer. A click on the empty area reports -1 and leaves the selection alone.
    if (i.isValid()) selectRow(i.row());
    emit rowRightClicked(i.isValid() ? i.row() : -1, event->globalPos());
}
