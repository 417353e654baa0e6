/*
 * Shows the shared connection's last error, so call it right after the failed write.
 */
#include "settings/dberror.h"

#include "core/appdb.h"
#include "platform/prompt.h"

void ShowDbError(QWidget* parent) {
    prompt::error(parent, appdb::conn().lastError(), QStringLiteral("错误提示"));
}
