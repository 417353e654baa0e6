#pragma once
// The consumption record query panel of the main window: records by date range, card kind and
// card number, their deletion with what each gives back to its member, and their correction. It
// also deletes records from the consumption panel's record list, through that list's context
// menu.

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <optional>

#include "sales/recordstore.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ReportList;
class frmMain;

class ChaConPanel : public QObject {
    Q_OBJECT
public:
    // Builds the controls into `body`, the panel's empty body.
    ChaConPanel(frmMain& w, QWidget* body);

    QLabel *lblChaConID, *lblCy, *lblStart, *lblEnd;
    QLineEdit* txtChaConID;
    QComboBox* comCy;
    QDateEdit* dtStart;
    QDateEdit* dtEnd;
    QPushButton* cmdSearchCon;
    ReportList* lvXF;
    QPushButton* cmdDelCon;
    QPushButton* cmdEditCon;

    // The conditions the main window's load starts from: every card kind, the last 30 days.
    void Preset();

    void cmdSearchCon_Click();
    // Lists again what the last search listed, read afresh (after the shop's data was replaced);
    // nothing when no search has run.
    void ListAgain();
    void cmdDelCon_Click();
    void cmdEditCon_Click();
    // Deletion of the record selected in the consumption panel's list.
    void mnuDelInfo_Click();

private:
    void build(QWidget* body);
    // Deletes a record and gives back what it took: the card number given back to ("" when none
    // was, the record already gone too) and the member list's cells of what the member holds
    // now, or nothing after telling the operator why not.
    struct GivenTo {
        QString member;
        QList<QPair<int, QString>> cells;
    };
    std::optional<GivenTo> deleteRecord(qint64 conid);
    void list(const recordstore::Filter& f);

    frmMain& w_;
    std::optional<recordstore::Filter> listed_;  // the conditions of the rows shown
};
