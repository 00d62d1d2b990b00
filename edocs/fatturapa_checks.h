#pragma once

// The checks that the exchange system runs on a FatturaPA file and that need nothing but the file:
// the agreement of lines, pension fund and VAT summaries (rates, Natura, taxable amounts, tax), the
// totals of the lines, the discounts, the Natura codes in force, the recipient code and the document
// number. Each finding carries the exchange system's code, so that the user can match it with a
// rejection. The taxable amounts are held to the cent, stricter than the system's euro: the
// program's own files must add up exactly.

#include <QByteArray>
#include <QString>

#include <vector>

namespace zel {

struct FatturaPACheckFinding {
    QString code;     // "00422"
    QString section;  // "2.2.2 <DatiRiepilogo>"
    QString message;  // Italian, for the error list
};

// Every finding on the file's bytes; a file that is not well-formed XML is one finding with an
// empty code.
std::vector<FatturaPACheckFinding> CheckFatturaPAFile(const QByteArray& xml);

}  // namespace zel
