#pragma once
// The fixture of every test that touches the shop: a fresh program folder with a fresh database
// from the schema, scripted prompts, pickers, URL opener and modal windows, and a free clock.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/appdb.h"
#include "platform/db.h"
#include "platform/prompt.h"

class QComboBox;
class QDialog;
class QWidget;

// A failure shows texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

struct Shown {
    prompt::Icon icon;
    QString title;
    QString text;
};

// Records every message and answers questions and input boxes from a script.
class ScriptedPrompt : public prompt::Handler {
public:
    std::vector<Shown> shown;
    std::deque<bool> answers;       // for ask()
    std::deque<QString> inputs;     // for input()
    std::vector<bool> askDefaults;  // the default button of each question (true = Yes)
    int shownInTransaction = 0;

    void message(QWidget*, prompt::Icon icon, const QString& title, const QString& text) override;
    bool ask(QWidget*, const QString& title, const QString& text, bool defaultYes) override;
    QString input(QWidget*, const QString& title, const QString& text,
                  const QString& initial) override;

    QString last() const { return shown.empty() ? QString() : shown.back().text; }
    bool saw(const QString& text) const;
    void clear() { shown.clear(); }
};

// A fresh shop for each test.
class ShopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Queue the script for the next modal dialog; a modal dialog with no script fails the test.
    void onModal(std::function<void(QDialog*)> script) { modals_.push_back(std::move(script)); }
    int pendingModals() const { return static_cast<int>(modals_.size()); }

    QString home() const { return dir_->path(); }

    ScriptedPrompt prompts;
    std::deque<QString> pickerAnswers;  // folder and file pickers, in order
    std::vector<QString> pickerStarts;  // the folder each picker opened on
    std::vector<QString> opened;        // URLs and files handed to the system
    std::vector<QString> modalsSeen;    // object names of the modal dialogs shown

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::deque<std::function<void(QDialog*)>> modals_;
};

// Another program holding the shop's file through a connection of its own: with `exclusive` it
// is writing, so the program's reads and writes fail; otherwise it holds a pending write, so only
// the program's writes fail. Held as Reading, it is reading the file: the program's reads and
// writes pass, but no commit can take the file for itself. The program's connection waits only
// briefly meanwhile.
class OutsideLock {
public:
    enum Hold { Writing, PendingWrite, Reading };
    explicit OutsideLock(bool exclusive = true) : OutsideLock(exclusive ? Writing : PendingWrite) {}
    explicit OutsideLock(Hold hold);
    ~OutsideLock() { release(); }
    void release();

private:
    db::Database other_;
};

// A database call that went through; a failure says why in the database's words.
::testing::AssertionResult succeeded(const db::Status& call);

// A replacement of the live file that was done; otherwise what it came to, in its words.
::testing::AssertionResult replacedWhole(const db::Result<appdb::Replaced>& r);

// Every row of every table of the shop, as text: the same before and after an operation that
// wrote nothing.
QString shopDump();

// Exactly one message was shown, and it is the database's error about a file another program
// holds, as a system error. Forgets what was shown, ready for the next step.
void expectOneDbError(ScriptedPrompt& prompts, const std::string& step);

// Typing into a box the way a person does, Chinese included (committed through the input method).
void typeInto(QWidget* box, const QString& text);

// The entries of a combo box; choosing one as the operator does (the activated signal included).
QStringList items(const QComboBox* box);
void choose(QComboBox* box, int index);

// A file's bytes (none when it cannot be read), and a file written whole with `bytes`.
QByteArray bytesOf(const QString& file);
void put(const QString& file, const QByteArray& bytes);

// A FIFO in a file's place. Should the program open it and wait for a writer, a writer comes after
// a few seconds, so that the test fails on the time taken instead of hanging.
class Fifo {
public:
    explicit Fifo(const QString& path);
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

private:
    QByteArray path_;
    std::atomic<bool> done_ = false;
    std::thread watch_;
};

// Every copy's flush to the disk (db::Copy) held on its own thread until release(), as long as a
// large shop's takes; or, given a folder, every flush of that folder (files::syncFolderOf), as a
// slow network disk holds it. Should nothing release it, it gives up after a few seconds, so that
// the test fails instead of hanging.
class HeldFlush {
public:
    HeldFlush();
    explicit HeldFlush(const QString& folder);
    ~HeldFlush();
    HeldFlush(const HeldFlush&) = delete;
    HeldFlush& operator=(const HeldFlush&) = delete;
    // Whether a flush has come to the hold; whether one waits in it now.
    bool reached() const;
    bool holding() const;
    void release();

private:
    struct State;
    std::shared_ptr<State> state_;
    bool folder_ = false;
};

// While it lives, every flush to the disk (files::syncFile, syncFolderOf, writeNew) is first
// answered by `answer` with the path flushed: 0 flushes as usual, an errno fails it as the disk
// would, with that errno.
class FlushAnswers {
public:
    explicit FlushAnswers(std::function<int(const QString& path)> answer);
    ~FlushAnswers();
    FlushAnswers(const FlushAnswers&) = delete;
    FlushAnswers& operator=(const FlushAnswers&) = delete;
};

// Another process holding the kernel's lock (flock) on a file, as a running copy of the program
// holds its lock file or its shop, until it is killed. The file is made when missing.
class LockHolder {
public:
    explicit LockHolder(const QString& file);
    ~LockHolder() { kill(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    // Ends the process at once, as a crash or a power cut of that copy would.
    void kill();

private:
    int pid_ = -1;
};

// The journal mode a database file opens in ("delete", "wal"), asked of SQLite itself on a
// connection of the test's own with the installation key; "" when it does not open.
QString journalModeOf(const QString& file);

// What a folder holds, everything in it: each entry's name, kind and mode, where a link leads,
// and the bytes of each regular file. Links are not followed and nothing else is opened.
QString folderState(const QString& folder);

// Finds a child by object name, failing the test when it is missing.
template <typename T>
T* child(QObject* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no child named " << name;
    return w;
}
