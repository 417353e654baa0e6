#pragma once
// The frame shared by the backup and restore windows: a folder shown in a label, a browse button,
// and the action and cancel buttons.

#include <QDialog>

class QLabel;
class QPushButton;

class FolderDialog : public QDialog {
    Q_OBJECT
public:
    QLabel* lblBkPath;
    QPushButton* cmdSelDir;
    QPushButton* cmdCC;

protected:
    // The action button is the default button; the folder label starts with BakPath.
    FolderDialog(QWidget* parent, const QString& caption, const QString& folderCaption,
                 const QString& browsePrompt, const QString& actionName,
                 const QString& actionCaption);
    QPushButton* action_;

private:
    void cmdSelDir_Click();
    QString browsePrompt_;
};
