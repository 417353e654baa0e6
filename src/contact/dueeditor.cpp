/*
 * Edits when a reminder is due, in one of four modes. The position in the mode box is at once the
 * stored mode number and the index of the frame to show, so box items, frames and reminder modes
 * must keep one order. load() puts a stored mode and its text into the controls, and dueText()
 * builds the text back from them. take() is the step for saving: it checks the content, then the
 * due time, and fills the reminder only when both pass.
 */
#include "contact/dueeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "contact/reminder.h"
#include "contact/reminderstore.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/prompt.h"

namespace {

// Builds an editable number box. The operator can type text that is not among the items, so
// readers must use currentText() and not the index. NoInsert keeps typed text from being added to
// the items.
QComboBox* dayBox(QWidget* parent, const char* name, int from, int to, bool twoDigits) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);  // "3" stays 3, never 30
    for (int v = from; v <= to; ++v)
        c->addItem(twoDigits ? QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'))
                             : QString::number(v));
    c->setCurrentIndex(0);
    return c;
}

QGroupBox* frame(QWidget* parent, int index, const QString& caption) {
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QStringLiteral("frameX_%1").arg(index));
    return f;
}

}  // namespace

DueEditor::DueEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dueEditor"));
    comFangshi = new QComboBox(this);
    comFangshi->setObjectName(QStringLiteral("comFangshi"));
    // Added in mode order from Once, which makes an item's position its mode number; load() and
    // mode() rely on this.
    for (int m = reminder::Once; m <= reminder::Yearly; ++m)
        comFangshi->addItem(reminder::modeText(m));

    frameX[0] = frame(this, 0, QStringLiteral("一次性提醒"));
    Dt = datePicker(frameX[0], "Dt");
    Dt->setDate(clk::today());
    auto* once = new QHBoxLayout(frameX[0]);
    once->addWidget(new QLabel(QStringLiteral("提醒日期："), frameX[0]));
    once->addWidget(Dt);
    once->addStretch();

    frameX[1] = frame(this, 1, QStringLiteral("每周提醒"));
    auto* week = new QGridLayout(frameX[1]);
    // One character per day, Monday first, so index 0 is Monday and 6 is Sunday. The arrays passed
    // to and from the weekly functions use the same index.
    const QString days = QStringLiteral("一二三四五六日");
    for (int i = 0; i < 7; ++i) {
        chXq[i] = new QCheckBox(QStringLiteral("星期") + days[i], frameX[1]);
        chXq[i]->setObjectName(QStringLiteral("chXq_%1").arg(i));
        // Four boxes to a row: Saturday, index 5, lands in row 1, column 1.
        week->addWidget(chXq[i], i / 4, i % 4);
    }

    frameX[2] = frame(this, 2, QStringLiteral("每月提醒"));
    comDay = dayBox(frameX[2], "comDay", 1, 31, true);
    auto* month = new QHBoxLayout(frameX[2]);
    month->addWidget(new QLabel(QStringLiteral("每月的"), frameX[2]));
    month->addWidget(comDay);
    month->addWidget(new QLabel(QStringLiteral("号提醒。"), frameX[2]));
    month->addStretch();

    frameX[3] = frame(this, 3, QStringLiteral("每年提醒"));
    comMon = dayBox(frameX[3], "comMon", 1, 12, false);
    comMonDay = dayBox(frameX[3], "comMonDay", 1, 31, false);
    auto* year = new QHBoxLayout(frameX[3]);
    year->addWidget(new QLabel(QStringLiteral("每年的"), frameX[3]));
    year->addWidget(comMon);
    year->addWidget(new QLabel(QStringLiteral("月"), frameX[3]));
    year->addWidget(comMonDay);
    year->addStretch();

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("提醒方式："), this);
    label->setBuddy(comFangshi);
    grid->addWidget(label, 0, 0);
    grid->addWidget(comFangshi, 0, 1);
    grid->setColumnStretch(2, 1);
    // The four frames share one place; the chosen mode's frame is the one shown.
    for (QGroupBox* f : frameX) grid->addWidget(f, 1, 0, 1, 3);

    connect(comFangshi, &QComboBox::currentIndexChanged, this, &DueEditor::comFangshi_Click);
    comFangshi->setCurrentIndex(reminder::Once);
    // The box already stands on its first item, so setting that index again emits no signal.
    // Without this direct call all four frames would show on top of each other.
    comFangshi_Click();
}

