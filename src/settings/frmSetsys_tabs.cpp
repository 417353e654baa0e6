// The five tabs of the settings window.

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/controls.h"
#include "platform/keyfilter.h"
#include "platform/reportlist.h"
#include "settings/frmSetsys.h"

namespace {

// Only narrows the box. Which keys it takes is decided by the filters set near the end of
// BuildBasicTab, so a new number box needs a filter there too.
QLineEdit* numberBox(QWidget* parent, const char* name) {
    auto* box = named(new QLineEdit(parent), name);
    box->setMaximumWidth(90);
    return box;
}

// For short captions within a row. The text does not wrap, so longer explanations go through
// note().
QLabel* text(QWidget* parent, const QString& t) {
    return new QLabel(t, parent);
}

// A list with its buttons stacked on the right.
QHBoxLayout* listWithButtons(ReportList* list, std::initializer_list<QPushButton*> buttons) {
    auto* side = new QVBoxLayout;
    for (QPushButton* b : buttons) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in a
        // text box could then click one of these, for example a delete.
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    // The stretch takes up the spare height, so the buttons stay together at the top beside a tall
    // list.
    side->addStretch();
    auto* h = new QHBoxLayout;
    h->addWidget(list, 1);
    h->addLayout(side);
    // The layout has no parent yet. The caller must set it on a widget or add it to another
    // layout, which then takes ownership of it.
    return h;
}

ReportList* list(QWidget* parent, const char* name, const QStringList& columns,
                 const QList<int>& widths) {
    auto* l = named(new ReportList(parent), name);
    // Names and widths are paired by position, so a new column needs an entry in both lists.
    l->setColumns(columns, widths);
    return l;
}

QLabel* note(QWidget* parent, const QString& t) {
    auto* l = new QLabel(t, parent);
    // Without wrapping, a long note would force the window to be as wide as its text on one line.
    l->setWordWrap(true);
    return l;
}

}  // namespace

