#pragma once
// Adds a member level to the settings window's level list, or edits the selected one (its name
// stays). The result is frmSetsys::IsOK; the caller copies the boxes into the list.

#include "core/levels.h"
#include "settings/ruledialog.h"

class frmAddEditLv : public RuleDialog {
    Q_OBJECT
public:
    frmAddEditLv(frmSetsys* owner, bool isAdd);

    bool IsAdd;

    QLineEdit* txtLvName;
    QLineEdit* txtScrUp;
    QLineEdit* txtScrDown;
    QLineEdit* txtZk;
    QPushButton* cmdAddEdit;
    QPushButton* cmdCC;

    void cmdAddEdit_Click();
    // The level the boxes hold, once OK has passed its checks.
    MemberLevel level() const;
};
