#pragma once
// The overview statistics of a period: its figures and the report that shows them.

#include <QDateTime>
#include <QString>

struct Overview {
    double turnover = 0;  // goods lines: unit price after discount x quantity
    double cost = 0;      // goods lines: purchase price x quantity
    qint64 newJfk = 0;    // new members by card kind, the walk-in card never among them
    qint64 newCzk = 0;
    qint64 newJck = 0;
    double czkPaid = 0;  // stored-value recharges, amounts paid
    double jckPaid = 0;  // count-card recharges, amounts paid
    // Of sums already in cents: their difference, in cents too.
    double profit() const;
};

// The figures as the report shows them: every money sum of the period rounded to the cent once.
// A year of cent amounts added up as doubles drifts below the cent (23115.5899999999); rounded,
// each line is the cent sum of its rows.
Overview inCents(Overview sums);

// The report of the figures for the period from `start` to `end` and the administrator filter as
// its box shows it ("不限" or a name): lines separated by CR LF, no line break after the last.
QString overviewText(const Overview& o, const QDateTime& start, const QDateTime& end,
                     const QString& admin);
