#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QImage>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "platform/keyfilter.h"
#include "platform/reportlist.h"
#include "platform/singleinstance.h"
#include "support/testenv.h"

#include <sys/stat.h>
#include <unistd.h>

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
    list.addRow({"w"});
    EXPECT_TRUE(!list.isChecked(0) && list.isChecked(1) && !list.isChecked(2));
    EXPECT_EQ(list.model()->data(list.model()->index(1, 0), Qt::CheckStateRole),
              QVariant(Qt::Checked));
    list.show();
    list.selectRow(2);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(list.isChecked(2));
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_FALSE(list.isChecked(2));
    list.setRows({{"v"}});
    EXPECT_FALSE(list.isChecked(0));
}

// The list paints its cells itself, cheaper than the style's way; every pixel must stay the
// same, with or without a style sheet, a check box, a selected row or a text cut short.
TEST(ReportListTest, PaintsExactlyAsTheStyleDoes) {
    struct Case {
        const char* look;
        const char* sheet;
        bool checkable;
    };
    const Case cases[] = {
        {"plain", "", false},
        {"plain, check boxes", "", true},
        {"selected item rule", "QTreeView::item:selected { background: #c4dbf2; color: #8a1a1a; }",
         false},
        {"item padding and colours",
         "QTreeView { color: #204080; alternate-background-color: #eeeeff; }"
         " QTreeView::item { padding: 2px; }",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        ReportList list;
        list.setStyleSheet(QString::fromUtf8(c.sheet));
        list.setColumns({"卡号", "姓名", "地址", "余额", "备注"}, {60, 70, 90, 70});
        list.setCheckable(c.checkable);
        list.setRows({{"0001", "王小明", "北京市朝阳区建国路八十八号院", "12.5元", "Ava Wolf"},
                      {"0002", "", "Short", "0元", ""},
                      {"0003", "李四 Li Si", "", "", "一个很长很长很长的备注，超过了列宽"}});
        list.setChecked(2, true);
        list.selectRow(1);
        list.resize(400, 120);
        list.show();
        QApplication::processEvents();
        const QImage ours = list.grab().toImage();
        list.setItemDelegate(new QStyledItemDelegate(&list));
        const QImage theirs = list.grab().toImage();
        EXPECT_EQ(ours, theirs);
    }
}

TEST(SingleInstanceTest, SecondCopyIsRefusedUntilTheFirstEnds) {
    QTemporaryDir dir;
    const QString lock = dir.filePath("q.lock");
    auto first = std::make_unique<SingleInstance>(lock);
    ASSERT_TRUE(first->acquire() == SingleInstance::Acquired::Held);
    SingleInstance second(lock);
    EXPECT_TRUE(second.acquire() == SingleInstance::Acquired::Taken);
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(lock));  // the copy that ends takes its lock file along
    SingleInstance third(lock);
    EXPECT_TRUE(third.acquire() == SingleInstance::Acquired::Held);
}

// A copy that ends takes along only the lock file it made: when someone removed it meanwhile and
// another copy made a new one, that one stays, and holds the shop.
TEST(SingleInstanceTest, ACopyThatEndsLeavesTheLockFileOfAnother) {
    QTemporaryDir dir;
    const QString lock = dir.filePath("q.lock");
    auto first = std::make_unique<SingleInstance>(lock);
    ASSERT_TRUE(first->acquire() == SingleInstance::Acquired::Held);
    ASSERT_TRUE(QFile::remove(lock));
    SingleInstance second(lock);
    ASSERT_TRUE(second.acquire() == SingleInstance::Acquired::Held);
    const QByteArray note = bytesOf(lock);
    first.reset();
    EXPECT_EQ(bytesOf(lock), note);
    SingleInstance third(lock);
    EXPECT_TRUE(third.acquire() == SingleInstance::Acquired::Taken);
}

