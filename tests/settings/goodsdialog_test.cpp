/*
 * Exercises the dialog that adds and edits goods, opened from the catalogue window and, in the
 * last test, on its own. A handler queued with onModal runs on the open dialog: it fills the
 * boxes, presses the button and checks whether the dialog stays open. The checks after the opening
 * click then compare the stored row, the catalogue list and the recorded prompts. Row numbers and
 * counts rest on the two goods the fixture seeds. Stored values are parsed numbers, while a saved
 * list row can keep the text as typed, so the two are checked separately.
 */
#include <QComboBox>
#include <QLineEdit>

#include "core/paths.h"
#include "goodsfixture.h"
#include "platform/numbers.h"
#include "platform/modal.h"
#include "settings/frmAESp.h"
#include "settings/goodsrules.h"
#include "settings/goodsstore.h"

namespace {

// Seeds two categories with one goods each. The insertion order matters: the dialog's combo has
// A01 at position 0 and B02 at 1, and the list has S1 in row 0 and S2 in row 1. Both goods start
// with stock 10, sale price 12.5 and purchase price 8.
class GoodsDialogTest : public GoodsTest {
protected:
    void SetUp() override {
        GoodsTest::SetUp();
        addLb("A01", "饮料");
        addLb("B02", "零食");
        addSp("S1", "可乐", "A01");
        addSp("S2", "薯片", "B02");
    }
    // Box contents in the order fill() writes them. The defaults make a form that can be saved, so
    // a test names just the leading fields it cares about: {0, "N1"} is goods N1 in the first
    // category.
    struct Form {
        int lb = 0;  // combo position, -1 for none
        QString id = "N1", name = "新品", danwei = "件", kc = "", zdzk = "0", jhdj = "5",
                xsdj = "9";
    };
    // setText goes past the filter that limits typed keys, so a form can hold text that could
    // arrive by pasting but not by typing.
    static void fill(frmAESp* d, const Form& f) {
        d->comLb->setCurrentIndex(f.lb);
        d->txtID->setText(f.id);
        d->txtName->setText(f.name);
        d->txtDanwei->setText(f.danwei);
        d->txtKc->setText(f.kc);
        d->txtZdzk->setText(f.zdzk);
        d->txtJhdj->setText(f.jhdj);
        d->txtXsdj->setText(f.xsdj);
    }
    // Adds goods from the catalogue.
    void addFromCatalogue(const Form& f) {
        // Must be queued before the click below, which opens the dialog. The form is captured by
        // value, so the handler has its own copy when it runs later.
        onModal([f](QDialog* d) {
            fill(static_cast<frmAESp*>(d), f);
            static_cast<frmAESp*>(d)->cmdAddEdit->click();
        });
        sp->cmdAddSp->click();
    }
};

// The first case leaves everything blank yet expects the category message, which fixes the order
// of the checks: category first, then blank boxes. Spaces alone count as blank for the code and
// the name. A blank stock is accepted; the fourth case is refused for its empty zdzk.
TEST_F(GoodsDialogTest, Refusals) {
    openCatalogue();
    struct Case {
        Form form;
        const char* message;
    } cases[] = {
        {{-1, "", "", "", "", "", "", ""}, "请选择商品类别！"},
        {{0, "   ", "名"}, "请您填写完整！"},
        {{0, "N1", "  "}, "请您填写完整！"},
        {{0, "N1", "名", "件", "", ""}, "请您填写完整！"},
        {{0, "N1", "名", "件", "", "0", ""}, "请您填写完整！"},
        {{0, "N1", "名", "件", "", "0", "5", ""}, "请您填写完整！"},
        {{0, "s1", "名"}, "商品编号重复！请重新输入商品编号！"},  // codes ignore letter case
        {{0, "N1", "名", "件", "", "0", "5", QString(400, u'9')},
         "数值超出允许的范围，请重新填写！"},
    };
    // The 400 nines of the last case exceed the largest double, about 1.8e308, so that text has no
    // finite value to store.
    for (const Case& c : cases) {
        prompts.clear();
        onModal([&](QDialog* d) {
            auto* dlg = static_cast<frmAESp*>(d);
            fill(dlg, c.form);
            // Puts the focus away from the code box, so finding it there after the click proves
            // that the dialog moved it. That is expected for the duplicate code alone, whose text
            // is also selected for retyping.
            dlg->txtName->setFocus();
            dlg->cmdAddEdit->click();
            EXPECT_TRUE(dlg->isVisible()) << c.message;
            const bool duplicate = c.form.id == "s1";
            EXPECT_EQ(dlg->focusWidget() == dlg->txtID, duplicate);
            EXPECT_EQ(dlg->txtID->selectedText(), duplicate ? QString("s1") : QString());
            // A refused dialog stays open, so the handler has to close it before the next case can
            // start.
            d->reject();
        });
        sp->cmdAddSp->click();
        ASSERT_EQ(prompts.shown.size(), 1u) << c.message;
        EXPECT_EQ(prompts.shown[0].text, QString(c.message));
        EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
    }
    EXPECT_EQ(count("sptb"), 2);
    EXPECT_EQ(sp->lvSp->rowCount(), 2);
}

TEST_F(GoodsDialogTest, AddingStoresTheRowWithoutSpecialPoints) {
    openCatalogue();
    onModal([](QDialog* d) {
        auto* dlg = static_cast<frmAESp*>(d);
        EXPECT_EQ(dlg->windowTitle(), QString("添加商品"));
        EXPECT_EQ(dlg->cmdAddEdit->text(), QString("添加(&A)"));
        EXPECT_EQ(dlg->comLb->currentIndex(), -1);
        EXPECT_EQ(items(dlg->comLb), QStringList({"A01|饮料", "B02|零食"}));
        EXPECT_EQ(dlg->txtDanwei->text(), QString("件"));
        EXPECT_EQ(dlg->txtZdzk->text(), QString("0"));
        EXPECT_FALSE(dlg->cmdAddEdit->isDefault());
        // Position 1 is B02. Unit and stock are left empty, which is allowed, and "1.2.3" tests a
        // number with a second point.
        fill(dlg, {1, " N1 ", "新品", "", "", "1.2.3", "5", "9"});
        dlg->cmdAddEdit->click();
        EXPECT_EQ(d->result(), QDialog::Accepted);
    });
    sp->cmdAddSp->click();
    // The code is looked up with its spaces, because it is stored as typed; trimming serves just
    // the blank check.
    const auto g = goodsstore::goods(appdb::conn(), " N1 ");
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->name, QString("新品"));
    EXPECT_EQ(g->danwei, QString(""));
    // An empty stock is stored as 0 while its list cell stays empty. Likewise zdzk is stored as
    // 1.2, the part before the second point, while the cell reads "1.2.3%".
    EXPECT_EQ(g->kc, 0);
    EXPECT_EQ(g->zdzk, 1.2);
    EXPECT_EQ(g->lb, QString("B02"));
    // -1 means that no special points are set; 0 would be a real value.
    EXPECT_EQ(g->tsjf, -1);
    EXPECT_EQ(sp->lvSp->rowCells(2),
              QStringList({" N1 ", "新品", "", "9", "5", "", "1.2.3%", "零食"}));
}

