#pragma once
// Tops up the balance of a stored-value card: the amount paid, what the card's scheme credits for
// it (or the operator's override), the points, the record and the receipt. The opener calls
// SetID and shows the dialog modally; it closes itself after a recharge.

#include "members/rechargedialog.h"
#include "members/rechargerules.h"

class frmRecNow : public RechargeDialog {
    Q_OBJECT
public:
    explicit frmRecNow(QWidget* parent = nullptr);

    // Prepares the dialog for a card: its labels, its scheme and the print choice. False, after
    // showing the database's error, when the card could not be read: the dialog is then not shown.
    bool SetID(const QString& id);

    QLabel* lblYe;
    QLabel* lblCzJe;

    void txtJe_Change();
    void cmdEdit_Click();
    void cmdOK_Click();

private:
    void showCredit();

    recharge::CzkScheme scheme_;
    double CzJe = 0;  // the amount to credit
};
