/*
 * Crosses a table of dialog actions with a table of lock kinds, so a new action or lock is tested
 * by adding a row. An action's function builds its dialog and fills it in before any lock is
 * taken. The test then clicks OK once under each lock and once with the file free, comparing a
 * snapshot of the shop's tables each time. One dialog serves all these clicks, so a failed attempt
 * must leave its input ready to be confirmed again.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "members/frmJckCz.h"
#include "members/frmRecNow.h"
#include "platform/clock.h"
#include "sales/frmAECon.h"
#include "sales/frmDhwp.h"
#include "sales/frmJckXf.h"
#include "salefixture.h"

namespace {

// Another program holds the shop's file while the operator confirms a sale, a recharge, an
// exchange or a count-card visit. Whatever it holds, the action shows the database's error once,
// in one box, and writes nothing; once the file is free the same click goes through.
class OutsideLockTest : public SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        clk::pin(QDateTime(QDate(2024, 2, 29), QTime(10, 20, 30)));
        configure([](Settings& s) {
            // The package carries the same text as J1's fangshi below.
            s.lvJck = {{"洗车", 100, 10}};
            s.lvSp = {{"G1", "水杯", 150, 5}};
        });
        // The 1000 points cover the one G1 at 150, so the exchange cannot be refused for lack of
        // points.
        addMember("P1", [](MemberRow& m) { m.scr = 1000; });
        addMember("C1", [](MemberRow& m) {
            m.tp = storedKind(CardKind::Czk);
            m.bal = 50;
        });
        addMember("J1", [](MemberRow& m) {
            m.tp = storedKind(CardKind::Jck);
            m.cishu = 4;
            m.fangshi = "洗车";
        });
    }
    // Everything an action may write.
    static QString shop() {
        return dbValue(
            "SELECT (SELECT group_concat(id || ':' || scr || ':' || ifnull(bal, '') || ':' || "
            "ifnull(cishu, ''), ';') FROM mber) || '|' || (SELECT count(*) FROM con) || '|' || "
            "(SELECT count(*) FROM rectb) || '|' || (SELECT count(*) FROM jckcztb) || '|' || "
            "(SELECT count(*) FROM extb) || '|' || (SELECT group_concat(kc) FROM exgd) || '|' || "
            "(SELECT group_concat(keyvalue) FROM sysinfo)");
    }
};

struct Action {
    const char* label;
    // Opens the dialog over the member it acts on, filled in up to its OK.
    std::function<std::unique_ptr<QDialog>(FakeMain&)> open;
};

const Action kActions[] = {
    {"sale",
     [](FakeMain& main) -> std::unique_ptr<QDialog> {
         main.now = "P1";
         main.tp = CardKind::Jfk;
         auto d = std::make_unique<frmAECon>();
         d->SetMode(true);
         d->txtYuan->setText("10");
         return d;
     }},
    {"stored-value recharge",
     [](FakeMain&) -> std::unique_ptr<QDialog> {
         auto d = std::make_unique<frmRecNow>();
         EXPECT_TRUE(d->SetID("C1"));
         d->txtJe->setText("100");
         return d;
     }},
    {"count-card recharge",
     [](FakeMain&) -> std::unique_ptr<QDialog> {
         auto d = std::make_unique<frmJckCz>();
         EXPECT_TRUE(d->SetID("J1"));
         d->txtJe->setText("100");
         return d;
     }},
    {"gift exchange",
     [](FakeMain& main) -> std::unique_ptr<QDialog> {
         main.now = "P1";
         auto d = std::make_unique<frmDhwp>();
         d->show();
         d->txtIDName->setText("G1");
         // The first Return runs the search and the second adds the line; with no line, OK would
         // stop at its own message and never reach the database.
         QTest::keyClick(d->txtIDName, Qt::Key_Return);
         d->txtNum->setText("1");
         QTest::keyClick(d->txtNum, Qt::Key_Return);
         return d;
     }},
    {"count-card visit",
     [](FakeMain& main) -> std::unique_ptr<QDialog> {
         main.now = "J1";
         main.tp = CardKind::Jck;
         auto d = std::make_unique<frmJckXf>();
         EXPECT_TRUE(d->SetID("J1"));
         d->txtCishu->setText("1");
         return d;
     }},
};

TEST_F(OutsideLockTest, EachActionShowsTheDatabaseErrorOnceAndWritesNothing) {
    const struct {
        const char* label;
        // The kinds of lock matter because they can stop an action at different steps: a reader,
        // for one, lets the writes pass and holds up the commit.
        OutsideLock::Hold hold;
    } holds[] = {
        {"writing", OutsideLock::Writing},
        {"a pending write", OutsideLock::PendingWrite},
        {"reading", OutsideLock::Reading},
    };
    for (const Action& a : kActions) {
        SCOPED_TRACE(a.label);
        std::unique_ptr<QDialog> dlg = a.open(main);
        // The table hands back plain QDialog pointers, so the button is found by its object name,
        // which each dialog here must set to cmdOK.
        auto* ok = dlg->findChild<QPushButton*>("cmdOK");
        ASSERT_NE(ok, nullptr);
        // Filling in the dialog must raise no prompt, or the count of exactly one below would
        // include it.
        ASSERT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
        const QString before = shop();
        for (const auto& h : holds) {
            SCOPED_TRACE(h.label);
            {
                // The lock ends with this block, so the snapshot below is read from a free file.
                OutsideLock lock(h.hold);
                ok->click();
            }
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
            EXPECT_EQ(prompts.shown[0].title, QString("错误提示"));
            // In one form whichever step met the lock, named as the start names a busy shop.
            EXPECT_EQ(prompts.last(), QString("数据库文件正在被其他程序使用"));
            EXPECT_NE(dlg->result(), QDialog::Accepted);
            EXPECT_EQ(shop(), before);
            prompts.clear();
        }
        ok->click();
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        // The changed snapshot also proves that shop() can see what this action writes; without
        // that, the equal snapshots under the locks would show nothing.
        EXPECT_NE(shop(), before);
        // A message shown on success must not carry over into the next action's check for silence.
        prompts.clear();
    }
}

}  // namespace
