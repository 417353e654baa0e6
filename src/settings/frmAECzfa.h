#pragma once
// Adds a stored-value scheme (consumption cashback or recharge ratio), or edits the selected one
// (name and kind stay). On OK it writes the scheme into the settings window's work copy and
// redraws the scheme list itself; the caller reads no result.

#include "settings/ruledialog.h"

class QRadioButton;
class QStackedWidget;

class frmAECzfa : public RuleDialog {
    Q_OBJECT
public:
    explicit frmAECzfa(frmSetsys* owner);

    // True: add a scheme; false: edit the scheme of the selected row.
    void SetMode(bool bAdd);

    QLineEdit* txtName;
    QRadioButton* OpXfs;
    QRadioButton* OpCzs;
    QStackedWidget* picStack;
    QWidget* picXfs;
    QWidget* picCzs;
    QLineEdit* txtYuan1;
    QLineEdit* txtYuan2;
    QLineEdit* txtBl;
    QPushButton* cmdAddEdit;
    QPushButton* cmdCC;

    void OpXfs_Click();
    void OpCzs_Click();
    void cmdAddEdit_Click();

private:
    bool add_ = true;
};
