#pragma once
// The login window: the program's entry. Its load runs the start-up sequence.

#include <QDialog>
#include <QPointer>

#include "app/frmMain.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // The start-up sequence: opens the shop, lists the administrators, reads the look and applies
    // it. False when the program cannot start; the reason has been shown.
    bool Form_Load();

    QLabel* lblAdminID;
    QComboBox* comAdminID;
    QLabel* lblAdminPWD;
    QLineEdit* txtAdminPWD;
    QPushButton* cmdLogin;
    QPushButton* cmdExit;

    void cmdLogin_Click();
    void cmdExit_Click();
    // After a shift handover: the settings cache goes with the main window, and this window runs
    // the start-up sequence again and shows for the next login.
    void ShiftHandedOver();

    // The main window opened by the last successful login.
    frmMain* mainWindow() const { return main_; }

protected:
    void reject() override;

private:
    void LoginFail();
    QPointer<frmMain> main_;
};
