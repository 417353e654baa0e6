/*
 * Checks how an admin password is stored and accepted: an empty one as a fixed marker, any other
 * as a salted hash that carries its own round count. The count for new hashes is shared by the
 * whole process, so the last test ends by setting it to 1000 again.
 */
#include <gtest/gtest.h>

#include "core/password.h"

TEST(PasswordTest, AdminLoginRules) {
    const QString hashed = password::forAdmin("secret");
    struct Case {
        QString typed, stored;
        bool want;
    } cases[] = {
        {"", "*nopwd*", true},    {"*nopwd*", "*nopwd*", true}, {"x", "*nopwd*", false},
        {"secret", hashed, true}, {"SECRET", hashed, false},    {"secret ", hashed, false},
        {"", hashed, false},      {"secret", "secret", false},  // a typed text is never stored
    };
    for (const Case& c : cases)
        EXPECT_EQ(password::adminAccepts(c.typed, c.stored), c.want)
            << c.typed.toStdString() << " / " << c.stored.toStdString();
}

TEST(PasswordTest, StoredFormIsASaltedHashOrTheMarker) {
    EXPECT_EQ(password::forAdmin(""), QString("*nopwd*"));
    EXPECT_EQ(password::forAdmin("*nopwd*"), QString("*nopwd*"));
    const QString a = password::hash("密码1");
    const QString b = password::hash("密码1");
    // Each hash gets a salt of its own, so equal passwords give different texts and only verify()
    // can compare them.
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains("密码1"));
    EXPECT_TRUE(password::verify("密码1", a));
    EXPECT_TRUE(password::verify("密码1", b));
    EXPECT_FALSE(password::verify("密码2", a));
    // A text of another scheme is refused, not treated as an error.
    EXPECT_FALSE(password::verify("x", "garbage$1$2$3"));
}

TEST(PasswordTest, StoredHashesKeepTheirRoundsAndWeakerOnesAreMadeAgain) {
    password::setIterations(password::kIterations);
    const QString today = password::hash("pw");  // the rounds new hashes get outside the tests
    password::setIterations(1000);
    EXPECT_TRUE(today.startsWith("pbkdf2-sha256$600000$")) << today.toStdString();
    EXPECT_TRUE(password::verify("pw", today));
    EXPECT_FALSE(password::needsRehash(today));

    password::setIterations(60000);
    const QString older = password::hash("pw");
    password::setIterations(1000);
    EXPECT_TRUE(password::verify("pw", older));  // verified with its own count
    EXPECT_FALSE(password::verify("pW", older));
    password::setIterations(password::kIterations);
    // The 60000 rounds in the hash are compared with the 600000 now set. The marker and the empty
    // text carry no rounds, so there is nothing to renew.
    EXPECT_TRUE(password::needsRehash(older));
    EXPECT_FALSE(password::needsRehash("*nopwd*"));
    EXPECT_FALSE(password::needsRehash(""));
    password::setIterations(1000);
}
