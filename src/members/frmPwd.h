#pragma once
// Asks for a member's card password before a consumption. The caller reads IsOK after the modal
// show.

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmPwd : public QDialog {
    Q_OBJECT
public:
    explicit frmPwd(QWidget* parent = nullptr);

    // The card whose password is asked; set before the show.
    QString MberID;
    // True once the typed password matched.
    bool IsOK = false;

    QLineEdit* txtPwd;
    QPushButton* cmdOK;
    QPushButton* cmdCC;

    void cmdOK_Click();
};
