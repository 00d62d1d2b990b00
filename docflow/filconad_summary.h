#pragma once

// "Riepilogo GDO": the sales invoices listed in the summary written into one fixed-width FILCONAD
// invoice summary file for a retail chain, one 249-character line per invoice with its total and
// up to four VAT groups. Unlike the per-document FILCONAD files it carries no document rows.

#include <QDate>
#include <QString>

namespace zel {

struct DocumentSummary;

inline constexpr int kFilconadSummaryLineLength = 249;

// "FILCONAD-yyyy-mm-dd.txt" of the day in the FILCONAD folder, or the exchange folder.
QString GetFilconadSummaryFileName(const QDate& day = QDate::currentDate());

// Whether the invoice number fits the line's 7 digits.
bool FitsFilconadInvoiceNumber(int number);

// The line of the current header. With several supplier codes a non-blank answer 28 replaces the
// supplier code, which then stays for the following invoices.
QString WriteFilconadInvoiceLine(QString& supplierCode);

// The question, then the file of today with one line per listed invoice in grid order; documents
// that cannot be read are left out. False when declined or when the file could not be written (then
// reported with "Scrittura su " and the path, and no file of that name is left half written). An
// invoice number of more than 7 digits gives up the file, naming the invoices.
bool ExportSummaryToFilconad(const DocumentSummary& summary);

}  // namespace zel
