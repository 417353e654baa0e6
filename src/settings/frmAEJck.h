#pragma once
// Adds a count-card scheme, or edits the selected one (its name stays). On OK it writes the scheme
// into the settings window's work copy and redraws the list itself; the caller reads no result.

#include "settings/ruledialog.h"

class frmAEJck : public RuleDialog {
    Q_OBJECT
public:
    explicit frmAEJck(frmSetsys* owner);

    // True: add a scheme; false: edit the scheme of the selected row.
    void SetMode(bool bAdd);

    QLineEdit* txtName;
    QLineEdit* txtYuan;
    QLineEdit* txtCishu;
    QPushButton* cmdAddEdit;
    QPushButton* cmdCC;

    void cmdAddEdit_Click();

private:
    bool add_ = true;
};
