#pragma once

// Runs the whole program: the look, the one-copy rule, the login window, the event loop.
int runProgram(int argc, char** argv);
