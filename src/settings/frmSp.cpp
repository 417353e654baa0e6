/*
 * Shows the goods catalogue as two lists, categories and goods, and opens the dialogs that add,
 * edit, delete or move stock. Data flows one way: Form_Load fills the category list, ReLeibie
 * builds the filter from that list, and comLb_Click turns the chosen entry into a query that
 * ShowSp reads and displays. A search goes straight to ShowSp. SpSql keeps the last query that
 * succeeded, and both Form_Load and ShowNewSp rely on it. Deletions change the database first and
 * the list afterwards, so a failed write leaves the row in view.
 */
#include "settings/frmSp.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/appdb.h"
#include "core/dberror.h"
#include "platform/controls.h"
#include "platform/modal.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "settings/frmAESp.h"
#include "settings/frmAESplb.h"
#include "settings/frmJth.h"
#include "settings/frmS.h"
#include "settings/goodsrules.h"

namespace {

// Lets the loading panel or splash paint; typing and clicks wait until the list is filled.
void paintNow() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The list cells of one goods item as the list loads it.
QStringList spCells(const goodsstore::Goods& g, const QString& lbName) {
    // The order must match the columns set on lvSp in the constructor. The handlers below read the
    // id from column 0 and the name from column 1.
    return {g.id,
            g.name,
            g.danwei,
            num::fmt(g.xsdj),
            num::fmt(g.jhdj),
            num::fmt(g.kc),
            goods::zdzkCell(g.zdzk),
            lbName};
}
}  // namespace

