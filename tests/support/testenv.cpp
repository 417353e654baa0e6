/*
 * Gives a test a shop in a temporary folder and lets scripts stand in for the person at the
 * screen. SetUp hands callbacks to the platform code; they note each call in the fixture and take
 * the next scripted answer, and TearDown checks that the scripts were used up before it removes
 * the callbacks. Around the fixture stand helpers that make the surroundings difficult, with slow
 * or failing flushes, locks held from another connection or process, and a FIFO in a file's place.
 * The rest read back the database, files and folders as plain text or bytes, so that a test can
 * compare the state before and after a step.
 */
#include "testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <sqlcipher/sqlite3.h>
#include <chrono>
#include <csignal>
#include <future>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/appdb.h"
#include "core/install.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/dbcopy.h"
#include "platform/files.h"
#include "platform/desktop.h"
#include "platform/modal.h"
#include "platform/picker.h"
#include "fakecamera.h"

void ScriptedPrompt::message(QWidget*, prompt::Icon icon, const QString& title,
                             const QString& text) {
    // Only counted here, so the calling code runs on undisturbed; TearDown fails the test if the
    // count is not zero.
    if (db::Database::openTransactions() > 0) ++shownInTransaction;
    shown.push_back({icon, title, text});
}

bool ScriptedPrompt::ask(QWidget*, const QString& title, const QString& text, bool defaultYes) {
    if (db::Database::openTransactions() > 0) ++shownInTransaction;
    shown.push_back({prompt::Icon::Question, title, text});
    askDefaults.push_back(defaultYes);
    // With the script used up, the failure is recorded without leaving the function, and the
    // answer is No, so the code under test still gets a reply and can finish.
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

QString ScriptedPrompt::input(QWidget*, const QString& title, const QString& text, const QString&) {
    if (db::Database::openTransactions() > 0) ++shownInTransaction;
    shown.push_back({prompt::Icon::Question, title, text});
    if (inputs.empty()) {
        ADD_FAILURE() << "unexpected input box: " << text.toStdString();
        return QString();
    }
    const QString a = inputs.front();
    inputs.pop_front();
    return a;
}

bool ScriptedPrompt::saw(const QString& text) const {
    for (const Shown& s : shown)
        if (s.text == text) return true;
    return false;
}

// The order matters: the folder is named in the environment before the settings and the database
// are opened, and the hooks are in place by then, so that a message shown during opening is
// recorded too.
void ShopTest::SetUp() {
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    qputenv("QUORIX_HOME", dir_->path().toUtf8());
    clk::unpin();
    session() = Session();
    prompt::setHandler(&prompts);
    picker::setHook([this](const QString&, const QString&, const QString& start) {
        pickerStarts.push_back(start);
        if (pickerAnswers.empty()) {
            ADD_FAILURE() << "unexpected picker";
            return QString();
        }
        QString a = pickerAnswers.front();
        pickerAnswers.pop_front();
        return a;
    });
    desktop::setHook([this](const QString& t) { opened.push_back(t); });
    // No test reaches the machine's camera: by default there is none, as on a server.
    static FakeCameraState noCamera;
    // The camera factory keeps a reference to this state, so it must outlive SetUp, which is why
    // it is static. A problem text that is not empty makes the fake's view() return null.
    noCamera.problem = QStringLiteral("没有找到摄像头。");
    useFakeCamera(noCamera);
    modal::setHook([this](QDialog* d) {
        if (db::Database::openTransactions() > 0) ++prompts.shownInTransaction;
        modalsSeen.push_back(d->objectName());
        if (modals_.empty()) {
            ADD_FAILURE() << "unexpected modal window " << d->objectName().toStdString();
            d->reject();
            return;
        }
        // The script is taken off the queue before it runs: it may open another modal window,
        // which comes back into this hook and must find its own script at the front.
        auto script = std::move(modals_.front());
        modals_.pop_front();
        script(d);
    });
    // As the start does: the fresh folder has no settings file.
    ASSERT_TRUE(succeeded(install::load()));
    ASSERT_TRUE(succeeded(appdb::open()));
    // As a main window does when it opens.
    ASSERT_TRUE(settingsHolder().reload(nullptr));
}

void ShopTest::TearDown() {
    // These checks do not leave the function when they fail, so the cleaning up below is done
    // either way and the next test starts without this one's hooks.
    EXPECT_EQ(prompts.shownInTransaction, 0)
        << "a message or modal window was shown while a transaction was open";
    EXPECT_EQ(db::Database::openTransactions(), 0) << "a transaction was left open";
    EXPECT_TRUE(modals_.empty()) << "scripted modal windows were never shown";
    EXPECT_TRUE(prompts.answers.empty()) << "scripted answers were never asked for";
    // Windows are closed while the database is still open and the hooks still answer, since
    // closing one may use both. The folder is deleted last, after the connection to the database
    // in it is closed.
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    QApplication::processEvents();
    appdb::conn().close();
    prompt::setHandler(nullptr);
    picker::setHook({});
    desktop::setHook({});
    camera::setFactory({});
    modal::setHook({});
    clk::unpin();
    dir_.reset();
}

// Owned jointly by the HeldFlush and the hook it set, so a flush still waiting on another thread
// has valid state after the HeldFlush is gone.
struct HeldFlush::State {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> reached = false;
    std::atomic<int> inside = 0;    // flushes waiting in the hold now
    std::atomic<bool> let = false;  // release was called
    // Waits until the promise is kept or 5 seconds pass. Once it is kept, the wait returns at
    // once, so later flushes pass straight through while the hook is still set.
    void hold() {
        reached = true;
        ++inside;
        const bool gaveUp =
            released.wait_for(std::chrono::seconds(5)) == std::future_status::timeout;
        --inside;
        // Once given up, no later flush is held.
        if (gaveUp && !let.exchange(true)) release.set_value();
    }
};

HeldFlush::HeldFlush() : state_(std::make_shared<State>()) {
    // The flush keeps what it waits on, however long it outlives the test's hold.
    db::Copy::setFlushHook([state = state_] { state->hold(); });
}

// Both paths are cleaned before they are compared, so "/a/b/" and "/a/b" count as the same folder.
// Flushes of other paths are not held, and the 0 lets each one go ahead as usual.
HeldFlush::HeldFlush(const QString& folder) : state_(std::make_shared<State>()), folder_(true) {
    files::setSyncHook([state = state_, folder = QDir::cleanPath(folder)](const QString& path) {
        if (QDir::cleanPath(path) == folder) state->hold();
        return 0;
    });
}

HeldFlush::~HeldFlush() {
    if (folder_)
        files::setSyncHook({});
    else
        db::Copy::setFlushHook({});
    // Comes after the hook is taken out, so that no new flush enters the hold, and frees those
    // already waiting in it.
    release();
}

bool HeldFlush::reached() const {
    return state_->reached;
}

bool HeldFlush::holding() const {
    return state_->inside > 0;
}

void HeldFlush::release() {
    // The exchange lets just one caller keep the promise, be it this, the destructor or a hold
    // that gave up; keeping a promise twice throws.
    if (!state_->let.exchange(true)) state_->release.set_value();
}

// This uses the same hook as a HeldFlush on a folder, and each empties it when it ends, so the two
// must not be alive together.
FlushAnswers::FlushAnswers(std::function<int(const QString& path)> answer) {
    files::setSyncHook(std::move(answer));
}

FlushAnswers::~FlushAnswers() {
    files::setSyncHook({});
}

OutsideLock::OutsideLock(Hold hold) {
    appdb::conn().setBusyTimeout(100);
    EXPECT_TRUE(succeeded(other_.open(appdb::conn().path(), appdb::key())));
    // In the order of the Hold values, which index it. A plain BEGIN takes no lock by itself; the
    // SELECT after it takes the read lock, which lasts until the ROLLBACK.
    const char* begin[] = {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE",
                           "BEGIN; SELECT count(*) FROM sysinfo;"};
    EXPECT_TRUE(other_.execScript(QString::fromLatin1(begin[hold])));
}

void OutsideLock::release() {
    // Makes a second call harmless, as when a test releases early and the destructor releases
    // again.
    if (!other_.isOpen()) return;
    EXPECT_TRUE(other_.execScript(QStringLiteral("ROLLBACK")));
    other_.close();
    appdb::conn().setBusyTimeout(db::Database::kBusyTimeoutMs);
}

::testing::AssertionResult succeeded(const db::Status& call) {
    if (!call.failed()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << call.error().toStdString();
}

::testing::AssertionResult replacedWhole(const db::Result<appdb::Replaced>& r) {
    if (r.failed()) return ::testing::AssertionFailure() << "failed: " << r.error().toStdString();
    if (r->outcome == appdb::Replaced::Outcome::Refused)
        return ::testing::AssertionFailure() << "refused: " << r->refusal.toStdString();
    return ::testing::AssertionSuccess();
}

// Rows are read in rowid order, so equal contents give equal text. A row holding 1, a null and "a"
// becomes "1|NULL|a" under the line with its table's name.
QString shopDump() {
    db::Database& d = appdb::conn();
    QStringList tables;
    {
        db::Query q = d.select(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (q.next()) tables << q.textAt(0);
        EXPECT_TRUE(q.ok()) << q.failure().text.toStdString();
    }
    QStringList out;
    for (const QString& t : tables) {
        // Table names come from the schema itself.
        db::Query q = d.select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
        out << t;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << (q.isNullAt(i) ? QStringLiteral("NULL") : q.textAt(i));
            out << cells.join(QLatin1Char('|'));
        }
        EXPECT_TRUE(q.ok()) << q.failure().text.toStdString();
    }
    return out.join(QLatin1Char('\n'));
}

void expectOneDbError(ScriptedPrompt& prompts, const std::string& step) {
    // Stops here when the count is wrong, as the lines below read the first entry. It leaves only
    // this function: the calling test goes on, and the messages are kept.
    ASSERT_EQ(prompts.shown.size(), 1u) << step;
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical) << step;
    EXPECT_EQ(prompts.shown[0].title, QString("错误提示")) << step;
    EXPECT_EQ(prompts.shown[0].text, QString::fromUtf8(db::kHeldText)) << step;
    prompts.clear();
}

void typeInto(QWidget* box, const QString& text) {
    box->setFocus();
    for (QChar c : text) {
        // An ASCII character goes in as a key press, so key handlers see it; any other has no key
        // of its own and is committed as input method text.
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, c.toLatin1());
        } else {
            QInputMethodEvent e;
            e.setCommitString(QString(c));
            QApplication::sendEvent(box, &e);
        }
    }
}

QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    // Qt sends activated only when a person picks an entry, not when code sets the index, so it is
    // emitted by hand.
    emit box->activated(index);
}

Fifo::Fifo(const QString& path) : path_(QFile::encodeName(path)) {
    EXPECT_EQ(::mkfifo(path_.constData(), 0600), 0) << path_.constData();
    watch_ = std::thread([this] {
        // 50 waits of 100 ms make about 5 seconds. The flag is looked at between waits, so the
        // destructor's join is held up by about one wait at most.
        for (int i = 0; i < 50 && !done_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Opening for writing frees a reader blocked in its own open, and closing at once gives it
        // end of file. Without waiting, the open fails when nobody reads, so this thread cannot
        // hang.
        const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
}

Fifo::~Fifo() {
    done_ = true;
    watch_.join();
}

// The child reports through the pipe whether it got the lock, and the constructor waits for that
// byte, so the file is already locked when the test goes on.
LockHolder::LockHolder(const QString& file) {
    // Encoded before the fork, because the child must not allocate memory: another thread may have
    // held the allocator's lock at that moment.
    const QByteArray name = QFile::encodeName(file);
    int ready[2];
    if (::pipe(ready) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    pid_ = ::fork();
    EXPECT_GE(pid_, 0);
    if (pid_ == 0) {
        // Only system calls in the child: it holds the lock and waits to be killed. What it
        // inherited goes first, so that it holds no lock of this process's.
        for (int fd = 3; fd < 4096; ++fd)
            if (fd != ready[1]) ::close(fd);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0600);
        // Does not wait for a lock held elsewhere: that gives 'n' at once, where waiting would
        // leave the parent stuck in its read.
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        (void)::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    // The parent's writing end is closed by now, so if the child dies early the read returns 0
    // instead of waiting forever, and the check below fails.
    char ok = 'n';
    EXPECT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(ok, 'y') << "the other process could not lock " << name.constData();
}

void LockHolder::kill() {
    // Waiting for the killed process means its descriptors are closed, and the lock with them,
    // when this returns. The pid is then reset, so the destructor's call does nothing.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

QString journalModeOf(const QString& file) {
    sqlite3* h = nullptr;
    QString mode;
    const QByteArray key = appdb::key();
    // Opened read-only, so that asking cannot change the file. The key has to be given before the
    // first read, which would otherwise fail on the encrypted pages.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_key(h, key.constData(), key.size()) == SQLITE_OK) {
        // The mode shows once the file has been read.
        sqlite3_exec(h, "PRAGMA cipher_page_size = 4096; SELECT count(*) FROM sqlite_master;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA journal_mode", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        sqlite3_finalize(q);
    }
    // Reached on failure as well: SQLite usually hands out a handle even when opening fails, and
    // closing a null one does nothing.
    sqlite3_close(h);
    return mode;
}

QString folderState(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        // Looks at a link itself, not at its target. An entry that vanished since it was listed is
        // left out.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
        // The mode is in octal and includes the kind of entry: a regular file a.txt with mode 0644
        // holding "hi" gives "/a.txt 100644 6869", the last part being its bytes in hex.
        QString line = QStringLiteral("%1 %2")
                           .arg(path.mid(folder.size()))
                           .arg(static_cast<uint>(st.st_mode), 0, 8);
        if (S_ISLNK(st.st_mode))
            line += QStringLiteral(" -> ") + QFileInfo(path).symLinkTarget();
        else if (S_ISREG(st.st_mode))
            line += QStringLiteral(" ") + QString::fromLatin1(bytesOf(path).toHex());
        out << line;
    }
    // The folder is listed in no fixed order, so without sorting two equal folders could give
    // different texts.
    out.sort();
    return out.join(QLatin1Char('\n'));
}
