#pragma once
// Adds one administrator; opened from the administrators window.

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmNewAdmin : public QDialog {
    Q_OBJECT
public:
    explicit frmNewAdmin(QWidget* parent = nullptr);

    QLineEdit* txtName;
    QLineEdit* txtPwd;
    QLineEdit* txtPwd2;
    QPushButton* cmdAdd;
    QPushButton* dcButton1;

    // True once an administrator has been added; read after the modal show returns.
    bool IsOK = false;

    void cmdAdd_Click();
};
