#pragma once
// Adds a goods category or renames one, then updates the catalogue's lists.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class frmSp;

class frmAESplb : public QDialog {
    Q_OBJECT
public:
    explicit frmAESplb(frmSp* sp);

    // True: add a category; false: rename the category selected in the catalogue.
    void SetMode(bool bAdd);

    QLabel* Label1;
    QLineEdit* txtID;
    QLabel* Label2;
    QLineEdit* txtName;
    QPushButton* cmdAddEdit;
    QPushButton* cmdCC;

    void cmdAddEdit_Click();

private:
    frmSp* sp_;
    bool add_ = true;
};
