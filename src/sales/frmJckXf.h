#pragma once
// A visit of a count-card member: the uses it takes and a remark, written as a consumption record.
// The opener calls SetID and shows the dialog modally; it closes itself after the visit.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmJckXf : public QDialog {
    Q_OBJECT
public:
    explicit frmJckXf(QWidget* parent = nullptr);

    // The card, its name and consumption count as the main window shows them, and its remaining
    // uses. False, after showing the database's error, when the card could not be read: the
    // dialog is then not shown.
    bool SetID(const QString& id);

    QGroupBox* Frame1;
    QLabel* lblID;
    QLabel* lblName;
    QLabel* lblCishu;
    QLabel* lblLjcs;
    QLineEdit* txtCishu;
    QLineEdit* txtPs;
    QPushButton* cmdOK;
    QPushButton* cmdCC;

    void cmdOK_Click();

private:
    QString MberID;
    qint64 SyCishu = 0;  // remaining uses when the dialog opened
};
