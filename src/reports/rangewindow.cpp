/*
 * Builds the controls that windows searching a date-time range have in common and reads each pair
 * of pickers as one moment. The constructor lays out only the row of pickers and search button;
 * the derived window places that row and the close button itself. A click on search reaches the
 * derived cmdSearch_Click(), while StartAt() moves the start pickers without searching.
 */
#include "reports/rangewindow.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "platform/clock.h"
#include "platform/controls.h"

namespace {

QTimeEdit* timePicker(QWidget* parent, const char* name, const QTime& t) {
    auto* e = new QTimeEdit(t, parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return e;
}

QDateTime joined(const QDateEdit* date, const QTimeEdit* time) {
    // A picker's time can carry milliseconds its format does not show. Rebuilt from the shown
    // parts, 10:15:30.450 becomes 10:15:30, so the range is the one on the screen.
    const QTime t = time->time();
    return QDateTime(date->date(), QTime(t.hour(), t.minute(), t.second()));
}

}  // namespace

RangeWindow::RangeWindow(QWidget* parent) : QDialog(parent) {
    // Both ends start at the moment the window opens: the start 30 days back.
    const QDateTime now = clk::now();
    dtStart = datePicker(this, "dtStart");
    dtStart->setDate(now.date().addDays(-30));
    TimeStart = timePicker(this, "TimeStart", now.time());
    dtEnd = datePicker(this, "dtEnd");
    dtEnd->setDate(now.date());
    TimeEnd = timePicker(this, "TimeEnd", TimeStart->time());
    cmdSearch = new QPushButton(QStringLiteral("查询(&S)"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Keeps Enter on the search button, which is the default, even when the close button has the
    // focus.
    cmdClose->setAutoDefault(false);

    auto* lblStart = new QLabel(QStringLiteral("起始时间："), this);
    lblStart->setBuddy(dtStart);
    auto* lblEnd = new QLabel(QStringLiteral("结束时间："), this);
    lblEnd->setBuddy(dtEnd);
    // Made without a parent; it gets one when the derived window adds it to its own layout.
    rangeRow_ = new QHBoxLayout;
    rangeRow_->addWidget(lblStart);
    rangeRow_->addWidget(dtStart);
    rangeRow_->addWidget(TimeStart);
    rangeRow_->addSpacing(12);
    rangeRow_->addWidget(lblEnd);
    rangeRow_->addWidget(dtEnd);
    rangeRow_->addWidget(TimeEnd);
    rangeRow_->addSpacing(12);
    rangeRow_->addWidget(cmdSearch);
    rangeRow_->addStretch();

    // The virtual call is made at the click, when the derived window is complete, not here in the
    // base constructor.
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

QDateTime RangeWindow::RangeStart() const {
    return joined(dtStart, TimeStart);
}

QDateTime RangeWindow::RangeEnd() const {
    return joined(dtEnd, TimeEnd);
}

void RangeWindow::StartAt(const QDateTime& at) {
    dtStart->setDate(at.date());
    TimeStart->setTime(at.time());
}
