#include "core/dberror.h"

#include "platform/db.h"
#include "platform/prompt.h"

void ShowDbError(QWidget* parent, const db::Status& failed) {
    prompt::error(parent, failed.error(), QStringLiteral("错误提示"));
}