// The new row joins the list only when the list shows all goods or the new goods' category.
TEST_F(GoodsDialogTest, ANewItemsStockIsNeverBelowZero) {
    openCatalogue();
    for (const char* kc : {"-5", "-0.5"}) {
        Form f;
        // Gives each round its own code, N-5 and then N-0.5, so the second is not refused as a
        // duplicate.
        f.id = QString("N") + kc;
        f.kc = kc;  // pasted: the box's filter admits no minus key
        addFromCatalogue(f);
        const auto g = goodsstore::goods(appdb::conn(), f.id);
        ASSERT_TRUE(g.has_value()) << kc;
        EXPECT_EQ(g->kc, 0) << kc;
        // The list shows all goods here, so the newest one is in the last row.
        const int row = sp->lvSp->rowCount() - 1;
        EXPECT_EQ(sp->lvSp->text(row, 5), QString("0")) << kc;
    }
}

TEST_F(GoodsDialogTest, TheListShowsNewGoodsItBelongsTo) {
    openCatalogue();
    addFromCatalogue({0, "N1"});
    EXPECT_EQ(column(sp->lvSp), QStringList({"S1", "S2", "N1"}));

    // The filter has an entry for all goods ahead of the categories, so 零食 is position 2 here but
    // position 1 in the dialog. N2 goes to 饮料 and stays out of the list; N3 belongs to 零食 and
    // joins it.
    choose(sp->comLb, 2);  // 零食
    addFromCatalogue({0, "N2"});
    addFromCatalogue({1, "N3"});
    EXPECT_EQ(column(sp->lvSp), QStringList({"S2", "N3"}));

    // A search result gets the row only while the filter shows the new goods' category.
    sp->txtIDName->setText("N");
    // The search looks beyond the filtered category: N1 and N2 are 饮料 and are found although the
    // filter shows 零食. The filter still decides about new rows, so N4 joins and N5 does not.
    sp->cmdSearch->click();
    addFromCatalogue({1, "N4"});
    addFromCatalogue({0, "N5"});
    EXPECT_EQ(column(sp->lvSp), QStringList({"N1", "N2", "N3", "N4"}));

    // After a new category the filter shows 全部商品 while the list still shows 零食.
    choose(sp->comLb, 2);
    // With LbClickLoad off, rebuilding the filter does not reload the list, so the two disagree.
    // Neither N6 nor N7 is then added to the list, though both are stored: 2 seeded goods and N1
    // to N7 make 9.
    sp->LbClickLoad = false;
    sp->ReLeibie();
    addFromCatalogue({1, "N6"});
    addFromCatalogue({0, "N7"});
    EXPECT_EQ(column(sp->lvSp), QStringList({"S2", "N3", "N4"}));
    EXPECT_EQ(count("sptb"), 9);
}

