#pragma once

// The services of the shell that core and archive call. Like every hook header: each service is a
// std::function with a default that does the least its callers need; the owning subsystem installs
// the real routine in its Install...Services() at start-up, and the state reset brings the defaults
// back.

#include <QString>

#include <functional>

namespace zel {

class TForm1;
struct RecArchivio;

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
    // The windows of the shell that the master data's commands open on an archive: the text import
    // or update (mode 1 import, 0 update), the article import or price update, the field
    // activation, the archive parameters (true when saved) and the menus set again by the user's
    // rights. Default: nothing, false.
    std::function<void(RecArchivio* archive, int mode)> ShowTextImport;
    std::function<void(RecArchivio* articles, int mode)> ShowArticleImport;
    std::function<void(RecArchivio* archive, int mode)> ShowFieldActivation;
    std::function<bool(RecArchivio* archive)> ShowArchiveParameters;
    std::function<bool(TForm1& form)> ApplyUserRightsToMenus;
};

ShellServiceHooks& ShellServices();
void RestoreDefaultShellServices();

}  // namespace zel
