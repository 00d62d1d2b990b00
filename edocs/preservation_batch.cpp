/*
 * Finds the stored invoices of one kind and year that can go into a preservation batch and turns
 * each into a row of grid cells plus, where eligible, a check-list text. The search works through
 * the program's current-document globals: it sets kind, year and series, decodes one header at a
 * time into the current header, and the cell helpers then read from there. A row's progressive
 * number is its position in the result plus one, and the dialog uses it to get from a list item
 * back to its row. The last two functions load and save the preservation manager as lines of the
 * shared personalisation data.
 */
#include "edocs/preservation_batch.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/company_sender_data.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_locks.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "edocs/issued_einvoice_archive.h"
#include "edocs/received_einvoice_archive.h"

namespace zel {

namespace {

// Lines of zeuMulti.dat: the two switches, and the manager's surname, name and organisation as one
// "|" list.
constexpr int kNaturalPersonLine = 121;
constexpr int kSincroIndexLine = 122;
constexpr int kManagerNamesLine = 135;

// Credit notes are stored with positive totals here and shown negated: a total of 122 on a credit
// note is formatted from -122.
QString Amount(double value, bool creditNote)
{
    return FormatNumber(DocumentTotalsFormatCode, true, creditNote ? -value : value);
}

// The names are joined with "|" when saved, so a "|" inside one would shift the fields after it on
// loading: "A|B" is stored as "A B".
QString PipeSafe(const QString& text)
{
    QString t = text;
    return t.replace(u'|', u' ');
}

// The grid cells of the current header, the archive columns still empty.
QStringList HeaderCells(int progressive)
{
    // Reads the global header by reference, so the document must already be decoded into it and
    // its number and series set.
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const CompanySenderRecord& company = CompanySenderData;
    const bool natural = company.flag(QStringLiteral("PersonaFisica"));
    const bool credit = h.NotaCreditoOk;
    QStringList cells;
    // All 19 cells exist from the start, so later code can index by column constant, even on a row
    // whose archive columns are not filled in.
    for (int c = 0; c < kPreservationGridColumns; ++c)
        cells << QString();
    cells[kColProgressive] = QString::number(progressive);
    cells[kColNumber] = GetDocumentNumberText();
    cells[kColDate] = FormatDateText(h.DGG, h.DMM, h.DAA);
    // "Si" is the exact text that PreservationRowFromGrid compares with to recognise an electronic
    // invoice; change both together.
    cells[kColXml] = h.FatturaPaOk ? QStringLiteral("Si") : QString();
    cells[kColRecipient] = h.DestFattNom1;
    cells[kColTotal] = Amount(h.TOT_FATTURA, credit);
    // A company has no surname: the cell stays empty and its denomination goes into the name cell
    // instead.
    cells[kColSenderSurname] =
        natural ? company.value(QStringLiteral("CedentePrestatore/Anagrafica/Cognome")).trimmed() : QString();
    cells[kColSenderName] = company.value(natural ? QStringLiteral("CedentePrestatore/Anagrafica/Nome")
                                                  : QStringLiteral("CedentePrestatore/Anagrafica/Denominazione"))
                                .trimmed();
    cells[kColSenderFiscalCode] = company.value(QStringLiteral("CedentePrestatore/CodiceFiscale")).trimmed();
    cells[kColRecipientSurname] = h.DestFattNom1;
    cells[kColRecipientName] = h.DestFattNom2;
    // The VAT number takes precedence; the fiscal code is used only when the VAT number is blank.
    cells[kColRecipientFiscalCode] = IsBlank(h.PartitaIva) ? h.CodiceFisc : h.PartitaIva;
    // With the switch on, amounts not subject to tax count as taxable: 100 plus 20 gives 120, or
    // -120 on a credit note. With it off the cell shows 100.
    cells[kColTaxable] = Amount(h.TOT_IMPONIBILE + (ExemptVatInTaxableTotal ? h.TOT_NON_SOGG : 0), credit);
    cells[kColTax] = Amount(h.TOT_IMPOSTA, credit);
    cells[kColDocument] = QString::number(h.NumDoc);
    cells[kColSeries] = GetCurrentSeriesLetter();
    return cells;
}

// The archive record's files of the current document into the row.
void FillArchiveColumns(PreservationFoundDocument& row, int kind)
{
    // Purchase and sales invoices have separate archives. Neither lookup takes an argument: both
    // go by the current document, so the header and number must be set before this runs.
    if (kind == 5) {
        const ReceivedEInvoiceFiles files = GetReceivedEInvoiceFiles();
        row.cells[kColFileToPreserve] = files.documentPath;
        row.cells[kColRecordFile] = files.recordPath;
        row.cells[kColDocumentFile] = files.unused;
        row.regular = files.hasDocument;
        row.preserved = files.preserved;
    } else {
        const IssuedPreservationFiles files = GetIssuedRecordFilesForPreservation();
        row.cells[kColFileToPreserve] = files.signedPath;
        row.cells[kColRecordFile] = files.recordPath;
        row.cells[kColDocumentFile] = files.xmlFileName;
        row.regular = files.hasSigned;
        row.preserved = files.preserved;
    }
}

// The text must begin with the progressive number and "|", because the dialog reads that number
// back to find the row. Row 3, already preserved, gives "3 | >>> già conservato <<< doc. 12/A del
// ... di ...". A missing file is reported ahead of the preserved state.
QString ItemText(const PreservationFoundDocument& row)
{
    const QString state = !row.regular   ? QStringLiteral(" >>> non regolare <<<")
                          : row.preserved ? QStringLiteral(" >>> già conservato <<<")
                                          : QString();
    const QStringList& c = row.cells;
    return c[kColProgressive] + QStringLiteral(" |") + state + QStringLiteral(" doc. ") + c[kColNumber] + u'/' +
           c[kColSeries] + QStringLiteral(" del ") + c[kColDate] + QStringLiteral(" di ") + c[kColRecipient];
}

}  // namespace

// The titles are matched to the cells by position, so their order and number must follow
// PreservationColumn and kPreservationGridColumns.
const QStringList& PreservationGridHeaders()
{
    static const QStringList headers = {
        "N.",
        "Fatt",
        "data",
        "Xml",
        "Destinatario",
        "File Documento",
        "Totale",
        "File da Conservare",
        "File Archiviazione",
        "Cognome Mittente",
        "Nome Mittente",
        "Cod.Fisc. Mittente",
        "Cognome Destinatario",
        "Nome Destinatario",
        "Cod.Fisc Destinatario",
        "Imponibile",
        "Imposta",
        "Doc.",
        "/B",
    };
    return headers;
}

// Collects the references of all requested series once, then opens each series' header file in
// turn and reads just the records those references point to. Rows are numbered across the series,
// not restarted for each.
PreservationSearchResult SearchPreservationDocuments(const PreservationSearch& search, DocumentRefList& refs)
{
    PreservationSearchResult result;
    CurrentDocumentKind = search.kind;
    CurrentDocumentYear = search.year;
    DocumentRefFilter filter;
    filter.FirstYear = search.year;
    filter.LastYear = search.year;
    // A start below 1 is raised to 1.
    filter.LowestNumber = std::max(search.from, 1);
    filter.HighestNumber = search.to;
    CollectDocumentRefs(refs, filter, search.seriesLetters, true);
    // Blank letters mean the current series. Otherwise each character is one series, and spaces
    // between letters are skipped below.
    const QString letters = IsBlank(search.seriesLetters) ? GetCurrentSeriesLetter() : search.seriesLetters.trimmed();
    for (QChar letter : letters) {
        if (letter == u' ')
            continue;
        // The series must be switched before locking and before building the file name, since
        // neither call is given a series.
        SetCurrentSeriesByLetter(QString(letter));
        const int series = GetCurrentSeriesIndex();
        CurrentDocumentYear = search.year;
        // Nonzero means the read lock was not obtained. Leaving here also skips the unlock at the
        // end of the loop, so the two stay paired.
        if (LockDocumentArchiveForRead() != 0)
            continue;
        BinaryFile file;
        if (file.OpenRead(BuildDocumentFileName(QStringLiteral("TST"), false))) {
            // Integer division counts complete records only; a partial one at the end of the file
            // is not read.
            const qint64 records = file.Size() / DocumentHeaderRecordSize;
            for (const RecDocumentRef& node : refs) {
                // The list holds the references of all requested series, while the open file
                // belongs to just one.
                if (node.Year != search.year || node.SeriesIndex != series)
                    continue;
                // A reference may point outside the file: with 10 records only 0 to 9 can be read.
                if (node.HeaderRecord < 0 || node.HeaderRecord >= records)
                    continue;
                // The cast comes before the multiplication so that the offset is computed in 64
                // bits.
                file.Seek(qint64(node.HeaderRecord) * DocumentHeaderRecordSize);
                CurrentDocumentHeader = DecodeHeaderFileRecord(file.Read(DocumentHeaderRecordSize));
                // The number is set before the checks below, which take no argument and look at
                // the current document.
                CurrentDocumentNumber = node.Number;
                if (!IsDocumentStored() || !IsDocumentOwnerSilent())
                    continue;
                PreservationFoundDocument row;
                // The number is taken before the row is added, so it equals the row's index plus
                // one: the first row is 1.
                row.cells = HeaderCells(result.found() + 1);
                // With electronicOnly set, a paper invoice still gets a grid row and a number, but
                // no archive columns and no list item.
                if (!search.electronicOnly || CurrentDocumentHeader.REC.FatturaPaOk) {
                    FillArchiveColumns(row, search.kind);
                    row.listed = true;
                    row.itemText = ItemText(row);
                    if (row.checked())
                        ++result.toPreserve;
                    // Only listed rows count as irregular, so a paper invoice left out of the list
                    // raises no warning.
                    if (!row.regular)
                        ++result.irregular;
                }
                // The row is added whether listed or not; skipping it here would break the link
                // between number and index.
                result.rows.push_back(std::move(row));
            }
            file.Close();
        }
        TakeIOResult();
        UnlockDocumentArchive();
    }
    return result;
}

// An empty string means there is nothing to warn about.
QString PreservationSearchMessage(const PreservationSearchResult& result)
{
    if (result.found() == 0)
        return QStringLiteral("Nessun documento elettronico trovato");
    if (result.irregular == 1)
        return QStringLiteral("Attenzione! Vi manca un documento");
    if (result.irregular > 1)
        return QStringLiteral("Attenzione! Mancano ") + QString::number(result.irregular) + QStringLiteral(" documenti");
    return QString();
}

// With several rows the second figure is every row found, listed or not: 3 to preserve out of 5
// gives " 3/5 documenti...".
QString PreservationSearchCaption(const PreservationSearchResult& result)
{
    if (result.found() < 2)
        return result.toPreserve == 1 ? QStringLiteral(" 1/1 documento da Conservare ")
                                      : QStringLiteral(" Non esistono documenti da Conservare ");
    return u' ' + QString::number(result.toPreserve) + u'/' + QString::number(result.found()) +
           QStringLiteral(" documenti, scegliere quelli di cui si vuole creare il lotto ");
}

PreservationBatchRow PreservationRowFromGrid(const QStringList& cells, int rowNumber)
{
    // A row with fewer cells than expected yields empty strings instead of an out-of-range access.
    const auto cell = [&cells](int c) { return c < cells.size() ? cells[c] : QString(); };
    PreservationBatchRow row;
    row.rowNumber = rowNumber;
    row.filePath = cell(kColFileToPreserve);
    row.numberText = cell(kColNumber);
    row.date = cell(kColDate);
    row.electronic = cell(kColXml) == QLatin1String("Si");
    row.senderSurname = cell(kColSenderSurname);
    row.senderName = cell(kColSenderName);
    row.senderFiscalCode = cell(kColSenderFiscalCode);
    row.recipientSurname = cell(kColRecipientSurname);
    row.recipientName = cell(kColRecipientName);
    row.recipientFiscalCode = cell(kColRecipientFiscalCode);
    return row;
}

PreservationManagerSettings LoadPreservationManagerSettings()
{
    LoadSharedPersonalisationFile();
    PreservationManagerSettings s;
    s.manager.naturalPerson = SharedPersonalisationFlag(kNaturalPersonLine);
    s.sincroIndex = SharedPersonalisationFlag(kSincroIndexLine);
    QString names = SharedPersonalisationText(kManagerNamesLine);
    // Each call takes the first field off the text, so the order of these three lines must match
    // the order in which they are saved.
    s.manager.surname = TakePipeField(names);
    s.manager.name = TakePipeField(names);
    s.manager.organisation = TakePipeField(names);
    return s;
}

void SavePreservationManagerSettings(const PreservationManagerSettings& settings)
{
    LoadSharedPersonalisationFile();
    // The accessors return references, so assigning changes the loaded data; nothing reaches the
    // file until the save at the end.
    SharedPersonalisationFlag(kNaturalPersonLine) = settings.manager.naturalPerson;
    SharedPersonalisationFlag(kSincroIndexLine) = settings.sincroIndex;
    // Every name is followed by "|", the last included, so empty names still keep their places:
    // only an organisation "C" is stored as "||C|".
    SharedPersonalisationText(kManagerNamesLine) = PipeSafe(settings.manager.surname) + u'|' +
                                                    PipeSafe(settings.manager.name) + u'|' +
                                                    PipeSafe(settings.manager.organisation) + u'|';
    SaveSharedPersonalisationFile();
}

}  // namespace zel
