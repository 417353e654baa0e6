#pragma once
// Payment and change: the amount due settled in cash, from the stored-value balance, or both, with
// the change to hand back. The checkout presets it, shows it and reads the card part.

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmZl : public QDialog {
    Q_OBJECT
public:
    explicit frmZl(QWidget* parent = nullptr);

    double Ysje = 0;   // amount due
    double Czkye = 0;  // the card's balance: the card part may not exceed it
    bool IsOK = false;

    QLabel* lblYsje;
    std::array<QRadioButton*, 3> OpFangshi;  // cash, card balance, both; OpFangshi_0 .. _2
    QLineEdit* txtXjfk;
    QLineEdit* txtCzkfk;
    QLabel* lblZlje;
    QPushButton* cmdOK;
    QPushButton* cmdCC;

    // Selects a payment method as a click does.
    void SelectFangshi(int index);

    void cmdOK_Click();

private:
    void OpFangshi_Click(int index);
    void recompute(bool cardBox);

    int fangshi_ = -1;
};
