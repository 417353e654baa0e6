/*
 * A stored hash is one string of scheme, rounds, salt and digest joined by "$", so verify() can
 * repeat the derivation from it and the typed text alone, even after the rounds for new hashes
 * have changed. The administrator functions add the marker for no password on top of this.
 */
#include "core/password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QStringList>

namespace password {

namespace {
int gIterations = kIterations;
constexpr int kLength = 32;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QByteArray& plain, const QByteArray& salt, int iterations) {
    QByteArray out(kLength, '\0');
    PKCS5_PBKDF2_HMAC(plain.constData(), plain.size(),
                      reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(),
                      iterations, EVP_sha256(), kLength,
                      reinterpret_cast<unsigned char*>(out.data()));
    return out;
}
}  // namespace

void setIterations(int n) {
    gIterations = n;
}

QString hash(const QString& plain) {
    unsigned char raw[16];
    RAND_bytes(raw, sizeof raw);
    const QByteArray salt(reinterpret_cast<const char*>(raw), sizeof raw);
    const QByteArray h = derive(plain.toUtf8(), salt, gIterations);
    // Base64 text contains no "$", so splitting the string later gives exactly four parts.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(gIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(h.toBase64()));
}

bool verify(const QString& typed, const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray want = QByteArray::fromBase64(parts[3].toLatin1());
    // The comparison below reads kLength bytes from both sides, so a shorter stored digest must be
    // refused first.
    if (want.size() != kLength) return false;
    const QByteArray got = derive(typed.toUtf8(), salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not tell how
    // much of the digest matched.
    return CRYPTO_memcmp(got.constData(), want.constData(), kLength) == 0;
}

bool needsRehash(const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Text in another form, such as the no-password marker, is never reported as needing a new
    // hash.
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    return parts[1].toInt() < gIterations;
}

QString forAdmin(const QString& typed) {
    if (typed.isEmpty() || typed == kNoPassword) return kNoPassword;
    return hash(typed);
}

bool adminAccepts(const QString& typed, const QString& stored) {
    // The marker has to be handled before verify(), which would refuse it as not being a four-part
    // hash.
    if (stored == kNoPassword) return typed.isEmpty() || typed == kNoPassword;
    return verify(typed, stored);
}

}  // namespace password
