#pragma once

// The current invoice as records for outside accounting programs: a tab-separated text (one line per
// document and per VAT rate, and one line per party in a second file) and the fixed-width
// 7000-character records of "TRAF2000.txt"; and the text of the numbers exported in a run.

#include <QString>

namespace zel {

struct RecArchivio;

// The numbers exported in the run ("12 -13 -14"), the last number kept and the parties already
// written ("|"-list of their keys); the dispatch starts a run with StartAccountingExportRun.
struct AccountingExportRunState {
    QString ExportedNumbers;
    int LastExportedNumber = -3;
    QString ExportedParties = QStringLiteral("|");
};
extern AccountingExportRunState& AccountingExportRun;
void StartAccountingExportRun();

// Settings lookups.
QString MapAccountingCode(const QString& code);
QString MapSeriesCode();
QString MapVatCodeForAccounting(double rate);
// The header answer of the question linked to export data field 1..5; empty without a link.
QString GetAnswerByQuestionNumber(int field);

// TOT_FATTURA, plus the VAT with split payment.
double GetDocumentGrossTotal();
// The total the accounting records carry: the gross total plus withholding and the contribution to
// deduct.
double GetAccountingDocumentTotal();

// Not final: the current number joins the text while it has at most 44 characters, then " ..." once.
// Final: the last number follows " ...". The current number is kept as the last one.
void AppendExportedNumberRange(bool final);

// The tab-separated export of the current document; false when its file could not be opened.
bool ExportDocumentToAccounting(RecArchivio* partyArchive, const QString& documentPath, const QString& partyPath,
                                int sequence, bool append);
// The main record, and the withholding record when there is withholding.
bool ExportDocumentToAccountingFixed(RecArchivio* partyArchive, const QString& path, bool append);

// The fixed records of the current document, each exactly 7000 characters.
QString BuildAccountingMainRecord(RecArchivio* partyArchive);
QString BuildAccountingWithholdingRecord();

}  // namespace zel
