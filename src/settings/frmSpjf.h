#pragma once
// Sets or clears the special points of goods, listed by category or by a search.

#include <QDialog>

#include "settings/goodsstore.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportList;

class frmSpjf : public QDialog {
    Q_OBJECT
public:
    explicit frmSpjf(QWidget* parent = nullptr);
    // Fills the category filter; false when the read failed (shown already).
    bool Form_Load();

    QComboBox* comLb;
    QLineEdit* txtIDName;
    QPushButton* cmdSearch;
    ReportList* lvSp;
    QPushButton* cmdZdjf;
    QPushButton* cmdQcjf;
    QPushButton* cmdClose;
    QLabel* picLoad;

    void comLb_Click();
    void cmdSearch_Click();
    void cmdZdjf_Click();
    void cmdQcjf_Click();

private:
    void ShowSpList(const goodsstore::GoodsQuery& query);
};

// The settings window's special-points button.
void openSpecialPoints(QWidget* parent);
