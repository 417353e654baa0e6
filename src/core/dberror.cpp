/*
 * Both messages carry the database's own error text; the second puts a line before it saying the
 * data was saved.
 */
#include "core/dberror.h"

#include "platform/db.h"
#include "platform/prompt.h"

void ShowDbError(QWidget* parent, const db::Status& failed) {
    prompt::error(parent, failed.error(), QStringLiteral("错误提示"));
}

void ShowRefreshFailure(QWidget* parent, const db::Status& failed) {
    prompt::warn(parent,
                 QStringLiteral("数据已保存，但列表未能刷新，请重新查询该会员：") + failed.error());
}
