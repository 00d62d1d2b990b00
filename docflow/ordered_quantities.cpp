/*
 * Clears or rebuilds the quantity that orders hold on the articles, and empties a fixed set of
 * stock and sales fields. The commands begin with their access checks, then let the user mark
 * articles with a search; the marks (ValidoSel) decide which articles are touched. The rebuild
 * first empties the field on the marked articles, then reads the chosen orders one after another
 * into the current document globals and adds the open ones. Because those globals are shared with
 * the rest of the program, the rebuild saves the document context before it starts and restores it
 * on each way out.
 */
#include "docflow/ordered_quantities.h"

#include "archive/archive_load.h"
#include "archive/element_field_updates.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/slot_file.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "docflow/summary_selection.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "masterdata/archive_search.h"

namespace zel {

namespace {

// The article field a command works on, with the wording that completes its prompts and messages.
struct OrderedQuantity {
    int role;
    QString wording;
};

// Kind 7 selects the incoming quantity; any other kind, 3 included, falls through to the committed
// one.
OrderedQuantity OrderedQuantityOf(int kind)
{
    if (kind == 7)
        return {FieldRole::ArticleIncomingQuantity, QStringLiteral("ordinata ai Fornitori")};
    return {FieldRole::ArticleCommittedQuantity, QStringLiteral("ordinata dai Clienti")};
}

// True only when the search went through and left at least one article marked, so callers need no
// check for an empty selection. An archive that is not there gives false.
bool SearchArticles(const QString& caption)
{
    RecArchivio* articles = ArticlesArchive.get();
    return articles && SearchArchiveElements(articles, caption, false, true, false, false, false, false)
           && CountSelectedElements(articles->PE()) > 0;
}

// The fields "Azzera Campi Quantità ..." empties, in this order.
constexpr int kQuantityFieldRoles[] = {
    FieldRole::ArticleCurrentQuantity,  FieldRole::ArticleLoadedQuantity,   FieldRole::ArticleLoadedValue,
    FieldRole::ArticleHistoricalAverageCost, FieldRole::ArticleSoldQuantity, FieldRole::ArticleSoldValue,
    FieldRole::ArticleAverageSalePrice, FieldRole::ArticleFirstSaleDate,    FieldRole::ArticleLastSaleDate,
    FieldRole::ArticleDailyAverageSold,
};

}  // namespace

void ClearOrderedQuantities(int kind)
{
    if (RejectIfNotServer() || !CheckModuleAccess(ModuleForDocumentType(kind), false, true)
        || !EnsureArchivesLoaded(AArticoli78))
        return;
    CurrentDocumentKind = kind;
    const OrderedQuantity q = OrderedQuantityOf(kind);
    if (!SearchArticles(QStringLiteral("Articoli su cui azzerare la quantità ") + q.wording))
        return;
    if (!AskYesNo(QStringLiteral("Confermi solo l'Azzeramento della quantità ") + q.wording))
        return;
    // The empty text is the new value of the field. The closing message appears only when the
    // update succeeded.
    if (SetFieldForSelectedElements(ArticlesArchive.get(), q.role, QString(), true))
        ShowInfo(QStringLiteral("Quantità ") + q.wording + QStringLiteral(" azzerata"));
}

// Works through the current document globals and leaves them on the last reference, so the caller
// has to keep the document context.
int AddOpenOrdersToCommitted(const DocumentRefList& refs)
{
    const int kind = CurrentDocumentKind;
    int counted = 0;
    for (const RecDocumentRef& ref : refs) {
        // The kind is set again for each reference, so a change made to the global while one order
        // is read does not carry over to the next.
        CurrentDocumentKind = kind;
        CurrentDocumentYear = ref.Year;
        SetCurrentSeriesIndex(ref.SeriesIndex);
        CurrentDocumentNumber = ref.Number;
        // Also releases whatever a failed read of the previous reference may have left behind.
        FreeDetailRows();
        if (!ReadDocumentWithRecovery())
            continue;
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // An order counts when it is stored, carries neither the fulfilled nor the posted flag,
        // has rows and may be seen by the user.
        const bool open = IsDocumentStored() && !h.TrasfIncass && h.ScaricatoMag == 0 && CountDetailRows() > 0
                          && IsDocumentOwnerSilent();
        if (open) {
            // An article left out of the recalculation keeps its quantity: the order's rows for it
            // count for nothing here (the document is not written back).
            for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
                // A row for which no article is found is zeroed like one whose article is not
                // marked.
                const ELEM* article = GetRowArticle(row);
                if (!article || !article->ValidoSel)
                    row->REC.QTA1 = 0;
            }
            IncrementCommittedForOrder();
            ++counted;
        }
        FreeDetailRows();
    }
    return counted;
}

