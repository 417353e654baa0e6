#pragma once
// Looks up the member who recommended a new member. The caller reads SelID after the modal show.

#include <QDialog>

class QLineEdit;
class QPushButton;
class ReportList;

class frmSelJsr : public QDialog {
    Q_OBJECT
public:
    explicit frmSelJsr(QWidget* parent = nullptr);

    // The chosen referrer's card number; "" when nothing was chosen.
    QString SelID;

    QLineEdit* txtIDName;
    QPushButton* cmdSearch;
    ReportList* lvMber;
    QPushButton* cmdSel;
    QPushButton* cmdCC;

    void cmdSearch_Click();
    void cmdSel_Click();
};
