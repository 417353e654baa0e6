/*
 * Builds a folder picker on a start path, acts on its tree, path box and buttons, and checks that
 * they agree with what chosen() returns. The fixture lays out a small temporary folder tree and
 * sets a Chinese default locale for the whole process. The file model lists folders in its own
 * time, so tests that need a row get it through rowOf, which keeps the event loop turning until
 * the row is there.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "platform/folderpicker.h"

namespace {

class FolderPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Paths are compared as exact strings below, so links in the temporary path are resolved
        // first.
        root = QDir(dir.path()).canonicalPath();
        ASSERT_TRUE(QDir(root).mkpath("shop/dbbak/2024"));
        ASSERT_TRUE(QDir(root).mkpath(".hidden/dbbak"));
        // The machine's locale may be anything; the program's default is Chinese.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    }
    // The default locale belongs to the process and would otherwise carry over into later tests.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // The row of `name` under the picker's current folder, once the folder's listing has come.
    static QModelIndex rowOf(FolderPicker& p, const QString& name) {
        const QAbstractItemModel* m = p.tvDirs->model();
        QModelIndex found;
        (void)QTest::qWaitFor([&] {
            // Looked up anew on each poll, since a plain model index may not outlive a change in
            // the model.
            const QModelIndex parent = p.tvDirs->currentIndex();
            for (int r = 0; r < m->rowCount(parent); ++r)
                if (m->index(r, 0, parent).data().toString() == name)
                    found = m->index(r, 0, parent);
            return found.isValid();
        });
        // Still invalid when the wait timed out; the wait's own result is dropped, so the index is
        // what tells.
        return found;
    }

    QTemporaryDir dir;
    QString root;
};

TEST_F(FolderPickerTest, OpensOnTheNearestFolderThatExists) {
    // A trailing slash is dropped, two missing levels climb to the last folder that exists, and an
    // empty start opens the home folder.
    struct Case {
        QString start, opens;
    } cases[] = {
        {root + "/shop/dbbak/", root + "/shop/dbbak"},
        {root + "/shop/dbbak/missing/deeper", root + "/shop/dbbak"},
        {root + "/.hidden/dbbak", root + "/.hidden/dbbak"},  // a hidden folder still opens
        {"", QDir::homePath()},
    };
    for (const Case& c : cases) {
        FolderPicker p(nullptr, "请选择数据库备份文件夹：", c.start);
        EXPECT_EQ(p.chosen(), c.opens) << c.start.toStdString();
        // The tree has to stand on the same folder as chosen(), compared by full path because
        // names can repeat.
        EXPECT_EQ(p.tvDirs->currentIndex().data(QFileSystemModel::FilePathRole).toString(), c.opens)
            << c.start.toStdString();
        EXPECT_TRUE(p.cmdOK->isEnabled());
    }
}

TEST_F(FolderPickerTest, ColumnsTypesAndDatesReadChinese) {
    FolderPicker p(nullptr, "请选择数据库备份文件夹：", root + "/shop/dbbak");
    EXPECT_EQ(p.lblPrompt->text(), QString("请选择数据库备份文件夹："));
    const QAbstractItemModel* m = p.tvDirs->model();
    QStringList headers;
    for (int c = 0; c < m->columnCount(); ++c)
        headers << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"名称", "大小", "类型", "修改日期"}));
    const QModelIndex year = rowOf(p, "2024");
    ASSERT_TRUE(year.isValid());
    EXPECT_EQ(year.siblingAtColumn(2).data().toString(), QString("文件夹"));
    // Month and day carry no leading zero, hour and minute do: 5 March 2024, 09:07 reads 2024/3/5
    // 09:07.
    const QDateTime mtime = QFileInfo(root + "/shop/dbbak/2024").lastModified();
    EXPECT_EQ(year.siblingAtColumn(3).data().toString(),
              mtime.toString(QStringLiteral("yyyy/M/d HH:mm")));
}

TEST_F(FolderPickerTest, ChoosesOnlyFoldersThatExistAndMakesNewOnes) {
    FolderPicker p(nullptr, "", root + "/shop");
    p.tvDirs->setCurrentIndex(rowOf(p, "dbbak"));
    EXPECT_EQ(p.chosen(), root + "/shop/dbbak");

    p.txtPath->setText(root + "/shop/none");
    EXPECT_FALSE(p.cmdOK->isEnabled());
    p.txtPath->setText(root + "/shop/dbbak/");
    EXPECT_TRUE(p.cmdOK->isEnabled());
    EXPECT_EQ(p.chosen(), root + "/shop/dbbak");

    // A new folder goes into the chosen one, under a name not yet taken, and is chosen itself.
    p.cmdNewDir->click();
    EXPECT_EQ(p.chosen(), root + "/shop/dbbak/新建文件夹");
    // Making a folder moved the choice into it. Without going back, the second one would land
    // inside the first, where the name is still free, and get no "(2)".
    p.txtPath->setText(root + "/shop/dbbak");
    p.cmdNewDir->click();
    EXPECT_EQ(p.chosen(), root + "/shop/dbbak/新建文件夹 (2)");
    EXPECT_TRUE(QFileInfo(p.chosen()).isDir());

    p.cmdOK->click();
    EXPECT_EQ(p.result(), QDialog::Accepted);
}

}  // namespace
