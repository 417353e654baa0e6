/*
 * Lays out a dialog that holds one folder path and lets the user replace it through a folder
 * browser. The path lives only in the label: browsing starts from its text and writes the choice
 * back there, so a derived class finds the current folder in the label. Browse and cancel are
 * connected here, while the click on the action button is left to the derived class.
 */
#include "app/folderdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/session.h"
#include "core/shared.h"

FolderDialog::FolderDialog(QWidget* parent, const QString& caption, const QString& folderCaption,
                           const QString& browsePrompt, const QString& actionName,
                           const QString& actionCaption)
    : QDialog(parent), browsePrompt_(browsePrompt) {
    setWindowTitle(caption);
    auto* label = new QLabel(folderCaption, this);
    lblBkPath = new QLabel(session().BakPath, this);
    lblBkPath->setObjectName(QStringLiteral("lblBkPath"));
    lblBkPath->setFrameShape(QFrame::StyledPanel);
    lblBkPath->setMinimumWidth(320);
    lblBkPath->setWordWrap(true);
    // The folder can be selected from the keyboard too, so the window opens on it, first in the
    // Tab order; Enter there still presses the action, the default button.
    lblBkPath->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblBkPath->setFocusPolicy(Qt::StrongFocus);
    cmdSelDir = new QPushButton(QStringLiteral("浏览..."), this);
    cmdSelDir->setObjectName(QStringLiteral("cmdSelDir"));
    // Push buttons in a dialog are auto-default unless told otherwise, and would take over Enter
    // when focused; turning this off keeps the action button the default.
    cmdSelDir->setAutoDefault(false);
    action_ = new QPushButton(actionCaption, this);
    action_->setObjectName(actionName);
    action_->setDefault(true);
    action_->setAutoDefault(true);
    cmdCC = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCC->setObjectName(QStringLiteral("cmdCC"));
    cmdCC->setAutoDefault(false);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(lblBkPath, 1);
    row->addWidget(cmdSelDir);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(action_);
    buttons->addWidget(cmdCC);
    auto* top = new QVBoxLayout(this);
    top->addLayout(row);
    top->addSpacing(8);
    top->addLayout(buttons);

    connect(cmdSelDir, &QPushButton::clicked, this, &FolderDialog::cmdSelDir_Click);
    connect(cmdCC, &QPushButton::clicked, this, &QDialog::reject);
}

void FolderDialog::cmdSelDir_Click() {
    const QString folder = BrowseFolder(this, browsePrompt_, lblBkPath->text());
    // An empty result leaves the folder shown before in place.
    if (!folder.isEmpty()) lblBkPath->setText(folder);
}
