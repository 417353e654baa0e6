/*
 * Shows a text report of the figures of a date range, for everyone or for one administrator. The
 * constructor fills the filter from the database and records in Loaded whether that worked;
 * callers check it before showing the window. A search reads the range and the filter, has
 * reportstore compute the figures and replaces the text, while a failed search leaves the previous
 * report standing.
 */
#include "reports/frmGk.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "platform/db.h"
#include "platform/modal.h"
#include "platform/progress.h"
#include "platform/taborder.h"
#include "reports/reportstore.h"

frmGk::frmGk(QWidget* parent) : RangeWindow(parent) {
    setObjectName(QStringLiteral("frmGk"));
    setWindowTitle(QStringLiteral("概况统计"));
    comAdmin = new QComboBox(this);
    comAdmin->setObjectName(QStringLiteral("comAdmin"));
    comAdmin->addItem(QStringLiteral("不限"));
    const auto names = reportstore::adminNames(appdb::conn());
    if (names.failed())
        ShowDbError(parent, names);
    else
        comAdmin->addItems(*names);
    // Construction goes on after a failure, so the controls exist either way and only this flag
    // tells the caller to stop.
    Loaded = !names.failed();
    comAdmin->setCurrentIndex(0);
    comAdmin->setMinimumWidth(120);
    auto* lblAdmin = new QLabel(QStringLiteral("管理员："), this);
    lblAdmin->setBuddy(comAdmin);
    txtTj = new QPlainTextEdit(this);
    txtTj->setObjectName(QStringLiteral("txtTj"));
    txtTj->setReadOnly(true);
    txtTj->setLineWrapMode(QPlainTextEdit::NoWrap);

    // The administrator filter sits before the search button.
    const int searchAt = rangeRow()->indexOf(cmdSearch);
    // Both widgets go in at the same index, so the later one, the label, pushes the box to its
    // right. With the button at 3, the label ends at 3, the box at 4, the spacing at 5 and the
    // button at 6.
    rangeRow()->insertWidget(searchAt, comAdmin);
    rangeRow()->insertWidget(searchAt, lblAdmin);
    rangeRow()->insertSpacing(searchAt + 2, 12);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* top = new QVBoxLayout(this);
    top->addLayout(rangeRow());
    top->addWidget(txtTj, 1);
    top->addLayout(buttons);
    resize(980, 420);
    TabFollowsLayout(this);  // the range row was made before the administrator box went in
}

void frmGk::cmdSearch_Click() {
    const QDateTime start = RangeStart();
    const QDateTime end = RangeEnd();
    std::optional<QString> admin;
    // The position decides, not the text: entry 0 leaves `admin` unset, which means no filter.
    if (comAdmin->currentIndex() > 0) admin = comAdmin->currentText();
    db::Read<Overview> figures;
    {
        // The sums of a long period take a moment: a progress window keeps the program answering.
        Working working(this, windowTitle(), QStringLiteral("请稍后，数据统计中..."));
        // Declared after `working`, so it is destroyed first and its callback never refers to a
        // progress window that is gone. The block ends both before an error or the report is
        // shown.
        const db::Pumping turns(appdb::conn(), [&working] { working.pump(); });
        figures = reportstore::overview(appdb::conn(), start, end, admin);
    }
    if (figures.failed()) {
        ShowDbError(this, figures);
        return;
    }
    txtTj->setPlainText(overviewText(*figures, start, end, comAdmin->currentText()));
}

void frmGk::SelectAdmin(const QString& name) {
    int i = comAdmin->findText(name, Qt::MatchFixedString);  // letter case aside
    // Not found gives -1, and 0 is the entry for no filter; in both cases the name is added as an
    // entry of its own. With three entries it lands at index 3, which cmdSearch_Click() treats as
    // a real filter.
    if (i <= 0) {
        comAdmin->addItem(name);
        i = comAdmin->count() - 1;
    }
    comAdmin->setCurrentIndex(i);
}

void openOverview(QWidget* parent) {
    frmGk w(parent);
    if (w.Loaded) modal::exec(&w);
}