TEST_F(GoodsDialogTest, EditingRewritesTheRowAsTyped) {
    // Fractions show that the boxes are filled without rounding, the NULL unit must appear as an
    // empty box, and tsjf, which this dialog does not show, must survive the save.
    ASSERT_TRUE(appdb::conn().execScript(
        "UPDATE sptb SET kc = 2.5, zdzk = 85.5, tsjf = 7, danwei = NULL WHERE id = 'S2'"));
    openCatalogue();
    sp->lvSp->selectRow(1);
    onModal([](QDialog* d) {
        auto* dlg = static_cast<frmAESp*>(d);
        EXPECT_EQ(dlg->windowTitle(), QString("修改商品"));
        EXPECT_EQ(dlg->cmdAddEdit->text(), QString("修改(&E)"));
        EXPECT_EQ(dlg->txtID->text(), QString("S2"));
        EXPECT_FALSE(dlg->txtID->isEnabled());
        EXPECT_EQ(dlg->comLb->currentIndex(), 1);
        EXPECT_EQ(dlg->txtName->text(), QString("薯片"));
        EXPECT_EQ(dlg->txtDanwei->text(), QString());
        EXPECT_EQ(dlg->txtKc->text(), QString("2.5"));
        EXPECT_EQ(dlg->txtZdzk->text(), QString("85.5"));
        EXPECT_EQ(dlg->txtJhdj->text(), QString("8"));
        EXPECT_EQ(dlg->txtXsdj->text(), QString("12.5"));
        dlg->comLb->setCurrentIndex(0);
        dlg->txtName->setText("大薯片");
        // The leading zero separates the two results: the database gets 12, the list cell keeps
        // "012".
        dlg->txtXsdj->setText("012");
        dlg->txtKc->setText("");
        dlg->txtZdzk->setText("90");
        dlg->cmdAddEdit->click();
    });
    sp->lvSp->selectRow(1);
    emit sp->lvSp->listDoubleClicked();
    const auto g = goodsstore::goods(appdb::conn(), "S2");
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->xsdj, 12);
    EXPECT_EQ(g->kc, 0);  // the typed stock, with no journal row
    EXPECT_EQ(g->zdzk, 90);
    EXPECT_EQ(g->lb, QString("A01"));
    // Editing keeps the special points, whereas adding sets them to -1.
    EXPECT_EQ(g->tsjf, 7);
    EXPECT_EQ(count("jttb"), 0);
    EXPECT_EQ(sp->lvSp->rowCells(1),
              QStringList({"S2", "大薯片", "", "012", "8", "", "90%", "饮料"}));
    // The row above must be untouched, so the update went to the edited row.
    EXPECT_EQ(sp->lvSp->rowCells(0)[1], QString("可乐"));

    // Stock sold beyond what was there stays negative through an edit of the price.
    ASSERT_TRUE(appdb::conn().execScript("UPDATE sptb SET kc = -1 WHERE id = 'S1'"));
    onModal([](QDialog* d) {
        auto* dlg = static_cast<frmAESp*>(d);
        // The list was loaded while the stock was 10, so -1 here shows that the dialog reads the
        // goods afresh when it opens.
        EXPECT_EQ(dlg->txtKc->text(), QString("-1"));
        dlg->txtXsdj->setText("4");
        dlg->cmdAddEdit->click();
    });
    sp->lvSp->selectRow(0);
    emit sp->lvSp->listDoubleClicked();
    // Unlike the stock of new goods, an existing negative stock is not raised to 0.
    EXPECT_EQ(goodsstore::goods(appdb::conn(), "S1")->kc, -1);
}

