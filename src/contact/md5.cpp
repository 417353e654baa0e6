/*
 * Computes the MD5 digest of a text's GBK bytes and writes it as hexadecimal. Update gathers input
 * into 64-byte blocks, Transform mixes each full block into the four words of state_, and Final
 * adds the padding and length through Update itself. byteCount_ serves twice: modulo 64 it tells
 * how full buffer_ is, and in full it gives the message length. Since Final changes both, Init
 * must run before the same object takes another message.
 */
#include "contact/md5.h"

#include <QStringEncoder>
#include <cstring>

namespace {

// Zero is returned early because shifting a 32-bit word by 32 is undefined. For example,
// rotl(0x80000001, 4) is 0x10 | 0x8 = 0x18.
constexpr std::uint32_t rotl(std::uint32_t w, int n) {
    n &= 31;
    return n == 0 ? w : (w << n) | (w >> (32 - n));
}

// The four step functions: a := b + rotl(a + f(b, c, d) + x + t, s), sums modulo 2^32.
constexpr std::uint32_t F(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // A bitwise choice: where b has a 1 the bit comes from c, elsewhere from d.
    return (b & c) | (~b & d);
}
constexpr std::uint32_t G(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // The same choice with d deciding: b where d has a 1, c elsewhere.
    return (b & d) | (c & ~d);
}
constexpr std::uint32_t H(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return b ^ c ^ d;
}
constexpr std::uint32_t I(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return c ^ (b | ~d);
}

template <std::uint32_t (*Fn)(std::uint32_t, std::uint32_t, std::uint32_t)>
void step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
          int s, std::uint32_t t) {
    a = b + rotl(a + Fn(b, c, d) + x + t, s);
}

// The sine-derived constants of RFC 1321, step by step.
constexpr std::uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// Rotation amounts of each round, four per round.
constexpr int kS[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

}  // namespace

// The encoding decides the digest: a Chinese character is two bytes here but three in UTF-8, while
// ASCII text gives the same bytes in both.
QByteArray Md5StrToBytes(const QString& text) {
    QStringEncoder gbk("GBK");
    return gbk.encode(text);
}

void Md5::Init() {
    // buffer_ needs no clearing, as bytes past the current fill are overwritten before Transform
    // reads them.
    state_ = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    byteCount_ = 0;
}

void Md5::Transform(const unsigned char* block) {
    // Words are built low byte first with shifts, whatever the machine's byte order: 01 02 03 04
    // becomes 0x04030201.
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 |
               std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;
    std::uint32_t w[4] = {state_[0], state_[1], state_[2], state_[3]};
    // Step i works on the words rotated by i: (a, b, c, d), (d, a, b, c), (c, d, a, b), (b, c, d,
    // a).
    auto word = [&](int i, int k) -> std::uint32_t& { return w[(k - i % 4 + 4) % 4]; };
    for (int i = 0; i < 64; ++i) {
        // A reference, so the step's result lands in w and nothing is shuffled between steps. In
        // step 1, a is w[3] and b, c, d are w[0], w[1], w[2].
        std::uint32_t& a = word(i, 0);
        const std::uint32_t b = word(i, 1), c = word(i, 2), d = word(i, 3);
        const int round = i / 16, j = i % 16;
        const int s = kS[round][i % 4];
        // Each round uses all 16 words once, in its own order; round 1 starts with x[1], x[6],
        // x[11], x[0].
        switch (round) {
            case 0:
                step<F>(a, b, c, d, x[j], s, kT[i]);
                break;
            case 1:
                step<G>(a, b, c, d, x[(1 + 5 * j) % 16], s, kT[i]);
                break;
            case 2:
                step<H>(a, b, c, d, x[(5 + 3 * j) % 16], s, kT[i]);
                break;
            default:
                step<I>(a, b, c, d, x[(7 * j) % 16], s, kT[i]);
                break;
        }
    }
    // state_ was left untouched during the steps so that the block's result can be added to it
    // here.
    for (int k = 0; k < 4; ++k) state_[k] += w[k];
}

void Md5::Update(const unsigned char* bytes, std::size_t length) {
    std::size_t p = byteCount_ % 64;
    byteCount_ += length;
    std::size_t i = 0;
    // With 10 bytes waiting and 150 new, 54 complete the first block, 64 make a second, and 32 are
    // left for the start of the buffer.
    if (length >= 64 - p) {
        std::memcpy(buffer_.data() + p, bytes, 64 - p);
        Transform(buffer_.data());
        for (i = 64 - p; i + 64 <= length; i += 64) {
            std::memcpy(buffer_.data(), bytes + i, 64);
            Transform(buffer_.data());
        }
        p = 0;
    }
    // The remainder is always shorter than the free space, so a full block never stays waiting.
    std::memcpy(buffer_.data() + p, bytes + i, length - i);
}

void Md5::Update(const QByteArray& bytes) {
    Update(reinterpret_cast<const unsigned char*>(bytes.constData()),
           static_cast<std::size_t>(bytes.size()));
}

void Md5::Final() {
    // Read before the padding, because Update counts the padding bytes too.
    const std::uint64_t bits = byteCount_ * 8;
    const std::size_t p = byteCount_ % 64;
    unsigned char pad[72] = {0x80};
    // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes. With p = 55 one byte is
    // added; with p = 60 there is no room, so 60 are added and a further block is used.
    Update(pad, p < 56 ? 56 - p : 120 - p);
    unsigned char length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(bits >> (8 * i));
    Update(length, 8);
}

QString Md5::Hex() const {
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(32);
    for (std::uint32_t w : state_)
        for (int i = 0; i < 4; ++i) {
            // Low byte first, so a word 0x67452301 is written as 01234567.
            const unsigned byte = (w >> (8 * i)) & 0xff;
            out += QLatin1Char(digits[byte >> 4]);
            out += QLatin1Char(digits[byte & 0xf]);
        }
    return out;
}

QString Md5Str(const QString& text) {
    Md5 md5;
    md5.Update(Md5StrToBytes(text));
    md5.Final();
    return md5.Hex();
}
