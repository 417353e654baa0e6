#pragma once
// Changes the password of the administrator who is logged in, after checking the old one.

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmChMyPwd : public QDialog {
    Q_OBJECT
public:
    explicit frmChMyPwd(QWidget* parent = nullptr);

    QLineEdit* txtOldPwd;
    QLineEdit* txtPwd;
    QLineEdit* txtPwd2;
    QPushButton* cmdOK;
    QPushButton* cmdCC;

    void cmdOK_Click();
};
