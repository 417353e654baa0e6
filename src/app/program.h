#pragma once

#include <memory>

class QApplication;
class QCoreApplication;
class frmLogin;

// Start-up up to the login window on screen: the look, the one-copy rule, the shop opened and the
// login window shown. When start-up must end the program, `login` stays empty and `exitCode` says
// how. Its end ends the run's hold on the shop (appdb::close).
struct Started {
    std::unique_ptr<frmLogin> login;
    int exitCode = 0;
    ~Started();
};
void startProgram(QApplication& app, Started& s);

// Runs the whole program: start-up, then the event loop.
int runProgram(int argc, char** argv);

// Chinese (China) for every date, number and standard dialog whatever the machine's locale, and
// Qt's own texts in Chinese. Run once at start, before any window.
void setUpChinese(QCoreApplication& app);

// The program's style, font and icon; once at start, before any window.
void setUpLook(QApplication& app);
