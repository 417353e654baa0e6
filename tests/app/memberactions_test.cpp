/*
 * The tests look up a card on the consumption panel and run the actions offered for the member
 * shown there: exchanging points and viewing the photo. Members, goods and photo paths are stored
 * first, then open() builds the window and find() brings a card up. Dialog handlers are queued
 * before the button or entry that opens the dialog.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/conpanel.h"
#include "app/frmMain.h"
#include "mainfixture.h"
#include "members/frmShowP.h"
#include "platform/clock.h"
#include "platform/reportlist.h"
#include "sales/frmDhwp.h"
#include "support/shopdata.h"
#include "support/testenv.h"

namespace {

class MemberActionsTest : public ShopTest {
protected:
    // Brings the consumption panel forward, since the card field and the buttons used by the tests
    // are on it.
    void open() {
        w = openMain();
        w->mnuAddCon->trigger();
    }
    void find(const QString& text) {
        w->con->txtChaID->setText(text);
        QTest::keyClick(w->con->txtChaID, Qt::Key_Return);
    }

    frmMain* w = nullptr;
};

TEST_F(MemberActionsTest, ExchangeOpensForAUsableCardAndThePanelShowsTheNewPoints) {
    // The day is fixed because expiry depends on it: E1 ran out on 28 February, one day before the
    // pinned date, and so counts as expired.
    clk::pin(QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
    addMember("P1", [](MemberRow& m) { m.scr = 500; });
    addMember("E1", [](MemberRow& m) {
        m.chguoqi = true;
        m.guoqi = QDate(2024, 2, 28);
    });
    configure([](Settings& s) { s.lvSp = {{"G1", "水杯", 150, 5}}; });
    open();
    // With no member shown the button can still be clicked, and the answer is a message instead of
    // a dialog.
    w->con->cmdDhsp->click();
    EXPECT_EQ(prompts.last(), QString("没有指定会员！"));

    find("P1");
    EXPECT_TRUE(w->con->cmdDhsp->isEnabled());
    EXPECT_TRUE(w->mnuEnow->isEnabled());
    onModal([](QDialog* d) {
        auto* x = static_cast<frmDhwp*>(d);
        EXPECT_EQ(x->lblID->text(), QString("会员卡号：P1"));
        EXPECT_EQ(x->lblJf->text(), QString("会员积分：500"));
        x->txtIDName->setText("G1");
        x->cmdAdd->click();
        // Three pieces at 150 points cost 450, which leaves 50 of the 500 points. The panel must
        // show that 50 without a new search.
        x->txtNum->setText("3");
        x->cmdSelOK->click();
        x->cmdOK->click();
    });
    w->mnuEnow->trigger();
    EXPECT_EQ(modalsSeen, std::vector<QString>({"frmDhwp"}));
    EXPECT_EQ(w->con->lblJf->text(), QString("会员积分：50"));

    find("E1");
    EXPECT_FALSE(w->con->cmdDhsp->isEnabled());
    EXPECT_FALSE(w->mnuEnow->isEnabled());
    w->mnuSearchMber->trigger();
    EXPECT_FALSE(w->mnuEnow->isEnabled());
}

TEST_F(MemberActionsTest, PhotoButtonShowsTheMembersPhoto) {
    const QString file = home() + "/p1.bmp";
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(file));
    addMember("P1");
    addMember("N1");
    // The row stores the path of the picture. N1 has none, so its photo button is hidden and not
    // merely disabled.
    ASSERT_TRUE(appdb::conn().exec("UPDATE mber SET photo = ? WHERE id = 'P1'", file));
    open();
    find("N1");
    EXPECT_TRUE(w->con->cmdZp->isHidden());
    find("P1");
    ASSERT_FALSE(w->con->cmdZp->isHidden());
    EXPECT_TRUE(w->con->cmdZp->isEnabled());
    onModal([](QDialog* d) {
        auto* v = static_cast<frmShowP*>(d);
        // The picture keeps its own 40 by 30 pixels in the viewer; scaling would change this size.
        EXPECT_EQ(v->MberP->pixmap().size(), QSize(40, 30));
        v->cmdCC->click();
    });
    w->con->cmdZp->click();
    EXPECT_EQ(modalsSeen, std::vector<QString>({"frmShowP"}));
    EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace
