#pragma once
// Correction of a consumption record: stores an amount before and one after discount on it.
// Nothing else of the record, and nothing of its member, changes.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmEditCon : public QDialog {
    Q_OBJECT
public:
    explicit frmEditCon(QWidget* parent = nullptr);

    // The row of the record query it opens on: the record number, the amount cell ("25元", empty
    // for a count-card record) and the uses cell (empty for the other kinds), put in as they
    // stand.
    void SetRow(const QString& conid, const QString& amount, const QString& uses);

    QLabel* lblID;
    QLineEdit* txtDzq;
    QLineEdit* txtDzh;
    QPushButton* cmdAddEdit;
    QPushButton* cmdCC;

    void cmdAddEdit_Click();
};
