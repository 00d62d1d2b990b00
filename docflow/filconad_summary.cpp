/*
 * Writes the invoices listed in a document summary to a text file of fixed-width lines, one per
 * invoice. The export walks the summary rows, points the program's current-document globals at
 * each one, loads the document and formats its line from the loaded header. Lines are gathered in
 * memory and reach the file only after the whole walk, so one number that is too long stops them
 * all. Because the globals are shared with the rest of the program, their values are saved before
 * the walk and put back after it, parameters included.
 */
#include "docflow/filconad_summary.h"

#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "docflow/document_summary.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/vat_code_lookup.h"
#include "documents/document_parameters.h"
#include "documents/filconad_settings.h"

namespace zel {

namespace {

// The amount's digits without mark or separators, cut to the width and padded with zeros.
QString Cents(double x, int width)
{
    return FormatFixedWidthText(FormatAmountDigits2(x), width, true, true);
}

QString RateTenths(double code)
{
    // The rate is looked up from the VAT code and written with one decimal and no mark: 22 per
    // cent gives 220, 4 per cent gives 040.
    return FormatFixedWidthText(FormatAmountDigits1(GetVatCodeRate(code)), 3, true, true);
}

QString RightAligned(const QString& text, int width)
{
    // Cutting before padding keeps the first characters of a text that is too long. "ABC" at width
    // 5 becomes two blanks and ABC.
    return PadLeftBlanksCut(text.trimmed().left(width), width);
}

// The code part of a "code|second field" setting.
QString SupplierCodeOf(const QString& text)
{
    const int bar = text.indexOf(u'|');
    return (bar < 0 ? text : text.left(bar)).trimmed();
}

}  // namespace

QString GetFilconadSummaryFileName(const QDate& day)
{
    // Year, month and day with leading zeros make the names sort by date. There is one name per
    // day, so a second export on the same day aims at the same file.
    const QString name = QStringLiteral("FILCONAD-") + day.toString(QStringLiteral("yyyy-MM-dd"))
                         + QStringLiteral(".txt");
    return BuildFilePath(GetExchangeFileName1(), name);
}

bool FitsFilconadInvoiceNumber(int number)
{
    // The upper bound is the largest number the seven-digit field of the line can hold.
    return number >= 0 && number <= 9999999;
}

// Formats the document currently loaded, so its header and the parameters of its series must be in
// place before the call. The first fields take 17 + 17 + 2 + 7 + 15 + 8 + 13 = 79 characters and
// five VAT blocks of 34 follow, 249 in all. Every field keeps its width even when empty, since a
// reader can find the next one only by position.
QString WriteFilconadInvoiceLine(QString& supplierCode)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    if (FilconadSettings.PerDocumentCodes && !IsBlank(h.RISPOSTE3[27]))
        supplierCode = SupplierCodeOf(h.RISPOSTE3[27]);
    QString line;
    line.reserve(kFilconadSummaryLineLength);
    line += RightAligned(supplierCode, 17);
    line += RightAligned(h.RISPOSTE3[5], 17);
    // The debit note is recognised by its name, in any letter case, and is tested first, so it
    // wins over the credit note flag.
    if (h.NomeDoc.toUpper().contains(QStringLiteral("DEBITO")))
        line += QStringLiteral("ND");
    else
        line += h.NotaCreditoOk ? QStringLiteral("NC") : QStringLiteral("FA");
    line += FormatFixedWidthText(QString::number(h.NUM_FATT), 7, true, true);
    // Without alphanumeric numbering the field is 15 blanks, not left out.
    line += PadRightBlanksCut(DocumentParameters.AlphanumericNumbering ? h.ALFN_FATT2.trimmed() : QString(), 15);
    line += FormatFixedWidthText(QString::number(h.DAA), 4, true, true) + FormatTwoDigits(h.DMM)
            + FormatTwoDigits(h.DGG);
    line += Cents(h.TOT_FATTURA, 13);
    for (size_t b = 0; b < 4; ++b) {
        const double code = h.ALQ_IVA[b];
        const double taxable = h.TOTALI_IMP[b];
        // One block is taxable amount, rate, five blanks and tax, 13 + 3 + 5 + 13 characters. With
        // code 22, rate 22 and a taxable amount of 200 it holds 0000000020000, 220, the blanks and
        // 0000000004400. The tax is worked out here from the code, not read from the document.
        line += Cents(taxable, 13) + RateTenths(code) + RepeatBlanks(5)
                + Cents(ClampPercentBelow100(code) * taxable / 100, 13);
    }
    // The header loop fills four blocks; the fifth is written as zeros in the same 34-character
    // shape.
    line += QStringLiteral("0000000000000") + QStringLiteral("000") + RepeatBlanks(5)
            + QStringLiteral("0000000000000");
    return line;
}

