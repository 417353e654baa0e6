/*
 * Tests shared helpers of the shop program: rounding, permission strings, level names, the refusal
 * message, database backup, folder picking and link opening. The first three tests feed plain
 * tables of inputs to functions that need no shop. The others run on the ShopTest fixture, working
 * against a shop under home(), with prompts, picker answers and opened links held in lists the
 * tests fill or read.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "core/appdb.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/shared.h"
#include "support/testenv.h"

TEST(Round2Test, HalvesUpwardInPlainDoubles) {
    // 2.675 is also stored just under its half, yet 2.675 * 100 comes out as exactly 267.5 in
    // doubles and so goes up, while 1.005 * 100 stays below 100.5.
    struct Case {
        double in, want;
    } cases[] = {
        {1.234, 1.23}, {1.236, 1.24},   {-1.234, -1.23}, {-1.236, -1.24},
        {0.125, 0.13}, {-0.125, -0.12},  // halves go up, also below zero
        {1.005, 1.0},                    // its double lies just below the half
        {2.675, 2.68}, {0, 0},          {100, 100},      {1.13, 1.13},  // whole cents divided by
                                                                        // 100, not multiplied by
                                                                        // 0.01 (1.1300000000000001)
    };
    // Exact equality, with no tolerance: a result one bit away from the literal fails.
    for (const Case& c : cases) EXPECT_EQ(Round2(c.in), c.want) << c.in;
}

TEST(HasPerTest, OnlyAZeroRefuses) {
    // A right is a position in the string: Settings is 0, Members 1, Recharge 2 and Database 9.
    // Only the character '0' at that position refuses, so "x0" grants Settings, and "11" grants
    // Recharge because the string ends before position 2.
    struct Case {
        const char* per;
        Right right;
        bool want;
    } cases[] = {
        {"1111111111", Right::Recharge, true},  {"1101111111", Right::Recharge, false},
        {"11", Right::Recharge, true},          {"", Right::Settings, true},
        {"x0", Right::Settings, true},          {"x0", Right::Members, false},
        {"1111111110", Right::Database, false}, {"0111111111", Right::Settings, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasPer(c.per, c.right), c.want) << c.per << " " << static_cast<int>(c.right);
}

TEST(GetLvNameTest, FirstMatchingRowInListOrder) {
    // Both bounds of a row are inclusive, and rows may overlap: 120 fits 100-499 and 50-150, and
    // the earlier row wins. Points that fit no row, such as 500 or -1, give an empty name.
    const std::vector<MemberLevel> levels = {{"无卡用户", 0, 0, 100},
                                             {"普通", 0, 99, 100},
                                             {"银卡", 100, 499, 95},
                                             {"重叠", 50, 150, 90}};
    EXPECT_EQ(GetLvName(levels, 0), QString("无卡用户"));
    EXPECT_EQ(GetLvName(levels, 99), QString("普通"));
    EXPECT_EQ(GetLvName(levels, 100), QString("银卡"));
    EXPECT_EQ(GetLvName(levels, 120), QString("银卡"));
    EXPECT_EQ(GetLvName(levels, 500), QString());
    EXPECT_EQ(GetLvName(levels, -1), QString());
}

class SharedDbTest : public ShopTest {};

TEST_F(SharedDbTest, GetLvNameReadsTheShopLevels) {
    EXPECT_EQ(GetLvName(0), QString("无卡用户"));
    EXPECT_EQ(GetLvName(1), QString());
}

TEST_F(SharedDbTest, NoPerShowsTheRefusal) {
    NoPer(nullptr);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
    EXPECT_EQ(prompts.shown[0].title, QString("提示"));
    EXPECT_EQ(prompts.shown[0].text, QString("您没有权限执行此操作。"));
}

TEST_F(SharedDbTest, BackupDbAddsTheSeparatorCreatesOneLevelAndReplaces) {
    // BackupDb takes the folder by reference and rewrites it, so it must be a variable whose new
    // text can be checked.
    QString folder = home() + "/bak";
    ASSERT_TRUE(succeeded(BackupDb(folder)));
    EXPECT_EQ(folder, home() + "/bak/");
    const QString copy = home() + "/bak/quorix.zdb";
    ASSERT_TRUE(QFile::exists(copy));

    // Changing the live shop between the two backups lets the second copy be told from the first.
    ASSERT_TRUE(
        appdb::conn().exec("UPDATE sysinfo SET keyvalue = 'second' WHERE infokey = 'shopname'"));
    ASSERT_TRUE(succeeded(BackupDb(folder)));  // the caller's text already ends with "/"
    EXPECT_EQ(folder, home() + "/bak/");
    db::Database c;
    EXPECT_FALSE(c.open(copy, QByteArray()));
    ASSERT_TRUE(c.open(copy, appdb::key()));
    db::Query q = c.select("SELECT keyvalue FROM sysinfo WHERE infokey = 'shopname'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("keyvalue"), QString("second"));

    // Two levels are missing here, so the backup fails and creates neither, though the separator
    // is still added to the caller's text.
    QString deep = home() + "/missing/bak";
    EXPECT_TRUE(BackupDb(deep).failed());
    EXPECT_EQ(deep, home() + "/missing/bak/");
    EXPECT_FALSE(QDir(home() + "/missing").exists());

    // The program folder itself: the live file is never replaced, and the shop still writes.
    QString own = home() + "/./";
    // "/./" differs as text from home() but names the same folder, so comparing the strings alone
    // would not notice it.
    EXPECT_TRUE(BackupDb(own).failed());
    EXPECT_TRUE(
        appdb::conn().exec("UPDATE sysinfo SET keyvalue = 'third' WHERE infokey = 'shopname'"));
}

// Whatever the umask, the folders the program makes for its data are its owner's alone: anyone
// else who may write in them could replace or plant files there.
TEST_F(SharedDbTest, FoldersTheProgramMakesAreItsOwnersAloneWhateverTheUmask) {
    // With a umask of 0 nothing is masked off, so the modes seen below are exactly those the
    // program asked for.
    const mode_t was = ::umask(0);
    qputenv("QUORIX_HOME", (home() + "/new/program").toUtf8());
    const QString program = paths::programFolder();
    qputenv("QUORIX_HOME", home().toUtf8());
    QString backups = home() + "/bak";
    (void)BackupDb(backups);
    ::umask(was);
    // The assertions wait until the umask is restored, since a failing ASSERT returns at once and
    // would leave 0 to later tests.
    EXPECT_EQ(program, home() + "/new/program");
    for (const QString& made : {home() + "/new", program, home() + "/bak"}) {
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0) << made.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0700u) << made.toStdString();
    }
    EXPECT_TRUE(QFile::exists(home() + "/bak/quorix.zdb"));
}

TEST_F(SharedDbTest, BrowseFolderAndOpenUrlGoThroughTheirLayers) {
    // Picker answers are queued before the call that uses them. A trailing slash is dropped, and
    // an empty answer gives an empty path.
    pickerAnswers.push_back(home() + "/x/");
    EXPECT_EQ(BrowseFolder(nullptr, ""), home() + "/x");
    pickerAnswers.push_back("");
    EXPECT_EQ(BrowseFolder(nullptr, "请选择"), QString());
    OpenUrl("mailto:a@b.example");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QString("mailto:a@b.example"));
}