// A sale made through another connection while the dialog is open: an edit that leaves the stock
// as shown keeps the sale; one that types a stock is refused until reopened, writing nothing.
TEST_F(GoodsDialogTest, AnEditNeverOverwritesStockChangedMeanwhile) {
    openCatalogue();
    const struct {
        const char* what;
        QString kc;  // typed into the stock box; "" leaves it as shown
        double kcAfter;
        QString price;  // stored sale price afterwards
        bool refused;
    } cases[] = {
        {"stock left as shown", "", 7, "4", false},
        {"stock typed", "20", 7, "12.5", true},
        {"the shown stock typed again", "10.0", 7, "12.5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores stock and price before each round, since the first round leaves them at 7 and
        // 4.
        ASSERT_TRUE(
            appdb::conn().execScript("UPDATE sptb SET kc = 10, xsdj = 12.5 WHERE id = 'S1'"));
        prompts.clear();
        onModal([&](QDialog* d) {
            auto* dlg = static_cast<frmAESp*>(d);
            // Opened inside the handler, when the dialog has already read a stock of 10. The sale
            // brings it to 7, which is the expected stock in all three cases.
            db::Database other;
            ASSERT_TRUE(other.open(paths::dbFile(), appdb::key()));
            ASSERT_TRUE(other.execScript("UPDATE sptb SET kc = kc - 3 WHERE id = 'S1'"));
            dlg->txtXsdj->setText("4");
            if (!c.kc.isEmpty()) dlg->txtKc->setText(c.kc);
            dlg->cmdAddEdit->click();
            EXPECT_EQ(dlg->isVisible(), c.refused);
            d->reject();
        });
        sp->lvSp->selectRow(0);
        sp->cmdEditSp->click();
        const auto g = goodsstore::goods(appdb::conn(), "S1");
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->kc, c.kcAfter);
        // The price shows whether anything was written: 4 after a save, still 12.5 after a
        // refusal, so no part of a refused edit gets through.
        EXPECT_EQ(num::fmt(g->xsdj), c.price);
        EXPECT_EQ(prompts.last(), c.refused ? goods::kStockChangedMeanwhile : QString());
        if (!c.refused) {
            // The cell takes the stored stock and not the 10 that still stood in the box.
            EXPECT_EQ(sp->lvSp->text(0, 5), QString("7"));  // the stock now
        }
    }
}

TEST_F(GoodsDialogTest, GoodsOfAVanishedCategoryNeedANewOne) {
    ASSERT_TRUE(appdb::conn().execScript("UPDATE sptb SET lb = 'Z9' WHERE id = 'S1'"));
    openCatalogue();
    onModal([](QDialog* d) {
        auto* dlg = static_cast<frmAESp*>(d);
        // Z9 matches no category, so nothing is preselected and saving is refused until one is
        // chosen. The goods keep Z9 meanwhile.
        EXPECT_EQ(dlg->comLb->currentIndex(), -1);
        dlg->cmdAddEdit->click();
        EXPECT_TRUE(dlg->isVisible());
        d->reject();
    });
    sp->cmdEditSp->click();
    EXPECT_EQ(prompts.last(), QString("请选择商品类别！"));
    EXPECT_EQ(value("SELECT lb FROM sptb WHERE id = 'S1'"), QString("Z9"));
}

