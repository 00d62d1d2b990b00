#pragma once

// Services of other subsystems that the main window's commands reach through a replaceable
// routine: the ones that start outside programs or are not yet installed in the program, and the
// ones tests watch.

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

// The manual and product-sheet PDFs of the edition in the help pages folder.
QString ManualPdfPath();
QString ProductSheetPdfPath();

}  // namespace zel
