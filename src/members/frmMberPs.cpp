#include "members/frmMberPs.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "core/mainlink.h"
#include "members/memberstore.h"

frmMberPs::frmMberPs(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMberPs"));
    setWindowTitle(QStringLiteral("会员备注信息"));
    txtPs = new QPlainTextEdit(this);
    txtPs->setObjectName(QStringLiteral("txtPs"));
    txtPs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtPs->setTabChangesFocus(true);
    cmdAdd = new QPushButton(QStringLiteral("修改(&E)"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setDefault(true);
    cmdCC = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCC->setObjectName(QStringLiteral("cmdCC"));
    cmdCC->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdCC);
    auto* top = new QVBoxLayout(this);
    top->addWidget(txtPs, 1);
    top->addLayout(buttons);
    resize(400, 260);
    connect(cmdAdd, &QPushButton::clicked, this, &frmMberPs::cmdAdd_Click);
    connect(cmdCC, &QPushButton::clicked, this, &QDialog::reject);

    id_ = mainLink() ? mainLink()->NowMber() : QString();
    const auto ps = memberstore::remark(appdb::conn(), id_);
    // A remark that could not be read is never shown empty, to be saved over the real one.
    if (ps.failed()) {
        ShowDbError(parent, ps);
        return;
    }
    txtPs->setPlainText(ps.value_or(QString()));
    Loaded = true;
}

void frmMberPs::cmdAdd_Click() {
    if (const db::Done w = memberstore::setRemark(appdb::conn(), id_, txtPs->toPlainText()); !w) {
        ShowDbError(this, w);
        return;
    }
    accept();
}
