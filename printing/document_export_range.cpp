#include "printing/document_export_range.h"

#include "archive/archive_model.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/users_rights.h"
#include "documents/accounting_export.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/easyfatt_xml_export.h"
#include "printing/document_dispatch.h"

namespace zel {

namespace {

enum ExportItem { OwnFormat = 0, EasyfattXml = 1, TeamSystem = 2, Magix = 3, EdiFirst = 4, EdiLast = 6, Datev = 7 };

// The writers return false when their file cannot be opened or appended; the user must learn that
// the file was not written, and the run goes on with the next document.
void ReportUnwritten(const QString& path)
{
    ShowErrorWithDetail(QStringLiteral("Impossibile creare il file "), path);
}

}  // namespace

int ExportDocumentRange(const ExportRangeRequest& request)
{
    if (request.last < request.first)
        return 0;
    const int item = request.item;
    if (item == OwnFormat || item == Magix || (item >= EdiFirst && item <= EdiLast)) {
        // pending: the program's own exchange format, the Magix accounting export and the Euritmo
        // EDI messages come with their writers.
        ShowNotYetAvailable();
        return 0;
    }
    // pending: items 2 and 7 take the settings of the "Dati Esporta" pages (the kind's ExpTmSy_ file)
    // once those pages exist; until then AccountingExportSettings as they stand.
    RecArchivio* partyArchive = IsPurchaseDocumentKind(CurrentDocumentKind) ? SuppliersArchive.get()
                                                                            : CustomersArchive.get();
    StartAccountingExportRun();
    const QString folder = GetExchangeFolder();
    QString fileName;
    int phase = 0;
    int count = 0;
    int exported = 0;
    for (int number = request.first; number <= request.last; ++number) {
        CurrentDocumentNumber = number;
        if (!ReadDocumentWithRecovery() || CurrentDocumentKey.STATO1 != 'N')
            continue;
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        if (h.NOMECLIFATT < 0)
            continue;
        if (request.periodOn && !DateMatchesPeriod(request.periodItem, h.DGG, h.DMM, h.DAA))
            continue;
        if (!IsDocumentOwnerSilent())
            continue;
        const bool first = phase == 0;
        if (!request.single)
            phase = first ? 1 : 2;
        bool written = false;
        QString path;
        switch (item) {
        case EasyfattXml:
            if (request.single || first)
                fileName = (request.single ? BuildDocumentPdfTitle(0)
                                           : BuildPeriodTitle(QString::number(request.first),
                                                              QString::number(request.last), request.periodItem))
                           + QStringLiteral(".xml");
            path = BuildFilePath(folder, fileName);
            written = ExportDocumentToEasyfattXml(partyArchive, path, request.single ? 0 : phase);
            break;
        case TeamSystem:
            path = BuildFilePath(folder, QStringLiteral("TRAF2000.txt"));
            written = ExportDocumentToAccountingFixed(partyArchive, path, phase > 1);
            break;
        case Datev:
            if (request.single || first)
                fileName = (request.single ? BuildDocumentPdfTitle(0)
                                           : BuildPeriodTitle(QString::number(request.first),
                                                              QString::number(request.last), request.periodItem))
                           + QStringLiteral(".txt");
            path = BuildFilePath(folder, fileName);
            ++count;
            written = ExportDocumentToAccounting(partyArchive, path,
                                                 BuildFilePath(folder, QStringLiteral("Anagraf_") + fileName), count,
                                                 phase > 1);
            break;
        default: break;
        }
        if (written)
            ++exported;
        else
            ReportUnwritten(path);
    }
    if (item == EasyfattXml && !request.single && phase > 0) {
        const QString path = BuildFilePath(folder, fileName);
        if (!ExportDocumentToEasyfattXml(partyArchive, path, 3))
            ReportUnwritten(path);
    }
    if (!AccountingExportRun.ExportedNumbers.isEmpty()) {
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