void RecalculateOrderedQuantities(int kind, int /*mode*/)
{
    if (RejectIfNotServer() || !CheckModuleAccess(ModuleForDocumentType(kind), false, true))
        return;
    RecDocContext context;
    // Saved before the kind changes, so each exit below can give the caller its document back.
    SaveDocumentContext(context);
    CurrentDocumentKind = kind;
    const OrderedQuantity q = OrderedQuantityOf(kind);
    RecArchivio* articles = nullptr;
    SummarySelection selection;
    // The order matters: the search needs the loaded archive, and the orders are asked for only
    // once articles are marked. Giving up at any step leaves the quantities untouched.
    if (!EnsureArchivesLoaded(AArticoli78)
        || !SearchArticles(QStringLiteral("Articoli su cui ricalcolare la quantità ") + q.wording)
        || !ChooseSummaryDocuments(4, selection)) {
        RestoreDocumentContext(context);
        return;
    }
    articles = ArticlesArchive.get();
    // The search left the cursor on the first marked article; both walks start there.
    ELEM* first = articles->PElemtr;
    // The orders are added on top of what the field holds, so it must be empty first. With 12
    // stored and open orders of 5 and 4, the result is 9; without this step it would be 21.
    if (!SetFieldForSelectedElements(articles, q.role, QString(), true)) {
        RestoreDocumentContext(context);
        return;
    }
    ShowWaitMessage(QStringLiteral("Ricalcolo Quantità ") + q.wording);
    DocumentRefList refs;
    CurrentDocumentKind = kind;
    CollectDocumentRefs(refs, SummaryRefFilter(selection), selection.Series, true);
    CurrentDocumentKind = kind;
    // Example for the test below: a single order of -3 leaves -3, while -3 and 1 from two orders
    // make -2, which is then cleared.
    const int counted = AddOpenOrdersToCommitted(refs);
    // One order may rightly leave a quantity below zero (a return); several are summed afresh.
    if (counted != 1) {
        articles->PElemtr = first;
        ClearNegativeFieldForSelected(articles, q.role, true);
    }
    HideWaitWindow();
    ShowInfo(counted == 1 ? QStringLiteral("Un solo ordine analizzato")
                          : FormatInteger(counted) + QStringLiteral(" ordini analizzati"));
    FreeDocumentRefs(refs);
    RestoreDocumentContext(context);
}

void ClearArticleQuantityFields()
{
    if (RejectIfNotServer() || !EnsureArchivesLoaded(AArticoli78))
        return;
    if (!SearchArticles(QStringLiteral("Articoli su cui azzerare i campi legati alla quantità")))
        return;
    RecArchivio* articles = ArticlesArchive.get();
    if (!AskYesNo(QStringLiteral("Confermi l'azzeramento dei campi legati alla quantità (Attuale, Caricata, Venduta, "
                                 "ecc.) per i ")
                  + QString::number(CountSelectedElements(articles->PE())) + QStringLiteral(" art. ricercati")))
        return;
    // Opened once for the whole loop. All the early returns come before this line, so none of them
    // leaves the archive open.
    if (!ApriArchivio(articles, true, false))
        return;
    int count = 0;
    for (ELEM* element = articles->PE(); element; element = element->Psucc) {
        if (!element->ValidoSel)
            continue;
        REC_254 record;
        // The whole record is read first, so the fields outside the list keep their values when it
        // is written back.
        ReadArchiveRecord(articles, element->NUM_REC, record);
        for (int role : kQuantityFieldRoles) {
            // A role without a field in this archive gives no positive number and is skipped.
            const int n = GetPredefinedFieldNumber(articles, role);
            if (n > 0)
                SetArchiveFieldText(articles, record.s, QString(), n);
        }
        // One write per article, after all its fields are emptied.
        UpdateElementRecord(articles, element, record.s);
        ++count;
    }
    CHIUDI_ARC_REC(articles);
    ShowInfo(QStringLiteral("Campi quantità azzerati in ") + QString::number(count) + QStringLiteral(" art."));
}

}  // namespace zel
