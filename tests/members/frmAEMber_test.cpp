/*
 * Exercises the dialog that adds and edits members, mostly through its widgets, and reads the
 * outcome from the mber table, the caught prompts and link.cells, which holds the list cells the
 * dialog rewrote. add() and edit() do the opening steps in the order the dialog needs: theMode
 * before Form_Load(), and for an edit the card number before ReadInfo(). The fixture owns one
 * dialog at a time, so each call destroys the previous one and its pointer must not be used again.
 * Settings rows changed with key() are followed by rules() or reload() before the next dialog
 * opens.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "core/password.h"
#include "core/session.h"
#include "members/frmAEMber.h"
#include "members/frmSelJsr.h"
#include "members/memberstore.h"
#include "memberfixture.h"
#include "support/shopdata.h"
#include "platform/clock.h"
#include "platform/reportlist.h"

namespace {

using enum CardKind;

// The card-kind box lists the kinds in the order of their stored numbers.
void choose(QComboBox* comTp, CardKind k) {
    ::choose(comTp, storedKind(k));
}

// A leap day, so 365 days on is 2025-02-28, not the same date a year later.
const QDateTime kNow(QDate(2024, 2, 29), QTime(9, 30, 15));

// Holds the dialog under test with the clock pinned and a known operator name, so that creation
// time, expiry and theadmin can be compared with exact values.
class DialogTest : public MemberTest {
protected:
    void SetUp() override {
        MemberTest::SetUp();
        clk::pin(kNow);
        session().AdminName = "店长";
    }
    void TearDown() override {
        // The dialog goes first, while what the base class set up still stands.
        dlg.reset();
        MemberTest::TearDown();
    }

    frmAEMber* add() {
        dlg = std::make_unique<frmAEMber>();
        dlg->theMode = true;
        dlg->Form_Load();
        showActive();
        return dlg.get();
    }
    frmAEMber* edit(const QString& id) {
        dlg = std::make_unique<frmAEMber>();
        dlg->theMode = false;
        dlg->Form_Load();
        dlg->txtID->setText(id);
        // EXPECT, not ASSERT: a fatal assertion of GoogleTest may only stand in a function
        // returning void, and this one returns the dialog.
        EXPECT_TRUE(dlg->ReadInfo());
        showActive();
        return dlg.get();
    }
    // Focus moves, and so boxes are left, only in the active window.
    void showActive() {
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
    }
    // Leaves a box the way the operator does, by moving the focus on.
    void leave(QLineEdit* box) {
        // The box must hold the focus before it can lose it, so txtName itself cannot be left this
        // way.
        box->setFocus();
        dlg->txtName->setFocus();
    }

    std::unique_ptr<frmAEMber> dlg;
};

// One dialog after another adds a stored-value, a count and a points card in the same shop. The
// order matters: each later dialog opens with the kind the one before stored, and the points card
// takes over the scheme of the count card.
TEST_F(DialogTest, AddsOneMemberOfEachKindWithEverythingItHolds) {
    key("mustbep", "yes");
    rules();
    member("R01", Jfk, 40, "介绍人");

    // A stored-value card with password, expiry, referrer and remark.
    frmAEMber* d = add();
    EXPECT_EQ(d->windowTitle(), "添加新会员");
    EXPECT_EQ(d->cmdAddEdit->text(), "添加(&A)");
    // The blanks around the number are cut off: the card is stored as C01.
    d->txtID->setText("  C01 ");
    choose(d->comTp, Czk);
    choose(d->comFangshi, 2);  // after the interval entry: 满百返五, 满千返八十
    EXPECT_EQ(d->lblSm->text(), "优惠说明：累计消费1000元返现80元");
    d->txtYuan->setText("88.5");
    d->txtPwd->setText("Pa55");
    d->txtPwd2->setText("Pa55");
    d->chYxq->setChecked(true);
    EXPECT_TRUE(d->DtYxq->isEnabled());
    EXPECT_EQ(d->DtYxq->date(), kNow.date().addDays(365));
    typeInto(d->txtName, "张三");
    d->OpSex[1]->setChecked(true);
    d->txtPs->setText("常客");
    // The handler is set before the click below, because the picker is modal and the click returns
    // only once it is closed.
    onModal([](QDialog* w) {
        auto* p = qobject_cast<frmSelJsr*>(w);
        ASSERT_NE(p, nullptr);
        typeInto(p->txtIDName, "介绍");
        QTest::keyClick(p->txtIDName, Qt::Key_Return);  // searches; does not choose
        EXPECT_TRUE(p->isVisible());
        ASSERT_EQ(p->lvMber->rowCount(), 1);
        EXPECT_EQ(p->lvMber->rowCells(0), QStringList({"R01", "介绍人", "40"}));
        p->cmdSel->click();
    });
    d->cmdChaMber->click();
    EXPECT_EQ(d->txtJsr->text(), "R01");
    d->cmdAddEdit->click();
    EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
    EXPECT_EQ(d->result(), QDialog::Accepted);

    const auto c = memberstore::load(appdb::conn(), "C01");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->id, "C01");
    EXPECT_EQ(c->tp, Czk);
    EXPECT_EQ(c->fangshi, "满千返八十");
    EXPECT_EQ(c->bal, 88.5);
    EXPECT_TRUE(c->chguoqi);
    EXPECT_EQ(c->guoqi, kNow.date().addDays(365));
    EXPECT_EQ(c->name, "张三");
    EXPECT_EQ(c->sex, 2);
    EXPECT_EQ(c->bday, QDate(1985, 1, 1));
    EXPECT_EQ(c->zjlx, "身份证");
    EXPECT_EQ(c->ps, "常客");
    EXPECT_EQ(c->jieshaoren, "R01");
    EXPECT_EQ(c->theadmin, "店长");
    EXPECT_EQ(c->createtime, "2024-02-29 09:30:15");
    EXPECT_NE(c->pwd, "Pa55");  // kept as a salted hash only
    EXPECT_TRUE(password::verify("Pa55", c->pwd));
    EXPECT_EQ(column("C01", "photo"), "");
    // The referrer earns the reward (10 by default) in the table and in the member list.
    EXPECT_EQ(column("R01", "scr"), "50");
    // Just the points cell of R01 is rewritten: 40 + 10 = 50.
    EXPECT_EQ(link.cells["R01"], (std::map<int, QString>{{ColScr, "50"}}));
    EXPECT_EQ(keyValue("deftp"), "1");
    EXPECT_EQ(keyValue("czkfs"), "满千返八十");

    // A count card, with the interval-free scheme list and the uses panel.
    d = add();
    EXPECT_EQ(d->comTp->currentIndex(), storedKind(Czk));  // remembered
    choose(d->comTp, Jck);
    EXPECT_TRUE(d->picCishu->isVisible());
    EXPECT_FALSE(d->txtYuan->isVisible());
    // The interval entry belongs to stored-value cards only, so the count-card list starts with
    // its first scheme.
    EXPECT_EQ(items(d->comFangshi), QStringList({"|计次卡|洗车十次|", "|计次卡|洗车卡|"}));
    EXPECT_EQ(d->lblSm->text(), "优惠说明：充值200元可消费10次");
    d->txtID->setText("J01");
    d->txtCishu->setText("12");
    d->txtPwd->setText("1");
    d->txtPwd2->setText("1");
    d->cmdAddEdit->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(column("J01", "cishu"), "12");
    EXPECT_EQ(column("J01", "bal"), "");
    EXPECT_EQ(column("J01", "fangshi"), "洗车十次");
    EXPECT_EQ(keyValue("jckfs"), "洗车十次");

    // A points card: no password asked whatever the settings say; the count-card scheme chosen
    // before the switch is still written, though the list never shows it.
    d = add();
    choose(d->comTp, Jfk);
    EXPECT_FALSE(d->picPwd->isVisible());
    EXPECT_FALSE(d->comFangshi->isVisible());
    d->txtID->setText("P01");
    d->txtJf->setText("120");
    d->cmdAddEdit->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(column("P01", "scr"), "120");
    EXPECT_EQ(column("P01", "fangshi"), "洗车十次");
    EXPECT_EQ(column("P01", "pwd"), "");
    EXPECT_EQ(keyValue("deftp"), "0");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DialogTest, RefusalsKeepTheDialogOpenAndWriteNothing) {
    // 7 points below the largest 32-bit value, 2147483647, so a reward of 10 would no longer fit.
    member("A01", Jfk, 2147483640);
    // Each fill breaks one rule in a fresh dialog; focus names the box that must hold the cursor
    // after the refusal, and nullptr skips that check.
    struct Case {
        const char* what;
        std::function<void(frmAEMber*)> fill;
        QString text;
        const char* focus;
    } cases[] = {
        {"blank number", [](frmAEMber* d) { d->txtID->setText("   "); }, "会员卡号必须填写！",
         "txtID"},
        {"taken number, blanks around it", [](frmAEMber* d) { d->txtID->setText(" a01 "); },
         "此卡号已经存在！", nullptr},
        {"points beyond the column",
         [](frmAEMber* d) {
             d->txtID->setText("N01");
             d->txtJf->setText("99999999999");
         },
         "会员积分不能大于2147483647！", "txtJf"},
        {"a reward beyond the referrer's column",
         [](frmAEMber* d) {
             d->txtID->setText("N01");
             d->txtJsr->setText("A01");
         },
         "介绍人的积分不能大于2147483647！", nullptr},
        {"kind switched off (last: it stays off)",
         [this](frmAEMber* d) {
             // Switched off while the dialog is already open, so the refusal comes from the check
             // made on saving.
             key("scrmode", "no");
             reload();
             d->txtID->setText("N01");
         },
         "积分卡模式没有启用，请在系统设置中启用此类型会员卡模式后再增加此类型的会员卡！", nullptr},
    };
    for (const Case& c : cases) {
        frmAEMber* d = add();
        c.fill(d);
        prompts.clear();
        d->cmdAddEdit->click();
        ASSERT_EQ(prompts.shown.size(), 1u) << c.what;
        EXPECT_EQ(prompts.last(), c.text) << c.what;
        EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
        EXPECT_TRUE(d->isVisible()) << c.what;
        if (c.focus) {
            EXPECT_EQ(d->focusWidget()->objectName(), c.focus) << c.what;
        }
        // A01 and the walk-in card 0000, which the shop starts with.
        EXPECT_EQ(count("SELECT count(*) FROM mber"), 2) << c.what;
    }

    // Enter in a box moves on or does nothing; it never saves a half-filled member.
    key("scrmode", "yes");
    reload();
    frmAEMber* d = add();
    d->txtID->setText("N02");
    prompts.clear();
    for (QWidget* box : std::initializer_list<QWidget*>{d->txtName, d->txtTel, d->txtJf})
        QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(count("SELECT count(*) FROM mber"), 2);
}

TEST_F(DialogTest, RemembersKindAndSchemeForTheNextNewMember) {
    rules();
    // The rows pair stored names with what the next dialog must pick. A name that no longer exists
    // falls back to the first entry of the list: gone gives 洗车十次 for count cards and the interval
    // entry for stored-value cards while that is switched on. A kind number outside the list, 7,
    // gives a points card.
    struct Case {
        const char* deftp;
        const char* czkfs;
        const char* jckfs;
        bool interval;
        CardKind kind;
        QString chosen;
        QString explanation;
    } cases[] = {
        {"2", "", "洗车卡", true, Jck, "|计次卡|洗车卡|", "优惠说明：充值50元可消费2次"},
        {"2", "", "gone", true, Jck, "|计次卡|洗车十次|", "优惠说明：充值200元可消费10次"},
        {"1", "gone", "", true, Czk, "|充值时按照金额区间返现|",
         "优惠说明：充值时按照区间进行比例返现"},
        {"1", "*qujian*", "", true, Czk, "|充值时按照金额区间返现|",
         "优惠说明：充值时按照区间进行比例返现"},
        {"1", "满千返八十", "", true, Czk, "|储值卡|满千返八十|",
         "优惠说明：累计消费1000元返现80元"},
        {"1", "充值送一成", "", false, Czk, "|储值卡|充值送一成|", "优惠说明：充值返现比例10%"},
        {"1", "", "", false, Czk, "|储值卡|满百返五|", "优惠说明：累计消费100元返现5元"},
        {"7", "", "", true, Jfk, "", ""},
    };
    for (const Case& c : cases) {
        key("deftp", c.deftp);
        key("czkfs", c.czkfs);
        key("jckfs", c.jckfs);
        key("qujianfx", c.interval ? "yes" : "no");
        reload();
        frmAEMber* d = add();
        EXPECT_EQ(d->comTp->currentIndex(), storedKind(c.kind)) << c.deftp << c.czkfs << c.jckfs;
        EXPECT_EQ(d->comFangshi->currentText(), c.chosen) << c.czkfs << c.jckfs;
        EXPECT_EQ(d->lblSm->text(), c.explanation);
        // The interval entry stands first exactly when qujianfx is on, so it shifts the indexes of
        // the schemes by one.
        if (c.kind == Czk) {
            EXPECT_EQ(d->comFangshi->itemText(0) == "|充值时按照金额区间返现|", c.interval);
        }
    }

    // Back to a points card: the scheme box hides but keeps its choice.
    frmAEMber* d = add();
    choose(d->comTp, Czk);
    // The last row above left the interval entry on, so index 1 is 满百返五, the first ordinary
    // scheme.
    choose(d->comFangshi, 1);
    choose(d->comTp, Jfk);
    EXPECT_FALSE(d->comFangshi->isVisible());
    EXPECT_EQ(d->comFangshi->currentText(), "|储值卡|满百返五|");
}

// Points typed by hand pick the level once the box is left, and a level picked by hand writes its
// points back. The program's own choice of level must not trigger that second path, or the typed
// 150 would be replaced by the points of 银卡.
TEST_F(DialogTest, LevelAndPointsFollowEachOther) {
    rules();
    frmAEMber* d = add();
    EXPECT_EQ(items(d->comLv), QStringList({"普通", "银卡", "金卡"}));
    EXPECT_EQ(d->comLv->currentText(), "普通");
    EXPECT_EQ(d->txtJf->text(), "0");

    d->txtJf->setText("150");
    leave(d->txtJf);
    EXPECT_EQ(d->comLv->currentText(), "银卡");
    EXPECT_EQ(d->txtJf->text(), "150");  // a level chosen by the program leaves the points
    choose(d->comLv, 2);
    EXPECT_EQ(d->txtJf->text(), "500");
    choose(d->comLv, 2);  // the same level chosen again still sets its points
    d->txtJf->setText("510");
    // 510 goes back to 500 although the index stays 2, so the dialog has to react to the choice
    // itself and not to a change of index.
    choose(d->comLv, 2);
    EXPECT_EQ(d->txtJf->text(), "500");

    d->txtJf->setText("99999");  // in no level: the level box stays
    leave(d->txtJf);
    EXPECT_EQ(d->comLv->currentText(), "金卡");
    d->txtJf->clear();  // 0 lies only in the built-in level: the level box stays
    leave(d->txtJf);
    EXPECT_EQ(d->txtJf->text(), "0");
    EXPECT_EQ(d->comLv->currentText(), "金卡");
    // The balance and uses boxes turn to 0 as well when left empty. The kind comes first because
    // each box is shown for its own kind, and a hidden box takes no focus.
    for (auto [kind, box] : {std::pair{Czk, d->txtYuan}, {Jck, d->txtCishu}}) {
        choose(d->comTp, kind);
        box->clear();
        box->setFocus();
        d->txtID->setFocus();
        EXPECT_EQ(box->text(), "0");
    }
}

TEST_F(DialogTest, EditLoadsTheMemberAndRewritesItsListRow) {
    rules();
    member("R01", Jfk, 40);
    member("C01", Czk, 150, "张三", 20, "满千返八十");
    sql("UPDATE mber SET sex = 1, photo = '/photos/c01.bmp', tel = '13900000000', "
        "jieshaoren = 'R01', zjlx = '学生证', chguoqi = 1, guoqi = '2025-02-28 00:00:00' "
        "WHERE id = 'C01'");
    frmAEMber* d = edit("c01");
    EXPECT_EQ(d->windowTitle(), "修改会员信息");
    EXPECT_EQ(d->cmdAddEdit->text(), "确定(&O)");
    EXPECT_FALSE(d->txtID->isEnabled());
    EXPECT_FALSE(d->comTp->isEnabled());
    // Found through c01, the box is rewritten with the number as stored.
    EXPECT_EQ(d->txtID->text(), "C01");
    EXPECT_EQ(d->comTp->currentIndex(), storedKind(Czk));
    EXPECT_EQ(d->comFangshi->currentText(), "|储值卡|满千返八十|");
    EXPECT_EQ(d->comLv->currentText(), "银卡");
    EXPECT_EQ(d->txtYuan->text(), "20");
    EXPECT_TRUE(d->OpSex[0]->isChecked());
    EXPECT_EQ(
        d->comYear->currentText() + "-" + d->comMon->currentText() + "-" + d->comDay->currentText(),
        "1990-3-5");
    EXPECT_TRUE(d->chYxq->isChecked());
    EXPECT_EQ(d->DtYxq->date(), QDate(2025, 2, 28));
    EXPECT_EQ(d->txtJsr->text(), "R01");
    EXPECT_EQ(d->comZjlx->currentText(), "学生证");
    EXPECT_EQ(d->txtPic->text(), "");  // the stored photo is not shown, and kept

    d->txtYuan->setText("35.5");
    d->txtJf->setText("0150");
    d->OpSex[2]->setChecked(true);
    d->chYx->setChecked(false);
    d->txtPs->setText("已改");
    d->cmdAddEdit->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.shown.empty());
    const auto c = memberstore::load(appdb::conn(), "C01");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->bal, 35.5);
    EXPECT_EQ(c->sex, 0);
    EXPECT_FALSE(c->state);
    EXPECT_EQ(c->photo, "/photos/c01.bmp");
    // The creation time stays, though the clock is pinned to kNow, while theadmin passes to the
    // operator who edits.
    EXPECT_EQ(c->createtime, "2024-01-09 08:05:03");
    EXPECT_EQ(c->theadmin, "店长");

    // The row as the list formats the stored member, all but the number and the creation time.
    const QStringList want = memberRow(*c, kNow.date());
    std::map<int, QString> cells = link.cells["C01"];
    EXPECT_EQ(cells.size(), 16u);
    EXPECT_EQ(cells.count(ColCreated), 0u);
    for (const auto& [col, text] : cells) {
        if (col == ColScr) continue;
        EXPECT_EQ(text, want[col]) << col;
    }
    EXPECT_EQ(cells[ColScr], "0150");  // the points box as typed; 150 is stored
    EXPECT_EQ(c->scr, 150);
    EXPECT_EQ(cells[ColSex], "");
    EXPECT_EQ(cells[ColBal], "35.5元");
    EXPECT_EQ(cells[ColState], "无效");
    EXPECT_EQ(cells[ColScheme], "满千返八十");
    EXPECT_EQ(column("R01", "scr"), "40");  // an edit rewards no referrer
    EXPECT_EQ(link.cells.count("R01"), 0u);
}

TEST_F(DialogTest, AnEditOfAMemberDeletedMeanwhileWritesNothingAndSaysSo) {
    rules();
    member("C01", Czk, 150, "张三", 20, "满千返八十");
    frmAEMber* d = edit("C01");
    // The row goes after the dialog has read it, so the loss can be noticed only while saving.
    sql("DELETE FROM mber WHERE id = 'C01'");
    d->txtPs->setText("已改");
    d->cmdAddEdit->click();
    EXPECT_EQ(prompts.last(), "此卡号不存在！");
    EXPECT_NE(d->result(), QDialog::Accepted);
    // The save must not bring the card back as a new row.
    EXPECT_EQ(count("SELECT count(*) FROM mber WHERE id = 'C01'"), 0);
    EXPECT_TRUE(link.cells.empty());
}

// Another program holds the file: the member that cannot be read is never "此卡号不存在！", and
// nothing is written.
TEST_F(DialogTest, AFailedReadShowsItsErrorOnceAndWritesNothing) {
    rules();
    member("C01", Czk, 150, "张三", 20, "满千返八十");
    member("R01", Jfk, 40, "介绍人");
    // Opened by hand because edit() expects ReadInfo() to succeed.
    dlg = std::make_unique<frmAEMber>();
    dlg->theMode = false;
    dlg->Form_Load();
    dlg->txtID->setText("C01");
    {
        // The lock ends with the block, so that the steps after it can read the shop again.
        OutsideLock lock;
        EXPECT_FALSE(dlg->ReadInfo());
    }
    expectOneDbError(prompts, "reading the member");
    EXPECT_EQ(dlg->result(), QDialog::Rejected);

    // With rewards on, adding has to deal with the referrer's row too, and the dump taken next
    // shows whether any of it was written.
    configure([](Settings& s) { s.chTuijian = true; });
    const QString before = shopDump();
    frmAEMber* d = add();
    d->txtID->setText("N01");
    d->txtName->setText("新人");
    d->txtJsr->setText("R01");
    {
        OutsideLock lock;
        d->cmdAddEdit->click();
    }
    expectOneDbError(prompts, "adding");
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(shopDump(), before);
    EXPECT_TRUE(link.cells.empty());
}

// Every read of one member's row fails while the other rows read and every insert passes: the
// member table moves aside behind a view that overflows abs() on that row alone and hands inserts
// on to the table. mendReads() puts the table back.
void breakReadsOf(const QString& id) {
    QStringList columns, shown, values;
    db::Query q = appdb::conn().select("PRAGMA table_info(mber)");
    while (q.next()) columns << q.textAt(1);
    ASSERT_TRUE(q.ok());
    // Only the scr column is altered. For the chosen card scr - scr - 9223372036854775807 - 1 is
    // -9223372036854775808, the smallest 64-bit integer, which has no positive counterpart, so
    // abs() makes SQLite stop with an integer overflow. The card's scr must not be NULL: the sum
    // would be NULL and abs() would pass it through.
    for (const QString& c : columns) {
        shown << (c == "scr" ? QString("CASE WHEN id = '%1' THEN abs(scr - scr - "
                                       "9223372036854775807 - 1) ELSE scr END AS scr")
                                   .arg(id)
                             : c);
        values << "NEW." + c;
    }
    // The table must give up its name before the view can take it. A view accepts writes only
    // through INSTEAD OF triggers, and there is one for INSERT alone, so an UPDATE of mber fails
    // until mendReads() has run.
    ASSERT_TRUE(succeeded(appdb::conn().execScript(
        QString("ALTER TABLE mber RENAME TO mber_kept;"
                "CREATE VIEW mber AS SELECT %1 FROM mber_kept;"
                "CREATE TRIGGER mber_insert INSTEAD OF INSERT ON mber BEGIN "
                "INSERT INTO mber_kept (%2) VALUES (%3); END;")
            .arg(shown.join(", "), columns.join(", "), values.join(", ")))));
}
void mendReads() {
    // The view is dropped first, since the table can return to its name only when that is free.
    ASSERT_TRUE(succeeded(
        appdb::conn().execScript("DROP VIEW mber; ALTER TABLE mber_kept RENAME TO mber")));
}

// A referrer that cannot be read is not "no referrer": were it taken so, the member would be
// added and the referrer would silently miss the reward. The error is shown once and nothing is
// written; once the referrer reads again, the same click adds the member and rewards.
TEST_F(DialogTest, AFailedReadOfTheReferrerAddsNoMember) {
    member("R01", Jfk, 40, "介绍人");
    configure([](Settings& s) {
        s.chTuijian = true;
        s.txtJl = "10";
    });
    const QString before = shopDump();
    frmAEMber* d = add();
    d->txtID->setText("N01");
    d->txtName->setText("新人");
    d->txtJsr->setText("R01");
    // Broken only after the dialog is filled, and mended right after the click, so that the
    // failure hits the save and the checks below read the real table.
    breakReadsOf("R01");
    d->cmdAddEdit->click();
    mendReads();

    EXPECT_EQ(count("SELECT count(*) FROM mber WHERE id = 'N01'"), 0);
    EXPECT_EQ(column("R01", "scr"), "40");
    EXPECT_EQ(shopDump(), before);
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_TRUE(link.cells.empty());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(prompts.shown[0].title, "错误提示");
    // The text ties the failure to the abs() of the view and not to some other error.
    EXPECT_TRUE(prompts.last().contains("integer overflow")) << prompts.last().toStdString();

    prompts.clear();
    // The dialog kept what was typed, so a second click is enough: R01 goes from 40 to 50.
    d->cmdAddEdit->click();
    EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(column("N01", "jieshaoren"), "R01");
    EXPECT_EQ(column("R01", "scr"), "50");
}

// A sale, recharge or use written while the edit is open is never overwritten by the edit.
TEST_F(DialogTest, AnEditNeverOverwritesWhatWasWrittenMeanwhile) {
    rules();
    member("C01", Czk, 150, "张三", 20, "满千返八十");
    for (const char* meanwhile : {"UPDATE mber SET bal = 5 WHERE id = 'C01'",
                                  "UPDATE mber SET scr = scr + 3 WHERE id = 'C01'"}) {
        // Each round opens a new edit, which holds the values as they stood before the write that
        // follows.
        frmAEMber* d = edit("C01");
        sql(meanwhile);
        const QString before = dbValue("SELECT scr || '|' || bal || '|' || ps FROM mber");
        d->txtPs->setText("已改");
        d->cmdAddEdit->click();
        EXPECT_EQ(prompts.last(), frmAEMber::kChangedMeanwhile) << meanwhile;
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_EQ(dbValue("SELECT scr || '|' || bal || '|' || ps FROM mber"), before);
        EXPECT_TRUE(link.cells.empty());
    }
    frmAEMber* d = edit("C01");  // read again, it saves
    d->txtPs->setText("已改");
    d->cmdAddEdit->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(column("C01", "ps"), "已改");
    // 150 + 3: the points written by the second statement survive the edit that changes only the
    // remark.
    EXPECT_EQ(column("C01", "scr"), "153");
}

TEST_F(DialogTest, EditPicksTheSchemeTheWayTheCardHoldsIt) {
    rules();
    member("C01", Czk, 0, "", 0, "gone");   // a deleted scheme: the last entry
    member("C02", Czk, 0, "", 0, kQujian);  // the interval scheme
    member("J01", Jck, 0, "", 3, "洗车十次");
    EXPECT_EQ(edit("C01")->comFangshi->currentText(), "|储值卡|充值送一成|");
    EXPECT_EQ(edit("C02")->comFangshi->currentText(), "|充值时按照金额区间返现|");
    EXPECT_EQ(edit("J01")->comFangshi->currentText(), "|计次卡|洗车十次|");
    EXPECT_EQ(dlg->txtCishu->text(), "3");
    key("qujianfx", "no");
    reload();
    // With the interval scheme switched off its entry is missing from the list, and the dialog
    // selects nothing instead of moving the card to another scheme.
    EXPECT_EQ(edit("C02")->comFangshi->currentIndex(), -1);
    // Saved without a scheme, the card keeps the one it has.
    dlg->cmdAddEdit->click();
    EXPECT_EQ(prompts.last(), "请选择优惠方案！");
    EXPECT_EQ(column("C02", "fangshi"), kQujian);

    frmAEMber none;
    none.theMode = false;
    none.Form_Load();
    none.txtID->setText("X99");
    EXPECT_FALSE(none.ReadInfo());
    EXPECT_EQ(prompts.last(), "此卡号不存在！");
}

// The boxes show a placeholder in place of the hash, and the dialog judges by comparison with it:
// both untouched keep the password, both emptied remove it unless one is required, and anything
// else must match and is hashed anew.
TEST_F(DialogTest, StoredPasswordIsNeverShownAndKeptClearedOrReplaced) {
    member("C01", Czk, 0, "", 10, "x");
    const QString hash = password::hash("old");
    ASSERT_TRUE(appdb::conn().exec("UPDATE mber SET pwd = ? WHERE id = 'C01'", hash));
    key("mustbep", "yes");
    reload();

    struct Case {
        const char* what;
        QString pwd, pwd2;
        QString refusal;
        const char* verifies;  // nullptr: no password afterwards
    } cases[] = {
        {"left as it is", frmAEMber::kPwdPlaceholder, frmAEMber::kPwdPlaceholder, "", "old"},
        {"one box changed", "new", frmAEMber::kPwdPlaceholder, "两次密码输入的不一致！", "old"},
        {"emptied while required", "", "", "根据系统的设置，储值卡会员必须设置密码！", "old"},
        {"typed anew", "new", "new", "", "new"},
    };
    // The rows run in order on one stored card: the first three leave old in place, and only the
    // last replaces it, so it has to stay last.
    for (const Case& c : cases) {
        frmAEMber* d = edit("C01");
        EXPECT_EQ(d->txtPwd->text(), frmAEMber::kPwdPlaceholder);
        EXPECT_EQ(d->txtPwd2->text(), frmAEMber::kPwdPlaceholder);
        EXPECT_EQ(d->txtPwd->echoMode(), QLineEdit::Password);
        d->txtPwd->setText(c.pwd);
        d->txtPwd2->setText(c.pwd2);
        prompts.clear();
        d->cmdAddEdit->click();
        // An empty refusal stands for no prompt, as last() gives an empty text after clear().
        EXPECT_EQ(prompts.last(), c.refusal) << c.what;
        EXPECT_TRUE(password::verify(c.verifies, column("C01", "pwd"))) << c.what;
    }
    key("mustbep", "no");
    reload();
    frmAEMber* d = edit("C01");
    d->txtPwd->clear();
    d->txtPwd2->clear();
    d->cmdAddEdit->click();
    EXPECT_EQ(column("C01", "pwd"), "");
    EXPECT_EQ(edit("C01")->txtPwd->text(), "");  // a member without password shows empty boxes
}

TEST_F(DialogTest, ReferrerPickerRefusesTheWalkInCardAndReturnsNothingOnCancel) {
    member("A01", Jfk, 7, "甲");
    frmAEMber* d = add();
    // All rows use the same dialog, so the referrer carries over: the second sets A01, and the
    // three after it choose nobody and must leave A01 in the box.
    struct Case {
        std::function<void(frmSelJsr*)> act;
        QString referrer;
        QString message;
    } cases[] = {
        {[](frmSelJsr* p) {
             typeInto(p->txtIDName, "00");
             p->cmdSearch->click();
             EXPECT_EQ(p->lvMber->rowCount(), 1);
             // The number is refused, and the picker closes all the same, as the check after act()
             // demands.
             QTest::keyClick(p->lvMber, Qt::Key_Return);
         },
         "", "卡号0000是系统自带的无卡用户卡号，此卡号不可做为推荐人卡号！"},
        {[](frmSelJsr* p) {
             p->cmdSearch->click();  // everyone
             EXPECT_EQ(p->lvMber->rowCount(), 2);
             // Row 0 is the walk-in card, so row 1 is A01.
             p->lvMber->selectRow(1);
             emit p->lvMber->rowDoubleClicked(1);
         },
         "A01", ""},
        {[](frmSelJsr* p) { p->cmdSel->click(); }, "A01", ""},  // an empty list chooses nobody
        {[](frmSelJsr* p) { p->close(); }, "A01", ""},
        {[](frmSelJsr* p) {
             p->cmdSearch->click();
             QTest::keyClick(p, Qt::Key_Escape);
         },
         "A01", ""},
    };
    for (const Case& c : cases) {
        prompts.clear();
        onModal([&](QDialog* w) {
            auto* p = qobject_cast<frmSelJsr*>(w);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->windowTitle(), "选择介绍人");
            c.act(p);
            EXPECT_FALSE(p->isVisible());
        });
        d->cmdChaMber->click();
        EXPECT_EQ(d->txtJsr->text(), c.referrer);
        EXPECT_EQ(prompts.last(), c.message);
    }
    d->cmdCl->click();
    EXPECT_EQ(d->txtJsr->text(), "");
}

TEST_F(DialogTest, PhotoFromTheFileChooser) {
    frmAEMber* d = add();
    // Answers wait here for the file chooser, which takes one at each click on cmdLiulan.
    pickerAnswers.push_back("/home/shop/p.jpg");
    d->cmdLiulan->click();
    EXPECT_EQ(d->txtPic->text(), "/home/shop/p.jpg");
    pickerAnswers.push_back("");  // cancelled: the path stays
    d->cmdLiulan->click();
    EXPECT_EQ(d->txtPic->text(), "/home/shop/p.jpg");
    d->cmdCl2->click();
    EXPECT_EQ(d->txtPic->text(), "");
    pickerAnswers.push_back("/home/shop/q.bmp");
    d->cmdLiulan->click();
    d->txtID->setText("F01");
    d->cmdAddEdit->click();
    // The table receives the path as chosen, not the picture itself.
    EXPECT_EQ(column("F01", "photo"), "/home/shop/q.bmp");
}

}  // namespace
