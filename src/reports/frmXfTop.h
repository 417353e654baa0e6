#pragma once
// The consumption ranking: every member but count cards, by accumulated consumption, largest
// first. Each opening brings the accumulated amounts up to date from the consumption records.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class ReportList;

class frmXfTop : public QDialog {
    Q_OBJECT
public:
    explicit frmXfTop(QWidget* parent = nullptr);

    ReportList* lvTop;
    QFrame* picTjz;  // the wait notice, hidden once the list is filled
    QLabel* lblNote;
    QPushButton* cmdClose;

    // Recomputes and lists, before the window shows. False after telling a failed read or write;
    // the window is then not to be shown.
    bool Form_Load();
};

// Opens the ranking modally over `parent`.
void openRanking(QWidget* parent);
