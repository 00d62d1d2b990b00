#pragma once

// The RiBa form's field tables of a new installation and the bank data a company's own record
// already gives.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zel {

// The text of the bank-data table (RiBaDati.txt, 14 fields) and of the receipt-detail table
// (RiBaDett.txt, 20 fields), as the form reads them: a title, the row and column counts, then the
// cells row after row from the heading row; Windows-1252, CR LF.
QByteArray RibaBankTableText();
QByteArray RibaDetailTableText();

// Writes the two tables into the system folder where they are missing; a table there (in any
// letter case) is never replaced. Returns how many were written.
int InstallRibaTables();

// Fills the blank bank-data values (row k at index k) from the company's data: the fiscal code
// (row 9), the name (row 10, and with the address and town the description of row 14), and from
// the company's IBAN the ABI (rows 2 and 5), the CAB (row 6) and the account (row 7). Values typed
// are kept. Returns how many were filled.
int FillRibaBankValuesFromCompany(QStringList& values);

}  // namespace zel
