#pragma once
// Today's reminders, with each member's name and phone, for calling them.

#include <QDialog>
#include <optional>

#include "contact/reminderstore.h"

class QCheckBox;
class QLabel;
class QPushButton;
class ReportList;

class frmShowTx : public QDialog {
    Q_OBJECT
public:
    explicit frmShowTx(QWidget* parent = nullptr);

    // Adds today's reminders to the list; true when the list then holds any. A failed read is
    // shown to the operator and tells readFailed().
    bool ShowTx();
    bool readFailed() const { return readFailed_; }

    QLabel* lblDate;
    ReportList* lvTx;
    QCheckBox* chShowTx;
    QPushButton* cmdSjgl;
    QPushButton* cmdClose;

    void cmdSjgl_Click();
    void chShowTx_Click();

private:
    bool isC = false;  // the load has finished: the check box writes from now on
    bool readFailed_ = false;
    std::optional<db::Error> presetFailure_;  // the check box's read failed
};

// A row of today's list: the reminder with its member's name and phone where a card has its number.
QStringList showTxRow(const reminderstore::Listed& l);
