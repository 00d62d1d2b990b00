/*
 * Runs searches over an archive through the form that SearchForm() returns, and leaves the outcome
 * in the archive itself as selection flags and a current element. The search routines first go
 * through StartSearch, which loads the archive and binds it to the engine, then fill condition
 * slot 0, run the conditions or the initial fill, and hand over to ShowSearchWindow. Because form
 * and engine carry over between searches, flags, stock filter and slot 0 have to be set again each
 * time. Options are read from personalisation lines before the window and written back after it.
 * The last routine bypasses the form and selects all articles.
 */
#include "masterdata/archive_search.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/modal_forms.h"
#include "core/window_positions.h"
#include "core/text_utils.h"
#include "masterdata/quick_group_searches.h"
#include "masterdata/remembered_searches.h"
#include "masterdata/search_window.h"
#include "masterdata/search_window_furniture.h"

namespace zel {

namespace {

// Remembered options of the search (personalisation lines).
constexpr int kSingleSelectionLine = 40;  // on again at every load
constexpr int kSelectIfOnlyOneLine = 239;
constexpr int kGoToTopLine = 258;
constexpr int kFitColumnsLine = 408;
constexpr int kStockFilterLine = 263;
constexpr int kFieldChoiceFirstLine = 487;  // customers, suppliers, contacts archive, every other

// Without a text the whole archive is searched only below this size.
constexpr int kPickSearchLimit = 1000;
// The bill-of-materials filter at the start only for smaller archives.
constexpr int kBomFirstLimit = 300;

int& RememberedFieldChoice(const RecArchivio* archive)
{
    int offset = 3;
    if (archive->TipoArc7 == AClienti7)
        offset = 0;
    else if (archive->TipoArc7 == AFornitori7)
        offset = 1;
    else if (archive == ContactsArchive.get())
        offset = 2;
    return PersonalisationInteger(kFieldChoiceFirstLine + offset);
}

// The field choice of a field: its position among the active search fields, 0 when it has none.
int FieldChoiceOfField(const RecArchivio* archive, int field)
{
    // A null archive or a field number outside the archive's fields falls back to searching all
    // fields, so callers need not check the field first.
    if (!archive || !IsIndexInRange(field, archive->Arita))
        return kAllFieldsChoice;
    return archive->DatiCampi[field].CorrDaNumAAtt12_0Ana1Ric[kSearchMode];
}

// Steps shared by the entry routines: the per-search flags, the load and the archive binding.
bool StartSearch(TFormRicer& form, RecArchivio* archive, bool allowPhotoInsert)
{
    SearchEngine& e = form.Engine;
    e.confirmed = false;
    e.newRequested = false;
    e.autoConfirmed = false;
    e.photoInsertAllowed = allowPhotoInsert;
    // On a failed load the engine flags are already reset, but the binding is left alone; callers
    // must stop there.
    if (!EnsureArchivesLoaded(archive->TipoArc7))
        return false;
    e.BindArchive(archive);
    // The first step back shows the latest remembered search of the archive.
    e.currentMask = StartingSearchMask(archive->DAT.MaskNumPrecRic);
    // The value history stays on the form and is reloaded only when it belongs to a different
    // archive.
    if (form.HistoryArchive != archive)
        LoadSearchValueHistory(form);
    // Cleared so that an element found here after the search was set by this search and is not
    // left from earlier use.
    archive->PElemtr = nullptr;
    e.selectIfOnlyOne = PersonalisationFlag(kSelectIfOnlyOneLine);
    e.lettersAndDigitsOnly = archive->DAT.RicSoloLettNumAttOk;
    return true;
}

void SetActiveChoiceFromArchive(SearchEngine& e)
{
    // A stored value outside the range from kActiveYes to kActiveAll is pulled to the nearer end.
    e.activeChoice = ClampInt(e.archive->DAT.TpRicAttivo, kActiveYes, kActiveAll);
}

// Shows the window unless the result is already confirmed; every close ends here.
void ShowSearchWindow(TFormRicer& form)
{
    SearchEngine& e = form.Engine;
    form.TranslateSearchWindow();
    form.ShowOptionsPage(false);
    ApplySearchWindowOptions(form);
    form.ShowSearchState();
    form.UpdateSearchPhoto();
    e.windowActive = true;
    // A search already confirmed, or one whose single result confirms itself, skips the window,
    // and its placement is then neither restored nor saved.
    if (!e.confirmed && !e.AutoConfirmSingleResult()) {
        KeptWindowPlacement placement;
        placement.Restore(&form);
        ShowFormModal(form);
        placement.Save(&form);
    }
    // Reached with or without a window shown, so WindowClosed always runs, and with windowActive
    // already down.
    e.windowActive = false;
    e.WindowClosed();
}

bool ConfirmedWithSelection(const SearchEngine& e)
{
    // Confirming is not enough: with no element selected the search counts as having no result.
    return e.confirmed && e.archive && CountSelectedElements(e.archive->PE()) > 0;
}

// Text and pick searches: slot 1 on one field, "che contengono", the text, single selection.
void PrepareTextSearch(TFormRicer& form, int field, const QString& text)
{
    SearchEngine& e = form.Engine;
    e.PrepareSearchForm(true, false);
    SetActiveChoiceFromArchive(e);
    SetAllSelectedFlags(e.archive->PE(), false);
    e.conditionSlots[0] = SearchSlot{FieldChoiceOfField(e.archive, field), kChoiceContains, text};
    e.singleSelection = true;
}

}  // namespace

bool RunArchiveSearch(RecArchivio* archive, const QString& caption, const QString& presetText, bool singleSelection,
                      bool allowAll, bool allowNew, bool allowPhotoInsert, bool bomFirst, bool quickFirst,
                      int presetRole, int presetCondition)
{
    if (!archive)
        return false;
    TFormRicer& form = SearchForm();
    SearchEngine& e = form.Engine;
    if (!StartSearch(form, archive, allowPhotoInsert))
        return false;

    SetAllSelectedFlags(archive->PE(), false);
    e.PrepareSearchForm(allowAll, true);
    // Without a preset role the field stays 0, and presetText and presetCondition are then
    // ignored.
    const int presetField = presetRole > 0 ? GetPredefinedFieldNumber(archive, presetRole) : 0;
    SetActiveChoiceFromArchive(e);
    // A stock filter left from the previous search must not narrow the initial result.
    e.stockChoice = kStockAny;
    e.FillSearchResultTable(true);

    SetSearchCaptions(form, caption, allowNew);
    e.singleSelection = singleSelection || PersonalisationFlag(kSingleSelectionLine);
    e.goToTop = PersonalisationFlag(kGoToTopLine);
    e.fitColumnsEachSearch = PersonalisationFlag(kFitColumnsLine);

    SearchSlot& first = e.conditionSlots[0];
    if (presetField == 0) {
        const int remembered = RememberedFieldChoice(archive);
        // The remembered position may no longer exist if the search fields have changed: with 4
        // active fields, a stored 6 falls back to all fields.
        first.fieldChoice = remembered >= 0 && remembered <= e.ActiveSearchFieldCount() ? remembered : kAllFieldsChoice;
    } else {
        first.valueText = presetText;
        first.fieldChoice = FieldChoiceOfField(archive, presetField);
        first.conditionChoice = ClampInt(presetCondition, 0, kConditionChoiceCount - 1);
    }
    // Must come before the next line, which derives the condition type from the slot as this rule
    // leaves it.
    SearchEngine::EnforceAllFieldsRule(first);
    e.condition.SearchConditionType = SetConditionTypeFromChoice(first.conditionChoice, first.valueText);
    SetupSearchOptionButtons(form);

    bool quickConfirmed = false;
    if (quickFirst || (SearchOptionCheckedAndShown(form) && QuickSearchButtonShown(form) && !GroupSearchButtonShown(form))) {
        quickConfirmed = RunQuickSearch(form, false);
        if (!quickConfirmed) {
            // Nothing taken from the quick search: neither its marks nor its selection, which the
            // next fill of the results would mark again and a confirmation would take.
            e.ClearAllMarks();
            SetAllSelectedFlags(archive->PE(), false);
        }
    }
    if (!quickConfirmed) {
        // Without a preset field the initial fill made above stays as the result.
        if (presetField > 0)
            e.RunSearchConditions(true, false, false, false);
        // The group search is started only when all the other tests hold. If it returns false the
        // whole search ends here, before the window and before any option is written back.
        if (SearchOptionCheckedAndShown(form) && GroupSearchButtonShown(form) && singleSelection && !RunGroupSearch(form))
            return false;
        // The limit is exclusive: 299 elements get the filter, 300 do not.
        if (bomFirst && BomButtonShown(form) && e.totalCount < kBomFirstLimit)
            ShowArticlesWithBillOfMaterials(form);
        ShowSearchWindow(form);
    }

    RememberedFieldChoice(archive) = e.conditionSlots[0].fieldChoice;
    // When the caller forced single selection, the value is not the user's choice and must not
    // replace the remembered option.
    if (!singleSelection)
        PersonalisationFlag(kSingleSelectionLine) = e.singleSelection;
    PersonalisationFlag(kGoToTopLine) = e.goToTop;
    PersonalisationFlag(kSelectIfOnlyOneLine) = e.selectIfOnlyOne;
    PersonalisationFlag(kFitColumnsLine) = e.fitColumnsEachSearch;
    SaveSearchColumnWidths(form);
    // Done before the return value is worked out, so the selection is counted as the insertion
    // leaves it.
    if (e.newRequested)
        e.InsertNewElementFromSearch();
    return ConfirmedWithSelection(e);
}

// Role 0 means no preset field, so the search starts from the remembered field choice.
bool SearchArchiveElements(RecArchivio* archive, const QString& caption, bool singleSelection, bool allowAll,
                           bool allowNew, bool allowPhotoInsert, bool bomFirst, bool quickFirst)
{
    return RunArchiveSearch(archive, caption, QString(), singleSelection, allowAll, allowNew, allowPhotoInsert,
                            bomFirst, quickFirst, 0, 0);
}

// Searches one field for the text and opens the window only if something is shown. Returns true
// only for a confirmed search with a selection.
bool SearchArchiveForText(RecArchivio* archive, const QString& text, bool byCode, bool rememberStockFilter)
{
    if (!archive)
        return false;
    TFormRicer& form = SearchForm();
    SearchEngine& e = form.Engine;
    if (!StartSearch(form, archive, false))
        return false;

    PrepareTextSearch(form, GetPredefinedFieldNumber(archive, byCode ? FieldRole::ArticleCode : FieldRole::ArticleDescription), text);
    SetSearchCaptions(form, GetElementNamePlural(ArticlesArchive.get()), true);
    e.stockChoice = rememberStockFilter && PersonalisationFlag(kStockFilterLine) ? kStockPositive : kStockAny;
    // The first run covers active and inactive elements alike; the archive's own choice is put
    // back before the window opens.
    const int savedActive = e.activeChoice;
    e.activeChoice = kActiveAll;
    e.RunSearchConditions(true, false, false, false);
    e.activeChoice = savedActive;

    if (e.shownCount > 0) {
        SetupSearchOptionButtons(form);
        ShowSearchWindow(form);
        SaveSearchColumnWidths(form);
        // Stored even when the window was cancelled, but only for callers that asked for the
        // filter to be remembered.
        if (rememberStockFilter)
            PersonalisationFlag(kStockFilterLine) = e.stockChoice == kStockPositive;
        if (e.newRequested)
            e.InsertNewElementFromSearch();
    }
    // The slot outlives this call, so the text is removed to keep it out of a later search.
    e.conditionSlots[0].valueText.clear();
    return ConfirmedWithSelection(e);
}

// The result starts as the given text and is replaced only after a confirmed search with a current
// element. A null archive, a failed load or a cancelled window therefore hands the text back
// unchanged.
void PickArchiveFieldValue(int role, RecArchivio* archive, const QString& text, bool allowNew, QString& result)
{
    result = text;
    if (!archive)
        return;
    TFormRicer& form = SearchForm();
    SearchEngine& e = form.Engine;
    if (!StartSearch(form, archive, false))
        return;

    const int field = GetPredefinedFieldNumber(archive, role);
    PrepareTextSearch(form, field, text);
    SetSearchCaptions(form, GetArchiveTitleCapitalised(archive), allowNew);
    e.stockChoice = kStockAny;
    const int savedActive = e.activeChoice;
    e.activeChoice = kActiveAll;
    // With a blank text, 999 elements are still searched in full, while 1000 take the other
    // branch.
    if (IsNotBlank(text) || e.totalCount < kPickSearchLimit) {
        e.RunSearchConditions(true, false, false, false);
    } else {
        // A large archive without a text: the initial result, filtered.
        e.PrepareSearchForm(true, true);
        e.FillSearchResultTable(true);
    }
    e.activeChoice = savedActive;

    SetupSearchOptionButtons(form);
    ShowSearchWindow(form);
    SaveSearchColumnWidths(form);
    if (e.newRequested)
        e.InsertNewElementFromSearch();
    e.conditionSlots[0].valueText.clear();
    if (e.confirmed && archive->PElemtr)
        result = TrimControlChars(GetElementFieldText(archive, archive->PElemtr, field));
}

// Returns false when the article search is enabled and the caller still has to run it. Otherwise
// it marks every article visible and selected, makes the head of the list current and returns
// true, even if there is no articles archive.
bool SelectAllArticlesWhenSearchDisabled()
{
    if (ArticleSearchInWarehouseMenu)
        return false;
    if (RecArchivio* articles = ArticlesArchive.get()) {
        SetAllVisibleAndSelectedFlags(articles->PE(), true);
        articles->PElemtr = articles->PE();
    }
    return true;
}

}  // namespace zel
