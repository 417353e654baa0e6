#pragma once
// The small procedures that windows of every part of the program call.

#include <QString>
#include <functional>
#include <vector>

#include "core/levels.h"
#include "platform/db.h"

class QWidget;

// Rounds a money amount to two decimals, halves upward: floor(amount * 100 + 0.5) / 100, in plain
// double arithmetic.
double Round2(double amount);

// The name of the first level, in list order, whose range holds the points; "" when none does.
// Every row takes part, the built-in "无卡用户" included.
QString GetLvName(const std::vector<MemberLevel>& levels, qint64 points);
QString GetLvName(qint64 points);  // over the levels in force

// The ten rights, each named by what it guards; its value is its place in an administrator's
// permission string (counted from 1), which is how the string is stored.
enum class Right {
    Settings = 1,  // 修改系统设置
    Members,       // 增加/删除/修改会员
    Recharge,      // 会员卡充值
    CardLoss,      // 挂失会员卡
    Records,       // 增加/修改/删除消费记录
    Goods,         // 销售商品管理
    Query,         // 查询消费记录
    Admins,        // 增加/删除/修改管理员
    Reports,       // 查看统计报表
    Database,      // 初始化/备份/还原数据库
};
constexpr int kRightCount = 10;

// Whether the logged-in administrator holds a right: false only when its character of AdminPer
// is "0"; a character beyond the end of a shorter string allows.
bool HasPer(Right r);
bool HasPer(const QString& per, Right r);
// The refusal "您没有权限执行此操作。".
void NoPer(QWidget* parent);

// Opens a web or mailto address with the system's default handler; reports nothing.
void OpenUrl(const QString& target);

// Copies the live database into `folder` as "quorix.zdb" with the online backup, keyed like the
// live file, a few hundred pages at a time; `progress` hears of every step (pages done, pages in
// all). A missing trailing separator is added to the caller's text; only the last folder level
// is created. A failure says why, in the file system's or the database's words.
struct BackedUp {
    // The system's words when the copy took its name but its folder could not be flushed after
    // it: the backup is there, yet a power cut could still lose it. Empty otherwise.
    QString unflushed;
};
db::Result<BackedUp> BackupDb(QString& folder,
                              const std::function<void(int done, int total)>& progress = {});
// The file a backup into `folder` writes, the folder made ready as BackupDb does; or why the
// folder cannot be made.
db::Result<QString> BackupTarget(QString& folder);

// The folder picker, opening on `start` (the folder the caller shows); its full path, or "" when
// cancelled.
QString BrowseFolder(QWidget* owner, const QString& prompt, const QString& start = QString());
