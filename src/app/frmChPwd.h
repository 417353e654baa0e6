#pragma once
// Sets a new password for an administrator chosen in the administrators window, without the old
// one.

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmChPwd : public QDialog {
    Q_OBJECT
public:
    // `adminName`: the administrator selected in the administrators window.
    explicit frmChPwd(const QString& adminName, QWidget* parent = nullptr);

    QLineEdit* txtPwd;
    QLineEdit* txtPwd2;
    QPushButton* cmdOK;
    QPushButton* dcButton1;

    void cmdOK_Click();

private:
    QString name_;
};
