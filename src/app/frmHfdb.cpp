#include "app/frmHfdb.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "app/backup.h"
#include "platform/prompt.h"

frmHfdb::frmHfdb(QWidget* parent)
    : FolderDialog(parent, QStringLiteral("恢复还原数据库"), QStringLiteral("数据库所在文件夹："),
                   QStringLiteral("请选择数据库所在文件夹："), QStringLiteral("cmdHy"),
                   QStringLiteral("立即还原(&R)")),
      cmdHy(action_) {
    setObjectName(QStringLiteral("frmHfdb"));
    connect(cmdHy, &QPushButton::clicked, this, &frmHfdb::cmdHy_Click);
}

void frmHfdb::cmdHy_Click() {
    const QString source = QDir(lblBkPath->text()).filePath(QStringLiteral("quorix.zdb"));
    if (lblBkPath->text().isEmpty() || !QFileInfo(source).isFile()) {
        prompt::warn(this, QStringLiteral("该文件夹不存在本软件的数据库！"));
        return;
    }
    // A file that is not ours is refused before anything is asked; the whole check of its pages
    // follows the answer, still before anything is replaced.
    if (const shopfile::Check fit = backup::checkSource(source); !fit.good()) {
        prompt::warn(this, fit.message);
        return;
    }
    if (!prompt::ask(this, QStringLiteral("您确实要还原数据库吗？"),
                     QStringLiteral("数据库还原确认"), false))
        return;
    const auto r = backup::replaceLiveDatabase(this, windowTitle(), source);
    if (r.failed()) {
        prompt::error(this, r.error(), QStringLiteral("错误提示"));
        // Without its shop the run ends as this window closes.
        if (!appdb::conn().isOpen()) reject();
    } else if (r->outcome == appdb::Replaced::Outcome::Refused) {
        prompt::warn(this, r->refusal);
    } else {
        prompt::info(this, QStringLiteral("数据库还原成功！"));
        accept();
    }
}
