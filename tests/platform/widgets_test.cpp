#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/keyfilter.h"
#include "platform/reportlist.h"
#include "platform/singleinstance.h"

TEST(KeyFilters, DropEverythingButTheirCharacters) {
    QLineEdit digits, decimal;
    DigitKeyFilter(&digits);
    DecimalKeyFilter(&decimal);
    QTest::keyClicks(&digits, "1a2.3-4 ");
    QTest::keyClicks(&decimal, "1a2.3-4 ");
    EXPECT_EQ(digits.text(), QString("1234"));
    EXPECT_EQ(decimal.text(), QString("12.34"));
    QTest::keyClick(&digits, Qt::Key_Backspace);
    EXPECT_EQ(digits.text(), QString("123"));
    // Text committed by an input method is filtered as well.
    QInputMethodEvent e;
    e.setCommitString(QStringLiteral("五"));
    QApplication::sendEvent(&digits, &e);
    EXPECT_EQ(digits.text(), QString("123"));

    // An editable combo box passes its keys to its line edit itself; the filter sits on the box.
    QComboBox rate;
    rate.setEditable(true);
    rate.setCompleter(nullptr);
    rate.addItems({"10", "20"});
    rate.clearEditText();
    DecimalKeyFilter(&rate);
    QTest::keyClicks(&rate, "1a.-5");
    EXPECT_EQ(rate.currentText(), QString("1.5"));
}

TEST(ReportListTest, FillsFindsAndEditsRows) {
    ReportList list;
    list.setColumns({"卡号", "姓名", "积分"});
    std::vector<QStringList> rows;
    rows.reserve(100000);
    for (int i = 0; i < 100000; ++i) rows.push_back({QString::number(i), QString("会员%1").arg(i)});
    list.setRows(std::move(rows));
    EXPECT_EQ(list.rowCount(), 100000);
    EXPECT_EQ(list.selectedRow(), 0);
    EXPECT_EQ(list.text(99999, 1), QString("会员99999"));
    EXPECT_EQ(list.text(5, 2), QString());  // short rows are padded
    EXPECT_EQ(list.findRow("77777"), 77777);
    EXPECT_EQ(list.findRow("nobody"), -1);
    list.setText(77777, 2, "10");
    EXPECT_EQ(list.text(77777, 2), QString("10"));
    list.removeRow(0);
    EXPECT_EQ(list.findRow("77777"), 77776);
    list.clear();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.selectedRow(), -1);
}

TEST(ReportListTest, EnterChoosesTheSelectedRowOnlyWhereSomeoneListens) {
    ReportList list;
    list.setColumns({"a"});
    list.setRows({{"x"}, {"y"}});
    list.selectRow(1);
    QSignalSpy spy(&list, &ReportList::rowActivated);
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
}

TEST(ReportListTest, CheckBoxesStayWithTheirRowsAndAnswerSpace) {
    ReportList list;
    list.setColumns({"a", "b"});
    list.setCheckable(true);
    list.setRows({{"x"}, {"y"}, {"z"}});
    EXPECT_FALSE(list.isChecked(0) || list.isChecked(1) || list.isChecked(2));
    list.setChecked(2, true);
    list.removeRow(0);
    EXPECT_TRUE(!list.isChecked(0) && list.isChecked(1));
    list.insertRow(0, {"w"});
    EXPECT_TRUE(!list.isChecked(0) && list.isChecked(2));
    EXPECT_EQ(list.reportModel()->data(list.reportModel()->index(2, 0), Qt::CheckStateRole),
              QVariant(Qt::Checked));
    list.show();
    list.selectRow(1);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(list.isChecked(1));
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_FALSE(list.isChecked(1));
    list.setRows({{"v"}});
    EXPECT_FALSE(list.isChecked(0));
}

TEST(SingleInstanceTest, SecondCopyIsRefusedUntilTheFirstEnds) {
    QTemporaryDir dir;
    const QString lock = dir.filePath("q.lock");
    auto first = std::make_unique<SingleInstance>(lock);
    ASSERT_TRUE(first->acquire());
    SingleInstance second(lock);
    EXPECT_FALSE(second.acquire());
    first.reset();
    SingleInstance third(lock);
    EXPECT_TRUE(third.acquire());
}
