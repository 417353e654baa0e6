#pragma once
// Turns a points card into a stored-value card with a stored-value scheme, keeping its points.
// The opener calls SetID, shows the dialog modally and then reads the card kind from the database.

#include <QDialog>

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

private:
    QString MberID;
};
