/*
 * Drives the count-card visit dialog through its widgets and checks the prompts it raises, the
 * member row it changes and the con record it adds. The fixture stores one card with ten uses;
 * each test opens the dialog over it, enters or keeps a quantity and clicks OK. Refusals are
 * judged by comparing a one-string snapshot of both tables from before and after the click. One
 * test also changes the row behind the open dialog, so that the label and the database disagree.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/clock.h"
#include "sales/frmJckXf.h"
#include "salefixture.h"

namespace {

class CountUseTest : public SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        // The pinned time is what lastcon and createtime are later compared with, as exact text.
        clk::pin(QDateTime(QDate(2024, 2, 29), QTime(10, 20, 30)));
        addMember("C1", [](MemberRow& m) {
            m.tp = 2;
            m.cishu = 10;
        });
        show("C1", CardKind::Jck);
    }
    // EXPECT is used because a gtest ASSERT cannot sit in a function that returns a value; after a
    // failed SetID the test still goes on with the dialog.
    std::unique_ptr<frmJckXf> use() {
        auto d = std::make_unique<frmJckXf>();
        EXPECT_TRUE(d->SetID("C1"));
        d->show();
        return d;
    }
    // Without ifnull a null column would make the joined text null, and group_concat would drop
    // that member silently. One card C1 with 10 uses, no last visit and an empty con table reads
    // "C1:10:|0".
    static QString state() {
        return dbValue(
            "SELECT (SELECT group_concat(id || ':' || ifnull(cishu, '') || ':' || "
            "ifnull(lastcon, ''), ';') FROM mber) || '|' || (SELECT count(*) FROM con)");
    }
};

TEST_F(CountUseTest, UsesAreWholeAndAtMostWhatRemains) {
    auto d = use();
    EXPECT_EQ(d->windowTitle(), QString("计次卡消费"));
    EXPECT_EQ(d->lblID->text(), QString("会员卡号：C1"));
    EXPECT_EQ(d->lblName->text(), QString("会员姓名：张三"));
    EXPECT_EQ(d->lblLjcs->text(), QString("累计消费次数：0"));
    EXPECT_EQ(d->lblCishu->text(), QString("剩余消费次数：10次"));
    EXPECT_EQ(d->txtCishu->selectedText(), QString("1"));
    const QString before = state();

    struct Case {
        const char* typed;
        const char* message;
    };
    // Empty text and letters are answered like zero. The twenty-digit number exceeds 64 bits, and
    // still has to count as too many uses instead of wrapping or turning into zero.
    const Case cases[] = {
        {"0", "消费次数必须大于等于0！"},
        {"", "消费次数必须大于等于0！"},
        {"abc", "消费次数必须大于等于0！"},
        {"-2", "消费次数必须大于等于0！"},
        {"1.5", "消费次数必须是整数！"},
        {"11", "剩余次数不足！"},
        {"99999999999999999999", "剩余次数不足！"},
    };
    for (const Case& c : cases) {
        d->txtCishu->setText(c.typed);
        d->cmdOK->click();
        EXPECT_EQ(prompts.last(), QString(c.message)) << c.typed;
        EXPECT_EQ(d->txtCishu->selectedText(), QString(c.typed));
    }
    // One comparison after the loop covers all the refusals, since a write by any of them would
    // show here.
    EXPECT_EQ(state(), before);
    EXPECT_EQ(main.refreshed, 0);

    prompts.clear();
    d->txtCishu->setText("10");  // every use left
    d->txtPs->setText("洗车");
    d->cmdOK->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.shown.empty());  // no message on success
    EXPECT_EQ(member("cishu", "C1"), QString("0"));
    EXPECT_EQ(member("lastcon", "C1"), QString("2024-02-29 10:20:30"));
    EXPECT_EQ(dbValue("SELECT userid || '|' || contp || '|' || xiaofei || '|' || conscr || '|' || "
                      "ps || '|' || createtime || '|' || theadmin FROM con"),
              QString("C1|2|10.0|0|洗车|2024-02-29 10:20:30|admin"));
    EXPECT_EQ(main.refreshed, 1);
}

// The remaining uses are read inside the write: uses taken meanwhile are never given back.
TEST_F(CountUseTest, UsesComeOffWhatTheCardHoldsNow) {
    auto d = use();
    // The dialog was opened at 10 uses, so 3 fits what the label says but not the 2 now in the
    // row.
    ASSERT_TRUE(appdb::conn().exec("UPDATE mber SET cishu = 2 WHERE id = 'C1'"));
    d->txtCishu->setText("3");
    QString before = state();
    d->cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("剩余次数不足！"));
    EXPECT_EQ(state(), before);

    // Two uses would pass the check, so the failure comes from inserting the con record. The
    // unchanged snapshot shows that cishu does not stay lowered when the record cannot be written.
    ASSERT_TRUE(appdb::conn().execScript(
        "CREATE TRIGGER boom BEFORE INSERT ON con BEGIN SELECT RAISE(ABORT, 'boom'); END;"));
    d->txtCishu->setText("2");
    prompts.clear();
    d->cmdOK->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, QString("错误提示"));
    EXPECT_TRUE(prompts.last().contains("boom"));
    EXPECT_EQ(state(), before);

    // The snapshot is taken again because the delete itself changes it.
    ASSERT_TRUE(appdb::conn().execScript("DROP TRIGGER boom; DELETE FROM mber WHERE id = 'C1'"));
    before = state();
    d->cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("卡号不存在！"));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(main.refreshed, 0);
    EXPECT_NE(d->result(), QDialog::Accepted);
}

TEST_F(CountUseTest, ACardWithoutUsesHasNoneToGive) {
    // The null is stored before the dialog opens, so the label has nothing after its colon, and
    // the preset quantity of 1 is already too many.
    ASSERT_TRUE(appdb::conn().exec("UPDATE mber SET cishu = NULL WHERE id = 'C1'"));
    auto d = use();
    EXPECT_EQ(d->lblCishu->text(), QString("剩余消费次数："));
    d->cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("剩余次数不足！"));
    EXPECT_EQ(dbValue("SELECT count(*) FROM con"), QString("0"));
}

}  // namespace
