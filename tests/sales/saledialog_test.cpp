#include <QComboBox>
#include <QTest>

#include "core/sysinfo.h"
#include "platform/modal.h"
#include "salefixture.h"
#include "settings/frmAESp.h"

namespace {

class SaleDialogTest : public SaleTest {
protected:
    // The cells run id, name, list price, discount, quantity, unit price, total.
    QStringList row(int r) const { return dlg->lvSp->rowCells(r); }
};

TEST_F(SaleDialogTest, LoadCopiesTheMemberAndItsDiscount) {
    configure([](Settings& s) {
        s.lvMberlv = {{"无卡用户", 0, 0, 100}, {"银卡", 0, 999, 95}};
        s.ListMore = {8, 12.5};
        s.chXiugai = false;
    });
    ASSERT_TRUE(sysinfo::write(appdb::conn(), "conprint", "yes"));
    addMember("P1", [](MemberRow& m) { m.scr = 100; });
    addMember("S1", [](MemberRow& m) {
        m.tp = 1;
        m.scr = 5000;  // stored-value cards earn nothing here, so no discount either
    });
    addGoods("G1", "可乐", 10, 5);
    // The captions say 0 points although the table holds 100, so the label checks below show that
    // these texts are copied from the main window and not read anew.
    show("P1", CardKind::Jfk);
    open();
    EXPECT_EQ(dlg->windowTitle(), QString("新增消费"));
    EXPECT_TRUE(dlg->chPrint->isChecked());
    EXPECT_EQ(dlg->lblID->text(), QString("会员卡号：P1"));
    EXPECT_EQ(dlg->lblName->text(), QString("会员姓名：张三"));
    EXPECT_EQ(dlg->lblLv->text(), QString("会员等级：银卡"));
    EXPECT_EQ(dlg->lblXfje->text(), QString("累计消费金额：0元"));
    EXPECT_EQ(dlg->lblJfye->text(), QString("会员积分：0"));
    EXPECT_EQ(dlg->lblZkCs->text(), QString("当前会员折扣：95%"));
    search("G1");  // the lines are priced with the member's discount
    EXPECT_EQ(row(0).mid(3, 3), QStringList({"95%", "1", "9.5"}));
    EXPECT_TRUE(dlg->txtYuan->isReadOnly());
    QStringList items;
    for (int i = 0; i < dlg->comYuanJf->count(); ++i) items << dlg->comYuanJf->itemText(i);
    EXPECT_EQ(items, QStringList({"5", "8", "12.5"}));
    EXPECT_EQ(dlg->comYuanJf->currentText(), QString("5"));
    // A rate of the operator's own stays as typed: "1" is not completed to "12.5", and a letter
    // is dropped.
    dlg->comYuanJf->clearEditText();
    // Real key events, because completion and the input check of the box act on typing and not on
    // text set by code.
    QTest::keyClicks(dlg->comYuanJf, "1x");
    EXPECT_EQ(dlg->comYuanJf->currentText(), QString("1"));

    // The stored word is matched with its letter case: yes ticks the box, Yes does not.
    ASSERT_TRUE(sysinfo::write(appdb::conn(), "conprint", "Yes"));
    show("S1", CardKind::Czk);
    open();
    EXPECT_FALSE(dlg->chPrint->isChecked());
    EXPECT_EQ(dlg->lblJfye->text(), QString("卡内余额：100元"));
    EXPECT_EQ(dlg->lblZkCs->text(), QString("累计消费次数：0"));
    search("G1");
    EXPECT_EQ(row(0).mid(3, 3), QStringList({"100%", "1", "10"}));
}

TEST_F(SaleDialogTest, GoodsLinesQuantitiesAndTotal) {
    configure([](Settings& s) { s.lvMberlv = {{"银卡", 0, 999, 95}}; });
    addMember("P1");
    addGoods("A01", "可乐", 3.3, 10);
    addGoods("A02", "雪碧", 10, 10, 98);
    addGoods("B01", "薯片", 0.5, 10);
    show("P1", CardKind::Jfk);
    open();

    dlg->txtYuan->setText("99");
    search("B01");  // one match: added at once with quantity 1
    EXPECT_FALSE(dlg->picSel->isVisible());
    // 0.5 at the single-precision 95% is about 0.47499999, so it rounds to 0.47 and not to 0.48.
    EXPECT_EQ(row(0), QStringList({"B01", "薯片", "0.5", "95%", "1", "0.47", "0.47"}));
    EXPECT_EQ(dlg->txtYuan->text(), QString("0.47"));  // the typed amount is replaced
    EXPECT_EQ(dlg->lblZj->text(), QString("商品总计金额：0.47元"));
    EXPECT_TRUE(dlg->Pic1->isVisible());

    search("A0");  // several: the pick panel with a quantity box
    EXPECT_TRUE(dlg->picSel->isVisible());
    EXPECT_EQ(dlg->lvSel->rowCells(1), QStringList({"A02", "雪碧", "10元", "10", "件", "98%"}));
    dlg->lvSel->selectRow(1);
    dlg->txtSelNum->setText("2");
    dlg->cmdSelOK->click();
    EXPECT_FALSE(dlg->picSel->isVisible());
    EXPECT_EQ(dlg->txtSelNum->text(), QString("1"));
    // The goods' lowest discount holds against the member's 95 %.
    EXPECT_EQ(row(1), QStringList({"A02", "雪碧", "10", "98%", "2", "9.8", "19.6"}));
    // No row is selected by the test here, so the first match, A01, is taken.
    search("A0");
    dlg->txtSelNum->setText("");
    dlg->cmdSelOK->click();  // an empty quantity adds the line with quantity 0
    EXPECT_EQ(row(2), QStringList({"A01", "可乐", "3.3", "95%", "0", "3.13", "0"}));

    // A pasted quantity beyond any number never becomes a line, by either path.
    search("A0");
    // 400 nines exceed the range of a double, which ends near 1.8e308.
    dlg->txtSelNum->setText(QString(400, u'9'));
    dlg->cmdSelOK->click();
    EXPECT_EQ(prompts.last(), QString("数量超出允许的范围，请重新填写！"));
    EXPECT_EQ(dlg->lvSp->rowCount(), 3);
    dlg->lvSp->selectRow(2);
    dlg->txtEditNum->setText(QString(400, u'9'));
    dlg->cmdEditNum->click();
    EXPECT_EQ(prompts.last(), QString("数量超出允许的范围，请重新填写！"));
    EXPECT_EQ(row(2).at(4), QString("0"));

    search("无此商品");
    EXPECT_EQ(prompts.last(), QString("商品不存在！"));
    EXPECT_FALSE(dlg->picSel->isVisible());

    dlg->txtEditNum->setText("");
    dlg->cmdEditNum->click();
    EXPECT_EQ(prompts.last(), QString("请输入要修改的数量！"));
    for (const char* zero : {"0", "-3"}) {  // a pasted minus is no sign: the box reads 0
        // Cleared so that last() cannot be the message of the round before.
        prompts.clear();
        dlg->txtEditNum->setText(zero);
        dlg->cmdEditNum->click();
        EXPECT_EQ(prompts.last(), QString("数量不能为0！"));
    }
    dlg->lvSp->selectRow(2);
    dlg->txtEditNum->setText("2.50");
    dlg->cmdEditNum->click();
    // 3.13 × 2.5 lies just under 7.825 as a double and gives 7.82; the typed 2.50 keeps its text
    // in the cell.
    EXPECT_EQ(row(2), QStringList({"A01", "可乐", "3.3", "95%", "2.50", "3.13", "7.82"}));
    EXPECT_EQ(dlg->txtEditNum->text(), QString("1"));
    // The three line totals: 0.47 + 19.6 + 7.82.
    EXPECT_EQ(dlg->txtYuan->text(), QString("27.89"));

    dlg->lvSp->selectRow(0);
    prompts.answers = {false};
    dlg->cmdDelSp->click();
    EXPECT_EQ(prompts.shown.back().title, QString("删除确认"));
    EXPECT_EQ(prompts.last(), QString("确实要删除数量为1的[B01|薯片]吗？"));
    EXPECT_EQ(dlg->lvSp->rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // The remaining lines move up after a deletion, so row 0 is a different line in each
        // round.
        dlg->lvSp->selectRow(0);
        prompts.answers = {true};
        dlg->cmdDelSp->click();
    }
    EXPECT_EQ(dlg->lvSp->rowCount(), 0);
    EXPECT_EQ(dlg->lblZj->text(), QString("商品总计金额："));
    EXPECT_FALSE(dlg->Pic1->isVisible());
    EXPECT_EQ(dlg->txtYuan->text(), QString("0"));
}

TEST_F(SaleDialogTest, NewGoodsNeedsRightSixAndIsSearchedAgain) {
    // Gives the goods dialog a category, so that index 0 can be chosen in its box.
    ASSERT_TRUE(appdb::conn().execScript("INSERT INTO splb (id, name) VALUES ('01', '饮料')"));
    addMember("P1");
    show("P1", CardKind::Jfk);
    // The sixth digit is 0, which withholds the right that the new-goods button asks for.
    session().AdminPer = "1111101111";
    open();
    dlg->cmdNewSp->click();
    EXPECT_EQ(prompts.last(), QString("您没有权限执行此操作。"));

    // Changed while the dialog is open: the right is looked up at the click.
    session().AdminPer = "1111111111";
    // This text stays in the search box and finds the new goods once they are saved.
    dlg->txtIDName->setText("N1");
    onModal([](QDialog* d) {
        auto* sp = static_cast<frmAESp*>(d);
        EXPECT_EQ(sp->windowTitle(), QString("添加商品"));
        sp->comLb->setCurrentIndex(0);
        sp->txtID->setText("N1");
        sp->txtName->setText("新品");
        sp->txtJhdj->setText("1");
        sp->txtXsdj->setText("2");
        sp->cmdAddEdit->click();
    });
    dlg->cmdNewSp->click();
    ASSERT_EQ(dlg->lvSp->rowCount(), 1);
    EXPECT_EQ(dlg->lvSp->text(0, 0), QString("N1"));
}

}  // namespace
