#pragma once
// Sells a count card further uses by its scheme: the amount paid must be a whole number of the
// scheme's blocks, each worth the scheme's uses, unless the operator overrides the uses. The
// opener calls SetID and shows the dialog modally; it closes itself after a recharge.

#include <optional>

#include "members/rechargedialog.h"
#include "members/rechargerules.h"

class frmJckCz : public RechargeDialog {
    Q_OBJECT
public:
    explicit frmJckCz(QWidget* parent = nullptr);

    // Prepares the dialog for a card: its labels, its scheme and the print choice; a card without
    // a scheme gets the notice and no OK. False, after showing the database's error, when the card
    // could not be read: the dialog is then not shown.
    bool SetID(const QString& id);

    QLabel* lblCishu;
    QLabel* lblCzCs;

    void txtJe_Change();
    void cmdEdit_Click();
    void cmdOK_Click();

private:
    void showUses();

    recharge::JckSetup scheme_;
    // The uses to add; nothing while the amount is not a whole number of blocks.
    std::optional<qint64> CzCs = 0;
};
