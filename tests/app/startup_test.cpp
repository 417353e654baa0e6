// A start in a program folder where something is not what it should be: it ends at once with a
// message that names the file, and leaves the folder, and every other, as it found them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/frmLogin.h"
#include "app/program.h"
#include "core/appdb.h"
#include "core/paths.h"
#include "core/shoplock.h"
#include "support/testenv.h"

namespace {

class StartTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        appdb::conn().close();
        // A start that went well once: its settings file and its key file beside the shop.
        put(paths::iniFile(), "[sms]\ntimeout=3\n");
        key_ = qgetenv("QUORIX_DB_KEY");
    }
    void TearDown() override {
        qputenv("QUORIX_DB_KEY", key_);
        appdb::conn().close();
        appdb::shopLock().release();
        ShopTest::TearDown();
    }

    // Starts the program as main() does.
    void start(Started& s) {
        startProgram(*qobject_cast<QApplication*>(QCoreApplication::instance()), s);
    }

    QByteArray key_;
};

TEST_F(StartTest, AnythingButAFileWhereTheStartReadsOneStopsItAtOnceAndChangesNothing) {
    const QString home = this->home();
    QTemporaryDir outside;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Fifo>()> make;
        QString names;     // the file the message names
        const char* is;    // what the message says it is
        bool usesKeyFile;  // the key comes from the key file, not the environment
    } cases[] = {
        {"lock file a pipe", [&] { return std::make_unique<Fifo>(home + "/quorix.lock"); },
         "quorix.lock", "命名管道", false},
        {"lock file a link to a device",
         [&] {
             QFile::link("/dev/zero", home + "/quorix.lock");
             return nullptr;
         },
         "quorix.lock", "设备文件", false},
        {"lock file a folder",
         [&] {
             QDir(home).mkdir("quorix.lock");
             return nullptr;
         },
         "quorix.lock", "文件夹", false},
        {"key file a pipe", [&] { return std::make_unique<Fifo>(home + "/quorix.key"); },
         "quorix.key", "命名管道", true},
        {"key file a link to a device",
         [&] {
             QFile::link("/dev/zero", home + "/quorix.key");
             return nullptr;
         },
         "quorix.key", "设备文件", true},
        {"key file too long",
         [&] {
             put(home + "/quorix.key", QByteArray(100000, 'k'));
             return nullptr;
         },
         "quorix.key", "太大", true},
        {"settings a pipe",
         [&] {
             QFile::remove(home + "/quorix.ini");
             return std::make_unique<Fifo>(home + "/quorix.ini");
         },
         "quorix.ini", "命名管道", false},
        {"database a link to a device",
         [&] {
             QFile::remove(home + "/quorix.zdb");
             QFile::link("/dev/zero", home + "/quorix.zdb");
             return nullptr;
         },
         "quorix.zdb", "设备文件", false},
        {"database a link to a pipe elsewhere",
         [&] {
             QFile::remove(home + "/quorix.zdb");
             QFile::link(outside.path() + "/shop", home + "/quorix.zdb");
             return std::make_unique<Fifo>(outside.path() + "/shop");
         },
         "quorix.zdb", "命名管道", false},
        {"journal a pipe", [&] { return std::make_unique<Fifo>(home + "/quorix.zdb-journal"); },
         "quorix.zdb-journal", "命名管道", false},
    };
    const QByteArray shop = bytesOf(home + "/quorix.zdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.usesKeyFile) qunsetenv("QUORIX_DB_KEY");
        const auto fifo = c.make();
        const QString before = folderState(home);
        const QString beforeOutside = folderState(outside.path());
        prompts.clear();

        QElapsedTimer clock;
        clock.start();
        Started s;
        start(s);
        EXPECT_LT(clock.elapsed(), 1000);

        EXPECT_EQ(s.login, nullptr);
        EXPECT_EQ(s.exitCode, 1);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
        EXPECT_TRUE(prompts.last().contains(c.names)) << prompts.last().toStdString();
        EXPECT_TRUE(prompts.last().contains(c.is)) << prompts.last().toStdString();
        EXPECT_FALSE(prompts.last().contains(ShopLock::kAlreadyRunning));
        EXPECT_FALSE(appdb::shopLock().claimed());
        EXPECT_FALSE(appdb::conn().isOpen());
        EXPECT_EQ(folderState(home), before);
        EXPECT_EQ(folderState(outside.path()), beforeOutside);

        qputenv("QUORIX_DB_KEY", key_);
        for (const char* f :
             {"quorix.lock", "quorix.key", "quorix.ini", "quorix.zdb", "quorix.zdb-journal"})
            if (!QFile::remove(home + "/" + f)) QDir(home).rmdir(f);
        put(home + "/quorix.zdb", shop);
        put(paths::iniFile(), "[sms]\ntimeout=3\n");
    }

    // Put right, the same folder starts.
    prompts.clear();
    Started s;
    start(s);
    EXPECT_NE(s.login, nullptr);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
}

// A program folder that cannot be one: the start says so and makes nothing.
TEST_F(StartTest, AProgramFolderThatIsAFileStopsTheStart) {
    const QString file = home() + "/notafolder";
    put(file, "x");
    qputenv("QUORIX_HOME", file.toUtf8());
    Started s;
    start(s);
    EXPECT_EQ(s.login, nullptr);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.last().contains("notafolder")) << prompts.last().toStdString();
    EXPECT_EQ(bytesOf(file), QByteArray("x"));
    qputenv("QUORIX_HOME", home().toUtf8());
}

}  // namespace