// Only a running process keeps the lock, whatever its file holds: a file left by a copy that died
// is taken over and written anew; anything but a regular file in its place is refused at once,
// named, and is no running copy.
TEST(SingleInstanceTest, OnlyARunningProcessKeepsTheLockWhateverTheFileHolds) {
    QTemporaryDir dir;
    const QString lock = dir.filePath("q.lock");
    const QString target = dir.filePath("elsewhere");
    const QByteArray mine = QByteArray::number(::getpid()) + '\n';
    std::unique_ptr<LockHolder> other;
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* refused;  // nullptr: held
    } cases[] = {
        {"no file", [] {}, nullptr},
        {"empty, as a power cut leaves it", [&] { put(lock, ""); }, nullptr},
        {"garbled", [&] { put(lock, "xyz"); }, nullptr},
        {"a process that is gone", [&] { put(lock, "999999999\nhost\nquorix\n"); }, nullptr},
        {"large", [&] { put(lock, QByteArray(64 * 1024, 'x')); }, nullptr},
        {"held by a process that was killed",
         [&] {
             LockHolder(lock).kill();
             put(lock, "1\n");
         },
         nullptr},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0); },
         "命名管道"},
        {"folder", [&] { ASSERT_TRUE(QDir().mkdir(lock)); }, "文件夹"},
        {"link to a device", [&] { ASSERT_TRUE(QFile::link("/dev/zero", lock)); }, "设备文件"},
        {"link to nothing", [&] { ASSERT_TRUE(QFile::link(target, lock)); }, "符号链接"},
        {"link to a file",
         [&] {
             put(target, "x");
             ASSERT_TRUE(QFile::link(target, lock));
         },
         "符号链接"},
        {"a second name of a file elsewhere",
         [&] {
             put(target, "notes");
             ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
             ASSERT_EQ(
                 ::link(QFile::encodeName(target).constData(), QFile::encodeName(lock).constData()),
                 0);
         },
         "硬链接"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const QByteArray targetBefore = bytesOf(target);
        const auto targetMode = QFileInfo(target).permissions();
        QElapsedTimer clock;
        clock.start();
        {
            SingleInstance l(lock);
            const auto got = l.acquire();
            EXPECT_LT(clock.elapsed(), 1000);
            if (c.refused) {
                ASSERT_TRUE(got.failed());
                EXPECT_TRUE(got.error().contains(c.refused)) << got.error().toStdString();
                EXPECT_TRUE(got.error().contains(lock)) << got.error().toStdString();
                EXPECT_EQ(bytesOf(target), targetBefore);
                EXPECT_EQ(QFileInfo(target).permissions(), targetMode);
                EXPECT_EQ(QFileInfo::exists(target),
                          !targetBefore.isEmpty());  // nothing made there
            } else {
                ASSERT_FALSE(got.failed()) << got.error().toStdString();
                EXPECT_TRUE(got == SingleInstance::Acquired::Held);
                EXPECT_TRUE(bytesOf(lock).startsWith(mine)) << bytesOf(lock).left(40).data();
                EXPECT_EQ(QFileInfo(lock).permissions() & 0x0077, QFile::Permissions());
            }
        }
        QFile::remove(lock);
        QDir().rmdir(lock);
        QFile::remove(target);
    }
}

// The lock is the kernel's: another process holding it keeps the shop, and the moment it dies,
// however it dies, the next copy takes the lock, its file left behind as it was.
TEST(SingleInstanceTest, TheLockEndsWithTheProcessThatHeldIt) {
    QTemporaryDir dir;
    const QString lock = dir.filePath("q.lock");
    LockHolder other(lock);
    put(lock, "");  // what the other process wrote is no matter
    {
        SingleInstance l(lock);
        EXPECT_TRUE(l.acquire() == SingleInstance::Acquired::Taken);
    }
    EXPECT_TRUE(QFileInfo::exists(lock));  // a copy that was refused leaves the file alone
    other.kill();
    SingleInstance l(lock);
    EXPECT_TRUE(l.acquire() == SingleInstance::Acquired::Held);
}

// The lock of a file holds against every other open of it, and nothing but a regular file is
// opened for it: a FIFO in its place must not hold the start.
TEST(FileLockTest, OneHolderPerFileAndNoWaitOnAnythingElse) {
    QTemporaryDir dir;
    const QString file = dir.filePath("shop.zdb");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    auto first = std::make_unique<FileLock>();
    ASSERT_EQ(first->lock(file), FileLock::Result::Held);
    EXPECT_TRUE(first->holds(file));
    FileLock second;
    EXPECT_EQ(second.lock(file), FileLock::Result::Taken);
    first.reset();
    EXPECT_EQ(second.lock(file), FileLock::Result::Held);

    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    for (const char* other : {"fifo", "folder", "missing"}) {
        FileLock l;
        EXPECT_EQ(l.lock(dir.filePath(other)), FileLock::Result::Failed) << other;
        EXPECT_FALSE(l.held()) << other;
    }
}
