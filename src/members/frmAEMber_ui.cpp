// The controls of the member dialog and their layout.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "members/frmAEMber.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/passwordbox.h"
#include "platform/keyfilter.h"

namespace {

QLabel* label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    if (buddy) l->setBuddy(buddy);
    return l;
}

// Lays widgets side by side without margins, so that they line up with single boxes in the grid.
// The layout has no parent yet; the addLayout() or setLayout() it is passed to takes ownership.
// With stretch the widgets keep to the left.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretch = false) {
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) h->addWidget(w);
    if (stretch) h->addStretch();
    return h;
}

}  // namespace

void frmAEMber::build() {
    setObjectName(QStringLiteral("frmAEMber"));
    // Both frames are built before anything is connected, because the filters and connections
    // below use the control pointers these calls set.
    fmeBasic = buildBasic();
    fmeOptional = buildOptional();

    // No default button: Enter in a box saves nothing. The caption comes with the mode.
    const DialogButtons buttons =
        okCancelRow(this, {.okName = "cmdAddEdit", .okCaption = QString(), .okIsDefault = false});
    cmdAddEdit = buttons.ok;
    cmdCC = buttons.cancel;

    auto* frames = new QHBoxLayout;
    frames->addWidget(fmeBasic, 1);
    frames->addWidget(fmeOptional, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(frames, 1);
    top->addLayout(buttons.row);

    for (QWidget* box : std::initializer_list<QWidget*>{txtJf, txtCishu, comYear, comMon, comDay})
        DigitKeyFilter(box);
    DecimalKeyFilter(txtYuan);
    // Only boxes that hold a number may be watched: eventFilter() writes "0" into any line edit it
    // sees losing the focus while empty.
    for (QLineEdit* box : {txtJf, txtYuan, txtCishu}) box->installEventFilter(this);
    EnterRuns(txtID, [this] { txtName->setFocus(); });
    EnterRuns(txtPwd, [this] {
        txtPwd2->selectAll();
        txtPwd2->setFocus();
    });

    // activated fires only when the operator chooses an entry, not when code sets the index.
    // Form_Load() and ReadInfo() therefore call the handlers themselves, and txtJf_LostFocus() can
    // select a level without the points being reset.
    connect(comTp, &QComboBox::activated, this, &frmAEMber::comTp_Click);
    connect(comFangshi, &QComboBox::activated, this, &frmAEMber::comFangshi_Click);
    connect(comLv, &QComboBox::activated, this, &frmAEMber::comLv_Click);
    // toggled also fires when code changes the tick, so ReadInfo() enables the date picker for a
    // member whose card expires.
    connect(chYxq, &QCheckBox::toggled, DtYxq, &QWidget::setEnabled);
    connect(cmdLiulan, &QPushButton::clicked, this, &frmAEMber::cmdLiulan_Click);
    connect(cmdPaizhao, &QPushButton::clicked, this, &frmAEMber::cmdPaizhao_Click);
    // Clears the path and the pending shot together; with the text alone gone, fromBoxes() would
    // still save the shot.
    connect(cmdCl2, &QPushButton::clicked, this, [this] {
        txtPic->clear();
        shot_.discard();
    });
    connect(cmdChaMber, &QPushButton::clicked, this, &frmAEMber::cmdChaMber_Click);
    connect(cmdCl, &QPushButton::clicked, txtJsr, &QLineEdit::clear);
    connect(cmdAddEdit, &QPushButton::clicked, this, &frmAEMber::cmdAddEdit_Click);
}

QGroupBox* frmAEMber::buildBasic() {
    auto* f = named(new QGroupBox(QStringLiteral("基本信息"), this), "fmeBasic");
    txtID = named(new QLineEdit(f), "txtID");
    comTp = named(new QComboBox(f), "comTp");
    // The order is data: kindIn() and chooseKind() use the index as the stored kind number. Moving
    // an entry or putting one in between would save cards as another kind.
    comTp->addItems({QStringLiteral("积分卡"), QStringLiteral("储值卡"), QStringLiteral("计次卡")});
    comFangshi = named(new QComboBox(f), "comFangshi");
    Label16 = named(label(QStringLiteral("优惠方式："), comFangshi, f), "Label16");
    lblSm = named(new QLabel(f), "lblSm");
    lblSm->setWordWrap(true);
    txtJf = named(new QLineEdit(QStringLiteral("0"), f), "txtJf");
    comLv = named(new QComboBox(f), "comLv");
    txtYuan = named(new QLineEdit(QStringLiteral("0"), f), "txtYuan");
    Label18 = named(label(QStringLiteral("储值金额："), txtYuan, f), "Label18");
    Label19 = named(new QLabel(QStringLiteral("元"), f), "Label19");
    // The uses box and its labels are children of this panel, so comTp_Click() shows or hides all
    // three with one call.
    picCishu = named(new QWidget(f), "picCishu");
    txtCishu = named(new QLineEdit(QStringLiteral("0"), picCishu), "txtCishu");
    Label24 = named(label(QStringLiteral("可用次数："), txtCishu, picCishu), "Label24");
    Label23 = named(new QLabel(QStringLiteral("次"), picCishu), "Label23");
    auto* cishu = row({Label24, txtCishu, Label23});
    picCishu->setLayout(cishu);
    chYxq = named(new QCheckBox(QStringLiteral("有效期到："), f), "chYxq");
    DtYxq = datePicker(f, "DtYxq");
    DtYxq->setDate(clk::today());
    // Matches the unticked chYxq; the toggled connection in build() reports changes only, not the
    // starting state.
    DtYxq->setEnabled(false);
    DtYxq->setMinimumWidth(130);
    chYx = named(new QCheckBox(QStringLiteral("此卡有效"), f), "chYx");
    chYx->setChecked(true);
    chAutoUp = named(new QCheckBox(QStringLiteral("此卡计算积分"), f), "chAutoUp");
    chAutoUp->setChecked(true);
    // Groups both password boxes with their labels, again so that one call hides them for a points
    // card.
    picPwd = named(new QWidget(f), "picPwd");
    txtPwd = named(new QLineEdit(picPwd), "txtPwd");
    txtPwd2 = named(new QLineEdit(picPwd), "txtPwd2");
    for (QLineEdit* box : {txtPwd, txtPwd2}) PasswordBox(box);
    auto* pwd = new QGridLayout(picPwd);
    pwd->setContentsMargins(0, 0, 0, 0);
    pwd->addWidget(label(QStringLiteral("客户密码："), txtPwd, picPwd), 0, 0);
    pwd->addWidget(txtPwd, 0, 1);
    pwd->addWidget(label(QStringLiteral("密码确认："), txtPwd2, picPwd), 1, 0);
    pwd->addWidget(txtPwd2, 1, 1);

    auto* g = new QGridLayout(f);
    g->addWidget(label(QStringLiteral("会员卡号："), txtID, f), 0, 0);
    g->addWidget(txtID, 0, 1);
    g->addWidget(label(QStringLiteral("会员卡类型："), comTp, f), 1, 0);
    g->addWidget(comTp, 1, 1);
    g->addWidget(Label16, 2, 0);
    g->addWidget(comFangshi, 2, 1);
    g->addWidget(lblSm, 3, 0, 1, 2);
    g->addWidget(label(QStringLiteral("会员积分："), txtJf, f), 4, 0);
    g->addLayout(row({txtJf, label(QStringLiteral("等级："), comLv, f), comLv}), 4, 1);
    // The uses panel takes the place of the amount fields for a count card.
    g->addWidget(Label18, 5, 0);
    g->addLayout(row({txtYuan, Label19}), 5, 1);
    g->addWidget(picCishu, 6, 0, 1, 2);
    g->addLayout(row({chYxq, DtYxq}, true), 7, 0, 1, 2);
    g->addLayout(row({chYx, chAutoUp}, true), 8, 0, 1, 2);
    g->addWidget(picPwd, 9, 0, 1, 2);
    // Row 10 is empty and takes the spare height, which keeps the fields together at the top.
    g->setRowStretch(10, 1);
    g->setColumnStretch(1, 1);
    // The uses and password panels lay out their own labels; one label width for all of them
    // puts every box of the frame in one column.
    std::vector<QWidget*> labels{Label24, pwd->itemAtPosition(0, 0)->widget(),
                                 pwd->itemAtPosition(1, 0)->widget()};
    // These are the rows with a caption of their own in column 0. Row 3 holds the wrapped scheme
    // text and row 6 the whole uses panel; measuring either would make the labels far too wide.
    for (int r : {0, 1, 2, 4, 5}) labels.push_back(g->itemAtPosition(r, 0)->widget());
    int width = 0;
    // The widest caption sets the width: hints of 60, 72 and 84 give all the labels 84.
    for (QWidget* l : labels) width = std::max(width, l->sizeHint().width());
    for (QWidget* l : labels) l->setMinimumWidth(width);
    return f;
}

QGroupBox* frmAEMber::buildOptional() {
    auto* f = named(new QGroupBox(QStringLiteral("选填信息"), this), "fmeOptional");
    txtName = named(new QLineEdit(f), "txtName");
    // The group makes the three buttons exclusive. Its ids are the positions 0 to 2, not the
    // numbers stored for the sex.
    auto* sex = new QButtonGroup(f);
    const char* sexes[3] = {"男", "女", "未知"};
    for (int i = 0; i < 3; ++i) {
        OpSex[i] = new QRadioButton(QString::fromUtf8(sexes[i]), f);
        OpSex[i]->setObjectName(QStringLiteral("OpSex_%1").arg(i));
        sex->addButton(OpSex[i], i);
    }
    // Unknown is the starting choice, which fromBoxes() saves as 0.
    OpSex[2]->setChecked(true);
    // Makes an editable number box that lists `from` to `to` inclusive: 1900 to 2099 gives 200
    // entries. Typed text need not be in the list and is not added to it, so the date has to be
    // checked on saving.
    auto combo = [f](const char* name, int from, int to, const QString& text) {
        auto* c = named(new QComboBox(f), name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);  // "19" stays 19, never 1900
        for (int v = from; v <= to; ++v) c->addItem(QString::number(v));
        // Set last, because adding the first item selects it and would put 1900 into the year box.
        c->setEditText(text);
        return c;
    };
    // Left untouched, the three boxes give 1985, 1 and 1 to memberform::birthDate(), so a new
    // member is saved with that birthday.
    comYear = combo("comYear", 1900, 2099, QStringLiteral("1985"));
    comMon = combo("comMon", 1, 12, QStringLiteral("1"));
    comDay = combo("comDay", 1, 31, QStringLiteral("1"));
    txtAddr = named(new QLineEdit(f), "txtAddr");
    txtTel = named(new QLineEdit(f), "txtTel");
    txtEmail = named(new QLineEdit(f), "txtEmail");
    txtDwzy = named(new QLineEdit(f), "txtDwzy");
    comZjlx = named(new QComboBox(f), "comZjlx");
    comZjlx->setEditable(true);
    comZjlx->setInsertPolicy(QComboBox::NoInsert);
    // As with the date boxes, a typed document type stays as typed instead of being completed to a
    // listed one.
    comZjlx->setCompleter(nullptr);
    comZjlx->addItems({QStringLiteral("身份证"), QStringLiteral("学生证")});
    comZjlx->setEditText(QStringLiteral("身份证"));
    txtZjhm = named(new QLineEdit(f), "txtZjhm");
    txtJsr = named(new QLineEdit(f), "txtJsr");
    // Read-only, so the text can only come from the member picker, from ReadInfo() or from the
    // clear button, not from typing.
    txtJsr->setReadOnly(true);
    cmdChaMber = named(new QPushButton(QStringLiteral("选择..."), f), "cmdChaMber");
    cmdCl = named(new QPushButton(QStringLiteral("清除"), f), "cmdCl");
    txtPic = named(new QLineEdit(f), "txtPic");
    // The path is likewise set only by choosing a file, taking a shot or loading a member.
    txtPic->setReadOnly(true);
    for (QLineEdit* box : {txtJsr, txtPic}) box->setMinimumWidth(180);
    cmdLiulan = named(new QPushButton(QStringLiteral("浏览..."), f), "cmdLiulan");
    cmdPaizhao = named(new QPushButton(QStringLiteral("拍照"), f), "cmdPaizhao");
    cmdCl2 = named(new QPushButton(QStringLiteral("清除"), f), "cmdCl2");
    txtPs = named(new QLineEdit(f), "txtPs");
    // Push buttons in a QDialog are auto-default, and Enter in a line edit would press one of
    // them, opening a picker or clearing a field.
    for (QPushButton* b : {cmdChaMber, cmdCl, cmdLiulan, cmdPaizhao, cmdCl2})
        b->setAutoDefault(false);

    auto* g = new QGridLayout(f);
    int r = 0;
    // Adds one captioned row and moves r on, so the order of the calls below is the order on
    // screen: the name takes row 0, the sex row 1. A new field needs only another call in its
    // place.
    auto line = [&](const QString& caption, QWidget* buddy, QLayout* fields) {
        g->addWidget(label(caption, buddy, f), r, 0);
        g->addLayout(fields, r++, 1);
    };
    line(QStringLiteral("姓名："), txtName, row({txtName}));
    line(QStringLiteral("性别："), OpSex[0], row({OpSex[0], OpSex[1], OpSex[2]}, true));
    line(QStringLiteral("出生日期："), comYear,
         row({comYear, new QLabel(QStringLiteral("年"), f), comMon,
              new QLabel(QStringLiteral("月"), f), comDay, new QLabel(QStringLiteral("日"), f)},
             true));
    line(QStringLiteral("住址："), txtAddr, row({txtAddr}));
    line(QStringLiteral("手机："), txtTel, row({txtTel}));
    line(QStringLiteral("电子邮件："), txtEmail, row({txtEmail}));
    line(QStringLiteral("单位职业："), txtDwzy, row({txtDwzy}));
    line(QStringLiteral("证件类型："), comZjlx, row({comZjlx}));
    line(QStringLiteral("证件号码："), txtZjhm, row({txtZjhm}));
    line(QStringLiteral("介绍人："), txtJsr, row({txtJsr, cmdChaMber, cmdCl}));
    line(QStringLiteral("照片："), txtPic, row({txtPic, cmdLiulan, cmdPaizhao, cmdCl2}));
    line(QStringLiteral("其他信息："), txtPs, row({txtPs}));
    // After twelve calls r is 12, the first empty row; it takes the spare height as row 10 does in
    // the other frame.
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    return f;
}
