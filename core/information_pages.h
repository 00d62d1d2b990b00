#pragma once

// The information pages of the "?" menu and the program's name and version texts.

#include <QString>

namespace zel {

// The program's name and version, run together in log file names ("ZEL10_Anag.dat") and in the
// access log's end line.
inline constexpr char kProgramName[] = "ZEL";
inline constexpr char kProgramVersion[] = "10";

QString ProgramNameAndVersion();

}  // namespace zel
