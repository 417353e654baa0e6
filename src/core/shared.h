#pragma once
// The small procedures that windows of every part of the program call.

#include <QString>
#include <functional>
#include <vector>

#include "core/levels.h"

class QWidget;

// Rounds a money amount to two decimals, halves upward: floor(amount * 100 + 0.5) / 100, in plain
// double arithmetic.
double Round2(double amount);

// The name of the first level, in list order, whose range holds the points; "" when none does.
// Every row takes part, the built-in "无卡用户" included.
QString GetLvName(const std::vector<MemberLevel>& levels, qint64 points);
QString GetLvName(qint64 points);  // over the levels in force

// The scheme name inside a tagged item "|储值卡|name|" or "|计次卡|name|"; "" for an item shorter
// than six characters.
QString GetFaName(const QString& item);

// The id part of a combo item "id|name"; "" when the item holds no "|".
QString GetLbID(const QString& item);

// Whether the logged-in administrator holds right n (1..10): false only when character n of
// AdminPer is "0".
bool HasPer(int n);
bool HasPer(const QString& per, int n);
// The refusal "您没有权限执行此操作。".
void NoPer(QWidget* parent);

// Opens a web or mailto address with the system's default handler; reports nothing.
void OpenUrl(const QString& target);

// Copies the live database into `folder` as "quorix.zdb" with the online backup, keyed like the
// live file, a few hundred pages at a time; `progress` hears of every step (pages done, pages in
// all). A missing trailing separator is added to the caller's text; only the last folder level
// is created. True on success.
bool BackupDb(QString& folder, const std::function<void(int done, int total)>& progress = {});
// The file a backup into `folder` writes, the folder made ready as BackupDb does; "" when the
// folder cannot be made.
QString BackupTarget(QString& folder);

// The folder picker, opening on `start` (the folder the caller shows); its full path, or "" when
// cancelled.
QString BrowseFolder(QWidget* owner, const QString& prompt, const QString& start = QString());
