#include "app/frmBkdb.h"

#include <QDir>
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
    db::Result<BackedUp> copied = db::Error{};
    {
        ProgressWindow progress(this, windowTitle());
        progress.stage(QStringLiteral("正在备份数据库……"), true);
        copied = BackupDb(folder, [&](int done, int total) { progress.set(done, total); });
    }
    if (copied.failed()) {
        // What went wrong comes on the next line, in the words of the file system or database.
        prompt::error(this, QStringLiteral("数据库备份时出现错误！\n") + copied.error());
    } else if (!copied->unflushed.isEmpty()) {
        // The copy has its name: said as done, with what could not be confirmed. The window
        // stays for another try.
        prompt::warn(
            this, QStringLiteral("数据库已经备份到 %1，但无法确认它已写入磁盘，断电后这"
                                 "份备份可能丢失。\n%2")
                      .arg(QDir(folder).filePath(QStringLiteral("quorix.zdb")), copied->unflushed));
    } else {
        prompt::info(this, QStringLiteral("数据库备份成功！"));
        accept();
    }
}
