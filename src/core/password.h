#pragma once
// Passwords are kept as salted PBKDF2-HMAC-SHA256 hashes, never as typed.

#include <QString>

namespace password {

// The stored form of an administrator without a password.
inline const QString kNoPassword = QStringLiteral("*nopwd*");

// A new salted hash of the text.
QString hash(const QString& plain);
// Whether the typed text is exactly the hashed password (case and every character count).
bool verify(const QString& typed, const QString& stored);

// What an administrator's password is stored as: the marker for an empty text or for the typed
// marker itself, a hash otherwise.
QString forAdmin(const QString& typed);
// The login rule: with the marker stored, an empty text or the marker itself is accepted; otherwise
// the typed text must match the hash exactly.
bool adminAccepts(const QString& typed, const QString& stored);

}  // namespace password