// Creates and arranges the controls but loads no settings into them. The page is returned without
// a parent, so the caller has to give it one, as adding it to a tab widget does.
QWidget* frmSetsys::BuildBasicTab() {
    auto* page = new QWidget;
    txtShopName = named(new QLineEdit(page), "txtShopName");

    auto* fmeMode = new QGroupBox(QStringLiteral("选择使用的模式"), page);
    // These are check boxes and not radio buttons, so the modes can be combined. The index is
    // fixed by position: 0 points card, 1 stored-value card, 2 count card.
    chMode[0] = named(new QCheckBox(QStringLiteral("积分卡模式(&S)"), fmeMode), "chMode0");
    chMode[1] = named(new QCheckBox(QStringLiteral("储值卡模式(&R)"), fmeMode), "chMode1");
    chMode[2] = named(new QCheckBox(QStringLiteral("计次卡模式(&C)"), fmeMode), "chMode2");
    fmeMode->setLayout(leftRow({chMode[0], chMode[1], chMode[2]}));

    // The points frame, with the candidates panel shown over it.
    auto* fmeJf = new QGroupBox(QStringLiteral("积分设置"), page);
    jfStack_ = new QStackedWidget(fmeJf);
    jfPage_ = new QWidget(jfStack_);
    txtYuan = numberBox(jfPage_, "txtYuan");
    // Outside the stack, so it can hide the candidates panel it shows.
    Command1 = plainButton(fmeJf, "Command1", QStringLiteral("候选方案..."));
    txtStartJf = numberBox(jfPage_, "txtStartJf");
    chMberjf = named(new QCheckBox(QStringLiteral("每当会员积"), jfPage_), "chMberjf");
    txtMberjf = numberBox(jfPage_, "txtMberjf");
    chTuijian = named(new QCheckBox(QStringLiteral("每推荐1名会员奖励"), jfPage_), "chTuijian");
    txtJl = numberBox(jfPage_, "txtJl");
    cmdTssp = plainButton(jfPage_, "cmdTssp", QStringLiteral("为特殊商品指定积分"));
    auto* jf = new QVBoxLayout(jfPage_);
    // The group box already has margins; a second set inside the stack would indent the rows
    // further.
    jf->setContentsMargins(0, 0, 0, 0);
    jf->addLayout(leftRow({text(jfPage_, QStringLiteral("每消费")), txtYuan,
                           text(jfPage_, QStringLiteral("元获得1积分。"))}));
    jf->addLayout(leftRow({text(jfPage_, QStringLiteral("会员消费累计")), txtStartJf,
                           text(jfPage_, QStringLiteral("元时开始积分。"))}));
    jf->addLayout(leftRow({chMberjf, txtMberjf, text(jfPage_, QStringLiteral("分介绍人积1分。"))}));
    jf->addLayout(leftRow({chTuijian, txtJl, text(jfPage_, QStringLiteral("分。"))}));
    jf->addLayout(leftRow({cmdTssp}));
    jf->addStretch();

    picMore = named(new QWidget(jfStack_), "picMore");
    ListMore = named(new QListWidget(picMore), "ListMore");
    // A stacked widget asks for the size of its largest page, so an unlimited list here would also
    // make the points page taller.
    ListMore->setMaximumHeight(140);
    cmdAddMore = plainButton(picMore, "cmdAddMore", QStringLiteral("添加"));
    cmdDelje = plainButton(picMore, "cmdDelje", QStringLiteral("删除"));
    Command3 = plainButton(picMore, "Command3", QStringLiteral("确定"));
    auto* moreButtons = new QVBoxLayout;
    moreButtons->addWidget(cmdAddMore);
    moreButtons->addWidget(cmdDelje);
    // The stretch sits between the delete and confirm buttons, which puts Command3 at the bottom,
    // away from the two that change the list.
    moreButtons->addStretch();
    moreButtons->addWidget(Command3);
    auto* more = new QHBoxLayout(picMore);
    more->setContentsMargins(0, 0, 0, 0);
    more->addWidget(ListMore, 1);
    more->addLayout(moreButtons);

    // The first page added becomes the current one, so the points page is shown first and the
    // candidates panel stays hidden. Swapping these two lines would reverse that.
    jfStack_->addWidget(jfPage_);
    jfStack_->addWidget(picMore);
    auto* jfFrame = new QHBoxLayout(fmeJf);
    jfFrame->addWidget(jfStack_, 1);
    jfFrame->addWidget(Command1, 0, Qt::AlignTop);

    // The frame has no title; the check box on its first line serves as its heading.
    auto* fmeBak = new QGroupBox(page);
    chAutobak = named(new QCheckBox(QStringLiteral("启用定时备份数据库(&A)"), fmeBak), "chAutobak");
    txtTime = numberBox(fmeBak, "txtTime");
    lblBkInfo = named(new QLabel(fmeBak), "lblBkInfo");
    // A long folder is cut rather than widening the window; the tooltip holds it whole.
    lblBkInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    dcButton2 =
        plainButton(fmeBak, "dcButton2", QStringLiteral("点击此处更改数据库备份文件夹(&C)"));
    auto* bak = new QVBoxLayout(fmeBak);
    bak->addWidget(chAutobak);
    bak->addLayout(leftRow({text(fmeBak, QStringLiteral("每间隔")), txtTime,
                            text(fmeBak, QStringLiteral("小时备份一次。"))}));
    // Added to the column itself and not to a row, so it gets the full width of the frame. With
    // its own width hint ignored, it depends on the space the layout gives it.
    bak->addWidget(lblBkInfo);
    bak->addLayout(leftRow({dcButton2}));

    chXiugai = named(new QCheckBox(QStringLiteral("允许修改消费金额"), page), "chXiugai");
    chKcweiling = named(new QCheckBox(QStringLiteral("库存为零时允许销售"), page), "chKcweiling");
    chZlck = named(new QCheckBox(QStringLiteral("显示找零窗口"), page), "chZlck");

    // Hours and award points are whole numbers, while the two amounts in yuan below may have a
    // fraction, hence two kinds of filter.
    DigitKeyFilter(txtTime);
    DigitKeyFilter(txtMberjf);
    DigitKeyFilter(txtJl);
    DecimalKeyFilter(txtYuan);
    DecimalKeyFilter(txtStartJf);

    auto* v = new QVBoxLayout(page);
    auto* shop = new QHBoxLayout;
    shop->addWidget(text(page, QStringLiteral("商家名称：")));
    shop->addWidget(txtShopName, 1);
    v->addLayout(shop);
    v->addWidget(fmeMode);
    v->addWidget(fmeJf);
    v->addWidget(fmeBak);
    v->addLayout(
        leftRow({text(page, QStringLiteral("其他设置：")), chXiugai, chKcweiling, chZlck}));
    // Spare height goes below the last row, so the frames above are not pulled apart when the
    // window is tall.
    v->addStretch();
    return page;
}

