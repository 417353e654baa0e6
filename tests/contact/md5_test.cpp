#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRandomGenerator>

#include "contact/md5.h"

namespace {

TEST(Md5, TestSuiteOfTheStandard) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Md5Str(QString::fromLatin1(c.text)).toStdString(), c.digest) << c.text;
    EXPECT_EQ(Md5Str(QString("1234567890").repeated(8)), "57EDF4A22BE3C955AC49DA2E2107B67A");
}

// Every length around the block and padding edges, fed whole and in uneven pieces, against Qt's
// own MD5.
TEST(Md5, AgreesWithQtAcrossBlockEdgesAndPieces) {
    QRandomGenerator rng(1321);
    for (int n = 0; n <= 200; ++n) {
        QByteArray bytes(n, Qt::Uninitialized);
        for (char& b : bytes) b = static_cast<char>(rng.bounded(256));
        const QString expected =
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())
                .toUpper();
        Md5 whole;
        whole.Update(bytes);
        whole.Final();
        EXPECT_EQ(whole.Hex(), expected) << n << " bytes";

        Md5 pieces;
        for (int at = 0, step = 1; at < n; at += step, step = step * 3 % 71 + 1)
            pieces.Update(bytes.mid(at, step));
        pieces.Final();
        EXPECT_EQ(pieces.Hex(), expected) << n << " bytes in pieces";
    }
}

TEST(Md5, ChineseIsHashedOverItsGbkBytes) {
    EXPECT_EQ(Md5StrToBytes(QStringLiteral("密码123")).toHex().toUpper(), "C3DCC2EB313233");
    EXPECT_EQ(Md5StrToBytes(QString()), QByteArray());
    // What Qt's hash gives for the GBK bytes C3 DC C2 EB 31 32 33.
    EXPECT_EQ(Md5Str(QStringLiteral("密码123")), "023B1F07F0A78FC82F15FC1CEBE93524");
    // A digest with a byte below 16 keeps its leading zero.
    EXPECT_EQ(Md5Str(QStringLiteral("a")).left(2), "0C");
}

}  // namespace
