#include "documents/document_posting.h"

#include "accounting/due_date_posting.h"
#include "accounting/journal_posting.h"
#include "accounting/statement_operations.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "documents/document_kinds.h"
#include "documents/document_log.h"
#include "documents/document_records.h"

namespace zel {

namespace {

DocumentPostingServiceSet DefaultPostingServices()
{
    DocumentPostingServiceSet s;
    s.PostDocumentRowsToStock = [](ARTC*, const QString&, const QString&, int, int, int, int, int, int, int,
                                   const QString&, const QString&, const QString&, const QString&, bool, bool, bool,
                                   bool, bool, bool) { return false; };
    s.PostStatementOperation = PostStatementOperation;
    s.PostDocumentDueDates = PostDocumentDueDates;
    s.PostJournalRegistration = PostJournalRegistration;
    return s;
}

// The stock routine is installed once at start; a state reset puts back the installed one.
struct PostingServicesState {
    DocumentPostingServiceSet services = DefaultPostingServices();
    decltype(DocumentPostingServiceSet::PostDocumentRowsToStock) installedStock;
};
PostingServicesState postingServicesState;
const StateResetRegistration resetPostingServices([] {
    postingServicesState.services = DefaultPostingServices();
    if (postingServicesState.installedStock)
        postingServicesState.services.PostDocumentRowsToStock = postingServicesState.installedStock;
});

}  // namespace

DocumentPostingServiceSet& DocumentPostingServices()
{
    return postingServicesState.services;
}

void InstallDocumentStockPosting(decltype(DocumentPostingServiceSet::PostDocumentRowsToStock) routine)
{
    postingServicesState.installedStock = routine;
    postingServicesState.services.PostDocumentRowsToStock = std::move(routine);
}

void ReportPostingError(const QString& area, bool succeeded)
{
    if (succeeded)
        return;
    ShowError(QStringLiteral("§§§ Nell'aggiornamento ") + area + QStringLiteral(" [ ND=") + FormatInteger(CurrentDocumentNumber)
              + FormatSeriesSuffix() + u'/' + QString::number(CurrentDocumentYear) + QStringLiteral(" - ")
              + CurrentDocumentHeader.REC.DestFattNom1 + QStringLiteral("] Esegui successivamente l'aggiornamento"));
    LogDocumentOperation(QStringLiteral("§§§ Errore nell'aggiornamento ") + area);
}

}  // namespace zel