bool ExportSummaryToFilconad(const DocumentSummary& summary)
{
    const QString path = GetFilconadSummaryFileName();
    if (!AskYesNoWithDetail(QStringLiteral("Confermi esportazione Riepilogo su Filconad \""),
                            path + QStringLiteral("\"")))
        return false;
    TextFile file;
    bool opened = false;
    // Up to three attempts, taking the I/O result after each one so that it does not linger into
    // the next.
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        opened = file.OpenRewrite(path);
        TakeIOResult();
    }
    if (!opened) {
        ShowErrorWithDetail(QStringLiteral("Scrittura su "), path);
        return false;
    }
    // Saved only once the file is open: the returns above happen before any global has been
    // changed.
    const int savedKind = CurrentDocumentKind;
    const int savedSeries = GetCurrentSeriesIndex();
    const int savedYear = CurrentDocumentYear;
    const int savedNumber = CurrentDocumentNumber;
    CurrentDocumentKind = summary.Kind;
    QString supplierCode = SupplierCodeOf(FilconadSettings.SupplierCode);
    // Turns false on an IoError. At the end the result of Close is combined with it, and Close
    // stands first so that it runs even after a failed write.
    bool written = true;
    // The lines go to the file only once every invoice fits: a number the chain cannot read gives
    // up the whole file rather than a line that names another invoice.
    QStringList lines;
    QStringList tooLong;
    {
        WaitCursor wait;
        // No series has index -1 here, so the first document read loads its parameters; after that
        // they are loaded again only when the series changes.
        int parametersSeries = -1;
        const SummaryGrid& g = summary.Grid;
        const int last = FindLastSummaryRow(summary);
        try {
            for (int row = 1; row <= last; ++row) {
                const int number = g.cell(row, summary.Layout, SummaryRole::Doc).toInt();
                int day = 0, month = 0, year = 0;
                // Rows without a positive number or a readable date with a year are passed over,
                // as they cannot identify a document.
                if (number <= 0 || !ParseDateText(g.cell(row, summary.Layout, SummaryRole::Date), day, month, year)
                    || year <= 0)
                    continue;
                // Series, number and year must all be set before ReadCurrentDocument, which takes
                // no arguments and works on the current document.
                SetCurrentSeriesByLetter(g.cell(row, summary.Layout, SummaryRole::Series));
                CurrentDocumentNumber = number;
                CurrentDocumentYear = year;
                if (!ReadCurrentDocument() || !IsDocumentStored() || !IsDocumentOwnerSilent())
                    continue;
                if (parametersSeries != GetCurrentSeriesIndex()) {
                    parametersSeries = GetCurrentSeriesIndex();
                    LoadCurrentDocumentParameters();
                }
                // The walk goes on after a number that does not fit, so the final message can name
                // every such invoice met and not just the first.
                if (!FitsFilconadInvoiceNumber(CurrentDocumentHeader.REC.NUM_FATT)) {
                    const QString letter = GetCurrentSeriesIndex() > 0 ? u'/' + GetCurrentSeriesLetter() : QString();
                    tooLong << QString::number(CurrentDocumentHeader.REC.NUM_FATT) + letter + QStringLiteral(" del ")
                                   + FormatDocumentDateText();
                    continue;
                }
                lines << WriteFilconadInvoiceLine(supplierCode);
            }
            if (tooLong.isEmpty())
                for (const QString& line : lines)
                    file.WriteLine(line);
        } catch (const IoError&) {
            written = false;
        }
        // Reached after an IoError too, since the catch above ends there; both the failure and the
        // success paths below run with the caller's document selected again.
        CurrentDocumentKind = savedKind;
        SetCurrentSeriesIndex(savedSeries);
        CurrentDocumentYear = savedYear;
        CurrentDocumentNumber = savedNumber;
        // The summary's own parameters back; a parameters file that cannot be laid down again has
        // already been met by the loop.
        if (parametersSeries >= 0) {
            try {
                // Comes after the series is restored, because the parameters loaded are those of
                // the current series. It is skipped when the loop never loaded any.
                LoadCurrentDocumentParameters();
            } catch (const IoError&) {
            }
        }
    }
    if (!tooLong.isEmpty()) {
        // Given up: the day's earlier file stays.
        file.Abandon();
        ShowErrorWithDetail(QStringLiteral("File Filconad non scritto: il numero ha più di 7 cifre nelle fatture "),
                            tooLong.join(QStringLiteral(", ")));
        return false;
    }
    // A file that could not be written whole is given up: the day's earlier file stays.
    written = file.Close() && written;
    TakeIOResult();
    if (!written) {
        ShowErrorWithDetail(QStringLiteral("Scrittura su "), path);
        return false;
    }
    ShowInfo(QStringLiteral("Fine scrittura su file"));
    return true;
}

}  // namespace zel
