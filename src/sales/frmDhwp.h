#pragma once
// Exchanging the points of the member shown in the main window for gifts: search the gift list,
// pick gifts with a quantity, and confirm. No public members: the main window only shows it.

#include <QDialog>
#include <vector>

#include "sales/exchangerules.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class PickPanel;
class ReportList;

class frmDhwp : public QDialog {
    Q_OBJECT
public:
    // The load: the member labels copied from the main window.
    explicit frmDhwp(QWidget* parent = nullptr);

    QLabel *lblID, *lblName, *lblJf;
    QLineEdit* txtIDName;
    QPushButton* cmdAdd;
    ReportList* lvSp;
    QPushButton* cmdDel;
    QLabel* lblZj;
    QFrame* picSel;
    ReportList* lvSel;
    QLineEdit* txtNum;
    QPushButton *cmdSelOK, *cmdSelCC;
    QPushButton *cmdOK, *cmdCC;

    void cmdAdd_Click();
    void cmdSelOK_Click();
    void cmdSelCC_Click();
    void cmdDel_Click();
    void cmdOK_Click();

private:
    void build();
    void ReCountJf();
    void focusSearch();

    PickPanel* pick_;
    QString id_;
    std::vector<exchange::Line> lines_;  // the rows of lvSp, in order
};
