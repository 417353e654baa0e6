#pragma once

class QCoreApplication;

// Runs the whole program: the look, the one-copy rule, the login window, the event loop.
int runProgram(int argc, char** argv);

// Chinese (China) for every date, number and standard dialog whatever the machine's locale, and
// Qt's own texts in Chinese. Run once at start, before any window.
void setUpChinese(QCoreApplication& app);
