#pragma once

// The services of the shell that core and archive call. Like every hook header: each service is a
// std::function with a default that does the least its callers need; the owning subsystem installs
// the real routine in its Install...Services() at start-up, and the state reset brings the defaults
// back.

#include <QString>

#include <functional>

namespace zel {

struct ShellServiceHooks {
    // The system settings dialog "Dati di Sistema": network pages only, the full tree, or (neither)
    // the fiscal printer page. Needs the user's right 17. Default: nothing.
    std::function<void(bool networkOnly, bool fullTree)> ShowSystemSettings;
    // The company parameters of "ParamAziende.Dat" (the current company's number and name, the
    // shared-personalisation switch), read as the workspace opens. Default: no company name.
    std::function<void()> LoadCompanyParameters;
    // The current company's header lines and sender data, read once its folder is known. Default:
    // nothing.
    std::function<void()> LoadCompanyData;
    // The company settings, at start on the activity page or the e-invoice data only. Default:
    // nothing.
    std::function<void(bool initialConfiguration, bool activityOnly, bool eInvoiceOnly)> ShowCompanySettings;
    // Lays down the installation data a program folder lacks (layouts, tables, stylesheets, the
    // journal's chart) as the workspace opens; a file that exists is never touched. Default: nothing.
    std::function<void()> LayDownInstallationData;
    // The "S"/"N" flags of the nine transfer commands of the main menu. Default: empty (all enabled).
    std::function<QString()> EnabledTransferMask;
};

ShellServiceHooks& ShellServices();
void RestoreDefaultShellServices();

}  // namespace zel
