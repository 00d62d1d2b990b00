/*
 * Walks through the stored documents of one kind and series, year by year and number by number,
 * and passes the suitable ones to the price-list merge. Documents are addressed through global
 * state: kind, series, year and number are set before each read and are left changed for the
 * caller to restore. PersonalPriceListUpdate steers the run: 0 or less stops it, 1 limits it to
 * customers who already have a list, and 2 admits every customer.
 */
#include "warehouse/custom_price_list_rebuild.h"

#include "archive/archive_model.h"
#include "archive/role_accessors.h"
#include "core/dialog_parts.h"
#include "core/document_hooks.h"
#include "core/message_dialogs.h"
#include "core/program_logs.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "documents/goods/custom_price_lists.h"

#include <algorithm>

namespace zel {

namespace {

constexpr int kSessionLogAreaWarehouse = 4;
constexpr int kLastDocumentNumber = 99999999;

// The update mode forced for a run is put back however the run ends.
class UpdateModeGuard {
public:
    // Takes the value to put back as an argument, so it does not matter when the parameter itself
    // is changed.
    explicit UpdateModeGuard(int mode) : mode_(mode) {}
    ~UpdateModeGuard() { DocumentParameters.PersonalPriceListUpdate = mode_; }
    UpdateModeGuard(const UpdateModeGuard&) = delete;
    UpdateModeGuard& operator=(const UpdateModeGuard&) = delete;

private:
    int mode_;
};

}  // namespace

CustomPriceListServices DefaultCustomPriceListServices()
{
    return {HasCustomPriceList, DeleteCustomPriceListFiles, UpdateCustomPriceListFromDocument};
}

// Items count from 0 and kinds from 1, so item 2 selects kind 3. Kind and series must be set
// before the load, which takes no arguments.
int ApplyRebuildDocumentChoice(int kindItem, int seriesIndex)
{
    CurrentDocumentKind = kindItem + 1;
    SetCurrentSeriesIndex(seriesIndex);
    LoadCurrentDocumentParameters();
    return DocumentParameters.PersonalPriceListUpdate;
}

CustomPriceListOutcome RebuildCustomPriceLists(const CustomPriceListRebuildRun& run)
{
    // This tests the parameters already loaded, so ApplyRebuildDocumentChoice must have run
    // beforehand. A range such as 2024 to 2023 is refused as well.
    if (DocumentParameters.PersonalPriceListUpdate <= 0 || run.toYear < run.fromYear)
        return CustomPriceListOutcome::NothingToDo;
    const int mode = ApplyRebuildDocumentChoice(run.kindItem, run.seriesIndex);
    if (mode <= 0)
        return CustomPriceListOutcome::NothingToDo;
    WaitCursor hourglass;
    // The local mode keeps its value when a reset forces the parameter to 2, so in mode 1 the
    // customer filter below still applies.
    UpdateModeGuard restore(mode);
    // After a reset the merge must create the lists it has just deleted.
    if (run.reset)
        DocumentParameters.PersonalPriceListUpdate = 2;

    // Codes are kept between dashes, so 12 and 305 give "-12-305-", and a search for "-12-" cannot
    // match 112. The shortest list with a customer, such as "-7-", has three characters.
    QString customers = QStringLiteral("-");
    if (mode == 1) {
        if (RecArchivio* archive = CustomersArchive.get())
            for (const ELEM& element : archive->Elements)
                if (run.services.hasList(element.CodiceInt))
                    customers += QString::number(element.CodiceInt) + u'-';
        if (customers.size() < 3) {
            ShowInfo(QStringLiteral("Non vi sono ") + GetCustomerNamePlural()
                     + QStringLiteral(" che hanno Listini Personalizzati"));
            return CustomPriceListOutcome::NoCustomerLists;
        }
    }
    // Deleting has to wait until the customers are collected, because hasList is what finds them.
    if (run.reset)
        run.services.deleteAll();

    for (int year = run.fromYear; year <= run.toYear; ++year) {
        CurrentDocumentYear = year;
        // The last number is taken as one less than the next: a next number of 58 gives 57
        // documents to read.
        GetNextDocumentNumber();
        // A year without documents still reads number 1.
        const int count = std::clamp(CurrentDocumentNumber - 1, 1, kLastDocumentNumber);
        if (run.startProgress)
            run.startProgress(count + 1);
        for (int n = 1; n <= count; ++n) {
            if (run.stepProgress)
                run.stepProgress(n);
            CurrentDocumentNumber = n;
            if (!ReadDocumentWithRecovery())
                continue;
            // A reference into the shared current document, valid for this pass only, since the
            // next read replaces the contents.
            const Rec_TestFatt2v& header = CurrentDocumentHeader.REC;
            // A missing or deleted document has no customer to merge into.
            if (CurrentDocumentHeader.Stato2 != 'N' || header.NOMECLIFATT <= 0)
                continue;
            if (mode != 2
                && !customers.contains(u'-' + QString::number(header.NOMECLIFATT) + u'-'))
                continue;
            if ((DocumentParameters.PriceListUpdateOnPrintOnly && header.StampatoDoc3 == 0) || header.NotaCreditoOk)
                continue;
            // Years and numbers rise, so a later document is merged after the earlier ones.
            run.services.mergeDocument(header.NOMECLIFATT, header.DGG, header.DMM, header.DAA);
        }
    }

    QString line = QStringLiteral("Aggiornamento Listini Personalizzati:");
    if (!run.kindText.isEmpty())
        line += QStringLiteral(" con i documenti ") + run.kindText;
    line += QStringLiteral(" a partire dall'anno ") + QString::number(run.fromYear) + QStringLiteral(" fino all'anno ")
            + QString::number(run.toYear);
    LogSessionEvent(kSessionLogAreaWarehouse, line, kEventCustomPriceListsRebuilt);
    ShowInfo(QStringLiteral("Fine aggiornamento Listini Personalizzati"));
    return CustomPriceListOutcome::Done;
}

}  // namespace zel
