#pragma once

// Small persistence services of the archive engine: the column widths of an archive's search grid,
// kept per workstation in LarCol<n>.DAT of the system folder, and the named progressive counters of
// the archive folder (one-line files "<name>.dat") from which callers take their next number.
// The upgrade of the older fiscal-printer type codes runs with the system parameters
// (UpgradeFiscalPrinterKind, archive/system_parameters.h).

#include <QString>

#include <array>
#include <cstdint>

namespace zel {

inline constexpr int kSearchColumnWidthCount = 91;  // positions 0..90

// Filled and used by the archive search form: its grid's column widths, and the figure against
// which it decides whether they changed.
extern std::array<std::int32_t, kSearchColumnWidthCount> SearchColumnWidths;
extern double SearchGridExtraValue;

// "LarCol" + n (empty for 0, thousands separators as every integer shown) + ".DAT".
QString GetColumnWidthFileName(int n);
// All widths and the extra value 0.
void ClearColumnWidths();
// True when the file was opened; otherwise every width stays 0 and the caller uses its own.
bool LoadLarghColSG(int n);
void SaveLarghColSG(int n);

// The real in the run-time library's default notation: a blank (or "-"), one digit, a point,
// 14 decimals, "E", the exponent's sign and four digits (" 2.50000000000000E+0002").
QString FormatRealDefaultNotation(double value);

// The largest number a counter hands out.
inline constexpr int kLargestCounterNumber = 999999999;

// The counter's file: the name with its extension replaced by "dat", in the archive folder.
QString GetProgressiveCounterPath(const QString& name);
// Takes the next number of the counter: 1 when the file is missing, 1 with a warning when it is
// damaged (empty or cut short) or its line is not a number (the counter's files are the only record
// of their numbers); the file is left holding number + 1. A counter past kLargestCounterNumber has
// given its last number: 0 (no number) with an error, the file as it was; 0 as well when the
// counter's lock cannot be had. Read and replacement happen under one exclusive lock of the
// companion file <counter>.Lck, so two stations never take the same number, and the counter is
// replaced whole, so a program killed while writing it leaves the old or the new number.
void LoadNumProgMulti(int& number, const QString& name);
// Sets the counter: the next take gives number (brought within 1..kLargestCounterNumber).
void SaveNumProgMulti(int number, const QString& name);

}  // namespace zel
