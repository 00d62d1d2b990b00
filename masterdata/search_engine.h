#pragma once

// The engine behind the search window: up to three condition slots, each compiled into one
// condition and applied to the archive's element list (`ValidoGrd` found), the "Attivi" and
// "Giacenza" filters, the hidden result table the grid shows (row number, "###" mark, the values of
// the active search fields), and the confirm operations that set `ValidoSel` and the cursor
// `PElemtr`. It runs without a window; the window binds its widgets to it.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace zel {

struct RecArchivio;
struct ELEM;

// The fourteen condition choices of every slot, in list order.
enum SearchConditionChoice : int {
    kChoiceStartsWith = 0,
    kChoiceContains = 1,
    kChoiceEqual = 2,
    kChoiceDifferent = 3,
    kChoiceGreater = 4,
    kChoiceLess = 5,
    kChoiceGreaterOrEqual = 6,
    kChoiceLessOrEqual = 7,
    kChoiceDuplicates = 8,
    kChoiceInList = 9,
    kChoiceNotStartsWith = 10,
    kChoiceNotContains = 11,
    kChoiceNotDuplicates = 12,
    kChoiceNotInList = 13,
};
inline constexpr int kConditionChoiceCount = 14;

// What a choice compiles to (`SearchConditionType`).
inline constexpr int kTypeStartsWith = 0;
inline constexpr int kTypeContains = 1;
inline constexpr int kTypeEqual = 2;
inline constexpr int kTypeDifferent = 3;
inline constexpr int kTypeGreater = 4;
inline constexpr int kTypeLess = 5;
inline constexpr int kTypeGreaterOrEqual = 6;
inline constexpr int kTypeLessOrEqual = 7;
inline constexpr int kTypeDuplicates = 8;
inline constexpr int kTypeInList = 9;
inline constexpr int kTypeWildcard = 100;

// Field choice 0 of every slot.
inline constexpr int kAllFieldsChoice = 0;
QString AllFieldsItemText();  // ">>>  Tutti i campi  <<<"
QStringList ConditionChoiceItems();

// "Attivi" and "Giacenza" choices.
inline constexpr int kActiveYes = 0;
inline constexpr int kActiveNo = 1;
inline constexpr int kActiveAll = 2;
inline constexpr int kStockAny = 0;
inline constexpr int kStockPositive = 1;

enum class SearchComparison { Text, Number, Date };

// One slot of the window: field choice (0 all fields, i the i-th active search field, -1 none: a
// loaded configuration named a field the archive no longer has), condition
// choice (0..13) and the value text as typed.
struct SearchSlot {
    int fieldChoice = kAllFieldsChoice;
    int conditionChoice = kChoiceContains;
    QString valueText;
};

struct CompiledSearchCondition {
    int SearchConditionType = kTypeStartsWith;
    QString searchText;
    int searchTextLength = 0;
    double numericValue = 0;
    int fieldNumber = 0;
    SearchComparison comparison = SearchComparison::Text;
    bool upperCase = true;
    bool allFields = true;
    bool negated = false;
};

// The table above: 0..9 as themselves, 10..13 as 0, 1, 8, 9; 0 and 10 become 100 when the value
// text, trimmed and upper-cased, begins with "*".
int SetConditionTypeFromChoice(int choice, const QString& valueText);
bool IsNegatedChoice(int choice);
// Choices 8 and 12 need no value: the value box is hidden.
bool ChoiceNeedsValue(int choice);

// Positions beyond the shorter of pattern and value are not tested: a shorter value matches when
// its characters agree; "*" in the pattern matches any character.
bool MatchWildcardPrefix(const QString& pattern, const QString& value);
// Letters and digits only (when asked), then upper-cased (when asked).
QString NormalizeSearchValue(const QString& value, bool lettersAndDigitsOnly, bool upperCase);
// Tests one raw value (a field's fixed-width text or the whole record text).
bool TestSearchValue(const CompiledSearchCondition& condition, const QString& value, bool lettersAndDigitsOnly);

// Caption and hint of the "Attivi" filter for an archive with an active-flag field.
QString ActiveFilterCaption(const RecArchivio* archive);
QString ActiveFilterHint(const RecArchivio* archive);

// The hidden table: row 0 the header, row r (1..) the r-th result row; column 0 the row number,
// column 1 the mark, columns 2.. the active search fields.
struct SearchResultTable {
    std::vector<QStringList> rows;
    int rowCount() const { return int(rows.size()); }
    QString cell(int row, int column) const;
};

inline constexpr QStringView kRowMark = u"###";
inline constexpr int kEmptyResultRows = 31;

