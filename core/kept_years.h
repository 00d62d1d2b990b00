#pragma once

// The years a date of the program keeps as written: its date texts read a year below 100 as one of
// 1931..2030 and any year from 2900 as 2899, so a date outside these years would come back as
// another day. A date field and a file's date outside them are refused by name.

namespace zel {

inline constexpr int kFirstKeptYear = 100;
inline constexpr int kLastKeptYear = 2899;

}  // namespace zel
