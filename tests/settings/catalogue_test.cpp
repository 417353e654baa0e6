/*
 * Works the catalogue window and its category dialog by clicks and typed text, then compares what
 * the lists show with what the tables hold. A modal dialog blocks the click that opens it, so a
 * test queues a script with onModal beforehand, and that script has to close the dialog for the
 * click to return. Messages collect in `prompts.shown`, and yes/no questions take their replies
 * from `prompts.answers`. The expected rows depend on the two categories and four goods the
 * fixture seeds.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include "core/session.h"
#include "goodsfixture.h"
#include "settings/frmAESplb.h"
#include "settings/frmSpjf.h"
#include "settings/opensettings.h"

namespace {

class CatalogueTest : public GoodsTest {
protected:
    // The rows carry the awkward values: B02's name contains the bar that also joins code and
    // name, S2's name contains a LIKE wildcard, and S4 refers to category Z99, which has no row.
    // The last two numbers of a goods row appear in columns 5 and 6, where 85 is shown as "85%"
    // and 0 as "无限制".
    void SetUp() override {
        GoodsTest::SetUp();
        addLb("A01", "饮料");
        addLb("B02", "零食|散装");
        addSp("S1", "可乐", "A01", 10, 0);
        addSp("S2", "薯片_大", "B02", 3, 85);
        addSp("S3", "雪碧", "A01", 2.5, 85.5);
        addSp("S4", "旧货", "Z99");
        ASSERT_TRUE(appdb::conn().exec("UPDATE sptb SET danwei = NULL WHERE id = 'S4'"));
    }
};

TEST_F(CatalogueTest, OpensWithCategoriesFilterAndEveryGoods) {
    openCatalogue();
    EXPECT_EQ(sp->windowTitle(), QString("销售商品管理"));
    EXPECT_EQ(column(sp->lvLb), QStringList({"A01", "B02"}));
    EXPECT_EQ(items(sp->comLb), QStringList({"全部商品", "A01|饮料", "B02|零食|散装"}));
    EXPECT_EQ(sp->comLb->currentIndex(), 0);
    // SpSql holds the query behind the goods list; later tests use it to tell which query a reload
    // repeated.
    EXPECT_EQ(sp->SpSql, goodsstore::GoodsQuery::all());
    EXPECT_TRUE(sp->cmdSearch->isDefault());
    ASSERT_EQ(sp->lvSp->rowCount(), 4);
    EXPECT_EQ(sp->lvSp->rowCells(0),
              QStringList({"S1", "可乐", "件", "12.5", "8", "10", "无限制", "饮料"}));
    EXPECT_EQ(sp->lvSp->rowCells(1).mid(5), QStringList({"3", "85%", "零食|散装"}));
    EXPECT_EQ(sp->lvSp->rowCells(2).mid(5, 2), QStringList({"2.5", "85.5%"}));
    // No unit and a category that is gone show empty cells.
    EXPECT_EQ(sp->lvSp->text(3, 2), QString());
    EXPECT_EQ(sp->lvSp->text(3, 7), QString());
    EXPECT_EQ(sp->lvSp->selectedRow(), 0);
    EXPECT_FALSE(sp->picLoad->isVisible());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(CatalogueTest, FilterAndSearch) {
    openCatalogue();
    choose(sp->comLb, 1);
    EXPECT_EQ(column(sp->lvSp), QStringList({"S1", "S3"}));
    // A search ignores the filter and leaves it as it is.
    typeInto(sp->txtIDName, "S");
    sp->cmdSearch->click();
    EXPECT_EQ(column(sp->lvSp), QStringList({"S1", "S2", "S3", "S4"}));
    EXPECT_EQ(sp->comLb->currentIndex(), 1);
    // "S_" is the telling case: as a wildcard it would match all four two-character codes, but no
    // code or name contains it literally, so nothing may be found. "_" finds S2 through its name.
    struct Case {
        const char* text;
        QStringList want;
    } cases[] = {
        {"", {"S1", "S2", "S3", "S4"}},
        {"s2", {"S2"}},  // codes match in any letter case
        {"碧", {"S3"}},
        {"_", {"S2"}},  // typed wildcards match themselves
        {"%", {}},
        {"S_", {}},
    };
    for (const Case& c : cases) {
        sp->txtIDName->setText(c.text);
        QTest::keyClick(sp->txtIDName, Qt::Key_Return);  // Enter runs the search
        EXPECT_EQ(column(sp->lvSp), c.want) << c.text;
        EXPECT_EQ(sp->SpSql, goodsstore::GoodsQuery::search(c.text));
    }
    choose(sp->comLb, 0);
    EXPECT_EQ(sp->lvSp->rowCount(), 4);
}

// With no row to act on, deleting a category and editing, deleting or purchasing goods do nothing
// at all, while editing a category answers with a warning.
TEST_F(CatalogueTest, EmptyListsMakeTheButtonsIdle) {
    ASSERT_TRUE(appdb::conn().execScript("DELETE FROM sptb; DELETE FROM splb;"));
    openCatalogue();
    sp->cmdDelLb->click();
    sp->cmdEditSp->click();
    sp->cmdDelSp->click();
    sp->cmdJth->click();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(modalsSeen.empty());
    sp->cmdEditLb->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QString("您还没有添加任何商品类别！"));
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
}

// Row 1 is B02, which S2 belongs to. The refusal is the single prompt, so the use check comes
// before the confirmation and nobody is asked about a deletion that cannot happen.
TEST_F(CatalogueTest, ACategoryInUseCannotBeDeleted) {
    openCatalogue();
    sp->lvLb->selectRow(1);
    sp->cmdDelLb->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              QString("[B02|零食|散装]类别下已经有商品，此类别不能被删除！"));
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
    EXPECT_EQ(count("splb"), 2);
    EXPECT_EQ(sp->lvLb->rowCount(), 2);
}

// C03 has no goods and so passes the use check. The search first narrows the list to S1, so the
// four rows at the end show that a deletion drops the search as well as the filter.
TEST_F(CatalogueTest, DeletingACategoryAsksAndResetsTheFilter) {
    addLb("C03", "空类");
    openCatalogue();
    sp->txtIDName->setText("可乐");
    sp->cmdSearch->click();
    sp->lvLb->selectRow(2);

    // Declining must keep both the row and the selection: the second click asks about C03 again
    // without a new selectRow.
    prompts.answers = {false};
    sp->cmdDelLb->click();
    EXPECT_EQ(count("splb"), 3);
    prompts.answers = {true};
    sp->cmdDelLb->click();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, QString("您确实要删除商品类别[C03|空类]吗？"));
    EXPECT_EQ(prompts.shown[1].title, QString("删除确认"));
    EXPECT_EQ(prompts.askDefaults, std::vector<bool>({false, false}));
    EXPECT_EQ(value("SELECT count(*) FROM splb WHERE id = 'C03'"), QString("0"));
    EXPECT_EQ(column(sp->lvLb), QStringList({"A01", "B02"}));
    EXPECT_EQ(items(sp->comLb), QStringList({"全部商品", "A01|饮料", "B02|零食|散装"}));
    EXPECT_EQ(sp->comLb->currentIndex(), 0);
    EXPECT_EQ(sp->lvSp->rowCount(), 4);
}

TEST_F(CatalogueTest, DeletingGoodsAsksAndKeepsItsRecords) {
    // A record that names S2 by its code, to show that deleting the goods does not take it along.
    ASSERT_TRUE(appdb::conn().exec(
        "INSERT INTO jttb (spid, jt, jtnum, num, theadmin) VALUES ('S2', 1, 1, 4, 'admin')"));
    openCatalogue();
    sp->lvSp->selectRow(1);
    prompts.answers = {false, true};
    sp->cmdDelSp->click();
    EXPECT_EQ(count("sptb"), 4);
    sp->cmdDelSp->click();
    EXPECT_EQ(prompts.shown.back().text, QString("您确实要删除商品[S2|薯片_大]吗？"));
    EXPECT_EQ(prompts.shown.back().title, QString("删除确认"));
    EXPECT_EQ(prompts.askDefaults, std::vector<bool>({false, false}));
    EXPECT_EQ(value("SELECT count(*) FROM sptb WHERE id = 'S2'"), QString("0"));
    EXPECT_EQ(column(sp->lvSp), QStringList({"S1", "S3", "S4"}));
    EXPECT_EQ(count("jttb"), 1);
}

// ---- the category dialog ----

TEST_F(CatalogueTest, CategoryDialogRefusals) {
    openCatalogue();
    // `idSelected` marks the two refusals that concern the code itself: there the dialog moves the
    // focus to the code box and selects its text for retyping. An incomplete form does not move
    // the focus there.
    struct Case {
        const char* id;
        const char* name;
        const char* message;
        bool idSelected;
    } cases[] = {
        {"", "名", "请填写完整！", false},
        {"X", "", "请填写完整！", false},
        {"A01", "重复", "类别编号不能重复！", true},
        {"A|1", "名", "类别编号中不能含有特殊字符\"|\"！", true},
    };
    for (const Case& c : cases) {
        prompts.clear();
        onModal([&](QDialog* d) {
            auto* dlg = static_cast<frmAESplb*>(d);
            EXPECT_EQ(dlg->windowTitle(), QString("添加商品类别"));
            EXPECT_EQ(dlg->cmdAddEdit->text(), QString("添加(&A)"));
            dlg->txtID->setText(c.id);
            dlg->txtName->setText(c.name);
            // Focus starts on the name box, so finding it on the code box afterwards is the
            // dialog's doing.
            dlg->txtName->setFocus();
            dlg->cmdAddEdit->click();
            EXPECT_TRUE(dlg->isVisible()) << c.id;
            EXPECT_EQ(dlg->focusWidget() == dlg->txtID, c.idSelected) << c.id;
            EXPECT_EQ(dlg->txtID->hasSelectedText(), c.idSelected && *c.id) << c.id;
            // A refusal leaves the dialog open, so the script must close it or the click below
            // would not return.
            d->reject();
        });
        sp->cmdAddLb->click();
        ASSERT_EQ(prompts.shown.size(), 1u) << c.id;
        EXPECT_EQ(prompts.shown[0].text, QString(c.message));
        EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
    }
    EXPECT_EQ(count("splb"), 2);
    EXPECT_EQ(sp->lvLb->rowCount(), 2);
}

TEST_F(CatalogueTest, AddedCategoriesGoLastAndTheGoodsListStays) {
    openCatalogue();
    choose(sp->comLb, 1);
    // Codes compare exactly: a code differing only in case is new; blanks and a bar in the name
    // are accepted, and names may repeat.
    const char* added[][2] = {{"a01", "饮料"}, {"  ", "空白|名"}};
    for (const auto& a : added) {
        onModal([&](QDialog* d) {
            auto* dlg = static_cast<frmAESplb*>(d);
            dlg->txtID->setText(a[0]);
            dlg->txtName->setText(a[1]);
            dlg->cmdAddEdit->click();
        });
        sp->cmdAddLb->click();
    }
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(column(sp->lvLb), QStringList({"A01", "B02", "a01", "  "}));
    EXPECT_EQ(value("SELECT group_concat(id || '=' || name, ',') FROM splb"),
              QString("A01=饮料,B02=零食|散装,a01=饮料,  =空白|名"));
    EXPECT_EQ(items(sp->comLb).last(), QString("  |空白|名"));
    // Refilling the combo puts it back on entry 0 without running that entry's query: the goods
    // list keeps A01's two rows, where all goods would give four.
    EXPECT_EQ(sp->comLb->currentIndex(), 0);
    EXPECT_EQ(column(sp->lvSp), QStringList({"S1", "S3"}));
    EXPECT_EQ(sp->SpSql, goodsstore::GoodsQuery::category("A01"));
    // The next choice of the filter reloads again.
    choose(sp->comLb, 0);
    EXPECT_EQ(sp->lvSp->rowCount(), 4);
}

TEST_F(CatalogueTest, RenamingACategoryReloadsTheLastQuery) {
    openCatalogue();
    // The search is the last query run, so the rename must repeat it and not the one the filter
    // stands for.
    sp->txtIDName->setText("S");
    sp->cmdSearch->click();
    sp->lvLb->selectRow(0);
    onModal([&](QDialog* d) {
        auto* dlg = static_cast<frmAESplb*>(d);
        EXPECT_EQ(dlg->windowTitle(), QString("修改商品类别"));
        EXPECT_EQ(dlg->cmdAddEdit->text(), QString("修改(&E)"));
        EXPECT_EQ(dlg->txtID->text(), QString("A01"));
        EXPECT_FALSE(dlg->txtID->isEnabled());
        EXPECT_EQ(dlg->txtName->selectedText(), QString("饮料"));
        dlg->txtName->setText("冷饮");
        QTest::keyClick(dlg->txtName, Qt::Key_Return);  // the default button
    });
    sp->lvLb->selectRow(0);
    emit sp->lvLb->listDoubleClicked();
    // Had the dialog not opened, its script would still be queued and its checks skipped
    // unnoticed.
    EXPECT_EQ(pendingModals(), 0);
    EXPECT_EQ(value("SELECT name FROM splb WHERE id = 'A01'"), QString("冷饮"));
    EXPECT_EQ(sp->lvLb->text(0, 1), QString("冷饮"));
    EXPECT_EQ(items(sp->comLb)[1], QString("A01|冷饮"));
    EXPECT_EQ(sp->comLb->currentIndex(), 0);
    EXPECT_EQ(sp->SpSql, goodsstore::GoodsQuery::search("S"));
    // Goods find the category's name through its code, so S1 and S3 show the new name while their
    // own rows stay as they were.
    EXPECT_EQ(column(sp->lvSp, 7), QStringList({"冷饮", "零食|散装", "冷饮", ""}));
    EXPECT_EQ(value("SELECT count(*) FROM sptb WHERE lb = 'A01'"), QString("2"));
}

TEST_F(CatalogueTest, AFailedCategoryWriteLeavesTheListsAlone) {
    // SQLite keeps TEMP triggers on the connection that made them, out of the file itself.
    // RAISE(ABORT) undoes the failing statement and passes its text on as the error, which the
    // prompts below must contain.
    ASSERT_TRUE(
        appdb::conn().execScript("CREATE TEMP TRIGGER no_add BEFORE INSERT ON splb BEGIN SELECT "
                                 "RAISE(ABORT, 'disk full'); END;"
                                 "CREATE TEMP TRIGGER no_rename BEFORE UPDATE ON splb BEGIN SELECT "
                                 "RAISE(ABORT, 'disk full'); END;"));
    openCatalogue();
    onModal([&](QDialog* d) {
        auto* dlg = static_cast<frmAESplb*>(d);
        dlg->txtID->setText("C03");
        dlg->txtName->setText("新");
        dlg->cmdAddEdit->click();
        EXPECT_TRUE(dlg->isVisible());
        d->reject();
    });
    sp->cmdAddLb->click();
    onModal([&](QDialog* d) {
        auto* dlg = static_cast<frmAESplb*>(d);
        dlg->txtName->setText("冷饮");
        dlg->cmdAddEdit->click();
        EXPECT_TRUE(dlg->isVisible());
        d->reject();
    });
    sp->cmdEditLb->click();
    ASSERT_EQ(prompts.shown.size(), 2u);
    for (const Shown& s : prompts.shown) {
        EXPECT_EQ(s.icon, prompt::Icon::Critical);
        EXPECT_EQ(s.title, QString("错误提示"));
        EXPECT_TRUE(s.text.contains("disk full")) << s.text.toStdString();
    }
    EXPECT_EQ(column(sp->lvLb), QStringList({"A01", "B02"}));
    EXPECT_EQ(sp->lvLb->text(0, 1), QString("饮料"));
    EXPECT_EQ(sp->comLb->count(), 3);
}

// Another program holds the file, so every read fails: each step shows the database's error once,
// never takes the failure for an answer (a category "not in use", an empty catalogue), and opens
// and writes nothing.
TEST_F(CatalogueTest, AFailedReadShowsItsErrorOnceAndWritesNothing) {
    // C03 has no goods, so the first step would go on to ask and delete if a failed use check were
    // taken for "not in use".
    addLb("C03", "空类");
    openCatalogue();
    sp->lvSp->selectRow(0);
    const QString before = shopDump();
    // `act` runs under the lock. The last three steps open a window from scratch; the others work
    // the catalogue that was filled before the lock was taken.
    struct Step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"deleting a category", [&] { sp->lvLb->selectRow(2), sp->cmdDelLb->click(); }},
        {"adding goods", [&] { sp->cmdAddSp->click(); }},
        {"editing goods", [&] { sp->cmdEditSp->click(); }},
        {"a purchase", [&] { sp->cmdJth->click(); }},
        {"choosing a category", [&] { choose(sp->comLb, 1); }},
        {"searching", [&] { sp->cmdSearch->click(); }},
        {"opening the catalogue", [] { openGoods(nullptr); }},
        {"special points", [] { openSpecialPoints(nullptr); }},
        {"the settings window", [] { openSettings(nullptr, 0); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        prompts.clear();
        {
            // The inner scope releases the lock before the checks, so that shopDump can read the
            // data again.
            OutsideLock lock;
            s.act();
        }
        expectOneDbError(prompts, s.name);
        EXPECT_TRUE(modalsSeen.empty());
        EXPECT_EQ(shopDump(), before);
    }
    EXPECT_EQ(column(sp->lvLb), QStringList({"A01", "B02", "C03"}));
    EXPECT_EQ(sp->lvSp->rowCount(), 0);  // the listing that failed shows nothing
}

TEST_F(CatalogueTest, TheMenuEntryShowsTheCatalogue) {
    onModal([](QDialog* d) {
        auto* w = static_cast<frmSp*>(d);
        EXPECT_EQ(w->lvSp->rowCount(), 4);
        w->cmdOK->click();
    });
    // Returns once the window has closed, which is why the script ends by pressing cmdOK.
    openGoods(nullptr);
    EXPECT_EQ(modalsSeen, std::vector<QString>({"frmSp"}));
}

}  // namespace
