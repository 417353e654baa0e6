#pragma once
// The one clock of the program. Tests pin it to chosen moments.

#include <QDate>
#include <QDateTime>

namespace clk {

QDateTime now();  // local time, cut to the second
QDate today();

void pin(const QDateTime& at);  // every later now() returns `at` until unpin()
void unpin();

}  // namespace clk
