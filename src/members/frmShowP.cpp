#include "members/frmShowP.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/files.h"

frmShowP::frmShowP(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmShowP"));
    setWindowTitle(QStringLiteral("查看照片"));
    MberP = new QLabel(this);
    MberP->setObjectName(QStringLiteral("MberP"));
    MberP->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A large photo scrolls rather than being scaled down.
    auto* area = new QScrollArea(this);
    area->setWidget(MberP);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdCC = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdCC->setObjectName(QStringLiteral("cmdCC"));
    cmdCC->setDefault(true);  // Enter closes, as Esc does
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCC);
    auto* top = new QVBoxLayout(this);
    top->addWidget(area, 1);
    top->addLayout(buttons);
    resize(420, 400);
    connect(cmdCC, &QPushButton::clicked, this, &QDialog::reject);
}

void frmShowP::SetP(const QString& path) {
    // Read with a bound, so that a named pipe or a device in the photo's place shows no picture
    // rather than holding the window.
    constexpr qint64 kMaxPhoto = 64 * 1024 * 1024;
    QPixmap picture;
    if (!path.isEmpty()) picture.loadFromData(files::readSmall(path, kMaxPhoto).value_or({}));
    MberP->setPixmap(picture);
    MberP->adjustSize();
    if (!picture.isNull())
        resize(std::clamp(picture.width() + 40, 420, 1000),
               std::clamp(picture.height() + 80, 400, 760));
}
