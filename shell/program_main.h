#pragma once

// The program block of zel10: the application, the main window, the shared forms that live for
// the whole run, and the message loop.

namespace zel {

struct StartInfo;

int ProgramMain(int argc, char** argv);
// The main window's whole run on the application already made, with its services installed: the
// start, the message loop, the end. Returns the exit code once the program has ended (at once when
// its start was refused).
int RunProgram(const StartInfo& info);

}  // namespace zel
