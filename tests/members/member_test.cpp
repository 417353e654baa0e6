/*
 * Table-driven checks of how a member card becomes a row of display text and how the card form's
 * input is accepted or refused. In the two large tests a loop builds a valid baseline, lets the
 * case's function change it, then calls the code and compares the result with the case's
 * expectation. A case therefore states only what differs from the baseline, and changing a
 * baseline value affects all cases of that table. The two smaller tests cover the scheme lists
 * offered by the form and the parsing of birth dates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/settings.h"
#include "members/member.h"
#include "members/memberform.h"

namespace {

using enum CardKind;

// Passed in as today's date, so the expiry cases do not depend on the clock. Being a leap day, its
// addDays(-1) is 28 February 2024.
const QDate kToday(2024, 2, 29);

TEST(MemberRow, KindStateAndSchemeColumnsFollowTheCard) {
    struct Case {
        const char* what;
        std::function<void(Member&)> set;
        // Only the columns listed here are compared, so a column that a case leaves out may hold
        // anything without failing it.
        std::map<int, QString> want;
    } cases[] = {
        {"points card: no balance, no uses, its own scheme text whatever fangshi holds",
         [](Member& m) {
             m.bal = 12;
             m.cishu = 3;
             m.fangshi = "满百返五";
         },
         {{ColBal, ""}, {ColCishu, ""}, {ColKind, "积分卡"}, {ColScheme, "积分卡优惠方式"}}},
        {"stored-value card: shortest balance with 元, interval scheme by name",
         [](Member& m) {
             m.tp = Czk;
             // In binary floating point this sum is 0.30000000000000004, so printing the balance
             // with full precision would fail against 0.3元.
             m.bal = 0.1 + 0.2;
             m.fangshi = kQujian;
         },
         {{ColBal, "0.3元"},
          {ColCishu, ""},
          {ColKind, "储值卡"},
          {ColScheme, "充值时按照金额区间返现"}}},
        {"stored-value card without balance or scheme",
         [](Member& m) { m.tp = Czk; },
         {{ColBal, ""}, {ColKind, "储值卡"}, {ColScheme, ""}}},
        {"count card: bare uses, scheme name, empty scheme stays empty",
         [](Member& m) {
             m.tp = Jck;
             // A count card may carry a balance, but the balance column must stay empty because
             // only the uses matter for this kind.
             m.bal = 5;
             m.cishu = 7;
             m.fangshi = "";
         },
         {{ColBal, ""}, {ColCishu, "7"}, {ColKind, "计次卡"}, {ColScheme, ""}}},
        {"an unknown kind counts as a count card",
         [](Member& m) {
             m.tp = kindOf(5);
             m.cishu = 2;
             m.fangshi = "洗车卡";
         },
         {{ColCishu, "2"}, {ColKind, "计次卡"}, {ColScheme, "洗车卡"}}},
        {"switched-off card is invalid even when expired",
         [](Member& m) {
             // Both reasons for a card being unusable hold here; the switched-off state has to win
             // over 已过期.
             m.state = false;
             m.chguoqi = true;
             m.guoqi = kToday.addDays(-1);
         },
         {{ColState, "无效"}}},
        {"expired yesterday",
         [](Member& m) {
             m.chguoqi = true;
             m.guoqi = kToday.addDays(-1);
         },
         {{ColState, "已过期"}}},
        {"expiring today is still valid",
         [](Member& m) {
             m.chguoqi = true;
             // The expiry date is the last valid day: a card expires only once guoqi lies before
             // today, as the case above shows.
             m.guoqi = kToday;
         },
         {{ColState, "有效"}}},
        {"a past date without expiry in force",
         [](Member& m) { m.guoqi = QDate(2000, 1, 1); },
         {{ColState, "有效"}}},
        {"sex, dates and the time of creation",
         [](Member& m) {
             m.sex = 2;
             m.bday = QDate(1990, 3, 5);
             // Month, day and hour lose their leading zero while minutes and seconds keep theirs,
             // so 08:05:03 becomes 8:05:03.
             m.createtime = "2024-01-09 08:05:03";
         },
         {{ColSex, "女"}, {ColBday, "1990-3-5"}, {ColCreated, "2024-1-9 8:05:03"}}},
        {"unknown sex is empty, a midnight creation shows its date only",
         [](Member& m) {
             m.sex = 7;
             m.createtime = "2024-01-09 00:00:00";
         },
         {{ColSex, ""}, {ColBday, ""}, {ColCreated, "2024-1-9"}}},
    };
    for (const Case& c : cases) {
        // A new Member for each case keeps changes from leaking into the next one. The cases also
        // rely on its defaults: the first expects a points card without setting tp, and the expiry
        // cases expect the card to be switched on.
        Member m;
        m.id = "A01";
        m.name = "张三";
        m.scr = 150;
        m.ps = "常客";
        c.set(m);
        const QStringList row = memberRow(m, kToday);
        // Must be an ASSERT, because the lines below index the row and a shorter list would be
        // read out of range.
        ASSERT_EQ(row.size(), MberColumns) << c.what;
        EXPECT_EQ(row[ColId], "A01");
        EXPECT_EQ(row[ColName], "张三");
        EXPECT_EQ(row[ColScr], "150");
        EXPECT_EQ(row[ColPs], "常客");
        for (const auto& [col, text] : c.want)
            EXPECT_EQ(row[col], text) << c.what << " col " << col;
    }
    // Headers and rows are built separately, so a column added to one alone shows up here.
    EXPECT_EQ(memberHeaders().size(), MberColumns);
}

TEST(MemberForm, ChecksComeInOrderWithTheirMessages) {
    using F = memberform::Focus;
    const QString modeOff =
        "储值卡模式没有启用，请在系统设置中启用此类型会员卡模式后再增加此类型的会员卡！";
    struct Case {
        const char* what;
        // The three references let a case alter the input, the settings and whether a card is
        // being added or edited.
        std::function<void(memberform::Input&, Settings&, bool&)> set;
        QString text;  // "" = accepted
        // Cases that omit this expect an error that names no box to focus, as with the scheme and
        // birth date messages.
        F focus = F::None;
    } cases[] = {
        {"a valid points card", [](auto&, auto&, bool&) {}, ""},
        {"blank card number", [](auto& in, auto&, bool&) { in.id = "   "; }, "会员卡号必须填写！",
         F::Id},
        {"the card number comes first",
         [](auto& in, auto&, bool&) {
             // Two faults at once, a missing number and a missing scheme; only the first in
             // checking order may be reported.
             in.id = "";
             in.kind = Czk;
             in.schemeEntry = "";
         },
         "会员卡号必须填写！", F::Id},
        {"stored-value card without scheme",
         [](auto& in, auto&, bool&) {
             in.kind = Czk;
             in.schemeEntry = "";
         },
         "请选择优惠方案！"},
        {"no such day",
         [](auto& in, auto&, bool&) {
             in.year = "2009";
             in.month = "2";
             in.day = "30";
         },
         "出生日期不正确！"},
        {"empty month", [](auto& in, auto&, bool&) { in.month = ""; }, "出生日期不正确！"},
        {"the birth date before the password",
         [](auto& in, auto& s, bool&) {
             in.kind = Czk;
             s.Mustbep = true;
             // Month 13 and the missing mandatory password are both wrong, which pins the date
             // check ahead of the password check.
             in.month = "13";
         },
         "出生日期不正确！"},
        {"stored-value card must have a password",
         [](auto& in, auto& s, bool&) {
             in.kind = Czk;
             s.Mustbep = true;
         },
         "根据系统的设置，储值卡会员必须设置密码！", F::Pwd},
        {"points card never needs one", [](auto&, auto& s, bool&) { s.Mustbep = true; }, ""},
        {"count card must have a password",
         [](auto& in, auto& s, bool&) {
             in.kind = Jck;
             s.chJckPwd = true;
         },
         "根据系统的设置，计次卡会员必须设置密码！", F::Pwd},
        {"passwords differ",
         [](auto& in, auto& s, bool&) {
             in.kind = Czk;
             s.Mustbep = false;
             in.pwd = "abc";
             in.pwd2 = "abd";
         },
         "两次密码输入的不一致！"},
        {"a points card's hidden boxes are not compared",
         [](auto& in, auto&, bool&) {
             in.pwd = "abc";
             in.pwd2 = "";
         },
         ""},
        {"points beyond the column", [](auto& in, auto&, bool&) { in.points = "2147483648"; },
         "会员积分不能大于2147483647！", F::Points},
        {"the largest points", [](auto& in, auto&, bool&) { in.points = "2147483647"; }, ""},
        {"uses beyond the column",
         [](auto& in, auto& s, bool&) {
             in.kind = Jck;
             s.chJckPwd = false;
             // Too large even for 64 bits, so the check has to treat a failed conversion as too
             // big instead of wrapping or reading it as zero.
             in.uses = "99999999999999999999999";
         },
         "可用次数不能大于2147483647！", F::Uses},
        {"a kind not in use cannot be added",
         [](auto& in, auto& s, bool&) {
             in.kind = Czk;
             s.chMode[storedKind(Czk)] = false;
         },
         modeOff},
        {"but its members can still be edited",
         [](auto& in, auto& s, bool& adding) {
             in.kind = Czk;
             s.chMode[storedKind(Czk)] = false;
             // With the same disabled mode as the case above, editing passes because the mode only
             // restricts adding.
             adding = false;
         },
         ""},
    };
    for (const Case& c : cases) {
        // This baseline passes as it stands, including the spaces around the number. The kind is
        // left at its default, a points card.
        memberform::Input in;
        in.id = " A01 ";
        in.schemeEntry = "|储值卡|满百返五|";
        in.year = "1985";
        in.month = "1";
        in.day = "1";
        in.points = "0";
        in.uses = "0";
        in.amount = "0";
        Settings s;
        s.Mustbep = false;
        s.chJckPwd = false;
        bool adding = true;
        c.set(in, s, adding);
        const auto r = memberform::check(in, s, adding);
        // Acceptance is an empty result, mapped to an empty string so that it compares equal to
        // the "" in the table.
        EXPECT_EQ(r ? r->text : QString(), c.text) << c.what;
        if (r) {
            EXPECT_EQ(r->focus, c.focus) << c.what;
        }
    }
}

// Each entry shows its tagged text and carries what fangshi stores when it is chosen.
TEST(MemberForm, SchemeEntriesCarryWhatTheCardStores) {
    auto listed = [](const std::vector<memberform::SchemeEntry>& entries) {
        QStringList out;
        for (const memberform::SchemeEntry& e : entries) out << e.text + " -> " + e.fangshi;
        return out;
    };
    Settings s;
    s.XffxList = {{"满百返五", 100, 5}};
    // The name itself contains the | used as a separator, so the stored scheme must be 送|一成 whole
    // and not a piece cut from the displayed text.
    s.CzfxList = {{"送|一成", 10}};
    s.lvJck = {{"洗车卡", 50, 2}};
    s.ChQjfx = true;
    EXPECT_EQ(listed(memberform::czkEntries(s)),
              QStringList({"|充值时按照金额区间返现| -> *qujian*", "|储值卡|满百返五| -> 满百返五",
                           "|储值卡|送|一成| -> 送|一成"}));
    EXPECT_EQ(listed(memberform::jckEntries(s)), QStringList({"|计次卡|洗车卡| -> 洗车卡"}));
    // With the interval scheme off and both lists empty, no placeholder entry may remain.
    s.ChQjfx = false;
    s.XffxList.clear();
    s.CzfxList.clear();
    EXPECT_TRUE(memberform::czkEntries(s).empty());
}

TEST(MemberForm, BirthDates) {
    EXPECT_EQ(memberform::birthDate("2024", "2", "29"), QDate(2024, 2, 29));
    EXPECT_EQ(memberform::birthDate("1990", "03", "5"), QDate(1990, 3, 5));
    // Each date fails for its own reason: no leap day in 2023, a fractional day, a two-digit year,
    // a negative month and an empty year.
    for (const auto& [y, m, d] : {std::tuple{"2023", "2", "29"},
                                  {"1985", "1", "1.5"},
                                  {"85", "1", "1"},
                                  {"1985", "-1", "1"},
                                  {"", "1", "1"}})
        EXPECT_FALSE(memberform::birthDate(y, m, d)) << y << "-" << m << "-" << d;
}

}  // namespace
