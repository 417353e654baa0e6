#pragma once
// The shift handover: the record views and the statistics of the span since this login, and the
// handover itself, which the main window carries out once this window has closed.

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class RangeWindow;

class frmChAdmin : public QDialog {
    Q_OBJECT
public:
    explicit frmChAdmin(QWidget* parent = nullptr);

    QLabel* lblTime;
    QGroupBox* Frame1;
    QPushButton* cmdCzkcjtj;
    QPushButton* cmdJckCztj;
    QPushButton* cmdJfdhtj;
    QPushButton* cmdJthtj;
    QPushButton* cmdZhtj;
    QPushButton* cmdChNow;
    QPushButton* cmdCC;

    // Set by "立即交班(&E)": the caller hands the program over after the window has closed.
    bool ChNow = false;

    void cmdCzkcjtj_Click();
    void cmdJckCztj_Click();
    void cmdJfdhtj_Click();
    void cmdJthtj_Click();
    void cmdZhtj_Click();
    void cmdChNow_Click();

private:
    // Right 9, then the window preset to the span since the login (the statistics also to this
    // administrator), searched and shown modally.
    template <typename W>
    void ShowSinceLogin();
};

// Opens the handover window modally; true when the operator chose to hand over now.
bool openShift(QWidget* parent);
