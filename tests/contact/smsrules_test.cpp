/*
 * Checks the text rules of the SMS client without a service or a database. Outgoing values are
 * turned into GBK bytes, percent-encoded and joined into request addresses; incoming bodies are
 * sorted into answers, with the count kept as text. The tests are tables of input and expected
 * output, and share no state.
 */
#include <gtest/gtest.h>

#include <optional>

#include "contact/smsrules.h"

namespace {

using sms::Answer;

TEST(SmsRules, ValuesArePercentEncodedOverTheirGbkBytes) {
    // Letters, digits and - . _ ~ stay as they are, and each other byte becomes % and two capital
    // hex digits. A blank is %20, never +, and 短 has the GBK bytes B6 CC, so it gives %B6%CC.
    const struct {
        QString text;
        const char* encoded;
    } cases[] = {
        {"Az09-._~", "Az09-._~"},
        {"   ", "%20%20%20"},
        {"a&b=c#d%e+f", "a%26b%3Dc%23d%25e%2Bf"},
        {"/?:@!*'()", "%2F%3F%3A%40%21%2A%27%28%29"},
        {QStringLiteral("短信"), "%B6%CC%D0%C5"},
        {QStringLiteral("张三\n好"), "%D5%C5%C8%FD%0A%BA%C3"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sms::encodeValue(c.text), c.encoded) << c.text.toStdString();
}

TEST(SmsRules, RequestsCarryTheirValuesInOrder) {
    const QString base = "http://sms.example:8080";
    const QString digest = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(sms::loginUrl(base, QStringLiteral("店 1"), digest),
              "http://sms.example:8080/login/?id=%B5%EA%201&pwd=" + digest.toLatin1());
    // The & inside the number and the # inside the content must be encoded, or they would end the
    // value early; the digest goes in unchanged.
    EXPECT_EQ(sms::sendUrl(base, "shop", digest, "138&1", QStringLiteral("短信#")),
              "http://sms.example:8080/send/?id=shop&pwd=" + digest.toLatin1() +
                  "&num=138%261&con=%B6%CC%D0%C5%23");
    EXPECT_EQ(sms::recPageUrl(base, "a=b"), "http://sms.example:8080/rec/?id=a%3Db");
    EXPECT_EQ(sms::chpwdPageUrl(base, "shop"), "http://sms.example:8080/chpwd/?id=shop");
    EXPECT_EQ(sms::passwordDigest(QStringLiteral("密码123")), "02f88a4aa6f292882bedfeabe132b4d6");
}

// The letters are compared exactly; a count is the whole body as a decimal number once the blanks
// and line breaks around it are trimmed, and it shows without them.
TEST(SmsRules, AnAnswerIsReadFromTheWholeBody) {
    // With one line break added this body is exactly kMaxCountBody bytes and still counts. With a
    // blank and a line break it is one byte over and is refused, although trimming would leave the
    // same digits.
    const QByteArray longest(sms::kMaxCountBody - 1, '9');
    const struct {
        std::optional<QByteArray> body;
        Answer answer;
        std::optional<QString> shown;
    } cases[] = {
        {"p", Answer::WrongAccount, {}},
        {"n", Answer::NoneLeft, {}},
        {"f", Answer::Failed, {}},
        {"0", Answer::Count, "0"},
        {"12", Answer::Count, "12"},
        {" 12 ", Answer::Count, "12"},
        {"12\n", Answer::Count, "12"},
        {"\t12\r\n", Answer::Count, "12"},
        {"88.0", Answer::Count, "88.0"},
        {longest + "\n", Answer::Count, QString::fromLatin1(longest)},
        {std::nullopt, Answer::NetworkError, {}},
        {"", Answer::NetworkError, {}},
        {" \n", Answer::NetworkError, {}},
        {"12a", Answer::NetworkError, {}},
        {"1 2", Answer::NetworkError, {}},
        {"1.2.3", Answer::NetworkError, {}},
        {"-1", Answer::NetworkError, {}},
        {"1e3", Answer::NetworkError, {}},
        {QByteArray(100, '7'), Answer::NetworkError, {}},
        {longest + " \n", Answer::NetworkError, {}},  // past the longest count, blanks or not
        {"P", Answer::NetworkError, {}},
        {"p\n", Answer::NetworkError, {}},
        {"<html>error</html>", Answer::NetworkError, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body ? c.body->toStdString() : "<none>");
        EXPECT_EQ(sms::classify(c.body), c.answer);
        // Only a count has something to show; for the other answers the result is empty, not "0".
        EXPECT_EQ(sms::messagesLeft(c.body), c.shown);
    }
}

TEST(SmsRules, TheNameGoesIntoEveryPlaceholder) {
    // The replacement is not repeated over its own result: a name that is itself #姓名# stays in the
    // text. A placeholder without its closing # is plain text, and an empty name just removes the
    // placeholder.
    const struct {
        QString text, name, out;
    } cases[] = {
        {"新品到店", "张三", "新品到店"},   {"#姓名#您好，#姓名#！", "张三", "张三您好，张三！"},
        {"#姓名您好", "张三", "#姓名您好"}, {"#姓名#您好", "", "您好"},
        {"#姓名#", "#姓名#", "#姓名#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sms::personalText(c.text, c.name), c.out) << c.text.toStdString();
    // A number that contains %1 must come out as typed and not be taken for a place to fill.
    EXPECT_EQ(sms::sendingStatus(2, 5, "139%1"), "已经发送2个，总共5个。正在向139%1发送...");
}

}  // namespace
