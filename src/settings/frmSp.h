#pragma once
// The goods catalogue: categories on the left, goods on the right, with a category filter and a
// search. Its dialogs write their results straight back into its lists.

#include <QDialog>

#include "settings/goodsstore.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportList;

class frmSp : public QDialog {
    Q_OBJECT
public:
    explicit frmSp(QWidget* parent = nullptr);

    // Loads the categories and every goods item behind the loading splash; false when a read
    // failed (shown already).
    bool Form_Load();

    QGroupBox* Frame1;
    ReportList* lvLb;
    QPushButton* cmdAddLb;
    QPushButton* cmdEditLb;
    QPushButton* cmdDelLb;
    QGroupBox* Frame2;
    QLabel* Label1;
    QComboBox* comLb;
    QLabel* Label2;
    QLineEdit* txtIDName;
    QPushButton* cmdSearch;
    ReportList* lvSp;
    QPushButton* cmdAddSp;
    QPushButton* cmdJth;
    QPushButton* cmdEditSp;
    QPushButton* cmdDelSp;
    QLabel* picLoad;
    QPushButton* cmdOK;

    // The goods query of the last completed ShowSp.
    goodsstore::GoodsQuery SpSql;
    // False suppresses the reload of the next filter choice made by ReLeibie.
    bool LbClickLoad = true;
    bool SpLoading = false;

    // Rebuilds the filter from the category list and chooses "全部商品".
    void ReLeibie();
    db::Read<QString> GetLbName(const QString& id) const;
    // False when the read failed (shown already; the list stays empty).
    bool ShowSp(const goodsstore::GoodsQuery& query);
    // A goods item just added, in the row format of the list, in category `lb`: appended when the
    // list shows all goods or the filter shows that category.
    void ShowNewSp(const QStringList& cells, const QString& lb);

    void cmdAddLb_Click();
    void cmdEditLb_Click();
    void cmdDelLb_Click();
    void cmdAddSp_Click();
    void cmdEditSp_Click();
    void cmdDelSp_Click();
    void cmdJth_Click();
    void cmdSearch_Click();
    void comLb_Click();
};

// The main window's goods entry, once the menu has tested its right: shows the catalogue.
void openGoods(QWidget* parent);
