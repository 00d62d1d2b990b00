#pragma once

#include <QString>

namespace zel {

// The counter's totals account of the standard chart (09 "Corrispettivi").
inline constexpr int kCounterTotalsAccount = 9;
// The standard chart's account of the takings a bank credits later (card, Bancomat, cheque,
// transfer): 10 "Incassi da accreditare".
inline constexpr int kTakingsToCollectNumber = 10;
inline const QString kTakingsToCollectName = QStringLiteral("Incassi da accreditare");

// The account for takings to be collected: 10 where the journal's chart has it under its standard
// name, else the counter's totals account 09 (a chart of before, or one the user made).
int TakingsToCollectAccount();

// Writes the journal's standard chart of a new installation where it is missing: the account list
// Conti.Dat and the cash and bank movement codes CodCassa.cmv and CodBanca.cmv, with the accounts
// and codes that the posting settings start with. An existing file (in any letter case) is never
// overwritten, and a journal folder that is not there is not created. Returns how many files were
// written.
int InstallStandardChart();

}  // namespace zel
