#pragma once
// What the rule dialogs of the settings window share: the settings window whose work copy they
// edit, the OK button (Enter) and "取消(&C)" (Esc) below their rows, and showing a refusal.

#include <QDialog>
#include <initializer_list>
#include <vector>

#include "settings/rulechecks.h"

class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class frmSetsys;

class RuleDialog : public QDialog {
    Q_OBJECT
public:
    // Cancel, Esc and the close box all land here.
    void reject() override;

protected:
    // `reportsIsOK`: the dialog tells its result through frmSetsys::IsOK.
    RuleDialog(frmSetsys* owner, const char* name, bool reportsIsOK);

    // Puts the rows above the buttons and makes the buttons, after the boxes so that the focus
    // starts in the first box. `boxes` in focus order, as the checks count them.
    void finish(QLayout* rows, std::initializer_list<QLineEdit*> boxes,
                const char* okName = "cmdAddEdit");
    // Shows the refusal; the box it names gets the focus with its text selected.
    void refuse(const rules::Refusal& r);
    // Ends the dialog after OK passed its checks.
    void confirm();

    frmSetsys* owner_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;

private:
    std::vector<QLineEdit*> boxes_;
    bool reportsIsOK_;
};

// One line of a rule dialog, left to right: boxes and the texts between them.
struct RuleRowItem {
    RuleRowItem(QWidget* w) : widget(w) {}
    RuleRowItem(const char16_t* t) : text(QString::fromUtf16(t)) {}
    QWidget* widget = nullptr;
    QString text;
};
QHBoxLayout* ruleRow(QWidget* parent, std::initializer_list<RuleRowItem> items);
