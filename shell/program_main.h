#pragma once

// The program block of zel10: the application, the main window, the shared forms that live for
// the whole run, and the message loop.

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace zel {

// The shared forms in the order they are created, after the main window.
std::vector<std::pair<QString, std::function<void()>>> SharedFormCreators();

int ProgramMain(int argc, char** argv);

}  // namespace zel
