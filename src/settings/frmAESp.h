#pragma once
// Adds one goods item or edits one. Opened from the catalogue, whose list it then updates, or from
// the sale dialog to add a goods item in the middle of a sale.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class frmSp;

class frmAESp : public QDialog {
    Q_OBJECT
public:
    // From the sale dialog: no catalogue is open.
    explicit frmAESp(QWidget* parent = nullptr);
    // From the catalogue, whose list the dialog updates.
    explicit frmAESp(frmSp* sp);

    // bAdd: add a new goods item, else edit the one selected in the catalogue. bFromSp: opened by
    // the catalogue.
    // False when a read failed (shown already): the dialog is not to be opened.
    bool SetMode(bool bAdd, bool bFromSp);

    QComboBox* comLb;
    QLineEdit* txtName;
    QLineEdit* txtDanwei;
    QLineEdit* txtJhdj;
    QLineEdit* txtID;
    QLineEdit* txtKc;
    QLineEdit* txtZdzk;
    QLineEdit* txtXsdj;
    QPushButton* cmdCC;
    QPushButton* cmdAddEdit;

    void cmdAddEdit_Click();

private:
    void build();
    frmSp* sp_ = nullptr;
    // The stock as read when the dialog opened, and the text it showed: an edit writes the stock
    // only when the box no longer shows it.
    double heldKc_ = 0;
    QString shownKc_;
    bool add_ = true;
    bool fromSp_ = false;
};
