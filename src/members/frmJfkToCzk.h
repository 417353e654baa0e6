#pragma once
// Turns a points card into a stored-value card with a stored-value scheme, keeping its points.
// The opener calls SetID, shows the dialog modally and then reads the card kind from the database;
// the dialog is accepted only once the card was converted.

#include <QDialog>

#include "platform/db.h"

class QComboBox;
class QLabel;
class QPushButton;

class frmJfkToCzk : public QDialog {
    Q_OBJECT
public:
    explicit frmJfkToCzk(QWidget* parent = nullptr);

    void SetID(const QString& id);

    QLabel* lblID;
    QComboBox* comFangshi;
    QPushButton* cmdOK;
    QPushButton* cmdCC;

    void cmdOK_Click();

    // After a conversion: the main window's read of the member afterwards. A failed read is left
    // for the opener to tell along with what it does next.
    db::Done listsShown;

private:
    QString MberID;
};
