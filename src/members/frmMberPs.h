#pragma once
// The remark of the member shown in the main window.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class frmMberPs : public QDialog {
    Q_OBJECT
public:
    // Opens on the remark of the member shown in the main window.
    explicit frmMberPs(QWidget* parent = nullptr);
    // Whether the remark was read; when the read failed the database's error was shown, and the
    // caller does not show the dialog.
    bool Loaded = false;

    QPlainTextEdit* txtPs;
    QPushButton* cmdAdd;
    QPushButton* cmdCC;

    void cmdAdd_Click();

private:
    QString id_;
};
