#pragma once

namespace zel {

// Writes the journal's standard chart of a new installation where it is missing: the account list
// Conti.Dat and the cash and bank movement codes CodCassa.cmv and CodBanca.cmv, with the accounts
// and codes that the posting settings start with. An existing file (in any letter case) is never
// overwritten, and a journal folder that is not there is not created. Returns how many files were
// written.
int InstallStandardChart();

}  // namespace zel
