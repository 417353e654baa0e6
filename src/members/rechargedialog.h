#pragma once
// What the two recharge dialogs share: the member frame, the amount box with what it buys, the
// override button, the scheme labels, the print box, OK and cancel; reading the card for SetID;
// and the end of a recharge (the outcome shown, the member list's cells, the receipt).

#include <QDialog>
#include <QList>
#include <QPair>

#include "members/member.h"
#include "members/rechargestore.h"
#include "platform/db.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class RechargeDialog : public QDialog {
    Q_OBJECT
public:
    QGroupBox* Frame1;
    QLabel* lblID;
    QLabel* lblName;
    QLineEdit* txtJe;
    QPushButton* cmdEdit;
    QLabel* lblFamc;
    QLabel* lblSm;
    QCheckBox* chPrint;
    QPushButton* cmdOK;
    QPushButton* cmdCC;

protected:
    struct Captions {
        const char* object;  // the dialog's object name
        QString title;
        const char* third;  // the third member label: balance or remaining uses
        QString thirdCaption;
        QString amount;      // caption before the amount box
        const char* result;  // the label of what the amount buys
        QString resultCaption;
        QString resultInitial;
        QString edit;  // the override button
        QString famc;  // captions before the scheme labels
        QString sm;
    };
    // Builds the controls with their names. The amount box starts at "0", selected, with the
    // decimal key filter.
    RechargeDialog(QWidget* parent, const Captions& c);
    // The dialog's own labels, which it keeps under their names: the third member label and what
    // the amount buys.
    QLabel* thirdLabel;
    QLabel* resultLabel;

    // SetID's read: the card number and name labels and the print choice of `printKey`. A failed
    // read shows the database's error and is returned as such.
    db::Read<Member> readCard(const QString& id, const QString& printKey);

    // The amount box refuses: the message, its text selected, the focus.
    void refuse(const QString& text);

    // The override's input box, offering `current`: the trimmed answer, "" when left blank.
    QString askOverride(const QString& current);

    // The recharge of this card now, by this administrator, with the print box's choice.
    rechargestore::Recharge started(const recharge::PointRules& rules) const;

    // After the commit: a failure or refusal is shown and false returned; a recharge rewrites the
    // member's cells in the member list.
    bool finished(const db::Result<rechargestore::Recharged>& res,
                  const QList<QPair<int, QString>>& cells);
    // The referrer's points in the member list, when the recharge credited the referrer. Each
    // recharge calls it at its own step: before the success message of a stored-value recharge,
    // after that of a count-card recharge.
    void showReferrer(const rechargestore::Recharged& res);

    // The receipt of the recharge, when the print box was checked.
    void printReceipt(bool print, const QStringList& body);

    // The end of a recharge, after its success message: a list that could not be read again
    // afterwards is told now, then the dialog closes.
    void end();

    QString MberID;

private:
    // The first failed read of the lists after the recharge; told only after the success.
    db::Done listsShown_;
    void noteShown(const db::Done& shown);
};
