#pragma once
// The record views: one journal each, browsed by a date-time range, newest first, with single
// records deleted. No right is checked here; the callers check it.

#include "reports/journals.h"
#include "reports/rangewindow.h"

class ReportList;

class frmRecordView : public RangeWindow {
    Q_OBJECT
public:
    QPushButton* cmdDel;

    // Lists the records of the range; a failed read is told and leaves the list empty.
    void cmdSearch_Click() override;
    // Deletes the selected record and removes its row, leaving no row selected; with no row
    // selected nothing happens. No question is asked and nothing the record once did is undone.
    void cmdDel_Click();

protected:
    frmRecordView(journals::Journal journal, const char* name, const QString& caption,
                  const char* listName, QWidget* parent);
    ReportList* list_;

private:
    journals::Journal journal_;
};

// Stored-value recharges.
class frmRectb : public frmRecordView {
    Q_OBJECT
public:
    explicit frmRectb(QWidget* parent = nullptr);
    ReportList* lvRec;
};

// Gift exchanges.
class frmExtb : public frmRecordView {
    Q_OBJECT
public:
    explicit frmExtb(QWidget* parent = nullptr);
    ReportList* lvEx;
};

// Count-card recharges.
class frmJckCzTb : public frmRecordView {
    Q_OBJECT
public:
    explicit frmJckCzTb(QWidget* parent = nullptr);
    ReportList* lvRec;
};

// Goods purchases and returns.
class frmJttb : public frmRecordView {
    Q_OBJECT
public:
    explicit frmJttb(QWidget* parent = nullptr);
    ReportList* lvTb;
};
