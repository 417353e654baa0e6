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

    QPlainTextEdit* txtPs;
    QPushButton* cmdAdd;
    QPushButton* cmdCC;

    void cmdAdd_Click();

private:
    QString id_;
};
