#pragma once

// The work of other Parts that the main window's start and exit call, gathered so that tests can
// watch and answer it: the defaults call the real routines. The state reset brings them back.

#include <QString>
#include <QUrl>

#include <functional>

namespace zel {

class TForm1;

struct StartupActionServiceHooks {
    std::function<void()> StartWorkspace;
    std::function<void()> CloseWorkspace;
    // The main session log: a line with its event code, the writing of every log, the trimming.
    std::function<void(const QString& text, int code)> LogMainEvent;
    std::function<void()> FlushLogs;
    std::function<void()> TrimLogs;
    std::function<bool(bool pause)> Login;
    std::function<bool(TForm1& form, bool atStart)> SelectCompany;
    std::function<void(int mode)> IntegrityCheck;
    std::function<void(int mode)> PeriodicBackup;
    std::function<bool(bool warn, bool ask)> EcommerceExport;
    std::function<void(bool view, bool remove, int filter)> DueDateBook;
    std::function<void()> RewriteDueDateBooks;
    std::function<void(int mode, bool skipSearch, bool preset, bool realign)> InventoryComputation;
    std::function<void()> ConvertOldBillOfMaterials;
    // A conversion or restore cut short in an earlier run, found by its mark (shell/work_under_way.h).
    std::function<void()> CheckWorkLeftUnderWay;
    // The station's postings a kill cut short, completed (shell/station_postings.h).
    std::function<void()> CompleteStationPostings;
    std::function<void(int mode, int page)> CompanySettings;
    // The rich-text window with a title over a file.
    std::function<void(const QString& caption, const QString& file)> ShowRichTextFile;
    std::function<void()> ShowAboutBox;
    std::function<void(const QUrl& url)> OpenUrl;
    // Load and save again the three parameter files at the first run.
    std::function<void()> RewriteParameterFiles;
};

StartupActionServiceHooks& StartupActionServices();
void RestoreDefaultStartupActionServices();

// The maker's welcome page opened once after a set-up.
inline const QString kWelcomePageUrl = QStringLiteral("https://www.zel.it/benvenuto.html");

}  // namespace zel