QWidget* frmSetsys::BuildLevelTab() {
    auto* page = new QWidget;
    auto* fme = new QGroupBox(QStringLiteral("积分卡会员等级以及打折规则设置"), page);
    // The column order is a contract with the rule handlers: levelCells writes the cells in this
    // order, and cmdEditLv_Click reads name, two bounds and rate back as columns 0 to 3.
    lvMberlv = list(fme, "lvMberlv",
                    {QStringLiteral("等级名称"), QStringLiteral("积分区间(上)"),
                     QStringLiteral("积分区间(下)"), QStringLiteral("折扣率")},
                    {150, 110, 110, 80});
    // The shortcut letters A, E and D come back on other tabs. Qt answers a shortcut only for a
    // visible widget, so pages that are not shown together do not clash.
    cmdAddNewLv = plainButton(fme, "cmdAddNewLv", QStringLiteral("增加等级项(&A)"));
    cmdEditLv = plainButton(fme, "cmdEditLv", QStringLiteral("修改所选项(&E)"));
    cmdDelLv = plainButton(fme, "cmdDelLv", QStringLiteral("删除所选项(&D)"));
    fme->setLayout(listWithButtons(lvMberlv, {cmdAddNewLv, cmdEditLv, cmdDelLv}));
    auto* v = new QVBoxLayout(page);
    v->addWidget(fme, 1);
    v->addWidget(note(page, QStringLiteral("说明：本设置同样可以适用于储值卡的积分打折。")));
    return page;
}

QWidget* frmSetsys::BuildCzkTab() {
    auto* page = new QWidget;
    OpCzk[0] = named(new QRadioButton(QStringLiteral("储值卡不积分"), page), "OpCzk0");
    OpCzk[1] = named(new QRadioButton(QStringLiteral("充值时积分"), page), "OpCzk1");
    OpCzk[2] = named(new QRadioButton(QStringLiteral("消费时积分"), page), "OpCzk2");
    OpCzk[0]->setToolTip(
        QStringLiteral("如果选择此选项，储值卡用户将不计算积分，并且不能参与积分打折。"));
    OpCzk[1]->setToolTip(
        QStringLiteral("如果选择此选项，储值卡会员将会在充值时计算积分，并且储值卡会员将会按照积分"
                       "卡规则进行消费打折。"));
    OpCzk[2]->setToolTip(
        QStringLiteral("如果选择此选项，储值卡会员将会在消费时计算积分，并且储值卡会员将会按照积分"
                       "卡规则进行消费打折。"));
    czkGroup_ = new QButtonGroup(this);
    // The button ids equal the array index, so the group's checkedId() gives the chosen option
    // directly, 0 to 2, or -1 when none is checked.
    for (int i = 0; i < 3; ++i) czkGroup_->addButton(OpCzk[i], i);
    Mustbep = named(new QCheckBox(QStringLiteral("储值卡客户必须设置密码(&P)"), page), "Mustbep");

    auto* fmeCzfa =
        new QGroupBox(QStringLiteral("其他可选方案(消费返现金模式、充值时固定比例返现模式)"), page);
    // Column 1 holds the kind, which cmdEditCzfa_Click compares with its own text to choose the
    // dialog's option. Moving the column would break that choice.
    lvCzfa = list(fmeCzfa, "lvCzfa",
                  {QStringLiteral("优惠名称"), QStringLiteral("优惠种类"), QStringLiteral("说明")},
                  {150, 90, 220});
    cmdAddCzfa = plainButton(fmeCzfa, "cmdAddCzfa", QStringLiteral("添加可选方案(&B)"));
    cmdEditCzfa = plainButton(fmeCzfa, "cmdEditCzfa", QStringLiteral("修改所选方案(&I)"));
    cmdDelCzfa = plainButton(fmeCzfa, "cmdDelCzfa", QStringLiteral("删除所选方案(&L)"));
    fmeCzfa->setLayout(listWithButtons(lvCzfa, {cmdAddCzfa, cmdEditCzfa, cmdDelCzfa}));

    auto* fmeRec =
        new QGroupBox(QStringLiteral("充值时按照充值金额区间返现设置(金额单位：元)"), page);
    ChQjfx =
        named(new QCheckBox(QStringLiteral("启用按照充值金额区间分段进行对应比例返现(&M)"), fmeRec),
              "ChQjfx");
    // Same order as intervalCells: the two bounds, then the rate with its "%", which
    // cmdEditRec_Click strips from column 2.
    lvRec = list(fmeRec, "lvRec",
                 {QStringLiteral("充值金额区间（上）"), QStringLiteral("充值金额区间（下）"),
                  QStringLiteral("返现比例")},
                 {150, 150, 90});
    cmdAddRec = plainButton(fmeRec, "cmdAddRec", QStringLiteral("增加充值区间(&A)"));
    cmdEditRec = plainButton(fmeRec, "cmdEditRec", QStringLiteral("修改所选区间(&E)"));
    cmdDelRec = plainButton(fmeRec, "cmdDelRec", QStringLiteral("删除所选区间(&D)"));
    auto* rec = new QVBoxLayout(fmeRec);
    rec->addWidget(ChQjfx);
    rec->addLayout(listWithButtons(lvRec, {cmdAddRec, cmdEditRec, cmdDelRec}));

    auto* v = new QVBoxLayout(page);
    v->addLayout(leftRow({OpCzk[0], OpCzk[1], OpCzk[2]}));
    v->addWidget(Mustbep);
    // Both frames have stretch 1, so the two lists share the spare height equally.
    v->addWidget(fmeCzfa, 1);
    v->addWidget(fmeRec, 1);
    return page;
}