class SearchEngine {
public:
    // --- State -------------------------------------------------------------------------------------
    RecArchivio* archive = nullptr;
    std::array<SearchSlot, 3> conditionSlots{};
    bool slot2Shown = false;
    bool slot3Shown = false;
    CompiledSearchCondition condition;

    // Options of the window.
    bool lettersAndDigitsOnly = false;    // "Ricerca solo lettere e numeri"
    bool showOriginalDuplicates = false;  // "Nella ricerca dei duplicati visualizza anche l'originale"
    bool selectIfOnlyOne = false;         // "Seleziona se trovato uno solo"
    bool singleSelection = true;
    bool goToTop = true;                  // "Vai all'inizio dopo ogni ricerca"
    bool fitColumnsEachSearch = true;     // "Ottimizza la larghezza delle colonne ad ogni ricerca"
    bool showResults = true;              // "Visualizza Risultati"
    int activeChoice = kActiveYes;
    int stockChoice = kStockAny;
    bool showComposedZeroStock = false;   // "Vis. Articoli Composti con giacenza = 0"

    // Per-search flags.
    bool allowAll = false;
    bool windowActive = false;
    bool confirmed = false;
    bool newRequested = false;
    bool autoConfirmed = false;
    bool photoInsertAllowed = false;
    bool historyChanged = false;

    int shownCount = 0;
    int totalCount = 0;
    qint64 lastRunNanoseconds = 0;  // duration of the last RunSearchConditions

    SearchResultTable table;
    std::vector<ELEM*> rowElements;  // rowElements[r - 1] is shown in row r
    int currentRow = 0;              // 0 none
    // The bit of the remembered search shown (masterdata/remembered_searches.h).
    int currentMask = 0;

    // Set by the window. closeWindow ends the modal show; the others let it follow the result.
    std::function<void()> closeWindow;
    std::function<void()> resultRefilled;    // after every refill
    std::function<void()> recordedSearch;    // a searching run that shows something
    std::function<void()> rememberResult;    // every run except "show all"
    std::function<void()> runFinished;       // end of RunSearchConditions, with its duration

    // --- Archive and choices ---------------------------------------------------------------------
    void BindArchive(RecArchivio* archiveToSearch);
    int ActiveSearchFieldCount() const;
    // The field number of a field choice; 0 for all fields or an invalid choice.
    int FieldNumberOfChoice(int fieldChoice) const;
    // ">>>  Tutti i campi  <<<" and the names of the active search fields.
    QStringList FieldChoiceItems() const;
    // With all fields only "che contengono" and "che NON contengono" are allowed.
    static void EnforceAllFieldsRule(SearchSlot& slot);
    bool ActiveFilterShown() const;
    bool StockFilterShown() const;
    bool ComposedStockCheckShown() const;

    // --- Searching ---------------------------------------------------------------------------------
    void CompileSlot(SearchSlot& slot, bool wholeArchive, bool negationAsked);
    void ApplySearchCondition(SearchSlot& slot, bool wholeArchive, bool negationAsked, bool showAll);
    void RunSearchConditions(bool wholeArchive, bool record, bool showAll, bool allSlots);
    void ApplyActiveAndStockFilters();
    void FillSearchResultTable(bool withFilters);
    // The initial result and the reset slots; initialResult off leaves the flags to the caller's search.
    void PrepareSearchForm(bool allowAllElements, bool initialResult);
    void SearchWholeArchiveWithoutFilters();

    // --- Marks and confirming ----------------------------------------------------------------------
    bool IsRowMarked(int row) const;
    int MarkedRowCount() const;
    bool ConfirmButtonVisible() const;
    void ToggleRowMark(int row);
    void SyncSelectionFromMarks();
    // `ValidoSel` of exactly the marked rows' elements; the cursor on the first of them.
    void SelectMarkedRows();
    // Rows fromRow to the last shown row take the opposite of fromRow's mark.
    void ToggleAllMarks(int fromRow);
    void ClearAllMarks();
    // The choice was made outside the grid (the photo catalogue): confirmed as it stands.
    void AcceptChoiceMadeElsewhere(bool closeWindow);
    void ConfirmMarkedElements();
    void ConfirmAllShownElements();
    void ConfirmWholeArchive();
    void RequestNewElement();
    // Closing without confirmation leaves no chosen element.
    void WindowClosed();
    // Confirms without showing the window when one element is found; true when it did.
    bool AutoConfirmSingleResult();
    void InsertNewElementFromSearch();

private:
    void ApplyCompiledCondition(bool wholeArchive, bool negationAsked);
    void MarkDuplicates(bool wholeArchive);
    bool ContainsScanApplies() const;
    void ScanContains(bool wholeArchive);
    void RequestClose();
    int ColumnCount() const;
    bool lastRefillFoundOne_ = false;
};

}  // namespace zel
