/*
 * Walks a span of document numbers, reads each document into the shared current-document records,
 * drops those that fail the filters and passes the rest to the one writer that the request
 * selects. The writers sit in a replaceable table of functions, so the loop never calls them
 * directly. Phase, file name and counters live for one run and tell a writer whether to start,
 * continue or close a common file. The accounting run must be started before the loop, and the
 * closing message is built from the numbers gathered during it.
 */
#include "printing/document_export_range.h"

#include "archive/archive_model.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/users_rights.h"
#include "documents/accounting_export.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/easyfatt_xml_export.h"
#include "edocs/euritmo_export_form.h"
#include "edocs/own_exchange_file.h"
#include "printing/accounting_export.h"
#include "printing/document_dispatch.h"

namespace zel {

namespace {

// The values are the positions in the export list. Items 4 to 6 share one writer, which gets the
// distance from EdiFirst, so item 5 is passed on as message 1.
enum ExportItem { OwnFormat = 0, EasyfattXml = 1, TeamSystem = 2, Magix = 3, EdiFirst = 4, EdiLast = 6, Datev = 7 };

// The writers return false when their file cannot be opened or appended; the user must learn that
// the file was not written, and the run goes on with the next document.
void ReportUnwritten(const QString& path)
{
    ShowErrorWithDetail(QStringLiteral("Impossibile creare il file "), path);
}

}  // namespace

namespace {

ExportWriterServiceHooks DefaultExportWriters()
{
    ExportWriterServiceHooks w;
    w.ExportDocumentOwnFormat = ExportDocumentOwnFormat;
    w.ExportDocumentToEasyfattXml = ExportDocumentToEasyfattXml;
    w.ExportDocumentToAccountingFixed = ExportDocumentToAccountingFixed;
    w.ExportInvoiceToAccounting = ExportInvoiceToAccounting;
    w.ExportDocumentEuritmo = ExportDocumentEuritmo;
    w.ExportDocumentToAccounting = ExportDocumentToAccounting;
    return w;
}

// The table is built on first use, so code that runs during static initialisation also finds it
// filled.
ExportWriterServiceHooks& exportWriters()
{
    static ExportWriterServiceHooks writers = DefaultExportWriters();
    return writers;
}

// Replaced writers go back to the defaults when this callback runs.
StateResetRegistration resetExportWriters([] { RestoreDefaultExportWriterServices(); });

}  // namespace

ExportWriterServiceHooks& ExportWriterServices()
{
    return exportWriters();
}

// Assigns into the existing table, so references handed out earlier stay valid and see the default
// writers again.
void RestoreDefaultExportWriterServices()
{
    exportWriters() = DefaultExportWriters();
}

int ExportDocumentRange(const ExportRangeRequest& request)
{
    // A reversed range leaves before the accounting run is started, so no shared state changes and
    // no message appears.
    if (request.last < request.first)
        return 0;
    const int item = request.item;
    ExportWriterServiceHooks& writers = ExportWriterServices();
    RecArchivio* partyArchive = IsPurchaseDocumentKind(CurrentDocumentKind) ? SuppliersArchive.get()
                                                                            : CustomersArchive.get();
    StartAccountingExportRun();
    const QString folder = GetExchangeFolder();
    QString fileName;
    // Stays 0 for a single document. In a range it is 1 for the first document that passes the
    // filters and 2 for the later ones: with 5 to 8 and 6 missing, 5 gets 1, while 7 and 8 get 2.
    int phase = 0;
    int count = 0;
    int exported = 0;
    bool goOn = true;
    // For a single document the title comes from the current document, so this may be called only
    // after the read. A range is named after the requested limits, even if the documents at those
    // limits are skipped.
    const auto rangeFileName = [&](const QString& extension) {
        return (request.single ? BuildDocumentPdfTitle(0)
                               : BuildPeriodTitle(QString::number(request.first), QString::number(request.last),
                                                  request.periodItem))
               + extension;
    };
    for (int number = request.first; number <= request.last && goOn; ++number) {
        // The read below takes no argument; the number reaches it through this global, which keeps
        // the last number visited after the run.
        CurrentDocumentNumber = number;
        // Gaps in the numbering are normal in a range, so a number that cannot be read is passed
        // over without a message.
        if (!ReadDocumentWithRecovery() || CurrentDocumentKey.STATO1 != 'N')
            continue;
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // A document without a party (code 0) is exported too.
        if (h.NOMECLIFATT < 0)
            continue;
        if (request.periodOn && !DateMatchesPeriod(request.periodItem, h.DGG, h.DMM, h.DAA))
            continue;
        if (!IsDocumentOwnerSilent())
            continue;
        // The phase moves on only after all filters, so a skipped document cannot use up the
        // opening call.
        const bool first = phase == 0;
        if (!request.single)
            phase = first ? 1 : 2;
        bool written = false;
        QString path;
        switch (item) {
        case OwnFormat:
            path = BuildFilePath(folder, BuildDocumentPdfTitle(0) + u'.' + GetEdiDocumentTag());
            written = writers.ExportDocumentOwnFormat(partyArchive, path);
            // The writer reports its own failure.
            path.clear();
            break;
        case EasyfattXml:
            if (request.single || first)
                fileName = rangeFileName(QStringLiteral(".xml"));
            path = BuildFilePath(folder, fileName);
            written = writers.ExportDocumentToEasyfattXml(partyArchive, path, request.single ? 0 : phase);
            break;
        case TeamSystem:
            // The name is fixed, so the append flag decides the content: the first document starts
            // the file and later ones are added to it.
            path = BuildFilePath(folder, QStringLiteral("TRAF2000.txt"));
            written = writers.ExportDocumentToAccountingFixed(partyArchive, path, phase > 1);
            break;
        case Magix:
            // The accounting dialog writes its own two files; an export counts among the numbers.
            written = writers.ExportInvoiceToAccounting(partyArchive);
            if (written) {
                AppendExportedNumberRange(false);
                ++exported;
            }
            continue;
        case Datev:
            if (request.single || first)
                fileName = rangeFileName(QStringLiteral(".txt"));
            path = BuildFilePath(folder, fileName);
            // Counted before the write, so the third document handed over gets 3 even if the
            // second one failed.
            ++count;
            written = writers.ExportDocumentToAccounting(partyArchive, path,
                                                         BuildFilePath(folder, QStringLiteral("Anagraf_") + fileName),
                                                         count, phase > 1);
            break;
        default:
            if (item >= EdiFirst && item <= EdiLast) {
                // A false result ends the loop through its condition and also suppresses the
                // closing message.
                goOn = writers.ExportDocumentEuritmo(request.silent, item - EdiFirst);
                if (goOn)
                    ++exported;
                continue;
            }
            break;
        }
        if (written)
            ++exported;
        else if (!path.isEmpty())
            ReportUnwritten(path);
    }
    // A range file needs a last call with phase 3 to be closed. With phase still 0 no document
    // reached the writer and there is no file name to close.
    if (item == EasyfattXml && !request.single && phase > 0) {
        const QString path = BuildFilePath(folder, fileName);
        if (!writers.ExportDocumentToEasyfattXml(partyArchive, path, 3))
            ReportUnwritten(path);
    }
    if (goOn && !AccountingExportRun.ExportedNumbers.isEmpty()) {
        // The closing call must come before the text is shown, since it still works on the
        // gathered numbers.
        AppendExportedNumberRange(true);
        const QString& numbers = AccountingExportRun.ExportedNumbers;
        if (request.single)
            ShowInfoAround(QStringLiteral("Il documento "), numbers, QStringLiteral(" è stato esportato"));
        else
            ShowInfoAround(QStringLiteral("I documenti "), u'"' + numbers + u'"', QStringLiteral(" sono stati esportati"));
    }
    return exported;
}

}  // namespace zel
