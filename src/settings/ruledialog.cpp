/*
 * Gives the rule dialogs a common frame and a common way to end. A derived dialog creates its
 * boxes and rows, then calls finish once; the order of the boxes given there is what refuse uses
 * to turn a refusal's index into a widget. confirm and reject are the two exits, and both write
 * the owner's IsOK when the dialog reports through it.
 */
#include "settings/ruledialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/controls.h"
#include "platform/prompt.h"
#include "settings/frmSetsys.h"

RuleDialog::RuleDialog(frmSetsys* owner, const char* name, bool reportsIsOK)
    : QDialog(owner), owner_(owner), reportsIsOK_(reportsIsOK) {
    setObjectName(QLatin1String(name));
}

void RuleDialog::finish(QLayout* rows, std::initializer_list<QLineEdit*> boxes,
                        const char* okName) {
    boxes_.assign(boxes);
    const DialogButtons buttons = okCancelRow(this, {.okName = okName, .okCaption = QString()});
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;

    auto* top = new QVBoxLayout(this);
    top->addLayout(rows);
    top->addLayout(buttons.row);
    // Ties the dialog to its layout's size hint, so it cannot be resized.
    top->setSizeConstraint(QLayout::SetFixedSize);
}

void RuleDialog::refuse(const rules::Refusal& r) {
    prompt::warn(this, r.text);
    // Covers -1 as well as an index beyond the boxes given to finish: the message is shown and the
    // focus stays.
    if (r.box < 0 || r.box >= static_cast<int>(boxes_.size())) return;
    QLineEdit* box = boxes_[r.box];
    box->selectAll();
    box->setFocus();
}

void RuleDialog::confirm() {
    if (reportsIsOK_) owner_->IsOK = true;
    accept();
}

void RuleDialog::reject() {
    if (reportsIsOK_) owner_->IsOK = false;
    QDialog::reject();
}

QHBoxLayout* ruleRow(QWidget* parent, std::initializer_list<RuleRowItem> items) {
    auto* row = new QHBoxLayout;
    // A null widget marks a text item, which becomes a label owned by the parent.
    for (const RuleRowItem& item : items)
        row->addWidget(item.widget ? item.widget : new QLabel(item.text, parent));
    row->addStretch();
    return row;
}
