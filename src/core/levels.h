#pragma once
// Member levels: a points range (both ends inclusive) and the share of the price the member pays.
// The list order is part of the rules: the first matching row wins. Three readers walk the list,
// each by its own rule, so each has its own function (GetLvName in shared.h is the third).

#include <QString>
#include <vector>

// The built-in level of the walk-in card "0000".
inline const QString kWalkInLevel = QStringLiteral("无卡用户");

struct MemberLevel {
    QString name;
    qint64 lower = 0;  // "from", inclusive
    qint64 upper = 0;  // "to", inclusive
    double zkl = 100;  // percent of the price paid
    friend bool operator==(const MemberLevel&, const MemberLevel&) = default;
};

// The level shown for a member's points: the first row other than "无卡用户" whose range holds
// them; for points above every upper bound the first row with the largest upper bound (the
// built-in row counts for that bound, and no bound below 1 counts at all); otherwise
// "不在积分规则范围内". Points above 0 with no bound above 0 give "".
QString GetMberLv(const std::vector<MemberLevel>& levels, qint64 points);

// The level whose rate a sale applies: the first row other than "无卡用户" whose range holds the
// points; for points above every upper bound the first row with the largest upper bound;
// otherwise none. Points above 0 with no bound above 0 find none either, so such a sale gets no
// discount instead of a rate of 0.
const MemberLevel* GetMberZkLevel(const std::vector<MemberLevel>& levels, qint64 points);
