/*
 * Shows the live camera picture beside the last shot and keeps that shot in a temporary file until
 * the caller takes it. SetID resets the state, opens the camera and reads the photo folder; after
 * that the user may change the folder, shoot as often as needed and press OK. cam_, shot_ and
 * PSave are shared by these steps, and IsPz records that a shot reached the disk, which OK insists
 * on.
 */
#include "members/frmP.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "platform/camera.h"
#include "platform/controls.h"
#include "platform/picker.h"
#include "platform/prompt.h"

namespace {

const QSize kPicture(320, 240);

QString pathCaption(const QString& folder) {
    return QStringLiteral("照片保存路径：") + QDir::toNativeSeparators(folder);
}

}  // namespace

frmP::frmP(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmP"));
    setWindowTitle(QStringLiteral("会员拍照"));

    P1 = new QWidget(this);
    P1->setObjectName(QStringLiteral("P1"));
    P1->setFixedSize(kPicture);
    // Stacks the camera's view and the notice label in one place, so that one of them shows at a
    // time.
    p1Layout_ = new QStackedLayout(P1);
    lblNoCam_ = new QLabel(P1);
    lblNoCam_->setObjectName(QStringLiteral("lblNoCam"));
    lblNoCam_->setAlignment(Qt::AlignCenter);
    lblNoCam_->setWordWrap(true);
    lblNoCam_->setMargin(12);
    p1Layout_->addWidget(lblNoCam_);
    P2 = new QLabel(this);
    P2->setObjectName(QStringLiteral("P2"));
    P2->setFixedSize(kPicture);
    P2->setAlignment(Qt::AlignCenter);
    for (QWidget* w : {P1, static_cast<QWidget*>(P2)}) {
        w->setAutoFillBackground(true);
        w->setStyleSheet(QStringLiteral("background: #202020; color: #f0f0f0;"));
    }

    lblPath = new QLabel(pathCaption(QString()), this);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    // Selectable from the keyboard, so the window opens on the folder, first in the Tab order,
    // and Enter there presses OK, the default button.
    lblPath->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblPath->setFocusPolicy(Qt::StrongFocus);
    cmdB = plainButton(this, "cmdB", QStringLiteral("更改(&B)..."));
    cmdPz = plainButton(this, "cmdPz", QStringLiteral("拍照(&P)"));
    const DialogButtons buttons = okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCC = buttons.cancel;

    auto* pictures = new QHBoxLayout;
    pictures->addWidget(P1);
    pictures->addWidget(P2);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(lblPath, 1);
    folderRow->addWidget(cmdB);
    buttons.row->insertWidget(0, cmdPz);
    auto* top = new QVBoxLayout(this);
    top->addLayout(pictures);
    top->addLayout(folderRow);
    top->addLayout(buttons.row);

    connect(cmdB, &QPushButton::clicked, this, &frmP::cmdB_Click);
    connect(cmdPz, &QPushButton::clicked, this, &frmP::cmdPz_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmP::cmdOK_Click);
}

// The camera stops with the dialog; a shot that was not handed over is removed with it.
frmP::~frmP() = default;

bool frmP::SetID(const QString& card) {
    MberID = card;
    clOK = false;
    IsPz = false;
    // Drops a shot left from an earlier card, so it cannot be handed over for this one.
    shot_.discard();

    // The result is used at once without a null test: a camera that cannot work is expected as an
    // object whose problem() gives the reason.
    cam_ = camera::open(P1);
    // With no view to add, the notice label stays the visible page.
    if (QWidget* view = cam_->view()) {
        p1Layout_->addWidget(view);
        p1Layout_->setCurrentWidget(view);
    }
    const QString problem = cam_->problem();
    if (!problem.isEmpty()) showProblem(problem);

    // The folder is read even when the camera has a problem; only a failure here makes SetID
    // return false.
    const auto folder = photofile::folder(appdb::conn());
    if (folder.failed()) {
        ShowDbError(this, folder);
        return false;
    }
    PSave = *folder;
    lblPath->setText(pathCaption(PSave));
    return true;
}

// Without a camera the window says so where the picture would be; a photo file can still be
// chosen in the member dialog.
void frmP::showProblem(const QString& problem) {
    lblNoCam_->setText(problem +
                       QStringLiteral("\n无法拍照。可以在会员资料中点“浏览...”选择照片文件。"));
    p1Layout_->setCurrentWidget(lblNoCam_);
    // Nothing in this class enables the button again, so the notice lasts as long as the dialog.
    cmdPz->setEnabled(false);
}

void frmP::cmdB_Click() {
    QString chosen = picker::browseFolder(this, QStringLiteral("请选择会员照片保存路径："));
    if (chosen.isEmpty()) return;
    // setFolder gets the path by address and may change it, so PSave is taken from chosen only
    // after the call has succeeded.
    if (const db::Done w = photofile::setFolder(appdb::conn(), &chosen); !w) {
        ShowDbError(this, w);
        return;
    }
    PSave = chosen;
    lblPath->setText(pathCaption(PSave));
}

void frmP::cmdPz_Click() {
    QString error;
    const QImage frame = cam_ ? cam_->capture(&error) : QImage();
    // The null test comes first, so an empty frame is never given to take(). Both steps report
    // their reason through the same error string.
    if (frame.isNull() || !shot_.take(frame, PSave, &error)) {
        // A shot that is not on disk does not count.
        prompt::error(this, QStringLiteral("拍照失败：") + error, QStringLiteral("错误提示"));
        // The camera may have failed since it was opened; its notice then replaces the live
        // picture.
        if (cam_ && !cam_->problem().isEmpty()) showProblem(cam_->problem());
        return;
    }
    const QPixmap shown(shot_.tempPath());
    // The ratio is kept within 320 by 240: a 640 by 480 shot fills it, while a 1280 by 720 one
    // becomes 320 by 180.
    P2->setPixmap(shown.scaled(kPicture, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    IsPz = true;
}

void frmP::cmdOK_Click() {
    if (!IsPz) {
        prompt::warn(this, QStringLiteral("请先拍照！"));
        return;
    }
    clOK = true;
    accept();
}
