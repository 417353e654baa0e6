#pragma once
// Adds one reminder about a member found by card number or name.

#include <QDialog>

class DueEditor;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class PickPanel;
class ReportList;

class frmAddTx : public QDialog {
    Q_OBJECT
public:
    explicit frmAddTx(QWidget* parent = nullptr);

    // The chosen member's card number; "" until a search chooses one.
    QString MberID;

    QLineEdit* txtIDName;
    QPushButton* cmdFind;
    QLabel* lblIDName;
    QFrame* picSel;
    ReportList* lvSel;
    QPushButton* cmdSelOK;
    QPushButton* cmdSelCC;
    QLineEdit* txtCon;
    DueEditor* due;
    QPushButton* cmdAdd;
    QPushButton* cmdCC;

    void cmdFind_Click();
    void cmdSelOK_Click();
    void cmdSelCC_Click();
    void cmdAdd_Click();

private:
    void choose(const QString& id, const QString& name);

    PickPanel* pick_;
};

// "会员卡号：" and the card number, then "      会员姓名：" and the name.
QString memberCaption(const QString& id, const QString& name);
