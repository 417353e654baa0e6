#pragma once
// Adds a recharge interval of the interval cashback, or edits the selected one. The result is
// frmSetsys::IsOK; the caller copies the boxes into the list.

#include "core/settings.h"
#include "settings/ruledialog.h"

class frmAddEditRe : public RuleDialog {
    Q_OBJECT
public:
    frmAddEditRe(frmSetsys* owner, bool isAdd);

    bool IsAdd;

    QLineEdit* txtRecUp;
    QLineEdit* txtRecDown;
    QLineEdit* txtFx;
    QPushButton* cmdAddEdit;
    QPushButton* cmdCC;

    void cmdAddEdit_Click();
    // The interval the boxes hold, once OK has passed its checks.
    RechargeInterval interval() const;
};
