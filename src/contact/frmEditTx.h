#pragma once
// Changes one reminder: its content, mode and due time, and the record of the contact. The member
// stays.

#include <QDialog>
#include <array>

class DueEditor;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmEditTx : public QDialog {
    Q_OBJECT
public:
    explicit frmEditTx(QWidget* parent = nullptr);

    // Loads the reminder with this id; the save writes to it. False when the read failed (the
    // error is shown): the dialog then must not be shown, or a save would overwrite what nobody
    // saw.
    bool SetTxID(const QString& id);
    QString TxID;

    QLabel* lblIDName;
    QLineEdit* txtCon;
    DueEditor* due;
    std::array<QRadioButton*, 2> OpLx;  // 0 未联系, 1 已联系
    QLineEdit* txtJieguo;
    QPushButton* cmdOK;
    QPushButton* cmdCC;

    void cmdOK_Click();
};
