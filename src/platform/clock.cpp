/*
 * Gives the local time, or the pinned moment unchanged while gPinned is valid.
 */
#include "platform/clock.h"

namespace clk {

namespace {
QDateTime gPinned;
}

QDateTime now() {
    if (gPinned.isValid()) return gPinned;
    const QDateTime n = QDateTime::currentDateTime();
    // Drops the milliseconds: 10:15:30.750 becomes 10:15:30.
    return QDateTime(n.date(), QTime(n.time().hour(), n.time().minute(), n.time().second()));
}

QDate today() {
    return now().date();
}

void pin(const QDateTime& at) {
    gPinned = at;
}

void unpin() {
    gPinned = QDateTime();
}

}  // namespace clk
