#pragma once
// The member query panel of the main window: the search, the member list with its rankings, its
// buttons and context menu, and the maintenance of members from there (add, edit, delete, card
// loss).

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <optional>

#include "members/memberstore.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ReportList;
class frmMain;

class MemberPanel : public QObject {
    Q_OBJECT
public:
    // Builds the controls into `body`, the panel's empty body.
    MemberPanel(frmMain& w, QWidget* body);

    QLabel* Label3;
    QLineEdit* txtIDName;
    QPushButton* cmdChaIDName;
    ReportList* lvMber;
    QPushButton* cmdAddMber;
    QPushButton* cmdEditMber;
    QPushButton* cmdDelMber;
    QPushButton* cmdCz;
    QPushButton* cmdJfTop;
    QPushButton* cmdUpTop;

    // Clears the list and fills it with the members of the query, one statement.
    void ListMber(const memberstore::MemberQuery& q);
    // Reads the list again with the query that filled it last; a list never filled stays empty.
    void ListAgain();

    void cmdChaIDName_Click();
    void cmdJfTop_Click();
    void cmdUpTop_Click();
    void lvMber_ItemClick(int row);
    void cmdCz_Click();
    // The consumption ranking (its right is the menu entry's guard): not on a shop without members.
    void mnuXfphb_Click();

    // Maintenance.
    void mnuAddMber_Click();
    void EditMber(QString id);
    void cmdEditMber_Click();
    void mnuEditMber_Click();
    void cmdDelMber_Click();
    void mnuDelMber_Click();
    void mnuLMber_Click();

    // The list rewritten in place by other windows (MainLink::SetMberCells): the cells written,
    // then the whole row as the member is stored now.
    db::Done SetMberCells(const QString& id, const QList<QPair<int, QString>>& cells);

private:
    void build(QWidget* body);
    // Deletes a member with its records and tells the main window; false after showing the error.
    bool deleteMember(const QString& id);
    void openRecNow(const QString& id);
    db::Done showStored(int row);

    frmMain& w_;
    bool filling_ = false;
    std::optional<memberstore::MemberQuery> listed_;  // the query the list shows
};
