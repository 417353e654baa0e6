#pragma once
// What the record views and the overview statistics share: a date and a time for each end of the
// range, and the search and close buttons. The shift handover presets the start and searches
// before it shows the window.

#include <QDateTime>
#include <QDialog>

class QDateEdit;
class QHBoxLayout;
class QPushButton;
class QTimeEdit;

class RangeWindow : public QDialog {
    Q_OBJECT
public:
    explicit RangeWindow(QWidget* parent);

    QDateEdit* dtStart;
    QTimeEdit* TimeStart;
    QDateEdit* dtEnd;
    QTimeEdit* TimeEnd;
    QPushButton* cmdSearch;
    QPushButton* cmdClose;

    // Fills the window for the range the four pickers hold.
    virtual void cmdSearch_Click() = 0;

    // The date of dtStart with the time of TimeStart, to the second; the same for the end.
    QDateTime RangeStart() const;
    QDateTime RangeEnd() const;
    // Moves the start of the range to a moment (the shift's login).
    void StartAt(const QDateTime& at);

protected:
    // The pickers and the search button in one row, as the window's top row.
    QHBoxLayout* rangeRow() const { return rangeRow_; }

private:
    QHBoxLayout* rangeRow_;
};
