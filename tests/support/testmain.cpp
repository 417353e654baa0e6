// Every test program runs offscreen, with a fixed installation key and quick password hashes.
#include <gtest/gtest.h>

#include <QApplication>

#include "core/password.h"
#include "platform/keyfilter.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUORIX_DB_KEY", "test-key-0123456789");
    // Hashes of the tests take few rounds; the count itself is tested where it matters.
    password::setIterations(1000);
    QApplication app(argc, argv);
    EnterPressesFocusedButtons(&app);  // as the program does
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