TEST_F(GoodsDialogTest, EditingGoodsDeletedMeanwhileWritesNothing) {
    openCatalogue();
    onModal([](QDialog* d) {
        ASSERT_TRUE(appdb::conn().execScript("DELETE FROM sptb WHERE id = 'S1'"));
        static_cast<frmAESp*>(d)->cmdAddEdit->click();
        // The dialog closes as rejected and shows no message; S2 is the one row left.
        EXPECT_EQ(d->result(), QDialog::Rejected);
    });
    sp->cmdEditSp->click();
    EXPECT_EQ(count("sptb"), 1);
    EXPECT_TRUE(prompts.shown.empty());
}

// The category's name for the catalogue's row is read before anything is written: a read that
// fails, alone or with every other, is shown once and leaves the goods unwritten.
TEST_F(GoodsDialogTest, AFailedReadBeforeTheWriteShowsItsErrorOnceAndWritesNothing) {
    openCatalogue();
    const QString before = shopDump();
    struct Case {
        const char* what;
        const char* breaks;  // SQL that makes the read fail, "" for another program's lock
        const char* mends;
        const char* words;  // in the error shown
    } cases[] = {
        {"another program holds the file", "", "", "正在被其他程序使用"},
        {"only the categories cannot be read", "ALTER TABLE splb RENAME TO away",
         "ALTER TABLE away RENAME TO splb", "splb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        onModal([&](QDialog* d) {
            auto* dlg = static_cast<frmAESp*>(d);
            // The default form is valid, so the failing read is the one thing that can stop this
            // save.
            fill(dlg, {});
            if (*c.breaks) {
                ASSERT_TRUE(succeeded(appdb::conn().execScript(c.breaks)));
                dlg->cmdAddEdit->click();
                // Mended before the handler ends, so that the dump and the row count below can
                // read the shop again.
                ASSERT_TRUE(succeeded(appdb::conn().execScript(c.mends)));
            } else {
                // Lives just for this click, so the later checks run without the lock.
                OutsideLock lock;
                dlg->cmdAddEdit->click();
            }
            EXPECT_TRUE(dlg->isVisible());
            d->reject();
        });
        sp->cmdAddSp->click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(prompts.shown[0].title, QString("错误提示"));
        EXPECT_TRUE(prompts.last().contains(c.words)) << prompts.last().toStdString();
        EXPECT_EQ(shopDump(), before);
        EXPECT_EQ(sp->lvSp->rowCount(), 2);
    }
}

// The purchase price of goods is read by code, in any letter case; a failed read is no price.
TEST_F(GoodsDialogTest, GoodsAreReadByCodeWithTheirPurchasePrice) {
    const auto g = goodsstore::goods(appdb::conn(), "s1");
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->jhdj, 8);
    // Goods that do not exist and a read that failed both lack a value; failed() tells them apart,
    // so a caller must ask it before treating the code as unused.
    const auto none = goodsstore::goods(appdb::conn(), "none");
    EXPECT_FALSE(none.has_value());
    EXPECT_FALSE(none.failed());
    OutsideLock lock;
    const auto failed = goodsstore::goods(appdb::conn(), "S1");
    EXPECT_TRUE(failed.failed());
    EXPECT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().contains("正在被其他程序使用")) << failed.error().toStdString();
}

// The sale dialog adds goods in the middle of a sale; no catalogue is open.
TEST_F(GoodsDialogTest, AddingFromTheSaleDialog) {
    frmAESp d;
    // No catalogue prepares the dialog here, so the test sets the mode itself before running it.
    d.SetMode(true, false);
    EXPECT_EQ(d.windowTitle(), QString("添加商品"));
    EXPECT_EQ(items(d.comLb), QStringList({"A01|饮料", "B02|零食"}));
    onModal([this](QDialog* dlg) {
        auto* w = static_cast<frmAESp*>(dlg);
        fill(w, {0, "S2"});
        w->cmdAddEdit->click();
        EXPECT_EQ(prompts.last(), QString("商品编号重复！请重新输入商品编号！"));
        // Just the code is replaced after the refusal. The second click succeeds because the other
        // boxes kept their contents.
        w->txtID->setText("N9");
        w->cmdAddEdit->click();
    });
    EXPECT_EQ(modal::exec(&d), QDialog::Accepted);
    const auto g = goodsstore::goods(appdb::conn(), "N9");
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->lb, QString("A01"));
    EXPECT_EQ(g->tsjf, -1);
}

}  // namespace
