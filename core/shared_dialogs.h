#pragma once

// Small dialogs shared by every form: the one-value input "Leggi" with the phrase search over a
// grid, the text-file window "Aggiornamenti", the long-description editor that doubles as the
// program's scratch text buffer, the grid copy to the clipboard and the version window.

#include <QString>

#include <array>

namespace zel {

// The eight lines of the user's company data that every document print shows; filled by the
// company settings of the shell.
inline constexpr int kCompanyHeaderLineCount = 8;
extern std::array<QString, kCompanyHeaderLineCount> CompanyHeaderLines;

// The last-write date of the program's own file, in the system short date format; empty when it
// cannot be read.
QString GetProgramFileDateText();

}  // namespace zel
