#pragma once
// The sale dialog: goods lines priced with the member's discount, the amount, the yuan per point,
// the date, a remark and the print choice; "确认收费(&O)" runs the checkout.

#include <QDialog>
#include <vector>

#include "core/cardkind.h"
#include "sales/salerules.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class PickPanel;
class ReportList;

class frmAECon : public QDialog {
    Q_OBJECT
public:
    // The load: the member labels copied from the main window, today's date, the member's
    // discount, the remembered print choice, the amount box's mode and the yuan-per-point
    // choices.
    explicit frmAECon(QWidget* parent = nullptr);
    // Whether the load read what the dialog needs; when a read failed it has shown the database's
    // error, and the caller does not show the dialog.
    bool Loaded = false;

    // True for a new sale: the caption, and the print box from the remembered choice.
    void SetMode(bool add);

    QLabel *lblID, *lblName, *lblLv, *lblXfje, *lblJfye, *lblZkCs;
    QLineEdit* txtIDName;
    QPushButton* cmdAddSp;
    ReportList* lvSp;
    QPushButton* cmdDelSp;
    QWidget* Pic1;
    QLabel* lblZj;
    QLineEdit* txtEditNum;
    QPushButton* cmdEditNum;
    QFrame* picSel;
    ReportList* lvSel;
    QLineEdit* txtSelNum;
    QPushButton *cmdSelOK, *cmdSelCC, *cmdNewSp;
    QLineEdit* txtYuan;
    QComboBox* comYuanJf;
    QDateEdit* Dt;
    QLineEdit* txtPs;
    QCheckBox* chPrint;
    QPushButton *cmdOK, *cmdCC;

    void cmdAddSp_Click();
    void cmdSelOK_Click();
    void cmdSelCC_Click();
    void cmdEditNum_Click();
    void cmdDelSp_Click();
    void cmdNewSp_Click();
    // The checkout.
    void cmdOK_Click();

private:
    // A goods line of this sale, as priced when it was added; lvSp shows these, row for row.
    struct GoodsLine {
        sale::Line line;  // goods id, unit price after discount, quantity, line total
        QString name;
        double xsdj = 0;  // list price
        float z = 1;      // the factor applied
        QString qty;      // the quantity as the operator typed it
    };
    static QStringList cells(const GoodsLine& g);

    void build();
    bool Form_Load();
    void AddSpToList(const QString& id, double qty);
    void ReCountZj();
    std::vector<sale::Line> lines() const;
    void printReceipt(qint64 P, const sale::MemberMoney& after);
    sale::Order order(bool storedValue, double A) const;

    PickPanel* pick_;
    std::vector<GoodsLine> goods_;
    float zk_ = 1;
    bool printChoice_ = false;
    QString id_;
    CardKind tp_ = CardKind::Jfk;
};
