/*
 * Checks receipts in three steps: whether the print choice of a card kind is remembered in
 * sysinfo, how the text lines are put together and padded, and whether they reach the printed
 * page. The last test prints to a PDF and reads it with pdftotext, which has to be installed.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "core/appdb.h"
#include "core/sysinfo.h"
#include "members/receipt.h"
#include "platform/printer.h"
#include "support/testenv.h"

namespace {

class ReceiptTest : public ShopTest {};

TEST_F(ReceiptTest, PrintChoiceIsYesExactlyAndRememberedOnlyInItsRow) {
    db::Database& d = appdb::conn();
    EXPECT_EQ(receipt::printChoice(d, "conprint"), false);
    ASSERT_TRUE(receipt::rememberPrintChoice(d, "conprint", true));
    EXPECT_EQ(receipt::printChoice(d, "conprint"), true);
    EXPECT_EQ(receipt::printChoice(d, "czkprint"), false);  // each kind keeps its own choice
    // The comparison is exact: YES in capitals counts as no.
    ASSERT_TRUE(sysinfo::write(d, "conprint", "YES"));
    EXPECT_EQ(receipt::printChoice(d, "conprint"), false);
    // Without its row, remembering succeeds but writes nothing, and the key is not created.
    ASSERT_TRUE(d.execScript("DELETE FROM sysinfo WHERE infokey = 'jckprint'"));
    ASSERT_TRUE(receipt::rememberPrintChoice(d, "jckprint", true));
    EXPECT_FALSE(sysinfo::read(d, "jckprint").has_value());
}

TEST(ReceiptLines, HeadBodyAndTail) {
    EXPECT_EQ(receipt::lines("好运店", "会员卡号：001", "会员姓名：张三", {"a", "b"}),
              QStringList({"好运店", "会员卡号：001", "会员姓名：张三", "a", "b", "", "", ""}));
    // No shop name leaves no blank line.
    EXPECT_EQ(receipt::lines("", "会员卡号：001", "会员姓名：", {}),
              QStringList({"会员卡号：001", "会员姓名：", "", "", ""}));
    // A field is padded or cut to a number of characters, a Chinese one counting as one: 可乐 gets
    // four blanks to reach 6, and the eight characters of the long name lose two.
    EXPECT_EQ(receipt::field("可乐", 6), QString("可乐    "));
    EXPECT_EQ(receipt::field("3 ", 9), QString("3        "));
    EXPECT_EQ(receipt::field("超长的商品名称啊", 6), QString("超长的商品名"));
}

TEST(ReceiptPrint, PdfReadsBackLineByLine) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("r.pdf");
    printer::setPdfOutput(pdf);
    const QStringList lines = receipt::lines("好运店", "会员卡号：001", "会员姓名：张三",
                                             {"名称    单价     数量   总计"});
    receipt::print(lines);
    // The PDF setting outlives the test, so it is cleared right after printing.
    printer::setPdfOutput(QString());
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(10000));
    // The padding itself is checked on the lines; the page must carry them all, in order.
    const QStringList got =
        QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QStringList want;
    // pdftotext sets its own spacing, so runs of blanks are collapsed on both sides before
    // comparing.
    for (const QString& l : lines)
        if (!l.isEmpty()) want << l.simplified();
    QStringList gotSimple;
    for (const QString& l : got)
        if (!l.simplified().isEmpty()) gotSimple << l.simplified();
    EXPECT_EQ(gotSimple, want);
}

}  // namespace
