#pragma once
// Adds a candidate amount per point to the settings window's candidates list.

#include "settings/ruledialog.h"

class frmMore : public RuleDialog {
    Q_OBJECT
public:
    explicit frmMore(frmSetsys* owner);

    QLineEdit* txtYuan;
    QPushButton* cmdOK;
    QPushButton* cmdCC;

    void cmdOK_Click();
};
