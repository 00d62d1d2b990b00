#pragma once

// The company switch of a multi-company installation: the choice of the company, the exchange of
// each company's settings files and the reopening of the workspace on the other company's folder.

#include "shell/company_list.h"

#include <QString>
#include <QStringList>

namespace zel {

class TForm1;

// Set whenever a company switch ends with access control on.
extern bool& UserWasLoggedIn;

// Lets the user choose the company and switches to it. False when the program must end (the main
// window is then already closing), true otherwise.
bool SelectCompanyCommand(TForm1& form, bool atStart);
// The company settings, and the reload of what they changed in the main window.
void ShowCompanySettingsCommand(int mode, int page);

// The settings files each company keeps a copy of, in the order of the exchange.
QStringList CompanySettingsFileNames(bool keepPersonalisationApart);
// Copies folder + name + ".dat" to name + station suffix + ".dat" in the archive folder.
void CopyCompanySettingsFile(const QString& folder, const QString& name);
// Copies the new company's station copy, or its plain copy, to folder + name + ".dat"; with
// neither the present file stays.
void RestoreCompanySettingsFile(const QString& folder, const QString& name, const QString& newFolder);
// Closes the workspace, exchanges the settings files, reopens on newFolder and, with a window,
// rebuilds it. Nothing for a blank folder.
void SwitchCompanyData(TForm1* form, const QString& newFolder, bool keepPersonalisationApart);

}  // namespace zel
