#pragma once
// Asks for the special points of one goods item.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmZdjf : public QDialog {
    Q_OBJECT
public:
    explicit frmZdjf(QWidget* parent = nullptr);

    bool IsOK = false;

    QLabel* lblID;
    QLabel* lblName;
    QLineEdit* txtJf;
    QPushButton* cmdOK;
    QPushButton* cmdCC;

    void cmdOK_Click();
};
