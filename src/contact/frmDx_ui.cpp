// The controls of the SMS window and their places.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "contact/frmDx.h"
#include "core/dberror.h"
#include "platform/controls.h"
#include "platform/keyfilter.h"
#include "platform/passwordbox.h"
#include "platform/reportlist.h"
#include "platform/searchpick.h"

namespace {

// A width of 0 sets no limit; any other value only caps the box, which may still become narrower.
QLineEdit* box(QWidget* parent, const char* name, const QString& text, int width = 0) {
    auto* e = named(new QLineEdit(text, parent), name);
    if (width > 0) e->setMaximumWidth(width);
    return e;
}

QFrame* panel(QWidget* parent, const char* name) {
    auto* f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

}  // namespace

// The order matters: buildSearch creates txtIDName, which the pick panel takes, and every button
// must exist before its click is connected, since `on` uses the pointer at once.
void frmDx::build() {
    setObjectName(QStringLiteral("frmDx"));
    setWindowTitle(QStringLiteral("短信平台"));

    auto* top = new QVBoxLayout(this);
    top->addWidget(buildLoginPanels());
    top->addWidget(buildFilters());
    top->addWidget(buildSearch());

    lvMber = named(new ReportList(this), "lvMber");
    lvMber->setCheckable(true, true);  // every row the window adds is checked
    // cmdSend_Click reads these columns by position, the name at 1 and the phone number at 2, and
    // sms::recipientRow must supply its cells in the same order. Moving a column means changing
    // all three places.
    lvMber->setColumns(
        {QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("手机号码"),
         QStringLiteral("会员卡类型"), QStringLiteral("积分"), QStringLiteral("地址")},
        {120, 100, 120, 90, 80, 200});
    // The pick panel of the search lies over the recipients while its hits wait for a choice.
    pick_ = new PickPanel(this, txtIDName,
                          {.headers = {QStringLiteral("会员卡号"), QStringLiteral("会员姓名"),
                                       QStringLiteral("类型")},
                           .widths = {120, 120, 80}});
    // These four are second names for the panel's own widgets, so that the handlers can use them
    // like the window's other controls.
    picSel = pick_->frame;
    lvSel = pick_->list;
    cmdSelOK = pick_->ok;
    cmdSelCC = pick_->cancel;
    auto* listArea = new QGridLayout;
    listArea->addWidget(lvMber, 0, 0);
    // Sharing cell 0,0 with the list lets the panel cover its top left corner without pushing it
    // aside when it opens.
    listArea->addWidget(picSel, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    // The columns need 120 + 120 + 80 = 320 pixels, so a width of 360 leaves 40 for frame and
    // scroll bar.
    picSel->setMinimumSize(360, 150);
    // The stretch of 1 gives the spare height of a taller window to the recipients.
    top->addLayout(listArea, 1);

    cmdSelAll = plainButton(this, "cmdSelAll", QStringLiteral("全部选择(&A)"));
    cmdFxxz = plainButton(this, "cmdFxxz", QStringLiteral("反向选择(&I)"));
    auto* checks = new QHBoxLayout;
    checks->addWidget(cmdSelAll);
    checks->addWidget(cmdFxxz);
    checks->addStretch();
    top->addLayout(checks);

    txtCon = named(new QPlainTextEdit(this), "txtCon");
    txtCon->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtCon->setTabChangesFocus(true);  // a text message has no use for a tab
    txtCon->setMaximumHeight(110);
    cmdIName = plainButton(this, "cmdIName", QStringLiteral("插入姓名(&N)"));
    cmdClear = plainButton(this, "cmdClear", QStringLiteral("清空(&C)"));
    cmdSend = plainButton(this, "cmdSend", QStringLiteral("发送(&S)"));
    cmdStop = plainButton(this, "cmdStop", QStringLiteral("停止(&T)"));
    // Matches the idle state of EnableCtrls(true); only a send under way enables it.
    cmdStop->setEnabled(false);
    auto* text = new QGridLayout;
    auto* conLabel = new QLabel(QStringLiteral("短信内容："), this);
    conLabel->setBuddy(txtCon);
    text->addWidget(conLabel, 0, 0, 1, 2);
    // The message box spans rows 1 to 4, one for each of the four buttons beside it.
    text->addWidget(txtCon, 1, 0, 4, 1);
    text->addWidget(cmdIName, 1, 1);
    text->addWidget(cmdClear, 2, 1);
    text->addWidget(cmdSend, 3, 1);
    text->addWidget(cmdStop, 4, 1);
    text->setColumnStretch(0, 1);
    top->addLayout(text);

    StBar = named(new QStatusBar(this), "StBar");
    StBar->setSizeGripEnabled(false);
    top->addWidget(StBar);
    resize(900, 640);

    // Enter moves from the account to the password, and from there starts the login, so the mouse
    // is not needed.
    EnterRuns(txtID, [this] { txtPwd->setFocus(); });
    EnterRuns(txtPwd, [this] { cmdLogin_Click(); });
    // Binds a button to a member function and drops the checked flag that clicked carries. The
    // search button is not among the calls below: buildSearch hands its handler to searchControls.
    auto on = [this](QPushButton* b, void (frmDx::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    on(cmdLogin, &frmDx::cmdLogin_Click);
    on(cmdExit, &frmDx::cmdExit_Click);
    on(cmdRec, &frmDx::cmdRec_Click);
    on(cmdChDxPwd, &frmDx::cmdChDxPwd_Click);
    on(cmdFind, &frmDx::cmdFind_Click);
    on(cmdShowAll, &frmDx::cmdShowAll_Click);
    on(cmdSelAll, &frmDx::cmdSelAll_Click);
    on(cmdFxxz, &frmDx::cmdFxxz_Click);
    on(cmdIName, &frmDx::cmdIName_Click);
    on(cmdClear, &frmDx::cmdClear_Click);
    on(cmdSend, &frmDx::cmdSend_Click);
    on(cmdStop, &frmDx::cmdStop_Click);
    // The panel reports a choice or a cancel by signal; both handlers end by hiding it.
    connect(pick_, &PickPanel::chosen, this, &frmDx::cmdSelOK_Click);
    connect(pick_, &PickPanel::cancelled, this, &frmDx::cmdSelCC_Click);
    // Later pages are read after cmdFind_Click has returned, so their failures can only be told
    // from here.
    connect(lvMber, &ReportList::readFailed, this,
            [this](const db::Done& why) { ShowDbError(this, why); });
}

// Both panels are children of one holder, which takes a single place in the window's layout;
// showLoggedIn swaps them there.
QWidget* frmDx::buildLoginPanels() {
    auto* holder = new QWidget(this);
    auto* l = new QVBoxLayout(holder);
    // The panels draw their own frames, so the holder adds no second margin around them.
    l->setContentsMargins(0, 0, 0, 0);

    picLogin = panel(holder, "picLogin");
    txtID = box(picLogin, "txtID", QString(), 160);
    txtPwd = box(picLogin, "txtPwd", QString(), 160);
    PasswordBox(txtPwd);
    cmdLogin = plainButton(picLogin, "cmdLogin", QStringLiteral("登陆(&L)"));
    auto* idLabel = new QLabel(QStringLiteral("登陆澄峦短信平台   账号："), picLogin);
    idLabel->setBuddy(txtID);
    auto* pwdLabel = new QLabel(QStringLiteral("密码："), picLogin);
    pwdLabel->setBuddy(txtPwd);
    auto* login = leftRow({idLabel, txtID, pwdLabel, txtPwd, cmdLogin});
    picLogin->setLayout(login);

    picInfo = panel(holder, "picInfo");
    lblID = named(new QLabel(QStringLiteral("账号："), picInfo), "lblID");
    lblNum = named(new QLabel(QStringLiteral("条"), picInfo), "lblNum");
    cmdRec = plainButton(picInfo, "cmdRec", QStringLiteral("短信数量充值(&R)"));
    cmdChDxPwd = plainButton(picInfo, "cmdChDxPwd", QStringLiteral("修改平台密码(&P)"));
    cmdExit = plainButton(picInfo, "cmdExit", QStringLiteral("退出登陆(&E)"));
    auto* info = leftRow({lblID, new QLabel(QStringLiteral("剩余短信数量："), picInfo), lblNum});
    // Index 1 is the place after lblID: the gap parts the account from the message count.
    info->insertSpacing(1, 30);
    for (QWidget* b : {cmdRec, cmdChDxPwd, cmdExit}) info->addWidget(b);
    picInfo->setLayout(info);
    // The window starts logged out. Form_Load, which runs after build, may switch to this panel
    // through an earlier account.
    picInfo->hide();

    l->addWidget(picLogin);
    l->addWidget(picInfo);
    return holder;
}

// Creates the filter controls with their starting values and sets them in two rows that read as
// sentences, such as 还有 1 天过生日的会员. Nothing is checked at first, and filterInputs later collects
// the values as they stand.
QWidget* frmDx::buildFilters() {
    auto* frame = new QGroupBox(QStringLiteral("筛选条件（只显示填写手机号码的会员）"), this);
    auto caption = [frame](const QString& text) { return new QLabel(text, frame); };
    chShengri = named(new QCheckBox(QStringLiteral("还有"), frame), "chShengri");
    txtHaiyou = box(frame, "txtHaiyou", QStringLiteral("1"), 50);
    chXiaofei = named(new QCheckBox(QStringLiteral("消费满"), frame), "chXiaofei");
    txtYuan = box(frame, "txtYuan", QStringLiteral("800"), 70);
    // No caption of its own, because the date follows the check box and the words come after the
    // date.
    chQian = named(new QCheckBox(frame), "chQian");
    dtQian = datePicker(frame, "dtQian");
    chHou = named(new QCheckBox(frame), "chHou");
    dtHou = datePicker(frame, "dtHou");
    comSex = named(new QComboBox(frame), "comSex");
    // filterInputs passes on the position, not the text, so the order is part of the filter's
    // meaning; the same holds for comTp. Position 0, 不限, is what Form_Load and cmdShowAll_Click
    // select.
    comSex->addItems({QStringLiteral("不限"), QStringLiteral("男"), QStringLiteral("女")});
    comTp = named(new QComboBox(frame), "comTp");
    comTp->addItems({QStringLiteral("不限"), QStringLiteral("积分卡"), QStringLiteral("储值卡"),
                     QStringLiteral("计次卡")});
    chTian = named(new QCheckBox(frame), "chTian");
    txtTian = box(frame, "txtTian", QStringLiteral("30"), 50);
    chJifei = named(new QCheckBox(QStringLiteral("积分"), frame), "chJifei");
    // One check box governs both ends of the range; as first filled in, it runs from 0 to 800.
    txtJfStart = box(frame, "txtJfStart", QStringLiteral("0"), 70);
    txtJfEnd = box(frame, "txtJfEnd", QStringLiteral("800"), 70);
    cmdFind = plainButton(frame, "cmdFind", QStringLiteral("查找(&F)"));
    cmdShowAll = plainButton(frame, "cmdShowAll", QStringLiteral("显示所有会员"));

    auto* l = new QVBoxLayout(frame);
    l->addLayout(leftRow({chShengri, txtHaiyou, caption(QStringLiteral("天过生日的会员")),
                          chXiaofei, txtYuan, caption(QStringLiteral("元的会员")), chQian, dtQian,
                          caption(QStringLiteral("之前加入的会员")), chHou, dtHou,
                          caption(QStringLiteral("之后加入的会员"))}));
    // Kept in a variable, unlike the first row, because the two buttons are added behind the
    // filters.
    auto* second = leftRow(
        {caption(QStringLiteral("性别：")), comSex, caption(QStringLiteral("会员卡类型：")), comTp,
         chTian, txtTian, caption(QStringLiteral("天未消费的会员")), chJifei, txtJfStart,
         caption(QStringLiteral("至")), txtJfEnd, caption(QStringLiteral("的会员"))});
    second->addWidget(cmdFind);
    second->addWidget(cmdShowAll);
    l->addLayout(second);
    return frame;
}

QWidget* frmDx::buildSearch() {
    auto* frame = new QGroupBox(QStringLiteral("增加指定会员到列表"), this);
    const SearchControls search =
        searchControls(frame, QStringLiteral("请输入要增加的会员卡号或姓名："), "txtIDName",
                       "cmdSearch", QStringLiteral("增加(&O)"), [this] { cmdSearch_Click(); });
    // Must be set before build goes on, as the pick panel is constructed with this box.
    txtIDName = search.box;
    txtIDName->setMaximumWidth(220);
    cmdSearch = search.button;
    frame->setLayout(searchRow(search, false));
    return frame;
}

void frmDx::keyPressEvent(QKeyEvent* event) {
    // QDialog's own handler would call reject on this key and so close the window, even during a
    // send. Accepting the event also keeps it from passing to a parent; other keys, Enter among
    // them, go on to QDialog.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