// Builds the widgets and connects them but reads nothing from the database; the lists stay empty
// until Form_Load runs. A double click in either list goes to the same slot as that list's edit
// button.
frmSp::frmSp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSp"));
    setWindowTitle(QStringLiteral("销售商品管理"));

    Frame1 = new QGroupBox(QStringLiteral("商品类别设置"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lvLb = new ReportList(Frame1);
    lvLb->setObjectName(QStringLiteral("lvLb"));
    lvLb->setColumns({QStringLiteral("类别编号"), QStringLiteral("类别名称")}, {87, 96});
    cmdAddLb = plainButton(Frame1, "cmdAddLb", QStringLiteral("添加类别"));
    cmdEditLb = plainButton(Frame1, "cmdEditLb", QStringLiteral("修改类别"));
    cmdDelLb = plainButton(Frame1, "cmdDelLb", QStringLiteral("删除类别"));
    auto* lbButtons = new QHBoxLayout;
    lbButtons->addWidget(cmdAddLb);
    lbButtons->addWidget(cmdEditLb);
    lbButtons->addWidget(cmdDelLb);
    auto* left = new QVBoxLayout(Frame1);
    left->addWidget(lvLb);
    left->addLayout(lbButtons);

    Frame2 = new QGroupBox(QStringLiteral("商品管理"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Label1 = new QLabel(QStringLiteral("类别："), Frame2);
    Label1->setObjectName(QStringLiteral("Label1"));
    comLb = new QComboBox(Frame2);
    comLb->setObjectName(QStringLiteral("comLb"));
    comLb->setMinimumContentsLength(12);
    comLb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Label2 = new QLabel(QStringLiteral("商品编号或名称："), Frame2);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtIDName = new QLineEdit(Frame2);
    txtIDName->setObjectName(QStringLiteral("txtIDName"));
    txtIDName->setMinimumWidth(120);
    cmdSearch = plainButton(Frame2, "cmdSearch", QStringLiteral("查询(&S)"));
    // As the dialog's default button it also answers Enter, so a search can be started from the
    // text box.
    cmdSearch->setDefault(true);
    Label1->setBuddy(comLb);
    Label2->setBuddy(txtIDName);
    auto* filter = new QHBoxLayout;
    filter->addWidget(Label1);
    filter->addWidget(comLb);
    filter->addSpacing(12);
    filter->addWidget(Label2);
    filter->addWidget(txtIDName, 1);
    filter->addWidget(cmdSearch);

    lvSp = new ReportList(Frame2);
    lvSp->setObjectName(QStringLiteral("lvSp"));
    lvSp->setColumns(
        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
         QStringLiteral("销售单价（元）"), QStringLiteral("进货单价（元）"),
         QStringLiteral("库存量"), QStringLiteral("最低打折"), QStringLiteral("所属类别")},
        {80, 96, 37, 96, 96, 53, 67, 80});
    picLoad = loadingPanel(Frame2);
    picLoad->setObjectName(QStringLiteral("picLoad"));
    picLoad->hide();
    auto* listArea = new QGridLayout;
    listArea->addWidget(lvSp, 0, 0);
    // Shares the grid cell of lvSp, so the panel floats centred over the list instead of taking
    // room beside it.
    listArea->addWidget(picLoad, 0, 0, Qt::AlignCenter);

    cmdAddSp = plainButton(Frame2, "cmdAddSp", QStringLiteral("添加商品"));
    cmdJth = plainButton(Frame2, "cmdJth", QStringLiteral("商品进/退货"));
    cmdEditSp = plainButton(Frame2, "cmdEditSp", QStringLiteral("修改选中商品"));
    cmdDelSp = plainButton(Frame2, "cmdDelSp", QStringLiteral("删除选中商品"));
    auto* spButtons = new QHBoxLayout;
    spButtons->addWidget(cmdAddSp);
    spButtons->addWidget(cmdJth);
    spButtons->addWidget(cmdEditSp);
    spButtons->addWidget(cmdDelSp);
    spButtons->addStretch();
    auto* right = new QVBoxLayout(Frame2);
    right->addLayout(filter);
    right->addLayout(listArea);
    right->addLayout(spButtons);

    cmdOK = plainButton(this, "cmdOK", QStringLiteral("确定(&O)"));
    auto* frames = new QHBoxLayout;
    frames->addWidget(Frame1, 1);
    frames->addWidget(Frame2, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdOK);
    auto* top = new QVBoxLayout(this);
    top->addLayout(frames, 1);
    top->addLayout(bottom);
    resize(940, 500);

    connect(cmdAddLb, &QPushButton::clicked, this, &frmSp::cmdAddLb_Click);
    connect(cmdEditLb, &QPushButton::clicked, this, &frmSp::cmdEditLb_Click);
    connect(lvLb, &ReportList::listDoubleClicked, this, &frmSp::cmdEditLb_Click);
    connect(cmdDelLb, &QPushButton::clicked, this, &frmSp::cmdDelLb_Click);
    connect(cmdAddSp, &QPushButton::clicked, this, &frmSp::cmdAddSp_Click);
    connect(cmdEditSp, &QPushButton::clicked, this, &frmSp::cmdEditSp_Click);
    connect(lvSp, &ReportList::listDoubleClicked, this, &frmSp::cmdEditSp_Click);
    connect(cmdDelSp, &QPushButton::clicked, this, &frmSp::cmdDelSp_Click);
    connect(cmdJth, &QPushButton::clicked, this, &frmSp::cmdJth_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmSp::cmdSearch_Click);
    // `activated` fires for a choice made by the user, not for setCurrentIndex. ReLeibie can
    // therefore refill the box without starting loads, and calls comLb_Click itself.
    connect(comLb, &QComboBox::activated, this, &frmSp::comLb_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

bool frmSp::Form_Load() {
    // Cleared so that the test at the end can tell whether the goods read below succeeded: only a
    // successful ShowSp sets it again.
    SpSql = {};
    LbClickLoad = true;
    SpLoading = false;
    // Held by pointer so the error path can remove it early; on the other paths it goes when the
    // function returns.
    auto splash = std::make_unique<frmS>();
    splash->show();
    paintNow();
    const auto categories = goodsstore::categories(appdb::conn());
    if (categories.failed()) {
        // The splash must be gone before the error message opens.
        splash.reset();
        ShowDbError(this, categories);
        return false;
    }
    std::vector<QStringList> rows;
    for (const goodsstore::Category& c : *categories) rows.push_back({c.id, c.name});
    lvLb->setRows(std::move(rows));
    ReLeibie();
    // ReLeibie listed every goods item; a failed read was shown there and left no query.
    return SpSql.kind != goodsstore::GoodsQuery::Kind::None;
}

// Works from the rows of lvLb, not from the database, so that list must be up to date before the
// call. It ends by loading the goods for the first entry, which also drops any earlier search or
// filter from the goods list.
void frmSp::ReLeibie() {
    comLb->clear();
    comLb->addItem(QStringLiteral("全部商品"));
    for (int r = 0; r < lvLb->rowCount(); ++r) {
        const QString id = lvLb->text(r, 0);
        // A category with id 01 and name 饮料 shows as "01|饮料" and carries "01" as item data.
        // Queries use the data, so the label is never split again.
        comLb->addItem(id + QLatin1Char('|') + lvLb->text(r, 1), id);
    }
    comLb->setCurrentIndex(0);
    comLb_Click();
}

db::Read<QString> frmSp::GetLbName(const QString& id) const {
    return goodsstore::categoryName(appdb::conn(), id);
}

// Replaces the goods list with the result of `query`. The read blocks the event loop, so the panel
// is shown and painted before it starts.
bool frmSp::ShowSp(const goodsstore::GoodsQuery& query) {
    // paintNow still delivers events other than user input, and one of them could lead back here.
    // Such a nested call loads nothing and reports true.
    if (SpLoading) return true;
    SpLoading = true;
    lvSp->clear();
    picLoad->show();
    paintNow();
    const auto listed = goodsstore::goodsList(appdb::conn(), query);
    std::vector<QStringList> rows;
    if (!listed.failed())
        for (const goodsstore::ListedGoods& l : *listed) rows.push_back(spCells(l.goods, l.lbName));
    // Runs after a failed read too, with no rows. The panel is hidden and SpLoading released
    // before the error message, so the window is usable again by then.
    lvSp->setRows(std::move(rows));
    picLoad->hide();
    SpLoading = false;
    if (listed.failed()) {
        ShowDbError(this, listed);
        return false;
    }
    // Reached only after a successful read. After a failure SpSql still holds the previous query
    // although the list is empty.
    SpSql = query;
    return true;
}

void frmSp::comLb_Click() {
    if (LbClickLoad) {
        // Index 0 is the entry for all goods, higher ones are categories, and -1 (nothing chosen)
        // loads nothing.
        const int i = comLb->currentIndex();
        if (i == 0)
            ShowSp(goodsstore::GoodsQuery::all());
        else if (i > 0)
            ShowSp(goodsstore::GoodsQuery::category(comLb->itemData(i).toString()));
    }
    // Makes the suppression last for one call: whoever sets the flag to false need not restore it.
    LbClickLoad = true;
}

void frmSp::ShowNewSp(const QStringList& cells, const QString& lb) {
    // Compared by id, so a renamed or reordered category cannot mislead it.
    const bool allGoods = SpSql.kind == goodsstore::GoodsQuery::Kind::All;
    // Entry 0 has no item data and would read as an empty id, so the index is tested as well to
    // keep it from matching an empty `lb`.
    const bool filtered = comLb->currentIndex() > 0 && comLb->currentData().toString() == lb;
    if (allGoods || filtered) lvSp->addRow(cells);
}

void frmSp::cmdSearch_Click() {
    // Searches the whole catalogue: the category chosen in the filter is neither applied nor
    // changed.
    ShowSp(goodsstore::GoodsQuery::search(txtIDName->text()));
}

void frmSp::cmdAddLb_Click() {
    frmAESplb d(this);
    d.SetMode(true);
    modal::exec(&d);
}

void frmSp::cmdEditLb_Click() {
    // An empty list gets a message, while a filled list without a selection is ignored silently.
    if (lvLb->rowCount() == 0) {
        prompt::warn(this, QStringLiteral("您还没有添加任何商品类别！"));
        return;
    }
    if (lvLb->selectedRow() < 0) return;
    frmAESplb d(this);
    d.SetMode(false);
    modal::exec(&d);
}

void frmSp::cmdDelLb_Click() {
    const int row = lvLb->selectedRow();
    if (row < 0) return;
    const QString id = lvLb->text(row, 0);
    // The closing bracket is left to the messages: "[01|饮料" here becomes "[01|饮料]" in both of
    // them.
    const QString shown = QLatin1Char('[') + id + QLatin1Char('|') + lvLb->text(row, 1);
    // Checked before the question is asked, so the user is not made to confirm a deletion that
    // would then be refused. Goods refer to their category by id.
    const auto used = goodsstore::categoryInUse(appdb::conn(), id);
    if (used.failed()) {
        ShowDbError(this, used);
        return;
    }
    if (*used) {
        prompt::warn(this, shown + QStringLiteral("]类别下已经有商品，此类别不能被删除！"));
        return;
    }
    if (!prompt::ask(this, QStringLiteral("您确实要删除商品类别") + shown + QStringLiteral("]吗？"),
                     QStringLiteral("删除确认"), false))
        return;
    if (const db::Done deleted = goodsstore::deleteCategory(appdb::conn(), id); !deleted) {
        ShowDbError(this, deleted);
        return;
    }
    lvLb->removeRowSelectingNext(row);
    // The filter still offers the deleted category until it is rebuilt. This also returns the
    // goods list to all goods.
    ReLeibie();
}

void frmSp::cmdAddSp_Click() {
    frmAESp d(this);
    // SetMode prepares the dialog and can refuse; it is then not opened.
    if (d.SetMode(true, true)) modal::exec(&d);
}

void frmSp::cmdEditSp_Click() {
    if (lvSp->selectedRow() < 0) return;
    frmAESp d(this);
    if (d.SetMode(false, true)) modal::exec(&d);
}

// Deletes the selected item after confirmation. The row leaves the list only once the database has
// accepted the deletion, so no reload is needed.
void frmSp::cmdDelSp_Click() {
    const int row = lvSp->selectedRow();
    if (row < 0) return;
    const QString id = lvSp->text(row, 0);
    if (!prompt::ask(this,
                     QStringLiteral("您确实要删除商品[") + id + QLatin1Char('|') +
                         lvSp->text(row, 1) + QStringLiteral("]吗？"),
                     QStringLiteral("删除确认"), false))
        return;
    if (const db::Done deleted = goodsstore::deleteGoods(appdb::conn(), id); !deleted) {
        ShowDbError(this, deleted);
        return;
    }
    lvSp->removeRowSelectingNext(row);
}

void frmSp::cmdJth_Click() {
    const int row = lvSp->selectedRow();
    if (row < 0) return;
    frmJth d(this);
    // The dialog is opened only if SetID accepts the id of the selected row.
    if (d.SetID(lvSp->text(row, 0))) modal::exec(&d);
}

void openGoods(QWidget* parent) {
    frmSp w(parent);
    // Form_Load has to come first, since the constructor leaves the lists empty. If it fails, its
    // message has been shown and the window does not open.
    if (w.Form_Load()) modal::exec(&w);
}
