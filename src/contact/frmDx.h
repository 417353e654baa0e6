#pragma once
// The SMS window: logs in to the shop's SMS account, collects members with a mobile number and
// sends each of them one message through the SMS service.

#include <QByteArray>
#include <QDialog>
#include <optional>

#include "contact/recipients.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class PickPanel;
class ReportList;
namespace http {
class Client;
}

class frmDx : public QDialog {
    Q_OBJECT
public:
    // Loading the window logs in again when an account was logged in earlier in this run, before
    // the window shows; a progress window past a moment can stop that login.
    explicit frmDx(QWidget* parent = nullptr);

    // Login and account panels: exactly one shows.
    QFrame* picLogin;
    QLineEdit* txtID;
    QLineEdit* txtPwd;
    QPushButton* cmdLogin;
    QFrame* picInfo;
    QLabel* lblID;
    QLabel* lblNum;
    QPushButton* cmdRec;
    QPushButton* cmdChDxPwd;
    QPushButton* cmdExit;

    // Filters.
    QCheckBox* chShengri;
    QLineEdit* txtHaiyou;
    QCheckBox* chXiaofei;
    QLineEdit* txtYuan;
    QCheckBox* chQian;
    QDateEdit* dtQian;
    QCheckBox* chHou;
    QDateEdit* dtHou;
    QComboBox* comSex;
    QComboBox* comTp;
    QCheckBox* chTian;
    QLineEdit* txtTian;
    QCheckBox* chJifei;
    QLineEdit* txtJfStart;
    QLineEdit* txtJfEnd;
    QPushButton* cmdFind;
    QPushButton* cmdShowAll;

    // One member by card number or name.
    QLineEdit* txtIDName;
    QPushButton* cmdSearch;
    QFrame* picSel;
    ReportList* lvSel;
    QPushButton* cmdSelOK;
    QPushButton* cmdSelCC;

    ReportList* lvMber;  // the recipients, each with its check box
    QPushButton* cmdSelAll;
    QPushButton* cmdFxxz;

    QPlainTextEdit* txtCon;
    QPushButton* cmdIName;
    QPushButton* cmdClear;
    QPushButton* cmdSend;
    QPushButton* cmdStop;
    QStatusBar* StBar;

    // Esc closes nothing: the window has no cancel button. An open pick list still takes it.
    void keyPressEvent(QKeyEvent* event) override;

    void cmdLogin_Click();
    void cmdExit_Click();
    void cmdRec_Click();
    void cmdChDxPwd_Click();
    void cmdFind_Click();
    void cmdShowAll_Click();
    void cmdSearch_Click();
    void cmdSelOK_Click();
    void cmdSelCC_Click();
    void cmdSelAll_Click();
    void cmdFxxz_Click();
    void cmdIName_Click();
    void cmdClear_Click();
    void cmdSend_Click();
    void cmdStop_Click();

    // Closing stops a login or a send under way first: its request ends at once, and nothing
    // of it is said over the closed window.
    void reject() override;

private:
    void build();
    QWidget* buildLoginPanels();
    QWidget* buildFilters();
    QWidget* buildSearch();
    void Form_Load();
    void AddMberToList(const QString& id);
    void EnableCtrls(bool enable);
    void showLoggedIn(bool on);
    void status(const QString& text);
    sms::FilterInputs filterInputs() const;
    // One request to the service; nothing when it failed.
    std::optional<QByteArray> fetch(http::Client& client, const QByteArray& url);

    PickPanel* pick_;
    QString PwdMd5;
    bool IsStop = false;
    http::Client* requests_ = nullptr;  // of the login or the send under way
};

// Opens the SMS window modally over `parent`.
void openSms(QWidget* parent);
