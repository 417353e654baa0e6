#pragma once
// The reminders kept about members: today's on opening, a search by card number and contact
// state, adding, editing and deleting, and whether today's reminders open at login.

#include <QDialog>

#include "contact/reminderstore.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class ReportList;

class frmTx : public QDialog {
    Q_OBJECT
public:
    explicit frmTx(QWidget* parent = nullptr);

    QLineEdit* txtID;
    QComboBox* comLx;  // 无限制, 未联系, 已联系
    QPushButton* cmdFind;
    ReportList* lvTx;
    QPushButton* cmdAddTx;
    QPushButton* cmdEditTx;
    QPushButton* cmdDelTx;
    QCheckBox* chShowTx;
    QPushButton* cmdOK;

    void cmdFind_Click();
    void cmdAddTx_Click();
    void cmdEditTx_Click();
    void cmdDelTx_Click();
    void chShowTx_Click();

    // False when the window could not be read (shown already): it is not to be opened.
    bool loaded() const { return FormLoaded; }

private:
    // Fills the list and remembers the query, which adding, editing and deleting run again.
    void ShowTxList(const reminderstore::ListQuery& q);
    reminderstore::ListQuery TxSql;
    bool FormLoaded = false;
};

// A row of the list: the reminder, then its member's name, birthday, phone, e-mail, address and
// remark where a card has its number.
QStringList txListRow(const reminderstore::Listed& l);
