/*
 * Drives the settings window and its rule dialogs through real clicks, from an opened tab to the
 * values that settings() returns afterwards. A test registers a handler for the next modal dialog,
 * then clicks the button that opens it; the handler fills in the boxes and closes the dialog while
 * that click is still running. Rows live in the window's lists until OK saves them, and cancel
 * drops them. Message boxes are answered from prompts.answers and recorded in prompts.shown, which
 * the two expect helpers read. The order matters throughout: handlers and answers have to be in
 * place before the click that needs them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "core/appdb.h"
#include "core/settingsstore.h"
#include "platform/reportlist.h"
#include "settings/frmAECzfa.h"
#include "settings/frmAEJck.h"
#include "settings/frmAddEditLv.h"
#include "settings/frmAddEditRe.h"
#include "settings/frmAddEditSp.h"
#include "settings/frmMore.h"
#include "settings/frmSetsys.h"
#include "settings/opensettings.h"
#include "support/testenv.h"

namespace {

// Helpers for working the settings window and the dialogs it opens. Test bodies run inside open(),
// so the lambdas may capture locals by reference; the window pointer they receive must not be kept
// after open() returns.
class RuleListTest : public ShopTest {
protected:
    // Opens the settings window as the main window does, works it with `script`, then presses OK
    // (`save`) or cancel.
    void open(int tab, bool save, std::function<void(frmSetsys*)> script) {
        // Registered before the window is opened, since the call below returns when the window has
        // closed. The script is copied into the handler.
        onModal([=](QDialog* dlg) {
            auto* w = static_cast<frmSetsys*>(dlg);
            // Keyboard focus in Qt belongs to the active window, so the window is activated before
            // the script touches it.
            QApplication::setActiveWindow(w);
            // The script ends before OK or cancel is pressed, so checks on the lists belong in the
            // script and checks on saved values after open().
            script(w);
            (save ? w->cmdOK : w->dcButton1)->click();
        });
        openSettings(nullptr, tab);
    }
    // Works the next rule dialog, which must be a T.
    template <typename T>
    void next(std::function<void(T*)> script) {
        // Only registers the handler. The caller still has to click the button that opens the
        // dialog, and must do so afterwards.
        onModal([script](QDialog* d) {
            auto* dlg = qobject_cast<T*>(d);
            // A failed ASSERT returns from this lambda alone, which keeps the script from running
            // on a null pointer; the dialog's object name tells which one came up instead.
            ASSERT_NE(dlg, nullptr) << d->objectName().toStdString();
            script(dlg);
        });
    }
    // Copies the cells as shown, row by row, so that a whole list can be compared at once, order
    // included.
    static std::vector<QStringList> rows(const ReportList* list) {
        std::vector<QStringList> out;
        for (int r = 0; r < list->rowCount(); ++r) out.push_back(list->rowCells(r));
        return out;
    }
    // Sends a real mouse event, so the row must be on a visible page first.
    static void doubleClick(ReportList* list, int row) {
        // Bring the list's tab to the front, as an operator would, then double click the row.
        for (QWidget* page = list; page->parentWidget(); page = page->parentWidget()) {
            // QTabWidget keeps its pages in an inner stacked widget, so a page's direct parent is
            // not the tab widget. For each ancestor of the list the inner loop therefore looks
            // further up for a tab widget that has that ancestor as a page. Nested tab widgets are
            // handled too, since the walk goes on to the top.
            for (QWidget* t = page->parentWidget(); t; t = t->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(t); tabs && tabs->indexOf(page) >= 0)
                    tabs->setCurrentWidget(page);
        }
        // visualRect gives viewport coordinates, which is why the event goes to the viewport and
        // not to the list itself.
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The last question was a deletion's, with No as the default.
    void expectDeleteQuestion(const QString& text) {
        // Guards the back() calls below, which are undefined on an empty vector. The prompts are
        // not cleared here, so an expectWarning placed after this helper would count the question
        // as well and fail.
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Question);
        EXPECT_EQ(prompts.shown.back().title, QString("删除确认"));
        EXPECT_EQ(prompts.shown.back().text, text);
        ASSERT_FALSE(prompts.askDefaults.empty());
        EXPECT_FALSE(prompts.askDefaults.back());
    }
    void expectWarning(const QString& text) {
        // Exactly one prompt may have appeared since the last clear, so a second, unexpected
        // message also fails the test. The clear at the end is what lets the next call start from
        // zero; a failed ASSERT skips it.
        ASSERT_EQ(prompts.shown.size(), 1u) << text.toStdString();
        EXPECT_EQ(prompts.shown[0].text, text);
        EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
        EXPECT_EQ(prompts.shown[0].title, QString("提示"));
        prompts.clear();
    }
    // Writes a member straight into the database, with fangshi holding the name of the scheme in
    // use, so that deleting that scheme meets a member who holds it.
    void seedMember(const QString& id, int tp, const QString& fangshi) {
        ASSERT_TRUE(
            appdb::conn().exec("INSERT INTO mber (id, tp, fangshi, createtime) VALUES (?, ?, ?, "
                               "'2024-01-01 00:00:00')",
                               id, tp, fangshi));
    }
};

// One session adds, edits and deletes levels, and a second one is cancelled to show that the saved
// list stays untouched.
TEST_F(RuleListTest, LevelsAreAddedEditedInPlaceAndDeletedButNeverTheBuiltInOne) {
    open(TabLevels, true, [&](frmSetsys* w) {
        for (auto [name, from, to, rate] :
             {std::tuple{"银卡", "100", "499", "95.5"}, std::tuple{"金卡", "500", "999", "90"}}) {
            // Has to come before the click on cmdAddNewLv, which does not return until this
            // handler has closed the dialog.
            next<frmAddEditLv>([&](frmAddEditLv* d) {
                EXPECT_EQ(d->windowTitle(), QString("添加会员等级项"));
                EXPECT_EQ(d->cmdAddEdit->text(), QString("添加(&A)"));
                EXPECT_TRUE(d->cmdAddEdit->isDefault());
                EXPECT_EQ(d->cmdCC->text(), QString("取消(&C)"));
                EXPECT_TRUE(d->txtLvName->isEnabled());
                d->txtLvName->setText(name);
                d->txtScrUp->setText(from);
                d->txtScrDown->setText(to);
                d->txtZk->setText(rate);
                d->cmdAddEdit->click();
                // The dialog reports acceptance through a flag on the window. It is true right
                // after the accepting click and false again once the add button's work is done, so
                // a stale true cannot make a later cancelled dialog look accepted.
                EXPECT_TRUE(w->IsOK);
            });
            w->cmdAddNewLv->click();
            EXPECT_FALSE(w->IsOK);
        }
        // The list starts with the built-in level, and new levels go to the end. The rate cell
        // carries a percent sign that was not typed; the edit dialog has to take it off again,
        // turning "95.5%" back into "95.5".
        EXPECT_EQ(rows(w->lvMberlv), (std::vector<QStringList>{{"无卡用户", "0", "0", "100%"},
                                                               {"银卡", "100", "499", "95.5%"},
                                                               {"金卡", "500", "999", "90%"}}));

        // A double click edits; the name stays and so does the row's place.
        next<frmAddEditLv>([](frmAddEditLv* d) {
            EXPECT_EQ(d->windowTitle(), QString("修改会员等级项"));
            EXPECT_EQ(d->cmdAddEdit->text(), QString("确定(&O)"));
            EXPECT_FALSE(d->txtLvName->isEnabled());
            EXPECT_EQ(d->txtLvName->text(), QString("银卡"));
            EXPECT_EQ(d->txtZk->text(), QString("95.5"));
            d->txtScrUp->setText("200");
            d->txtZk->setText("88");
            d->cmdAddEdit->click();
        });
        doubleClick(w->lvMberlv, 1);
        // The upper bound was not touched in the dialog, so 499 must survive the edit beside the
        // new 200 and 88.
        EXPECT_EQ(w->lvMberlv->rowCells(1), QStringList({"银卡", "200", "499", "88%"}));
        EXPECT_EQ(w->lvMberlv->text(2), QString("金卡"));

        // Cancel and the close box change nothing.
        for (bool closeBox : {false, true}) {
            // A rate is typed first, so that a dialog writing back on cancel would show up as "1%"
            // in the row.
            next<frmAddEditLv>([&](frmAddEditLv* d) {
                d->txtZk->setText("1");
                if (closeBox)
                    d->close();
                else
                    d->cmdCC->click();
            });
            w->cmdEditLv->click();
            EXPECT_FALSE(w->IsOK);
        }
        EXPECT_EQ(w->lvMberlv->text(1, 3), QString("88%"));

        // The built-in level opens no dialog and asks no question.
        w->lvMberlv->selectRow(0);
        // No handler is registered for this click, as the refusal comes from the window itself
        // before a dialog is made.
        w->cmdEditLv->click();
        expectWarning(" “无卡用户”为系统内置方案，不可修改！");
        w->cmdDelLv->click();
        expectWarning(" “无卡用户”为系统内置方案，不可删除！");

        w->lvMberlv->selectRow(2);
        // Answers are used in order: the first delete is declined and the second confirmed. The
        // row is selected once, so declining must also leave the selection where it was.
        prompts.answers = {false, true};
        w->cmdDelLv->click();
        expectDeleteQuestion("您确实要删除[金卡]等级项吗？");
        EXPECT_EQ(w->lvMberlv->rowCount(), 3);
        w->cmdDelLv->click();
        EXPECT_EQ(w->lvMberlv->rowCount(), 2);
        // Row 2 of three was deleted, leaving rows 0 and 1, so the selection moves back to 1.
        EXPECT_EQ(w->lvMberlv->selectedRow(), 1);  // the new last row
    });
    // OK keeps them, in list order.
    std::vector<MemberLevel> want = {{"无卡用户", 0, 0, 100}, {"银卡", 200, 499, 88}};
    // After OK the rate is a number, 88, without the percent sign of the list cell.
    EXPECT_EQ(settings().lvMberlv, want);

    // Cancel drops an added level.
    open(TabLevels, false, [&](frmSetsys* w) {
        next<frmAddEditLv>([](frmAddEditLv* d) {
            d->txtLvName->setText("铜卡");
            d->txtScrUp->setText("0");
            d->txtScrDown->setText("99");
            d->txtZk->setText("98");
            d->cmdAddEdit->click();
        });
        w->cmdAddNewLv->click();
        EXPECT_EQ(w->lvMberlv->rowCount(), 3);
    });
    // The third row existed in the cancelled window's list, but the saved levels still equal those
    // of the first session.
    EXPECT_EQ(settings().lvMberlv, want);
}

// Follows one dialog through three refusals. A refusal moves the focus to the box named by the
// check, selects its text, and leaves the other boxes as they were.
TEST_F(RuleListTest, ARefusedDialogStaysOpenWithTheOffendingBoxSelected) {
    open(TabLevels, false, [&](frmSetsys* w) {
        next<frmAddEditLv>([&](frmAddEditLv* d) {
            QApplication::setActiveWindow(d);
            d->txtLvName->setText("无卡用户");
            d->txtScrUp->setText("1");
            d->txtScrDown->setText("2");
            d->txtZk->setText("9.5.5");
            // Focus starts in a different box from the one at fault, so that the focus check below
            // proves a move.
            d->txtZk->setFocus();
            d->cmdAddEdit->click();
            // The rate "9.5.5" is wrong as well, but the name is checked first, so one warning
            // appears and it concerns the name.
            expectWarning("等级名称重复！");
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->focusWidget(), d->txtLvName);
            EXPECT_EQ(d->txtLvName->selectedText(), QString("无卡用户"));

            d->txtLvName->setText("铜卡");
            // With the name corrected, the same untouched rate is now the first fault found.
            d->cmdAddEdit->click();
            expectWarning("折扣率请填写一个数字！");
            EXPECT_EQ(d->focusWidget(), d->txtZk);

            d->txtZk->setText("95");
            // One above the largest 32-bit integer. The rate is made valid at the same time,
            // though the bounds are checked before it anyway.
            d->txtScrDown->setText("2147483648");
            d->cmdAddEdit->click();
            expectWarning("积分范围请填写0到2147483647之间的整数！");
            EXPECT_EQ(d->focusWidget(), d->txtScrDown);
            EXPECT_FALSE(w->IsOK);
            d->cmdCC->click();
        });
        w->cmdAddNewLv->click();
        // Just the built-in level: neither the refusals nor the final cancel added a row.
        EXPECT_EQ(w->lvMberlv->rowCount(), 1);
    });
}

TEST_F(RuleListTest, EmptyListsSayWhatIsMissing) {
    // A new database still holds the built-in level. The row is removed and the settings are read
    // again, because the window is filled from the loaded settings.
    ASSERT_TRUE(appdb::conn().exec("DELETE FROM mberlv"));
    ASSERT_TRUE(settingsHolder().reload(nullptr));
    open(TabBasic, false, [&](frmSetsys* w) {
        const std::pair<QPushButton*, const char*> cases[] = {
            {w->cmdEditLv, "您还没有添加任何等级项。"},
            {w->cmdDelLv, "您还没有添加任何等级项。"},
            {w->cmdEditRec, "您还没有添加任何充值规则。"},
            {w->cmdDelRec, "您还没有添加充值返现规则。"},
            {w->cmdEditSp, "您还没有添加任何兑换商品。"},
            {w->cmdDlsp, "您还没有添加任何兑换商品。"},
            {w->cmdEditCzfa, "您还没有添加任何可选储值卡返现方案！"},
            {w->cmdDelCzfa, "您还没有添加任何可选储值卡返现方案！"},
            {w->cmdEditJck, "您还没有添加任何方案！"},
            {w->cmdDelJck, "您还没有添加任何方案！"},
        };
        // expectWarning clears the prompts in each round, so a button that showed nothing would
        // fail instead of passing on its predecessor's warning.
        for (const auto& [button, text] : cases) {
            button->click();
            expectWarning(text);
        }
        // A double click on an empty list runs its edit button.
        w->tabSet->setCurrentIndex(TabLevels);
        // Without a position the event goes to the centre of the viewport, where an empty list has
        // no row.
        QTest::mouseDClick(w->lvMberlv->viewport(), Qt::LeftButton);
        expectWarning("您还没有添加任何等级项。");
        // Deleting every gift asks even when there is none.
        prompts.answers = {true};
        w->cmdDelallsp->click();
        expectDeleteQuestion("您确实要删除所有的兑换商品吗？");
    });
}

// Covers interval rows as typed and as saved, and the check box that enables their controls.
TEST_F(RuleListTest, IntervalsFollowTheirSwitchAndKeepTheirPlace) {
    open(TabCzk, true, [&](frmSetsys* w) {
        ASSERT_TRUE(w->ChQjfx->isChecked());
        for (auto [lower, upper, ratio] :
             {std::tuple{"100", "499", "3"}, std::tuple{"500", "999", " 5"}}) {
            next<frmAddEditRe>([&](frmAddEditRe* d) {
                EXPECT_EQ(d->windowTitle(), QString("添加区间充值返现规则"));
                EXPECT_EQ(d->cmdAddEdit->text(), QString("添加(&A)"));
                d->txtRecUp->setText(lower);
                d->txtRecDown->setText(upper);
                d->txtFx->setText(ratio);
                d->cmdAddEdit->click();
            });
            w->cmdAddRec->click();
        }
        next<frmAddEditRe>([](frmAddEditRe* d) {
            EXPECT_EQ(d->windowTitle(), QString("修改区间充值返现规则"));
            EXPECT_EQ(d->cmdAddEdit->text(), QString("确定(&O)"));
            EXPECT_EQ(d->txtFx->text(), QString("3"));
            // A refusal leaves the dialog open, so the handler can correct the boxes and accept
            // within the same click. The warning stays recorded until it is checked after
            // cmdEditRec returns.
            d->txtFx->setText("10%");
            d->cmdAddEdit->click();  // refused: not a number
            EXPECT_TRUE(d->isVisible());
            d->txtRecUp->setText("50");
            d->txtFx->setText("4");
            d->cmdAddEdit->click();
        });
        w->lvRec->selectRow(0);
        w->cmdEditRec->click();
        expectWarning("返现比例请填写一个数字！");
        // Rows show their boxes as typed until the settings are saved and read again.
        EXPECT_EQ(rows(w->lvRec),
                  (std::vector<QStringList>{{"50", "499", "4%"}, {"500", "999", " 5%"}}));

        prompts.answers = {false};
        w->cmdDelRec->click();
        expectDeleteQuestion("您确实要删除选中的充值返现规则？");
        EXPECT_EQ(w->lvRec->rowCount(), 2);

        // Switched off, the intervals stay but cannot be touched.
        w->ChQjfx->click();
        for (QWidget* c :
             std::initializer_list<QWidget*>{w->lvRec, w->cmdAddRec, w->cmdEditRec, w->cmdDelRec})
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    });
    EXPECT_FALSE(settings().ChQjfx);
    // The switch and the rows are saved independently: both intervals are kept while it is off.
    // The typed " 5" has become the number 5.
    std::vector<RechargeInterval> want = {{50, 499, 4}, {500, 999, 5}};
    EXPECT_EQ(settings().lvRec, want);
}

// Two gifts may share a name but not an id. Zero points and zero stock are both accepted.
TEST_F(RuleListTest, GiftIdsStayUniqueAndOutOfRangeNumbersAreRefused) {
    open(TabGifts, true, [&](frmSetsys* w) {
        for (auto [id, name] : {std::pair{"G1", "保温杯"}, std::pair{"G2", "保温杯"}}) {
            next<frmAddEditSp>([&](frmAddEditSp* d) {
                EXPECT_EQ(d->windowTitle(), QString("添加兑换商品"));
                d->txtID->setText(id);
                d->txtSpmc->setText(name);
                d->txtSxjf->setText("0");
                d->txtKc->setText("0");
                d->cmdAddEdit->click();
            });
            w->cmdAddSp->click();
        }
        // Editing keeps its own id, or takes one no other gift has.
        next<frmAddEditSp>([&](frmAddEditSp* d) {
            EXPECT_EQ(d->windowTitle(), QString("修改兑换商品"));
            EXPECT_EQ(d->cmdAddEdit->text(), QString("确定(&O)"));
            EXPECT_EQ(d->txtID->text(), QString("G2"));
            // G1 belongs to row 0 while row 1 is being edited, so it is a real clash; going back
            // to G2 is not, as that is the row's own id.
            d->txtID->setText("G1");
            d->cmdAddEdit->click();
            expectWarning("编号重复，请重新填写！");
            EXPECT_EQ(d->txtID->selectedText(), QString("G1"));
            d->txtID->setText("G2");
            // Too large for 32 bits. Below, the exact limit 2147483647 is accepted, and it must
            // also come back unchanged from the saved settings.
            d->txtKc->setText("99999999999");
            d->cmdAddEdit->click();
            expectWarning("库存数请填写0到2147483647之间的整数！");
            EXPECT_FALSE(w->IsOK);
            d->txtKc->setText("2147483647");
            d->txtSpmc->setText("雨伞");
            d->cmdAddEdit->click();
        });
        doubleClick(w->lvSp, 1);
        EXPECT_EQ(rows(w->lvSp), (std::vector<QStringList>{{"G1", "保温杯", "0", "0"},
                                                           {"G2", "雨伞", "0", "2147483647"}}));

        w->lvSp->selectRow(0);
        prompts.answers = {true};
        w->cmdDlsp->click();
        expectDeleteQuestion("您确实要删除编号为[G1]的兑换商品吗？");
        // The remaining gift has moved up to row 0, which shows that the selected row was removed
        // and not the last one.
        EXPECT_EQ(w->lvSp->text(0), QString("G2"));
    });
    std::vector<Gift> want = {{"G2", "雨伞", 0, 2147483647}};
    EXPECT_EQ(settings().lvSp, want);

    open(TabGifts, true, [&](frmSetsys* w) {
        // A second session starts from the saved gift. Declining keeps it; confirming empties the
        // list, and OK then has to save that emptiness too.
        prompts.answers = {false, true};
        w->cmdDelallsp->click();
        EXPECT_EQ(w->lvSp->rowCount(), 1);
        w->cmdDelallsp->click();
        EXPECT_EQ(w->lvSp->rowCount(), 0);
    });
    EXPECT_TRUE(settings().lvSp.empty());
}

// Both kinds of scheme share one list in the window, but they are saved into two separate lists,
// XffxList and CzfxList.
TEST_F(RuleListTest, StoredValueSchemesShareOneNamespaceAndAreKeptWhileInUse) {
    open(TabCzk, true, [&](frmSetsys* w) {
        // Adds one scheme. For a recharge scheme a is the ratio and b is never read, which is why
        // nullptr may be passed. The dialog's handler copies its captures, so it does not depend
        // on this call's parameters by reference.
        auto add = [&](const char* name, bool consumption, const char* a, const char* b) {
            next<frmAECzfa>([=](frmAECzfa* d) {
                EXPECT_EQ(d->windowTitle(), QString("添加储值卡优惠方案"));
                EXPECT_EQ(d->cmdAddEdit->text(), QString("添加(&A)"));
                EXPECT_TRUE(d->OpXfs->isChecked());
                EXPECT_EQ(d->picStack->currentWidget(), d->picXfs);
                d->txtName->setText(name);
                if (consumption) {
                    d->txtYuan1->setText(a);
                    d->txtYuan2->setText(b);
                } else {
                    d->OpCzs->click();
                    EXPECT_EQ(d->picStack->currentWidget(), d->picCzs);
                    d->txtBl->setText(a);
                }
                d->cmdAddEdit->click();
                // A refused dialog is still visible here and has to be cancelled, otherwise the
                // click on cmdAddCzfa would not return.
                if (d->isVisible()) d->cmdCC->click();
            });
            w->cmdAddCzfa->click();
        };
        add("充值送2%", false, "12.50", nullptr);
        add("满100返5", true, "05", "5");
        add("满100返5", false, "3", nullptr);  // a recharge scheme may not take its name
        expectWarning("优惠名称重复！");
        add("充值送 ", false, "   ", nullptr);  // blanks only: empty once trimmed
        expectWarning("请填写完整！");
        // Two of the four attempts were refused. Consumption schemes are listed before recharge
        // ones, whatever the order of adding, and numbers are rewritten at once: "05" shows as 5
        // and "12.50" as 12.5.
        EXPECT_EQ(rows(w->lvCzfa),
                  (std::vector<QStringList>{{"满100返5", "消费返现", "累计消费5元返现5元"},
                                            {"充值送2%", "充值返现", "充值返现比例12.5%"}}));

        // Editing changes the numbers only; name and kind are locked.
        next<frmAECzfa>([](frmAECzfa* d) {
            EXPECT_EQ(d->windowTitle(), QString("修改储值卡优惠方案"));
            EXPECT_EQ(d->cmdAddEdit->text(), QString("修改(&E)"));
            EXPECT_FALSE(d->txtName->isEnabled());
            EXPECT_FALSE(d->OpXfs->isEnabled());
            EXPECT_FALSE(d->OpCzs->isEnabled());
            EXPECT_TRUE(d->OpCzs->isChecked());
            EXPECT_EQ(d->txtBl->text(), QString("12.5"));
            d->txtBl->setText("2.5");
            d->cmdAddEdit->click();
        });
        doubleClick(w->lvCzfa, 1);
        EXPECT_EQ(w->lvCzfa->rowCells(1),
                  QStringList({"充值送2%", "充值返现", "充值返现比例2.5%"}));

        // Held by a member, of whatever card kind: refused before any question.
        seedMember("C1", 2, "满100返5");
        w->lvCzfa->selectRow(0);
        w->cmdDelCzfa->click();
        // expectWarning demands a single prompt, which proves that no question was asked before
        // the refusal.
        expectWarning("已经有会员应用此方案，此方案不允许被删除！");
        EXPECT_EQ(w->lvCzfa->rowCount(), 2);

        w->lvCzfa->selectRow(1);
        prompts.answers = {true};
        w->cmdDelCzfa->click();
        expectDeleteQuestion("您确实要删除[充值送2%]吗？");
        EXPECT_EQ(w->lvCzfa->rowCount(), 1);
    });
    // The scheme with a member remains, its amounts saved as numbers, and the deleted recharge
    // scheme leaves its list empty.
    EXPECT_EQ(settings().XffxList, (std::vector<XffxItem>{{"满100返5", 5, 5}}));
    EXPECT_TRUE(settings().CzfxList.empty());
}

// Unlike stored-value schemes, these rows keep the order in which they were added. A price of 0
// and a count of 0 are both accepted.
TEST_F(RuleListTest, CountCardSchemes) {
    open(TabJck, true, [&](frmSetsys* w) {
        for (auto [name, yuan, cishu] :
             {std::tuple{"洗车", "0", "0"}, std::tuple{"剪发", "199.9", "10"}}) {
            next<frmAEJck>([&](frmAEJck* d) {
                EXPECT_EQ(d->windowTitle(), QString("添加可选计次卡规则"));
                EXPECT_EQ(d->cmdAddEdit->text(), QString("添加(&A)"));
                d->txtName->setText(name);
                d->txtYuan->setText(yuan);
                d->txtCishu->setText(cishu);
                d->cmdAddEdit->click();
            });
            w->cmdAddJck->click();
        }
        next<frmAEJck>([&](frmAEJck* d) {
            d->txtName->setText("洗车");
            d->txtYuan->setText("1");
            d->txtCishu->setText("1");
            d->cmdAddEdit->click();
            expectWarning("方案名称重复！");
            EXPECT_EQ(d->txtName->selectedText(), QString("洗车"));
            // The refusal left the dialog open, so it is cancelled to let cmdAddJck return.
            d->cmdCC->click();
        });
        w->cmdAddJck->click();

        next<frmAEJck>([&](frmAEJck* d) {
            EXPECT_EQ(d->windowTitle(), QString("修改可选计次卡规则"));
            EXPECT_EQ(d->cmdAddEdit->text(), QString("修改(&E)"));
            EXPECT_FALSE(d->txtName->isEnabled());
            EXPECT_EQ(d->txtYuan->text(), QString("0"));
            // The first attempt fails on the count alone. The second changes price and count
            // together, and the row must show both new values, 30 and 1.
            d->txtCishu->setText("2147483648");
            d->cmdAddEdit->click();
            expectWarning("可消费次数请填写0到2147483647之间的整数！");
            d->txtYuan->setText("30");
            d->txtCishu->setText("1");
            d->cmdAddEdit->click();
        });
        doubleClick(w->lvJck, 0);
        EXPECT_EQ(rows(w->lvJck),
                  (std::vector<QStringList>{{"洗车", "30", "1"}, {"剪发", "199.9", "10"}}));

        // The scheme in use is 剪发 in row 1. It is tried first, to show that a refusal does not get
        // in the way of deleting the unused one.
        seedMember("J1", 1, "剪发");
        w->lvJck->selectRow(1);
        w->cmdDelJck->click();
        expectWarning("已经有会员应用此方案，此方案不允许被删除！");
        w->lvJck->selectRow(0);
        // Declined first, then confirmed below; the selection on row 0 is not set again in
        // between.
        prompts.answers = {false};
        w->cmdDelJck->click();
        expectDeleteQuestion("您确实要删除[洗车]方案吗？");
        EXPECT_EQ(w->lvJck->rowCount(), 2);
        prompts.answers = {true};
        w->cmdDelJck->click();  // the first row: the next one takes the selection
        ASSERT_EQ(w->lvJck->rowCount(), 1);
        EXPECT_EQ(w->lvJck->selectedRow(), 0);
    });
    std::vector<JckScheme> want = {{"剪发", 199.9, 10}};
    EXPECT_EQ(settings().lvJck, want);
}

// An amount is compared, as text, with both the listed candidates and the main rate box.
TEST_F(RuleListTest, CandidateAmountsPerPoint) {
    open(TabBasic, true, [&](frmSetsys* w) {
        w->Command1->click();
        w->txtYuan->setText("8");  // unsaved: still compared
        // Tries one amount and cancels the dialog if it was refused, so that the button's click
        // can return.
        auto add = [&](const char* yuan) {
            next<frmMore>([=](frmMore* d) {
                EXPECT_EQ(d->windowTitle(), QString("添加候选方案"));
                EXPECT_EQ(d->cmdOK->text(), QString("确定(&O)"));
                EXPECT_TRUE(d->cmdOK->isDefault());
                EXPECT_TRUE(d->txtYuan->text().isEmpty());
                d->txtYuan->setText(yuan);
                d->cmdOK->click();
                if (d->isVisible()) d->cmdCC->click();
            });
            w->cmdAddMore->click();
        };
        add("2.5");
        add("10");
        add("8");
        // The list holds 2.5 and 10 at this point, so the clash can come only from the 8 in the
        // main rate box.
        expectWarning("该金额已经存在，请重新填写！");
        add("2.5");
        expectWarning("该金额已经存在，请重新填写！");
        add("");
        expectWarning("请填写金额！");
        add("05");  // kept as typed until saved, and compared as typed
        add("05");
        expectWarning("该金额已经存在，请重新填写！");
        // 2.5, 10 and 05 got in; the refused attempts left no trace.
        ASSERT_EQ(w->ListMore->count(), 3);
        EXPECT_EQ(w->ListMore->item(1)->text(), QString("10元获得1积分"));
        EXPECT_EQ(w->ListMore->item(2)->text(), QString("05元获得1积分"));
        w->ListMore->item(2)->setSelected(true);
        // Removed before the saving OK, so the leading zero never reaches the settings.
        w->cmdDelje->click();
        w->ListMore->clearSelection();

        w->cmdDelje->click();  // nothing selected: nothing happens
        EXPECT_EQ(w->ListMore->count(), 2);
        // No question either. The check is meaningful because the last expectWarning cleared the
        // prompts.
        EXPECT_TRUE(prompts.shown.empty());
        w->ListMore->item(0)->setSelected(true);
        w->cmdDelje->click();
        ASSERT_EQ(w->ListMore->count(), 1);
        EXPECT_EQ(w->ListMore->item(0)->text(), QString("10元获得1积分"));
    });
    // Saved candidates are numbers, while the main rate stays the text of its box.
    EXPECT_EQ(settings().ListMore, std::vector<double>{10});
    EXPECT_EQ(settings().txtYuan, QString("8"));
}

}  // namespace
