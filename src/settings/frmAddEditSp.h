#pragma once
// Adds a gift for points, or edits the selected one (its id may change, to one no other gift
// has). The result is frmSetsys::IsOK; the caller copies the boxes into the list.

#include "core/settings.h"
#include "settings/ruledialog.h"

class frmAddEditSp : public RuleDialog {
    Q_OBJECT
public:
    frmAddEditSp(frmSetsys* owner, bool isAdd);

    bool IsAdd;

    QLineEdit* txtID;
    QLineEdit* txtSpmc;
    QLineEdit* txtSxjf;
    QLineEdit* txtKc;
    QPushButton* cmdAddEdit;
    QPushButton* cmdCC;

    void cmdAddEdit_Click();
    // The gift the boxes hold, once OK has passed its checks.
    Gift gift() const;
};
