/*
 * Works the system settings window and follows edits from the widgets to the stored rows and back
 * into the cached settings. A test hands `open` a script that drives the window and closes it;
 * openSettings returns after that, and the rows are compared. A value can exist in three places:
 * the widget, the table, and the cache behind settings() and session(). OK must bring them into
 * line, while cancel must leave the table and the cache with the saved value.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "core/appdb.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/sysinfo.h"
#include "platform/reportlist.h"
#include "settings/frmAddEditSp.h"
#include "settings/frmSetsys.h"
#include "settings/opensettings.h"
#include "support/shopdata.h"
#include "support/testenv.h"

namespace {

class SetsysTest : public ShopTest {
protected:
    db::Database& d() { return appdb::conn(); }
    // A missing row reads as "(missing)", which keeps it apart from a row holding an empty value,
    // as `tuijianv` does in one test.
    QString key(const char* k) {
        return sysinfo::read(d(), QString::fromLatin1(k)).value_or("(missing)");
    }
    // Opens the settings the way the main window's entries do, and works the window with `script`.
    void open(int tab, std::function<void(frmSetsys*)> script) {
        // Queued first because openSettings blocks while the window is up. Keyboard focus belongs
        // to the active window, so the window is activated by hand before the script checks focus
        // or sends keys.
        onModal([script](QDialog* dlg) {
            auto* w = static_cast<frmSetsys*>(dlg);
            QApplication::setActiveWindow(w);
            script(w);
        });
        openSettings(nullptr, tab);
    }
    // Puts rows into the rule lists, with fractions such as 2.5 and 95.5 among them to show that
    // decimals survive. The member level is appended to those already there, so it is found at row
    // 1; the other lists are replaced.
    void saveRules() {
        Settings s = settings();
        s.ListMore = {2.5, 10};
        s.lvMberlv.push_back({"银卡", 100, 499, 95.5});
        s.lvRec = {{100, 499, 3}};
        s.XffxList = {{"满100返5", 100, 5}};
        s.CzfxList = {{"充值送2.5%", 2.5}};
        s.lvJck = {{"洗车10次", 199.9, 10}};
        s.lvSp = {{"G1", "保温杯", 500, 3}};
        // The tables are written first and the cache is then read back from them, so both agree
        // when a window opens.
        ASSERT_TRUE(saved(settingsstore::save(d(), s)));
        ASSERT_TRUE(settingsHolder().reload(nullptr));
    }
};

TEST_F(SetsysTest, EachEntryOpensItsTabOnlyWithRightOne) {
    const char* captions[] = {"基本信息设置", "积分卡设置", "储值卡设置", "计次卡设置",
                              "积分兑换商品设置"};
    for (int tab = 0; tab < 5; ++tab) {
        open(tab, [&](frmSetsys* w) {
            EXPECT_EQ(w->windowTitle(), QString("系统参数设置"));
            EXPECT_EQ(w->tabSet->currentIndex(), tab);
            EXPECT_EQ(w->tabSet->tabText(tab), QString(captions[tab]));
            w->dcButton1->click();
        });
    }
    EXPECT_EQ(modalsSeen.size(), 5u);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SetsysTest, ShowsTheSettingsWithTheirListsAndDependentControls) {
    saveRules();
    // Written straight to the table because the window offers no way to enter some of these
    // values, such as 7 for a group of radio buttons.
    ASSERT_TRUE(sysinfo::write(d(), "autobakdb", "no"));
    ASSERT_TRUE(sysinfo::write(d(), "qujianfx", "YES"));  // only "yes" is on
    ASSERT_TRUE(sysinfo::write(d(), "czkjf", "7"));
    ASSERT_TRUE(sysinfo::write(d(), "shopname", "王记"));
    // The reload reports failure for these rows, yet the good ones still reach the window: it
    // shows the new shop name below.
    EXPECT_FALSE(settingsHolder().reload(nullptr));
    EXPECT_EQ(prompts.last(), QString("读取设置时出现错误。"));
    prompts.clear();
    open(TabBasic, [&](frmSetsys* w) {
        EXPECT_EQ(w->txtShopName->text(), QString("王记"));
        EXPECT_FALSE(w->chAutobak->isChecked());
        EXPECT_FALSE(w->txtTime->isEnabled());
        EXPECT_FALSE(w->dcButton2->isEnabled());
        EXPECT_EQ(w->lblBkInfo->text(), "数据库备份文件夹为：" + home() + "/dbbak/");
        EXPECT_FALSE(w->ChQjfx->isChecked());
        EXPECT_FALSE(w->lvRec->isEnabled());
        // 7 matches no button, so none is checked; no default is picked in its place.
        for (QRadioButton* b : w->OpCzk) EXPECT_FALSE(b->isChecked());
        EXPECT_TRUE(w->OpJck[0]->isChecked());
        EXPECT_TRUE(w->cmdOK->isDefault());

        ASSERT_EQ(w->ListMore->count(), 2);
        EXPECT_EQ(w->ListMore->item(0)->text(), QString("2.5元获得1积分"));
        ASSERT_EQ(w->lvMberlv->rowCount(), 2);
        EXPECT_EQ(w->lvMberlv->rowCells(1), QStringList({"银卡", "100", "499", "95.5%"}));
        EXPECT_EQ(w->lvRec->rowCells(0), QStringList({"100", "499", "3%"}));
        ASSERT_EQ(w->lvCzfa->rowCount(), 2);
        // XffxList and CzfxList are stored apart but share this list, XffxList first. The second
        // column tells the two kinds apart, and the third spells out the numbers: {100, 5} against
        // {2.5}.
        EXPECT_EQ(w->lvCzfa->rowCells(0),
                  QStringList({"满100返5", "消费返现", "累计消费100元返现5元"}));
        EXPECT_EQ(w->lvCzfa->rowCells(1),
                  QStringList({"充值送2.5%", "充值返现", "充值返现比例2.5%"}));
        EXPECT_EQ(w->lvJck->rowCells(0), QStringList({"洗车10次", "199.9", "10"}));
        EXPECT_EQ(w->lvSp->rowCells(0), QStringList({"G1", "保温杯", "500", "3"}));

        // The interval buttons follow the switch; the other rule buttons are always there.
        for (QPushButton* b : {w->cmdAddRec, w->cmdEditRec, w->cmdDelRec})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        for (QPushButton* b : {w->cmdAddNewLv, w->cmdAddSp, w->cmdAddMore, w->cmdDelJck})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // Queued from inside the running script, because the button opens another modal window on
        // top of this one.
        onModal([](QDialog* spjf) { spjf->reject(); });
        w->cmdTssp->click();
        EXPECT_EQ(modalsSeen.back(), QString("frmSpjf"));

        w->chAutobak->click();
        EXPECT_TRUE(w->txtTime->isEnabled());
        EXPECT_TRUE(w->dcButton2->isEnabled());
        w->ChQjfx->click();
        EXPECT_TRUE(w->lvRec->isEnabled());
        EXPECT_TRUE(w->cmdDelRec->isEnabled());

        // isHidden() tells whether the panel itself was hidden, whichever tab is in front.
        EXPECT_TRUE(w->picMore->isHidden());
        w->Command1->click();
        EXPECT_FALSE(w->picMore->isHidden());
        w->Command3->click();
        EXPECT_TRUE(w->picMore->isHidden());

        // Esc is bound to nothing; the close box drops the edits.
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        w->close();
    });
    EXPECT_EQ(key("autobakdb"), QString("no"));
    EXPECT_EQ(prompts.last(), QString("读取设置时出现错误。"));  // the reload after the showing
}

TEST_F(SetsysTest, OkSavesEveryScalarSettingAndCancelDropsTheEdits) {
    // The window opens on one tab, but the script changes widgets on others too: click() and
    // setText() also work on a tab that is not in front, and OK must save them all.
    open(TabCzk, [&](frmSetsys* w) {
        typeInto(w->txtShopName, "老王's 店");
        w->chMode[1]->click();
        typeInto(w->txtTime, "4");  // after the "2" already there
        w->chAutobak->click();
        w->txtYuan->clear();
        // Typed keys pass through the box's input check, which setText() would bypass. The letter
        // is turned down and 2.5 is saved.
        typeInto(w->txtYuan, "2.5x");
        w->txtStartJf->setText("100.5");
        w->chMberjf->click();
        w->txtMberjf->setText("7");
        w->chTuijian->click();
        w->txtJl->clear();
        w->chXiugai->click();
        w->chKcweiling->click();
        w->chZlck->click();
        w->Mustbep->click();
        w->OpCzk[2]->click();
        w->ChQjfx->click();
        w->chJckPwd->click();
        w->OpJck[1]->click();
        w->cmdOK->click();
        EXPECT_EQ(w->result(), QDialog::Accepted);
    });
    EXPECT_TRUE(prompts.shown.empty());
    // A click flips a switch, so zlck goes to "yes" and autobakdb to "no". An emptied number box
    // is stored as an empty value and not as 0, as tuijianv shows, and the apostrophe in the shop
    // name must reach the table as plain text.
    const std::pair<const char*, const char*> saved[] = {
        {"shopname", "老王's 店"}, {"scrmode", "yes"},   {"recmode", "no"},
        {"jckmode", "yes"},        {"autobakdb", "no"},  {"baktime", "24"},
        {"howm", "2.5"},           {"startjf", "100.5"}, {"mberjf", "no"},
        {"mberjfv", "7"},          {"tuijian", "no"},    {"tuijianv", ""},
        {"xiugai", "no"},          {"lxs", "no"},        {"zlck", "yes"},
        {"mustbep", "yes"},        {"czkjf", "2"},       {"qujianfx", "no"},
        {"jckpwd", "no"},          {"jckjf", "1"}};
    for (const auto& [k, v] : saved) EXPECT_EQ(key(k), QString::fromUtf8(v)) << k;
    // The cache was read again.
    EXPECT_EQ(settings().txtShopName, QString("老王's 店"));
    // The button's index is the stored value: button 2 writes czkjf "2", which reads back as
    // AtConsumption.
    EXPECT_EQ(settings().OpCzk, CzkJf::AtConsumption);
    EXPECT_EQ(session().ShopName, QString("老王's 店"));

    open(TabBasic, [&](frmSetsys* w) {
        EXPECT_EQ(w->txtShopName->text(), QString("老王's 店"));
        EXPECT_EQ(w->txtTime->text(), QString("24"));
        EXPECT_FALSE(w->txtTime->isEnabled());
        EXPECT_TRUE(w->OpCzk[2]->isChecked());
        EXPECT_TRUE(w->OpJck[1]->isChecked());
        EXPECT_FALSE(w->chMode[1]->isChecked());
        w->txtShopName->clear();
        w->chZlck->click();
        w->dcButton1->click();
    });
    EXPECT_EQ(key("shopname"), QString("老王's 店"));
    EXPECT_EQ(key("zlck"), QString("yes"));

    // An emptied shop name is saved as "noname", which the title shows as no name at all.
    open(TabBasic, [&](frmSetsys* w) {
        w->txtShopName->clear();
        w->cmdOK->click();
    });
    EXPECT_EQ(key("shopname"), QString("noname"));
    EXPECT_EQ(session().ShopName, QString("noname"));
}

TEST_F(SetsysTest, TheTwoChecksRunInOrderOnTheFirstTab) {
    const QString zero = "数据库备份时间间隔时间不能为0！";
    const QString yuan = "每获得1积分需要的消费金额不能为0元！";
    // `box` is the object name of the line edit a refusal must point at; it is null where the
    // message is empty. A number is checked only while its switch is on, so an interval of 0 is
    // saved when automatic backup is off. 35791394 is the last interval accepted, 35791395 the
    // first refused.
    struct Case {
        bool autobak;
        const char* time;
        bool points;
        const char* yuanText;
        QString message;  // "" = saved
        const char* box;
    } cases[] = {
        {true, "0", true, "5", zero, "txtTime"},
        {true, "00", true, "5", zero, "txtTime"},
        {true, "", true, "5", zero, "txtTime"},
        {true, "0", true, "0", zero, "txtTime"},  // both fail: the first check speaks
        {true, "35791395", true, "5", "数据库备份时间间隔时间不能超过35791394小时！", "txtTime"},
        {true, "35791394", true, "5", "", nullptr},
        {false, "0", true, "5", "", nullptr},
        {true, "1", true, "0.0", yuan, "txtYuan"},
        {true, "1", true, ".", yuan, "txtYuan"},
        {true, "1", true, "", yuan, "txtYuan"},
        {true, "1", false, "", "", nullptr},
    };
    for (const Case& c : cases) {
        prompts.clear();
        const QString before = key("baktime");
        // Opened on the gifts tab, so that ending on tab 0 shows the refusal switched tabs.
        open(TabGifts, [&](frmSetsys* w) {
            // setChecked and not click, since earlier cases have saved these switches in differing
            // states.
            w->chAutobak->setChecked(c.autobak);
            w->txtTime->setText(c.time);
            w->chMode[0]->setChecked(c.points);
            w->txtYuan->setText(c.yuanText);
            // The candidates panel lies over the points boxes; it toggles, and a refusal uncovers
            // the box it names.
            w->Command1->click();
            w->Command1->click();
            EXPECT_TRUE(w->picMore->isHidden());
            w->Command1->click();
            EXPECT_FALSE(w->picMore->isHidden());
            w->cmdOK->click();
            if (c.message.isEmpty()) {
                EXPECT_EQ(w->result(), QDialog::Accepted) << c.time << " " << c.yuanText;
                return;
            }
            // A dialog that has not finished also reports Rejected; together with the window still
            // being visible it means OK was turned down.
            EXPECT_EQ(w->result(), QDialog::Rejected);
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->tabSet->currentIndex(), 0);
            auto* box = w->findChild<QLineEdit*>(c.box);
            EXPECT_EQ(w->focusWidget(), box) << c.time << " " << c.yuanText;
            EXPECT_TRUE(box->isVisible()) << c.box;
            // This holds for an empty box too, where selection and text are both empty.
            EXPECT_EQ(box->selectedText(), box->text());
            w->dcButton1->click();
        });
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts.shown.empty()) << c.time << " " << c.yuanText;
            EXPECT_EQ(key("baktime"), QString(c.time));
        } else {
            ASSERT_EQ(prompts.shown.size(), 1u) << c.time << " " << c.yuanText;
            EXPECT_EQ(prompts.shown[0].text, c.message);
            EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
            EXPECT_EQ(key("baktime"), before);
        }
    }
}

TEST_F(SetsysTest, TheBackupFolderChangesOnlyWhenOkSaves) {
    const QString before = key("bakpath");
    // The folder picker takes its replies from this queue, so it is filled before the button is
    // pressed.
    pickerAnswers.push_back(home() + "/备份");
    open(TabBasic, [&](frmSetsys* w) {
        w->dcButton2->click();
        EXPECT_EQ(w->lblBkInfo->text(), "数据库备份文件夹为：" + home() + "/备份");
        EXPECT_EQ(session().BakPath, before);  // the timer keeps the saved folder
        w->dcButton1->click();
    });
    EXPECT_EQ(key("bakpath"), before);
    EXPECT_EQ(session().BakPath, before);

    pickerAnswers.push_back("");  // cancelled: nothing changes
    pickerAnswers.push_back(home() + "/备份");
    open(TabBasic, [&](frmSetsys* w) {
        w->dcButton2->click();
        EXPECT_EQ(w->lblBkInfo->text(), "数据库备份文件夹为：" + before);
        // This press takes the second reply, and OK then carries the folder into both the table
        // and the session.
        w->dcButton2->click();
        w->cmdOK->click();
    });
    EXPECT_EQ(key("bakpath"), home() + "/备份");
    EXPECT_EQ(session().BakPath, home() + "/备份");
}

TEST_F(SetsysTest, AFailedSaveKeepsTheWindowAndItsEdits) {
    // The rules include a gift; without one the save would have no row to insert into exgd and the
    // trigger below would not fire.
    saveRules();
    ASSERT_TRUE(
        d().execScript("CREATE TEMP TRIGGER failing BEFORE INSERT ON exgd BEGIN SELECT "
                       "RAISE(ABORT, 'forced'); END"));
    open(TabBasic, [&](frmSetsys* w) {
        w->txtShopName->setText("新店名");
        w->cmdOK->click();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->txtShopName->text(), QString("新店名"));
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(prompts.shown[0].title, QString("错误提示"));
        EXPECT_TRUE(prompts.shown[0].text.startsWith("保存设置时出现错误。"));
        // The shop name is still the old one although the failure lies in another table: the save
        // goes through whole or not at all.
        EXPECT_EQ(key("shopname"), QString("noname"));
        ASSERT_TRUE(d().execScript("DROP TRIGGER failing"));
        w->cmdOK->click();  // and again, once the fault is gone
        EXPECT_EQ(w->result(), QDialog::Accepted);
    });
    EXPECT_EQ(key("shopname"), QString("新店名"));
}

TEST_F(SetsysTest, AMissingKeyRowIsReportedOnceAndTheRestIsSaved) {
    // With its row gone, this key cannot be stored. Unlike a failed write, that does not stop the
    // save: the window closes and the shop name is written.
    ASSERT_TRUE(d().exec("DELETE FROM sysinfo WHERE infokey = 'xiugai'"));
    open(TabBasic, [&](frmSetsys* w) {
        w->txtShopName->setText("新店名");
        w->cmdOK->click();
        EXPECT_EQ(w->result(), QDialog::Accepted);
    });
    EXPECT_EQ(key("shopname"), QString("新店名"));
    // One prompt comes from the save and one from the reload after it, which finds the same row
    // missing.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, QString("保存设置时出现错误。"));
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(prompts.shown[0].title, QString("提示"));
    EXPECT_EQ(prompts.shown[1].text, QString("读取设置时出现错误。"));  // the reload
}

TEST_F(SetsysTest, GiftStockLoweredSinceTheCacheWasReadIsKept) {
    saveRules();
    // The cache still holds the 3 from saveRules; only the table drops to 1.
    ASSERT_TRUE(d().exec("UPDATE exgd SET kc = 1 WHERE id = 'G1'"));  // an exchange
    open(TabGifts, [&](frmSetsys* w) {
        // The stock shown comes from the table and not from the cache. Saving the cached 3 would
        // put back two gifts that are already given out.
        EXPECT_EQ(w->lvSp->text(0, 3), QString("1"));
        w->cmdOK->click();
    });
    db::Query q = d().select("SELECT kc FROM exgd WHERE id = 'G1'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt64("kc"), 1);
    EXPECT_EQ(settings().lvSp[0].kc, 1);
}

// Exchanges made through another connection while the window is open: the save keeps them, and
// a stock typed over one of them gives way, with a word to the operator.
TEST_F(SetsysTest, ASaveNeverOverwritesGiftStockChangedMeanwhile) {
    // The three gifts stand for three outcomes: G1 is changed outside, G2 both outside and in the
    // window, G3 in the window alone.
    Settings s = settings();
    s.lvSp = {{"G1", "保温杯", 500, 10}, {"G2", "雨伞", 200, 10}, {"G3", "毛巾", 30, 10}};
    ASSERT_TRUE(saved(settingsstore::save(d(), s)));
    ASSERT_TRUE(settingsHolder().reload(nullptr));
    open(TabGifts, [&](frmSetsys* w) {
        // A separate connection with the same key plays the other program. Its update comes after
        // the window has opened with each stock at 10, and takes 3 from G1 and G2.
        db::Database other;
        ASSERT_TRUE(succeeded(other.open(paths::dbFile(), appdb::key())));
        ASSERT_TRUE(other.execScript("UPDATE exgd SET kc = kc - 3 WHERE id IN ('G1', 'G2')"));
        // G1 left alone; G2 and G3 typed over, G2 after its exchange.
        for (auto [row, kc] : {std::pair{1, "50"}, std::pair{2, "40"}}) {
            // One script is queued for each edit and captures `kc` by value. Row 1 is G2 and gets
            // 50; row 2 is G3 and gets 40.
            onModal([kc](QDialog* dlg) {
                auto* gift = static_cast<frmAddEditSp*>(dlg);
                gift->txtKc->setText(kc);
                gift->cmdAddEdit->click();
            });
            w->lvSp->selectRow(row);
            w->cmdEditSp->click();
        }
        w->txtShopName->setText("小店");
        w->cmdOK->click();
    });
    const auto gifts = settingsstore::loadGifts(d());
    ASSERT_TRUE(succeeded(gifts));
    // G1 ends at 10 - 3 = 7. G2 is 7 as well, since the typed 50 yields to the exchange. G3 saw no
    // exchange, so its typed 40 stands.
    const std::vector<Gift> want = {
        {"G1", "保温杯", 500, 7}, {"G2", "雨伞", 200, 7}, {"G3", "毛巾", 30, 40}};
    EXPECT_EQ(*gifts, want);
    // A stock that gives way does not hold up the rest of the save.
    EXPECT_EQ(key("shopname"), QString("小店"));
    // G2 alone is named: G1 also kept its 7, but nothing typed was overruled there.
    EXPECT_EQ(prompts.last(), GiftStockKeptMessage({"G2"}));
    EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Warning);
    EXPECT_EQ(settings().lvSp, want);
}

}  // namespace
