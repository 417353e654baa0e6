/*
 * Turns constant tables into the main window's menus and toolbars and stores the created objects
 * in frmMain's members. build walks kMenus, creates the menus and their entries, and hangs an
 * entry's rights on its action as a property, from which guard reads them back. buildToolbars
 * makes two bars from kButtons, whose buttons follow the enabled state of a menu entry. It must
 * run after build, because it dereferences the entry members that build fills.
 */
#include "app/mainmenus.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVariant>
#include <vector>

#include "app/frmMain.h"
#include "app/look.h"
#include "app/skin.h"

namespace mainmenus {

namespace {

using Member = QAction* frmMain::*;

// One row of a menu: the member it fills (nullptr for a separator), its object name, caption,
// shortcut and the rights tested, in this order, before it runs.
struct Entry {
    // Null alone marks a separator: the caption of such a row is not read, but its name still goes
    // on the separator action.
    Member member;
    const char* name;
    // Read as UTF-8, while name and shortcut go through fromLatin1 and so must stay within
    // Latin-1.
    const char* caption;
    const char* shortcut;
    std::vector<Right> rights;
};

// One menu with its entries in display order. The order of the rows in kMenus is also the order on
// the menu bar, where the two context menus are left out.
struct Menu {
    QMenu* frmMain::*member;
    const char* name;
    const char* caption;
    std::vector<Entry> entries;
};

// Key of the dynamic property that carries an entry's rights from build to guard; both must use
// the same one.
const char* const kGuard = "guard";

// Deleting or editing by a typed card number needs the records right besides the members right:
// deleting tests both before it asks; editing tests the records right itself once it has the
// card number.
const std::vector<Menu> kMenus = {
    {&frmMain::mnuSysSet,
     "mnuSysSet",
     "系统设置(&S)",
     {
         {&frmMain::mnuSysSetShow, "mnuSysSetShow", "基本信息设置(&Y)", "", {Right::Settings}},
         {&frmMain::mnuMr, "mnuMr", "积分卡会员规则设置(&M)", "", {Right::Settings}},
         {&frmMain::mnuCzk, "mnuCzk", "储值卡会员规则设置(&U)", "", {Right::Settings}},
         {&frmMain::mnuJck, "mnuJck", "计次卡会员规则设置(&N)", "", {Right::Settings}},
         {&frmMain::mnuSpset, "mnuSpset", "兑换商品设置(&H)", "", {Right::Settings}},
         {&frmMain::mnuSxsp, "mnuSxsp", "销售商品管理(&S)", "", {Right::Goods}},
         {nullptr, "hen1", "-", "", {}},
         {&frmMain::mnuInitDb, "mnuInitDb", "初始化数据库(&I)", "", {Right::Database}},
         {&frmMain::mnuBkdb, "mnuBkdb", "备份数据库(&B)...", "", {Right::Database}},
         {&frmMain::mnuRdb, "mnuRdb", "恢复数据库(&R)...", "", {Right::Database}},
         {nullptr, "hen2", "-", "", {}},
         {&frmMain::mnuAddDelAdmin,
          "mnuAddDelAdmin",
          "增加/删除/修改管理员(&A)",
          "",
          {Right::Admins}},
         {&frmMain::mnuChAdminPwd, "mnuChAdminPwd", "修改当前管理员密码(&P)", "", {}},
         {&frmMain::mnuChAdmin, "mnuChAdmin", "管理员交班(&C)", "", {}},
     }},
    {&frmMain::mnuMber,
     "mnuMber",
     "会员管理(&M)",
     {
         {&frmMain::mnuAddMber, "mnuAddMber", "增加会员(&A)...", "F5", {Right::Members}},
         {&frmMain::mnuDelMber, "mnuDelMber", "删除会员(&D)", "", {Right::Members, Right::Records}},
         {&frmMain::mnuEditMber, "mnuEditMber", "修改指定会员信息(&E)", "", {Right::Members}},
         {&frmMain::mnuLMber, "mnuLMber", "会员卡挂失(&L)...", "", {Right::CardLoss}},
         {&frmMain::mnuAddMXF, "mnuAddMXF", "为查找的会员增加消费", "F6", {}},
         {nullptr, "hen4", "-", "", {}},
         {&frmMain::mnuSearchMber, "mnuSearchMber", "查找会员(&S)..", "", {}},
         {&frmMain::mnuShowAllMber, "mnuShowAllMber", "列出所有会员(&A)", "", {}},
         {nullptr, "henduih", "-", "", {}},
         {&frmMain::mnuEnow, "mnuEnow", "积分兑换商品(&E)", "", {}},
         {nullptr, "hensend", "-", "", {}},
         {&frmMain::mnuDxqf, "mnuDxqf", "短信平台(&M)", "", {}},
     }},
    {&frmMain::mnuCon,
     "mnuCon",
     "消费管理(&C)",
     {
         {&frmMain::mnuAddCon, "mnuAddCon", "新增消费(&A)...", "F2", {Right::Records}},
         {nullptr, "hen5", "-", "", {}},
         {&frmMain::mnuSCon, "mnuSCon", "消费记录管理(&S)...", "", {Right::Query}},
     }},
    {&frmMain::mnuTx,
     "mnuTx",
     "事件提醒(&A)",
     {
         {&frmMain::mnuTodaytx, "mnuTodaytx", "显示今日提醒(&T)", "", {}},
         {nullptr, "hentx", "-", "", {}},
         {&frmMain::mnuTxgl, "mnuTxgl", "事件提醒管理(&M)...", "", {}},
     }},
    {&frmMain::mnuRpt,
     "mnuRpt",
     "统计信息(&O)",
     {
         {&frmMain::mnuGktj, "mnuGktj", "概况统计(&A)", "", {Right::Reports}},
         {nullptr, "hengk", "-", "", {}},
         {&frmMain::mnuCzbb, "mnuCzbb", "储值卡充值记录(&S)", "", {Right::Reports}},
         {&frmMain::mnuJckCzJl, "mnuJckCzJl", "计次卡充值记录(&N)", "", {Right::Reports}},
         {&frmMain::mnuDhwp, "mnuDhwp", "积分兑换物品记录(&D)", "", {}},
         {&frmMain::mnuSpjthtb, "mnuSpjthtb", "商品进退货记录(&P)", "", {Right::Reports}},
         {&frmMain::mnuXfphb, "mnuXfphb", "会员消费排行榜(&T)", "", {Right::Reports}},
         {&frmMain::mnuScrTop, "mnuScrTop", "会员积分排行榜(&C)", "", {}},
         {&frmMain::mnuYephb, "mnuYephb", "储值卡余额排行榜(&Y)", "", {}},
     }},
    // The skin entries of "操作界面(&U)" come from the skin table, below.
    {&frmMain::mnuUserItf, "mnuUserItf", "操作界面(&U)", {}},
    {&frmMain::mnuHelp,
     "mnuHelp",
     "帮助(&H)",
     {
         {&frmMain::mnuSoftHelp, "mnuSoftHelp", "使用指南(&S)", "F1", {}},
         {nullptr, "hen6", "-", "", {}},
         {&frmMain::mnuWebSite, "mnuWebSite", "官方网站(&W)", "", {}},
         {&frmMain::mnuFb, "mnuFb", "客户意见反馈(&F)", "", {}},
         {nullptr, "hen7", "-", "", {}},
         {&frmMain::mnuAbout, "mnuAbout", "关于(&A)...", "", {}},
     }},
    // Context menus.
    {&frmMain::mnulvMber,
     "mnulvMber",
     "会员管理右键菜单",
     {
         {&frmMain::mnuChInfo, "mnuChInfo", "修改会员信息(&I)", "", {}},
         {&frmMain::mnuDelLvM, "mnuDelLvM", "删除此会员(&D)", "", {}},
     }},
    {&frmMain::mnuInfoR,
     "mnuInfoR",
     "消费记录右键菜单",
     {
         {&frmMain::mnuDelInfo, "mnuDelInfo", "删除(&D)", "", {}},
     }},
};

// A disabled action answers neither a click nor its shortcut, so a new entry does nothing until it
// is enabled.
QAction* addEntry(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(false);
    return a;
}

// The skins are one choice, and so is Aero: the tick moves to the entry chosen.
void fillLookMenu(frmMain& w, QMenu* menu) {
    // A QActionGroup is exclusive by default, so ticking one skin clears the tick of the one
    // before. Aero gets a second group below; in a shared one, choosing Aero would clear the
    // skin's tick.
    auto* skins = new QActionGroup(menu);
    for (int i = 0; i < skin::kCount; ++i) {
        QAction* a = addEntry(menu, "", QString::fromUtf8(skin::entry(i).caption));
        // The index ties three things together: mnuUI_2 is the caption of skin::entry(2) and sits
        // in w.mnuUI[2]. The member array therefore needs room for skin::kCount actions. No rights
        // are attached to these entries, so guard returns an empty list for them.
        a->setObjectName(QStringLiteral("mnuUI_%1").arg(i));
        a->setCheckable(true);
        a->setActionGroup(skins);
        w.mnuUI[i] = a;
    }
    menu->addSeparator()->setObjectName(QStringLiteral("mnuhenaero"));
    auto* glass = new QActionGroup(menu);
    // Slot 0 switches Aero on and slot 1 switches it off; the object names and w.mnuAero use the
    // same numbers.
    const char* aero[2] = {"开启Aero", "关闭Aero"};
    for (int i = 0; i < 2; ++i) {
        QAction* a = addEntry(menu, "", QString::fromUtf8(aero[i]));
        a->setObjectName(QStringLiteral("mnuAero_%1").arg(i));
        a->setCheckable(true);
        a->setActionGroup(glass);
        w.mnuAero[i] = a;
    }
}

// The ten buttons of both toolbars: caption, the picture of the icon set, the entry it runs.
struct Button {
    const char* caption;
    const char* picture;
    // A pointer to a member, not to an action, so the table can be constant and exist before any
    // window does.
    Member entry;
};
// The order here is the order on both bars. The size 10 is repeated in the loop of makeToolbar and
// in the range check of toolbarEntry, so a new button means changing all three.
const Button kButtons[10] = {
    {"增加消费(F2)", "accessories-calculator", &frmMain::mnuAddCon},
    {"增加会员(F5)", "contact-new", &frmMain::mnuAddMber},
    {"消费记录管理", "edit-paste", &frmMain::mnuSCon},
    {"会员查询", "system-search", &frmMain::mnuSearchMber},
    {"系统设置", "preferences-system", &frmMain::mnuSysSetShow},
    {"短信平台", "internet-group-chat", &frmMain::mnuDxqf},
    {"修改会员信息", "accessories-text-editor", &frmMain::mnuEditMber},
    {"概况统计", "x-office-spreadsheet", &frmMain::mnuGktj},
    {"会员卡挂失", "system-lock-screen", &frmMain::mnuLMber},
    {"帮助", "help-browser", &frmMain::mnuSoftHelp},
};

// A button does not trigger its menu entry itself: it calls `click`, the handler of its own bar,
// with its number from 1 to 10. toolbarEntry translates such a number back to the entry.
QToolBar* makeToolbar(frmMain& w, const QString& name, int height, int iconSize,
                      void (frmMain::*click)(int)) {
    auto* bar = new QToolBar(&w);
    bar->setObjectName(name);
    bar->setWindowTitle(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(iconSize, iconSize));
    bar->setMinimumHeight(height);
    for (int i = 1; i <= 10; ++i) {
        const Button& b = kButtons[i - 1];
        QAction* entry = w.*(b.entry);
        QAction* a = bar->addAction(look::icon(QString::fromLatin1(b.picture)),
                                    QString::fromUtf8(b.caption));
        a->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        // The connection below reports later changes only, so the present state has to be copied
        // once by hand.
        a->setEnabled(entry->isEnabled());
        // QAction::changed also fires for other properties, such as the text; the lambda then just
        // sets the same state again. Naming the button as context ends the connection when the
        // button is destroyed.
        QObject::connect(entry, &QAction::changed, a,
                         [a, entry] { a->setEnabled(entry->isEnabled()); });
        // `click` and `i` are captured by value because they are gone once makeToolbar returns.
        // The window is held by reference and is also the context object, so the lambda is not
        // called after the window's destruction.
        QObject::connect(a, &QAction::triggered, &w, [&w, click, i] { (w.*click)(i); });
        // Even buttons read better than buttons as wide as their captions.
        if (QWidget* button = bar->widgetForAction(a)) button->setMinimumWidth(76);
    }
    w.addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

}  // namespace

void build(frmMain& w) {
    QMenuBar* bar = w.menuBar();
    for (const Menu& m : kMenus) {
        // Context menus belong to the window like the others but never join the bar, so they are
        // reached through their member.
        const bool context = m.member == &frmMain::mnulvMber || m.member == &frmMain::mnuInfoR;
        auto* menu = new QMenu(QString::fromUtf8(m.caption), &w);
        menu->setObjectName(QString::fromLatin1(m.name));
        if (!context) bar->addMenu(menu);
        w.*(m.member) = menu;
        for (const Entry& e : m.entries) {
            if (!e.member) {
                menu->addSeparator()->setObjectName(QString::fromLatin1(e.name));
                continue;
            }
            QAction* a = addEntry(menu, e.name, QString::fromUtf8(e.caption));
            if (*e.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            QVariantList rights;
            // The enum values travel as ints in a QVariantList, which keeps their order: for
            // mnuDelMber, guard gives back Members and then Records.
            for (Right r : e.rights) rights << static_cast<int>(r);
            a->setProperty(kGuard, rights);
            w.*(e.member) = a;
        }
        // This menu's table row has no entries, so its whole content is added here.
        if (m.member == &frmMain::mnuUserItf) fillLookMenu(w, menu);
    }
}

void buildToolbars(frmMain& w) {
    // Heights as designed: the toolbar shown with a skin is a little taller.
    w.Tbar = makeToolbar(w, QStringLiteral("Tbar"), 54, 32, &frmMain::Tbar_ButtonClick);
    w.TopBar = makeToolbar(w, QStringLiteral("TopBar"), 58, 32, &frmMain::TopBar_ButtonClick);
}

QList<Right> guard(const QAction* entry) {
    QList<Right> rights;
    // An action without the property yields an invalid QVariant, whose list is empty, so the loop
    // adds nothing.
    for (const QVariant& v : entry->property(kGuard).toList()) rights << Right(v.toInt());
    return rights;
}

QAction* toolbarEntry(const frmMain& w, int index) {
    // Button numbers start at 1 and the table at 0: index 3 reads kButtons[2] and returns mnuSCon,
    // while 0 and 11 return nullptr.
    if (index < 1 || index > 10) return nullptr;
    return w.*(kButtons[index - 1].entry);
}

}  // namespace mainmenus
