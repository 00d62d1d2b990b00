#pragma once

// The program block of zel10: the application, the main window, the shared forms that live for
// the whole run, and the message loop.

namespace zel {

int ProgramMain(int argc, char** argv);

}  // namespace zel
