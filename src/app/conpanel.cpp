/*
 * Finds a member and shows the card's data, its purchase records and the goods of the selected
 * record. A search leads to showMember() directly when one member matches, or through the pick
 * panel when several do; showMember() fills the labels, then showRecords() the record list and
 * showGoodsLines() the goods. nowMber_ and nowMberTp_ keep who is on show, for the panel's
 * actions, and clearMember() resets both. ShowMber() and ShowXiangxi() display a database failure
 * themselves, while the methods returning db::Done hand it to their caller.
 */
#include "app/conpanel.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/mainpanels.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "core/settings.h"
#include "core/shared.h"
#include "members/member.h"
#include "members/memberstore.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "platform/reportrows.h"
#include "platform/searchpick.h"
#include "sales/salerules.h"
#include "sales/salestore.h"

namespace {

// The limit given to the member search, which bounds what the pick panel has to offer.
constexpr int kSearchLimit = 16;
// Records read at a time: more than a screenful, few enough to cost nothing to read. The list
// reads one when it is filled and its view one more ahead.
constexpr int kRecordPage = 100;

QFrame* rule(QWidget* parent, const char* name) {
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

// `body` must not have a layout yet: the one made here becomes its layout and stretches the panel
// over the whole of it.
ConPanel::ConPanel(QWidget* body) : QWidget(body) {
    setObjectName(QStringLiteral("conPanel"));
    build();
    auto* fill = new QVBoxLayout(body);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(this);
}

void ConPanel::build() {
    auto label = [this](const char* name, const QString& caption) {
        QLabel* l = namedLabel(this, name, caption);
        // Lets the operator select a value with the mouse and copy it, which a plain label does
        // not allow.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };

    const SearchControls search =
        searchControls(this, QStringLiteral("请输入会员卡号："), "txtChaID", "cmdCha",
                       QStringLiteral("查询会员(&S)"), [this] { cmdCha_Click(); });
    Label1 = named(search.caption, "Label1");
    txtChaID = search.box;
    txtChaID->setMinimumWidth(200);
    txtChaID->setMaximumWidth(280);
    cmdCha = search.button;

    lblID = label("lblID", QStringLiteral("会员卡号："));
    lblName = label("lblName", QStringLiteral("会员姓名："));
    lblSex = label("lblSex", QStringLiteral("会员性别："));
    lblTp = label("lblTp", QStringLiteral("会员卡类型："));
    lblJf = label("lblJf", QStringLiteral("会员积分："));
    lblLv = label("lblLv", QStringLiteral("会员等级："));
    lblYe = label("lblYe", QStringLiteral("卡内余额："));
    lblXfcs = label("lblXfcs", QStringLiteral("累计消费次数："));
    lblXfje = label("lblXfje", QStringLiteral("累计消费金额："));
    lblBday = label("lblBday", QStringLiteral("会员生日："));
    lblTel = label("lblTel", QStringLiteral("手机号码："));
    lblDwzy = label("lblDwzy", QStringLiteral("单位职业："));
    lblEmail = label("lblEmail", QStringLiteral("电子邮件："));
    lblAddr = label("lblAddr", QStringLiteral("会员住址："));
    lblZjlx = label("lblZjlx", QStringLiteral("证件类型："));
    lblZjhm = label("lblZjhm", QStringLiteral("证件号码："));
    // The two certificate labels stay hidden until showMember() meets a member with a certificate
    // number.
    lblZjlx->hide();
    lblZjhm->hide();
    auto* labels = new QGridLayout;
    labels->setHorizontalSpacing(24);
    // Listed row by row as they appear on screen. The array only borrows the labels, which belong
    // to the panel.
    const QLabel* order[4][4] = {{lblID, lblName, lblSex, lblTp},
                                 {lblJf, lblLv, lblYe, lblXfcs},
                                 {lblXfje, lblBday, lblTel, lblDwzy},
                                 {lblEmail, lblAddr, lblZjlx, lblZjhm}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* l = const_cast<QLabel*>(order[r][c]);
            // With the width hint ignored, a long address cannot widen its column or the window.
            // The equal stretches below then give each column a quarter of the width, and
            // showMember() puts the longer texts in tooltips.
            l->setMinimumWidth(0);
            l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            labels->addWidget(l, r, c);
        }
    }
    for (int c = 0; c < 4; ++c) labels->setColumnStretch(c, 1);

    cmdNewCon = plainButton(this, "cmdNewCon", QStringLiteral("新增消费"));
    cmdDhsp = plainButton(this, "cmdDhsp", QStringLiteral("积分兑换商品"));
    cmdPs = plainButton(this, "cmdPs", QStringLiteral("备注信息(&P)"));
    cmdZp = plainButton(this, "cmdZp", QStringLiteral("查看照片(&P)"));
    cmdZp->hide();
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {cmdNewCon, cmdDhsp, cmdPs, cmdZp}) {
        b->setMinimumWidth(110);
        actions->addWidget(b);
    }
    actions->addStretch();

    fmeXf = new QGroupBox(QStringLiteral("此会员的消费记录"), this);
    fmeXf->setObjectName(QStringLiteral("fmeXf"));
    lvInfo = new ReportList(fmeXf);
    lvInfo->setObjectName(QStringLiteral("lvInfo"));
    lvInfo->setColumns({QStringLiteral("消费编号"), QStringLiteral("消费金额"),
                        QStringLiteral("所得积分"), QStringLiteral("操作员"),
                        QStringLiteral("消费日期"), QStringLiteral("备注")});
    mainpanels::followInfoColumns(lvInfo);
    Label5 = new QLabel(QStringLiteral("选中消费记录的详细商品记录："), fmeXf);
    Label5->setObjectName(QStringLiteral("Label5"));
    lvXiangxi = new ReportList(fmeXf);
    lvXiangxi->setObjectName(QStringLiteral("lvXiangxi"));
    lvXiangxi->setColumns({QStringLiteral("商品名称"), QStringLiteral("单价"),
                           QStringLiteral("数量"), QStringLiteral("合计金额")},
                          {110, 70, 50, 80});
    auto* records = new QGridLayout(fmeXf);
    records->addWidget(Label5, 0, 1);
    records->addWidget(lvInfo, 1, 0);
    records->addWidget(lvXiangxi, 1, 1);
    // The goods lines keep their width against the frame's right side; the records take the rest.
    lvXiangxi->setFixedWidth(361);
    records->setColumnStretch(0, 1);
    records->setRowStretch(1, 1);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(searchRow(search, false));
    v->addWidget(rule(this, "Line1"));
    v->addLayout(labels);
    v->addWidget(rule(this, "Line2"));
    v->addLayout(actions);
    v->addWidget(fmeXf, 1);

    // The pick panel floats under the card box while several members wait for a choice.
    pick_ = new PickPanel(this, txtChaID,
                          {.headers = {QStringLiteral("会员卡号"), QStringLiteral("会员姓名"),
                                       QStringLiteral("类型")},
                           .widths = {130, 130, 70}});
    // These are the pick panel's own controls under the names the rest of the class uses, not a
    // second set.
    picSel = pick_->frame;
    lvSel = pick_->list;
    cmdSelOK = pick_->ok;
    cmdSelCC = pick_->cancel;
    picSel->resize(380, 240);
    pick_->showUnder(txtChaID);

    connect(pick_, &PickPanel::chosen, this, &ConPanel::cmdSelOK_Click);
    connect(pick_, &PickPanel::cancelled, this, &ConPanel::cmdSelCC_Click);
    connect(lvInfo, &ReportList::selectedRowChanged, this, [this](int row) {
        // While the panel shows a member, it reads the goods lines itself.
        if (row >= 0 && !filling_) ShowXiangxi(lvInfo->text(row, 0));
    });
    connect(cmdNewCon, &QPushButton::clicked, this, &ConPanel::cmdNewCon_Click);
    connect(cmdDhsp, &QPushButton::clicked, this, &ConPanel::cmdDhsp_Click);
    connect(cmdPs, &QPushButton::clicked, this, &ConPanel::cmdPs_Click);
    connect(cmdZp, &QPushButton::clicked, this, &ConPanel::cmdZp_Click);
    // Must come after the buttons are made, since setActions() touches them. The actions start
    // enabled with no member on show; a click then makes memberNamed() ask for one.
    setActions(true);
}

// ---- showing a member ----

void ConPanel::ShowMber(const QString& id) {
    // For callers with nobody to pass a failure to: it is shown here. An invalid or expired card
    // is warned about as well.
    if (const db::Done shown = showMember(id, true); !shown) ShowDbError(window(), shown);
}

// Fills the panel in a fixed order: right, member, labels, totals, records. A missing right is
// reported here and returned as success, so that the caller shows no second message. `warnRefusal`
// decides only whether an unusable card is announced; its actions are disabled either way.
db::Done ConPanel::showMember(const QString& id, bool warnRefusal) {
    if (!HasPer(Right::Records)) {
        NoPer(window());
        return {};
    }
    db::Database& d = appdb::conn();
    const auto m = memberstore::load(d, id);
    if (m.failed()) {
        // Whichever member was on show, its figures may no longer be what is stored.
        clearMember(false);
        // `id` may be a reference to nowMber_ itself, as ReNowMber() and memberWritten() pass it,
        // so after clearMember() it is empty and must not be used any more.
        return m.failure();
    }
    // Emptied before the labels change, so the previous member's records never stand under the new
    // name.
    lvInfo->clear();
    lvXiangxi->clear();
    if (!m) return {};

    lblID->setText(QStringLiteral("会员卡号：") + m->id);
    lblName->setText(QStringLiteral("会员姓名：") + m->name);
    lblZjlx->hide();
    lblZjhm->hide();
    // The certificate type is shown only together with a number; without one both labels stay
    // hidden.
    if (!m->zjhm.isEmpty()) {
        lblZjlx->setText(QStringLiteral("证件类型：") + m->zjlx);
        lblZjhm->setText(QStringLiteral("证件号码：") + m->zjhm);
        lblZjlx->show();
        lblZjhm->show();
    }
    lblJf->setText(QStringLiteral("会员积分：%1").arg(m->scr));
    // The walk-in member has a fixed level; for other members it is worked out from the points and
    // the level table in the settings, so it follows a change of either.
    lblLv->setText(QStringLiteral("会员等级：") +
                   (sale::isWalkIn(id) ? kWalkInLevel : GetMberLv(settings().lvMberlv, m->scr)));
    nowMberTp_ = m->tp;
    lblTp->setText(QStringLiteral("会员卡类型：") + kindName(m->tp));
    // One label serves three kinds: a points card has no balance, a Czk card shows money, and the
    // remaining kind shows uses under another prefix, for example "剩余次数：5次". A balance or count
    // that is not set leaves only the prefix, so it cannot be mistaken for zero.
    if (m->tp == CardKind::Jfk)
        lblYe->setText(QStringLiteral("卡内余额：无"));
    else if (m->tp == CardKind::Czk)
        lblYe->setText(QStringLiteral("卡内余额：") +
                       (m->bal ? num::fmt(*m->bal) + QStringLiteral("元") : QString()));
    else
        lblYe->setText(QStringLiteral("剩余次数：") +
                       (m->cishu ? QString::number(*m->cishu) + QStringLiteral("次") : QString()));
    // Indexed by the stored number, 0 to 2. The range check below keeps another value from reading
    // outside the array and leaves the label without a value.
    const QString sexes[] = {QStringLiteral("未知"), QStringLiteral("男"), QStringLiteral("女")};
    lblSex->setText(QStringLiteral("会员性别：") +
                    (m->sex >= 0 && m->sex <= 2 ? sexes[m->sex] : QString()));
    lblDwzy->setText(QStringLiteral("单位职业：") + m->dwzy);
    lblTel->setText(QStringLiteral("手机号码：") + m->tel);
    lblAddr->setText(QStringLiteral("会员住址：") + m->addr);
    lblBday->setText(QStringLiteral("会员生日：") + shortDate(m->bday));  // as the member list
    lblEmail->setText(QStringLiteral("电子邮件：") + m->email);
    // A text longer than its column shows whole when pointed at.
    for (QLabel* l : {lblName, lblDwzy, lblTel, lblAddr, lblEmail, lblZjhm})
        l->setToolTip(l->text());
    // The list is the same for all kinds, so its second header has to follow the member:
    // showRecords() puts uses or money in that column.
    lvInfo->setHeaderText(
        1, m->tp == CardKind::Jck ? QStringLiteral("消费次数") : QStringLiteral("消费金额"));
    cmdZp->setVisible(!m->photo.isEmpty());

    // An unusable card still shows its data and records; only the new sale and the exchange are
    // disabled. usableMember() checks again when an action runs, because the card may have changed
    // since.
    const QString refusal = cardRefusal(*m);
    setActions(refusal.isEmpty());
    if (!refusal.isEmpty() && warnRefusal) prompt::warn(window(), refusal);

    const auto totals = salestore::recordTotals(d, id);
    const bool jck = m->tp == CardKind::Jck;
    // Set before the totals are checked, so the panel names the right member for later actions
    // even when the totals cannot be read.
    nowMber_ = id;
    if (totals.failed()) {
        // Totals that could not be read are not shown as nothing bought.
        lblXfcs->setText(QStringLiteral("累计消费次数："));
        lblXfje->setText(jck ? QStringLiteral("累计计次消费：") : QStringLiteral("累计消费金额："));
        // The records would fail the same way: one message is enough.
        return totals.failure();
    }
    // A failure was handled above; a read without a row gives default totals.
    const salestore::RecordTotals sum = totals.value_or({});
    lblXfcs->setText(QStringLiteral("累计消费次数：%1").arg(sum.count));
    lblXfje->setText(jck ? QStringLiteral("累计计次消费：%1次").arg(num::fmt(sum.total))
                         : QStringLiteral("累计消费金额：%1元").arg(num::fmt(sum.total)));
    // The checkout's points threshold reads this total; a failed write must not pass unseen. It
    // is written only when it changed: a sale already wrote its own.
    db::Done total;
    // With 120 stored on the member and records adding up to 150, 150 is written; with 150 on both
    // sides nothing is.
    if (sum.total != m->allcon) total = memberstore::setAllcon(d, id, sum.total);
    // The records are listed even if writing the total failed. When both fail, the write's error
    // is the one returned.
    const db::Done records = showRecords(id, m->tp);
    return total ? records : total;
}

// Lists the member's records page by page and then the goods of the newest. The formatter and the
// reader live on in the list after this call, so they hold `unit` by value and the reading state
// through a shared pointer.
db::Done ConPanel::showRecords(const QString& id, CardKind tp) {
    const QString unit = tp == CardKind::Jck ? QStringLiteral("次") : QStringLiteral("元");
    auto rows = std::make_unique<QueryRows>([unit](const PackedRow& row) {
        const salestore::Record r = salestore::recordAt(row);
        return QStringList{QString::number(r.conid),
                           num::fmt(r.xiaofei) + unit,
                           QString::number(r.conscr),
                           r.theadmin,
                           r.createtime,
                           r.ps};
    });
    // The list reads a page now and the next ones as the operator scrolls; a page that fails to
    // read ends the list, and the error shows once the view is done asking.
    struct Reading {
        salestore::RecordCursor cursor;
        db::Read<int> last;
    };
    auto reading = std::make_shared<Reading>();
    reading->cursor.userid = id;
    // A page may be asked for when the panel is already gone; this pointer then reads as null and
    // no message is attempted.
    QPointer<ConPanel> self(this);
    // Returning true means there may be more. A page of 37 ends the list; with exactly 200
    // records, two full pages are followed by an empty third one, which ends it.
    rows->more = [reading, self](QueryRows& into) {
        reading->last = salestore::nextRecords(appdb::conn(), reading->cursor, kRecordPage, into);
        const db::Read<int>& n = reading->last;
        // The message is put off to the event loop because this runs while the view is asking for
        // rows. The result is copied into the timer's function, as reading->last may be
        // overwritten by then. A failure of the first fill is returned by showRecords() below.
        if (n.failed() && reading->cursor.started && self)
            QTimer::singleShot(0, self, [self, n] { ShowDbError(self->window(), n); });
        return n == kRecordPage;
    };
    // Filling selects a row, and the selection handler would read its goods lines and show a
    // failure itself. The flag holds it back, so the goods are read once, below, and their failure
    // goes to the caller.
    filling_ = true;
    lvInfo->refill(std::move(rows), [](QueryRows& r) { r.readMore(); });
    filling_ = false;
    if (reading->last.failed()) return reading->last.failure();
    // Filling the list selected its newest record, whose goods lines show.
    const int newest = lvInfo->selectedRow();
    // A member without records has no selected row; the goods list is then still empty from
    // showMember().
    return newest >= 0 ? showGoodsLines(lvInfo->text(newest, 0)) : db::Done();
}

// Used when the operator moves the selection: no caller is there to take the failure, so it is
// shown here.
void ConPanel::ShowXiangxi(const QString& conid) {
    if (const db::Done shown = showGoodsLines(conid); !shown) ShowDbError(window(), shown);
}

// The goods list is replaced even when the read fails, by an empty one, so that another record's
// goods do not stay beside the record now selected. Each line's total is shown as read, not
// multiplied out here.
db::Done ConPanel::showGoodsLines(const QString& conid) {
    const auto lines = salestore::goodsLines(appdb::conn(), conid.toLongLong());
    std::vector<QStringList> rows;
    if (!lines.failed())
        for (const salestore::GoodsLine& g : *lines)
            rows.push_back({g.name, num::fmt(g.danjia) + QStringLiteral("元"), num::fmt(g.shuliang),
                            num::fmt(g.heji) + QStringLiteral("元")});
    lvXiangxi->setRows(std::move(rows));
    return lines.failed() ? db::Done(lines.failure()) : db::Done();
}

db::Done ConPanel::ReNowMber() {
    // Showing the member again selects its newest record and lists that record's goods lines, or
    // leaves both lists empty.
    return showMember(nowMber_, true);
}

// Gives the label's whole text, prefix included, such as "会员积分：120" rather than 120.
QString ConPanel::PanelCaption(PanelLabel label) const {
    switch (label) {
        case PanelLabel::ID:
            return lblID->text();
        case PanelLabel::Name:
            return lblName->text();
        case PanelLabel::Jf:
            return lblJf->text();
        case PanelLabel::Lv:
            return lblLv->text();
        case PanelLabel::Xfcs:
            return lblXfcs->text();
        case PanelLabel::Xfje:
            return lblXfje->text();
        case PanelLabel::Ye:
            return lblYe->text();
    }
    return QString();
}

// Refreshes the panel after a write to a member, but only if that member is on show; letter case
// is ignored, so "a01" refreshes "A01". An unusable card is not announced again, since the
// operator did not ask for it here.
db::Done ConPanel::memberWritten(const QString& id) {
    if (nowMber_.isEmpty() || nowMber_.compare(id, Qt::CaseInsensitive) != 0) return {};
    return showMember(nowMber_, false);
}

// For a member that no longer exists. The actions stay enabled as on a fresh panel, where a click
// asks for a member.
void ConPanel::memberGone(const QString& id) {
    if (nowMber_.isEmpty() || nowMber_.compare(id, Qt::CaseInsensitive) != 0) return;
    clearMember(true);
}

// Puts the panel back to no member. `usable` is false after a failed read, which disables the new
// sale and the exchange until showMember() succeeds with a usable card.
void ConPanel::clearMember(bool usable) {
    nowMber_.clear();
    nowMberTp_ = CardKind::Jfk;
    // The full prefixes are written again because showMember() changes some of them: a count card
    // turns the balance label into remaining uses and the amount label into counted uses. A
    // changed caption in build() must be changed here too.
    const std::pair<QLabel*, const char*> prefixes[] = {
        {lblID, "会员卡号："},    {lblName, "会员姓名："},     {lblSex, "会员性别："},
        {lblTp, "会员卡类型："},  {lblJf, "会员积分："},       {lblLv, "会员等级："},
        {lblYe, "卡内余额："},    {lblXfcs, "累计消费次数："}, {lblXfje, "累计消费金额："},
        {lblBday, "会员生日："},  {lblTel, "手机号码："},      {lblDwzy, "单位职业："},
        {lblEmail, "电子邮件："}, {lblAddr, "会员住址："},     {lblZjlx, "证件类型："},
        {lblZjhm, "证件号码："}};
    for (const auto& [l, prefix] : prefixes) {
        l->setText(QString::fromUtf8(prefix));
        l->setToolTip(QString());
    }
    lblZjlx->hide();
    lblZjhm->hide();
    cmdZp->hide();
    lvInfo->clear();
    lvXiangxi->clear();
    setActions(usable);
}

// ---- the member search ----

void ConPanel::cmdCha_Click() {
    // There are four outcomes: a failed read clears the member on show, one match is shown at
    // once, several wait in the pick panel, and none gives a warning and leaves the member on show
    // in place.
    const auto read = memberstore::findMembers(appdb::conn(), txtChaID->text(), kSearchLimit);
    if (read.failed()) {
        picSel->hide();
        // The member on show goes too: the next sale must not go to it by mistake.
        clearMember(false);
        ShowDbError(window(), read);
        return;
    }
    const std::vector<memberstore::Found>& found = *read;
    std::vector<QStringList> rows;
    for (const memberstore::Found& f : found) rows.push_back({f.id, f.name, kindName(f.tp)});
    // Only the rows are moved away; `found` stays intact, as its size and first entry are needed
    // below.
    pick_->offer(std::move(rows));
    if (found.size() == 1) {
        ShowMber(found.front().id);
        txtChaID->setText(found.front().id);
    } else if (found.size() > 1) {
        // The choice is still open and cmdSelOK_Click() or cmdSelCC_Click() carries on, so the
        // focus is not pulled back to the card box.
        return;
    } else {
        prompt::warn(window(), QStringLiteral("没有找到查询的会员！"));
    }
    // With the text selected, the next card number typed replaces this one.
    txtChaID->selectAll();
    txtChaID->setFocus();
}

// Confirming with no row selected does nothing and leaves the pick panel open.
void ConPanel::cmdSelOK_Click() {
    const int row = lvSel->selectedRow();
    if (row < 0) return;
    // Column 0 is the card number, as cmdCha_Click() builds the rows.
    const QString id = lvSel->text(row, 0);
    ShowMber(id);
    picSel->hide();
    txtChaID->setText(id);
    txtChaID->selectAll();
    txtChaID->setFocus();
}

// Cancelling leaves the member on show and the typed search text as they were.
void ConPanel::cmdSelCC_Click() {
    picSel->hide();
}
