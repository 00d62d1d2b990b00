#pragma once

// The company set of a multi-company installation: the choice at start and the company data.

namespace zel {

class TForm1;

// The company list is set to be asked at every start.
bool IsMultiCompanyActive();
// Lets the user choose the company; on failure the main window has been closed. True when chosen.
bool SelectCompanyCommand(TForm1& form, bool atStart);
// The company data dialog.
void ShowCompanySettingsCommand(int mode, int page);

}  // namespace zel