void DueEditor::comFangshi_Click() {
    for (int i = 0; i < 4; ++i) frameX[i]->setVisible(i == comFangshi->currentIndex());
}

// A mode outside Once to Yearly is ignored and the editor keeps what it shows. Only the controls
// of the loaded mode are written; those of the other modes keep their values.
void DueEditor::load(int fangshi, const QString& shijian) {
    if (fangshi < reminder::Once || fangshi > reminder::Yearly) return;
    // A changed index emits the signal that runs comFangshi_Click, so the right frame appears
    // without a further call.
    comFangshi->setCurrentIndex(fangshi);
    switch (fangshi) {
        case reminder::Once:
            Dt->setDate(reminder::onceDate(shijian, clk::today()));
            break;
        case reminder::Weekly: {
            const std::array<bool, 7> on = reminder::weeklyDays(shijian);
            // All seven boxes are set, so ticks from an earlier load do not remain.
            for (int i = 0; i < 7; ++i) chXq[i]->setChecked(on[i]);
            break;
        }
        case reminder::Monthly:
            // The stored text is shown as it is, even when it is not one of the items.
            comDay->setEditText(shijian);
            break;
        case reminder::Yearly: {
            const reminder::MonthDay md = reminder::yearlyParts(shijian);
            comMon->setEditText(md.month);
            comMonDay->setEditText(md.day);
            break;
        }
    }
}

int DueEditor::mode() const {
    return comFangshi->currentIndex();
}

// Writes *out only on the paths that return true, so a refused date leaves the caller's text as it
// was.
bool DueEditor::dueText(QString* out) {
    switch (mode()) {
        case reminder::Once:
            *out = reminder::onceText(Dt->date());
            return true;
        case reminder::Weekly: {
            std::array<bool, 7> on{};
            for (int i = 0; i < 7; ++i) on[i] = chXq[i]->isChecked();
            *out = reminder::weeklyText(on);
            return true;
        }
        // The text is first put into the box and then read back from there, so what the operator
        // sees is what is stored: a typed 5 becomes 05 in both.
        case reminder::Monthly:
            comDay->setEditText(reminder::monthlyText(comDay->currentText()));
            *out = comDay->currentText();
            return true;
        // Yearly is the mode left over. It goes on below because it is the one that can be
        // refused.
        default:
            break;
    }
    if (const std::optional<QString> md =
            reminder::yearlyText(comMon->currentText(), comMonDay->currentText())) {
        *out = *md;
        return true;
    }
    prompt::warn(window(), QStringLiteral("每年提醒的日期不存在，请重新输入月和日！"));
    // When the month is a valid month by itself, the day must be at fault: month 2 with day 30
    // sends the focus to the day box. Otherwise the month has to be corrected first.
    QComboBox* wrong = reminder::isMonthText(comMon->currentText()) ? comMonDay : comMon;
    wrong->setFocus();
    // lineEdit() exists because dayBox makes these boxes editable; on a plain combo box it would
    // be null.
    wrong->lineEdit()->selectAll();
    return false;
}

bool DueEditor::take(QLineEdit* txtCon, reminderstore::Reminder* r) {
    // Blanks alone are content.
    if (txtCon->text().isEmpty()) {
        prompt::warn(window(), QStringLiteral("内容不能为空！"));
        txtCon->setFocus();
        return false;
    }
    // Done before the other fields are set, so r is unchanged whenever take() returns false. The
    // member and the administrator are not set here; the caller fills them in.
    if (!dueText(&r->shijian)) return false;
    r->con = txtCon->text();
    r->fangshi = mode();
    return true;
}
