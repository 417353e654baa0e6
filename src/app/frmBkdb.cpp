#include "app/frmBkdb.h"

#include <QLabel>
#include <QPushButton>

#include "core/shared.h"
#include "platform/progress.h"
#include "platform/prompt.h"

frmBkdb::frmBkdb(QWidget* parent)
    : FolderDialog(parent, QStringLiteral("备份数据库"), QStringLiteral("数据库备份路径："),
                   QStringLiteral("请选择数据库备份文件夹："), QStringLiteral("cmdBk"),
                   QStringLiteral("立即备份(&B)")),
      cmdBk(action_) {
    setObjectName(QStringLiteral("frmBkdb"));
    connect(cmdBk, &QPushButton::clicked, this, &frmBkdb::cmdBk_Click);
}

void frmBkdb::cmdBk_Click() {
    // The chosen folder serves this window only: BakPath and the setting stay as they are.
    QString folder = lblBkPath->text();
    db::Done copied;
    {
        ProgressWindow progress(this, windowTitle());
        progress.stage(QStringLiteral("正在备份数据库……"), true);
        copied = BackupDb(folder, [&](int done, int total) { progress.set(done, total); });
    }
    if (copied) {
        prompt::info(this, QStringLiteral("数据库备份成功！"));
        accept();
    } else {
        // What went wrong comes on the next line, in the words of the file system or database.
        prompt::error(this, QStringLiteral("数据库备份时出现错误！\n") + copied.error());
    }
}
