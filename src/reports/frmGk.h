#pragma once
// The overview statistics of a period, for all administrators or one of them.

#include "reports/rangewindow.h"

class QComboBox;
class QPlainTextEdit;

class frmGk : public RangeWindow {
    Q_OBJECT
public:
    explicit frmGk(QWidget* parent = nullptr);
    // False when the administrators could not be read (shown already): the window is not to be
    // opened.
    bool Loaded = false;

    QComboBox* comAdmin;  // "不限", then every administrator
    QPlainTextEdit* txtTj;

    // Computes the figures of the range and the filter and writes the report, replacing the last.
    void cmdSearch_Click() override;

    // Selects the administrator of that name (letter case aside); a name no longer listed is
    // added, so that the filter still counts that administrator's rows.
    void SelectAdmin(const QString& name);
};

// The menu's and the toolbar's way in.
void openOverview(QWidget* parent);
