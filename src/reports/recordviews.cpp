/*
 * Lets the operator list one journal by date-time range and delete single records from it. The
 * base class does the work from the journal's Spec: it sets up the columns, fills the list through
 * the store on a search and deletes by the key shown in the selected row. The four derived windows
 * choose only the journal, the names and the caption. Construction reads no records; the list is
 * filled when cmdSearch_Click() runs.
 */
#include "reports/recordviews.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "platform/reportlist.h"
#include "platform/reportrows.h"
#include "platform/taborder.h"
#include "reports/reportstore.h"

frmRecordView::frmRecordView(journals::Journal journal, const char* name, const QString& caption,
                             const char* listName, QWidget* parent)
    : RangeWindow(parent), journal_(journal) {
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    list_ = new ReportList(this);
    list_->setObjectName(QLatin1String(listName));
    // Wide enough for its header, a date-time column for a whole date-time.
    QList<int> widths;
    // Other columns get 16 per header character but at least 80: a header of 2 characters comes to
    // 32 and is raised to 80, one of 7 gets 112.
    for (const journals::Column& c : journals::spec(journal).columns)
        widths << (c.cell == journals::Cell::Stamp
                       ? 150
                       : std::max(80, 16 * static_cast<int>(QString::fromUtf8(c.header).size())));
    list_->setColumns(journals::headers(journal), widths);
    // Deleting takes one key and asks nothing: no record is selected until the operator picks one.
    list_->setSelectsFirstRow(false);
    cmdDel = new QPushButton(QStringLiteral("删除选中记录(&D)"), this);
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    cmdDel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDel);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* top = new QVBoxLayout(this);
    top->addLayout(rangeRow());
    top->addWidget(list_, 1);
    top->addLayout(buttons);
    resize(820, 480);
    TabFollowsLayout(this);  // the close button was made before the list and the delete button

    connect(cmdDel, &QPushButton::clicked, this, &frmRecordView::cmdDel_Click);
}

void frmRecordView::cmdSearch_Click() {
    // A year of records keeps them packed and formats the rows shown.
    db::Done read;
    // The fill function leaves its result in `read`, which is tested once refill() is back.
    list_->refill(reportstore::newJournalRows(journal_), [&](QueryRows& rows) {
        read = reportstore::journalInto(appdb::conn(), journal_, RangeStart(), RangeEnd(), rows);
    });
    if (!read) {
        // Rows read before the failure may already have been added; without clearing, part of the
        // range would pass for the whole.
        list_->clear();
        ShowDbError(this, read);
    }
}

void frmRecordView::cmdDel_Click() {
    const int row = list_->selectedRow();
    if (row < 0) return;
    // The key is taken from the list's text, so this relies on the Spec showing it first and as an
    // unformatted whole number.
    const db::Done w =
        reportstore::deleteRecord(appdb::conn(), journal_, list_->text(row).toLongLong());
    if (!w) {
        ShowDbError(this, w);
        // The row stays in the list when the delete failed; it goes only after the database has
        // accepted the delete.
        return;
    }
    list_->removeRowSelectingNone(row);
}

// The base constructor has made list_ before lvRec is initialised, so lvRec is a second name for
// the same list. The other three windows do likewise.
frmRectb::frmRectb(QWidget* parent)
    : frmRecordView(journals::Journal::Rectb, "frmRectb", QStringLiteral("储值卡充值记录"), "lvRec",
                    parent),
      lvRec(list_) {}

frmExtb::frmExtb(QWidget* parent)
    : frmRecordView(journals::Journal::Extb, "frmExtb", QStringLiteral("商品兑换记录报表"), "lvEx",
                    parent),
      lvEx(list_) {}

frmJckCzTb::frmJckCzTb(QWidget* parent)
    : frmRecordView(journals::Journal::JckCz, "frmJckCzTb", QStringLiteral("计次卡充值记录"),
                    "lvRec", parent),
      lvRec(list_) {}

frmJttb::frmJttb(QWidget* parent)
    : frmRecordView(journals::Journal::Jttb, "frmJttb", QStringLiteral("商品进退货记录"), "lvTb",
                    parent),
      lvTb(list_) {}
