#pragma once

// Services that the main window's commands reach through a replaceable routine, so that tests can
// watch them: starting outside programs, the calculator and the information pages.

#include <QString>

#include <functional>

namespace zel {

struct MainCommandServiceHooks {
    // Starts a program by its path with no arguments and does not wait for it.
    std::function<void(const QString& path)> StartProgram;
    std::function<void()> ShowCalculator;
    // The information page n of the "?" menu; the message when its file is missing.
    std::function<void(int page, const QString& missingMessage)> ShowInfoPage;
};

MainCommandServiceHooks& MainCommandServices();
void RestoreDefaultMainCommandServices();

}  // namespace zel