QWidget* frmSetsys::BuildJckTab() {
    auto* page = new QWidget;
    // These two need no button group: radio buttons with the same parent exclude one another, and
    // both are children of the page.
    OpJck[0] = named(new QRadioButton(QStringLiteral("计次卡不积分"), page), "OpJck0");
    OpJck[1] = named(new QRadioButton(QStringLiteral("充值时积分"), page), "OpJck1");
    chJckPwd = named(new QCheckBox(QStringLiteral("计次卡客户必须设置密码(&P)"), page), "chJckPwd");
    auto* fme = new QGroupBox(QStringLiteral("计次卡可选方案"), page);
    // cmdEditJck_Click copies columns 0, 1 and 2 straight into the name, amount and count boxes,
    // so the cells must stay plain values without a unit.
    lvJck = list(fme, "lvJck",
                 {QStringLiteral("方案名称"), QStringLiteral("充值金额（元）"),
                  QStringLiteral("可消费次数")},
                 {160, 120, 100});
    cmdAddJck = plainButton(fme, "cmdAddJck", QStringLiteral("添加可选方案(&A)"));
    cmdEditJck = plainButton(fme, "cmdEditJck", QStringLiteral("修改所选方案(&E)"));
    cmdDelJck = plainButton(fme, "cmdDelJck", QStringLiteral("删除所选规则(&D)"));
    fme->setLayout(listWithButtons(lvJck, {cmdAddJck, cmdEditJck, cmdDelJck}));

    auto* v = new QVBoxLayout(page);
    v->addLayout(leftRow({OpJck[0], OpJck[1]}));
    v->addWidget(chJckPwd);
    // The frame takes the spare height, which leaves the note below it at its natural size.
    v->addWidget(fme, 1);
    v->addWidget(note(
        page, QStringLiteral("提示：您可以设置多个计次卡方案。不同的会员可以使用不同的计次卡方案，"
                             "但是一个会员最多只能使用其中一个计次卡方案。（计次卡方案一般情况下设"
                             "置一到三个足矣，当然您也可以根据自己的需求多设置几个。）")));
    return page;
}

QWidget* frmSetsys::BuildGiftTab() {
    auto* page = new QWidget;
    auto* fme = new QGroupBox(QStringLiteral("积分兑换商品设置"), page);
    // Must agree with giftCells and cmdEditSp_Click, which use number, name, points and stock as
    // columns 0 to 3.
    lvSp = list(fme, "lvSp",
                {QStringLiteral("编号"), QStringLiteral("商品名称"), QStringLiteral("所需积分"),
                 QStringLiteral("库存数")},
                {110, 180, 90, 90});
    cmdAddSp = plainButton(fme, "cmdAddSp", QStringLiteral("增加商品(&A)"));
    cmdEditSp = plainButton(fme, "cmdEditSp", QStringLiteral("修改所选项(&E)"));
    cmdDlsp = plainButton(fme, "cmdDlsp", QStringLiteral("删除所选项(&D)"));
    // Unlike the two buttons above it, this one ignores the selection and empties the list after
    // one question.
    cmdDelallsp = plainButton(fme, "cmdDelallsp", QStringLiteral("全部删除(&L)"));
    fme->setLayout(listWithButtons(lvSp, {cmdAddSp, cmdEditSp, cmdDlsp, cmdDelallsp}));
    (new QVBoxLayout(page))->addWidget(fme);
    return page;
}
