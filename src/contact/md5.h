#pragma once
// The MD5 message digest of RFC 1321, our own code. The SMS service receives the digest of its
// password instead of the password, computed over the password's GBK bytes.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// The bytes of a text in the GBK code page: one byte for ASCII, two for a Chinese character. A
// character GBK cannot hold becomes "?".
QByteArray Md5StrToBytes(const QString& text);

// One digest at a time: Init, any number of Updates, Final, then Hex.
class Md5 {
public:
    Md5() { Init(); }
    void Init();
    void Update(const unsigned char* bytes, std::size_t length);
    void Update(const QByteArray& bytes);
    void Final();
    // The 16 digest bytes as 32 upper-case hexadecimal digits: A, B, C, D, each low byte first.
    QString Hex() const;

private:
    void Transform(const unsigned char* block);

    std::array<std::uint32_t, 4> state_{};
    std::uint64_t byteCount_ = 0;
    std::array<unsigned char, 64> buffer_{};
};

// The digest of the GBK bytes of a text: 32 upper-case hexadecimal digits.
QString Md5Str(const QString& text);
