#pragma once
// The kind of a member card, stored as its number in mber.tp and in con.contp of each record.

#include <QtGlobal>

// A number other than these three is kept as stored: the program treats it as a count card
// wherever it tells the kinds apart.
enum class CardKind : int { Jfk = 0, Czk = 1, Jck = 2 };

// Whether a card counts uses rather than money: the count card, and any kind the program does not
// know.
inline bool isCountCard(CardKind k) {
    return k != CardKind::Jfk && k != CardKind::Czk;
}

// The stored number of a kind, and the kind of a stored number.
inline int storedKind(CardKind k) {
    return static_cast<int>(k);
}
inline CardKind kindOf(qint64 stored) {
    return static_cast<CardKind>(static_cast<int>(stored));
}
