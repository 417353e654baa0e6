#pragma once
// Records a purchase or a return of one goods item: its stock and a journal row.

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmSp;

class frmJth : public QDialog {
    Q_OBJECT
public:
    explicit frmJth(frmSp* sp);

    QString SpID;
    // Shows the goods item with its stock and prices; false when the read failed (shown already).
    bool SetID(const QString& id);

    QGroupBox* Frame1;
    QLabel* lblID;
    QLabel* lblName;
    QLabel* lblKc;
    QLabel* lblJhdj;
    QLabel* lblXsdj;
    std::array<QRadioButton*, 2> OpJt;  // 0 purchase, 1 return
    QLabel* lblJt;
    QLineEdit* txtNum;
    QLineEdit* txtPs;
    QPushButton* cmdAddEdit;
    QPushButton* cmdCC;

    void OpJt_Click(int index);
    void cmdAddEdit_Click();

private:
    frmSp* sp_;
};
