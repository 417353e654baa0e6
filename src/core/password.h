#pragma once
// Passwords are kept as salted PBKDF2-HMAC-SHA256 hashes, never as typed.

#include <QString>

namespace password {

// The stored form of an administrator without a password.
inline const QString kNoPassword = QStringLiteral("*nopwd*");

// PBKDF2-HMAC-SHA256 rounds of a new hash. A stored hash keeps the count it was made with.
constexpr int kIterations = 600000;
// The rounds of the hashes made from now on; tests lower it to stay fast.
void setIterations(int n);

// A new salted hash of the text.
QString hash(const QString& plain);
// Whether the typed text is exactly the hashed password (case and every character count), with
// the rounds the hash was made with.
bool verify(const QString& typed, const QString& stored);
// Whether a stored hash was made with fewer rounds than new hashes get: after a successful check
// it is made again from the typed text.
bool needsRehash(const QString& stored);

// What an administrator's password is stored as: the marker for an empty text or for the typed
// marker itself, a hash otherwise.
QString forAdmin(const QString& typed);
// The login rule: with the marker stored, an empty text or the marker itself is accepted; otherwise
// the typed text must match the hash exactly.
bool adminAccepts(const QString& typed, const QString& stored);

}  // namespace password
