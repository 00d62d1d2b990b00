/*
 * Finds the elements of an archive that meet up to three conditions and manages the choice among
 * them. RunSearchConditions compiles each slot into the one shared member condition and applies it
 * to the elements' ValidoGrd flags, the later slots only narrowing what the earlier ones left.
 * FillSearchResultTable then applies the active and stock filters and builds the table, where row
 * r shows rowElements[r - 1]. Marks live in column 1 of the table until confirming copies them to
 * ValidoSel and points the archive's PElemtr at the first selected element. The window is reached
 * only through callbacks, which may be unset.
 */
#include "masterdata/search_engine.h"

#include "archive/archive_model.h"
#include "archive/element_field_index.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/upper_record_text.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/wait_window.h"
#include "masterdata/record_editor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zel {

namespace {

// FormatCode used to read numbers for the comparisons: plain reading, any decimals.
constexpr int kSearchNumberCode = 30;

// Visits the elements in archive order; a null archive is simply an empty walk, so callers need no
// test of their own.
template <typename F>
void ForEach(RecArchivio* archive, F&& f)
{
    if (!archive)
        return;
    for (ELEM& element : archive->Elements)
        f(element);
}

// The first in archive order, which is not the top row when the results are shown reversed. Null
// when nothing is selected.
ELEM* FirstSelected(RecArchivio* archive)
{
    if (!archive)
        return nullptr;
    for (ELEM& element : archive->Elements)
        if (element.ValidoSel)
            return &element;
    return nullptr;
}

// Compares by character code and not by the language's rules, so "10" comes before "9".
int CompareOrdinal(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseSensitive);
}

}  // namespace

// --- Choices ---------------------------------------------------------------------------------------

QString AllFieldsItemText()
{
    // The item at position 0 of the field list. The parameters files store this very text for a
    // slot that searches all fields.
    return QStringLiteral(">>>  Tutti i campi  <<<");
}

// The position of an item is its choice number, which the parameters files store. Inserting an
// item in the middle would change the meaning of saved searches.
QStringList ConditionChoiceItems()
{
    return {QStringLiteral("che iniziano con"),
            QStringLiteral("che contengono"),
            QStringLiteral("=   uguali a"),
            QStringLiteral("#   diversi da"),
            QStringLiteral(">   maggiore di"),
            QStringLiteral("<   minore di"),
            QStringLiteral(">=  maggiore o uguale di"),
            QStringLiteral("<=  minore o uguale di"),
            QStringLiteral("duplicati"),
            QStringLiteral("contenuti nella lista"),
            QStringLiteral("che NON iniziano con"),
            QStringLiteral("che NON contengono"),
            QStringLiteral("NON duplicati"),
            QStringLiteral("NON contenuti nella lista")};
}

// A negated choice gets the type of its positive form, and the negation itself travels in
// condition.negated. The other valid choices have the same number as their type; an invalid one
// becomes "starts with".
int SetConditionTypeFromChoice(int choice, const QString& valueText)
{
    int type = choice;
    switch (choice) {
    case kChoiceNotStartsWith:
        type = kTypeStartsWith;
        break;
    case kChoiceNotContains:
        type = kTypeContains;
        break;
    case kChoiceNotDuplicates:
        type = kTypeDuplicates;
        break;
    case kChoiceNotInList:
        type = kTypeInList;
        break;
    default:
        if (choice < 0 || choice >= kConditionChoiceCount)
            type = kTypeStartsWith;
        break;
    }
    // Tested after the mapping, so a leading star works for "che NON iniziano con" too. A star
    // further on, as in "A*B", does not switch to the wildcard type.
    if (type == kTypeStartsWith && TrimUpperCase(valueText).startsWith(u'*'))
        type = kTypeWildcard;
    return type;
}

bool IsNegatedChoice(int choice)
{
    // Relies on the four negated choices being numbered one after the other.
    return choice >= kChoiceNotStartsWith && choice <= kChoiceNotInList;
}

// The duplicate searches compare the elements with each other, so they have no search text.
bool ChoiceNeedsValue(int choice)
{
    return choice != kChoiceDuplicates && choice != kChoiceNotDuplicates;
}

// --- Testing one value -----------------------------------------------------------------------------

bool MatchWildcardPrefix(const QString& pattern, const QString& value)
{
    // Only the common length is compared, and a star stands for exactly one character: "*BC"
    // accepts "XBCD" but not "BCD". A value shorter than the pattern is tested as far as it goes.
    const qsizetype n = std::min(pattern.size(), value.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (pattern.at(i) != u'*' && pattern.at(i) != value.at(i))
            return false;
    }
    return true;
}

// Values are brought to the form the search text was given when it was compiled; otherwise a
// reduced "AB1" could not meet a stored "ab-1".
QString NormalizeSearchValue(const QString& value, bool lettersAndDigitsOnly, bool upperCase)
{
    QString text = lettersAndDigitsOnly ? KeepAlphanumeric(value) : value;
    return upperCase ? UpperCaseText(text) : text;
}

bool TestSearchValue(const CompiledSearchCondition& condition, const QString& value, bool lettersAndDigitsOnly)
{
    const int type = condition.SearchConditionType;
    // As numbers 9 is less than 10, while as texts "10" would come first. CompileSlot chooses this
    // path only for the four ordering types, so the other types end in the default.
    if (condition.comparison != SearchComparison::Text) {
        const double v = condition.comparison == SearchComparison::Date ? double(DateTextToKey35(value))
                                                                         : ParseNumberOrZero(value, kSearchNumberCode);
        const double s = condition.numericValue;
        switch (type) {
        case kTypeGreater:
            return v > s;
        case kTypeLess:
            return v < s;
        case kTypeGreaterOrEqual:
            return v >= s;
        case kTypeLessOrEqual:
            return v <= s;
        default:
            return false;
        }
    }

    const QString v = NormalizeSearchValue(value, lettersAndDigitsOnly, condition.upperCase);
    const QString& s = condition.searchText;
    switch (type) {
    case kTypeStartsWith:
        // The length was taken from the search text itself. A value shorter than it cannot match,
        // and an empty search text matches every value.
        return QStringView(v).left(condition.searchTextLength) == s;
    case kTypeContains:
        return s.isEmpty() || v.contains(s);
    case kTypeEqual:
    case kTypeDuplicates:
        return v == s;
    case kTypeDifferent:
        return v != s;
    case kTypeGreater:
        return CompareOrdinal(v, s) > 0;
    case kTypeLess:
        return CompareOrdinal(v, s) < 0;
    case kTypeGreaterOrEqual:
        return CompareOrdinal(v, s) >= 0;
    case kTypeLessOrEqual:
        return CompareOrdinal(v, s) <= 0;
    case kTypeInList: {
        // A plain substring test of the list text: "M" and "O|R" are in "MI|TO|RM" too.
        const QString item = TrimControlChars(v);
        // The test for an empty item is needed because an empty string counts as contained in any
        // text, so blank fields would be found in every list.
        return !item.isEmpty() && s.contains(item);
    }
    case kTypeWildcard:
        return MatchWildcardPrefix(s, v);
    default:
        return false;
    }
}

// --- Filter captions -------------------------------------------------------------------------------

QString ActiveFilterCaption(const RecArchivio* archive)
{
    // A field whose name contains "ATTIV" gets the fixed caption, any other its own name cut to 30
    // characters. A null archive asks for field 0.
    const QString name = GetArchiveFieldName(archive, archive ? archive->DAT.iNcAttivo : 0);
    if (UpperCaseText(name).contains(QStringLiteral("ATTIV")))
        return QStringLiteral(" Attivo ");
    return QStringLiteral(" ") + CapitaliseFirstLetter(name.left(30)) + QStringLiteral(" ");
}

QString ActiveFilterHint(const RecArchivio* archive)
{
    const QString name = GetArchiveFieldName(archive, archive ? archive->DAT.iNcAttivo : 0);
    return QStringLiteral("Per visualizzare solo ") + GetElementNamePlural(archive) +
           QStringLiteral(" Attivi (controlla il campo \"") + name + QStringLiteral("\")");
}

QString SearchResultTable::cell(int row, int column) const
{
    // The column is checked against the length of that row, because PrepareSearchForm leaves rows
    // without cells.
    if (row < 0 || row >= rowCount() || column < 0 || column >= rows[row].size())
        return {};
    return rows[row].at(column);
}

// --- Archive and choices ---------------------------------------------------------------------------

void SearchEngine::BindArchive(RecArchivio* archiveToSearch)
{
    archive = archiveToSearch;
    totalCount = archive ? CountArchiveElements(archive->PE()) : 0;
}

int SearchEngine::ActiveSearchFieldCount() const
{
    if (!archive)
        return 0;
    // The stored count is kept within the archive's fields and the table's limit, since
    // FieldNumberOfChoice uses it to index DatiCampi.
    return ClampInt(archive->AritaAtt2_0Ana1Ric[kSearchMode], 0, std::min(archive->Arita, kMaxArchiveFields));
}

// Goes from the position in the field list to the number of the archive field: if entry 3 of the
// table holds 7, choice 3 means field 7. Zero stands for all fields and is also the answer for a
// choice or entry out of range.
int SearchEngine::FieldNumberOfChoice(int fieldChoice) const
{
    if (fieldChoice < 1 || fieldChoice > ActiveSearchFieldCount())
        return 0;
    const int n = archive->DatiCampi[fieldChoice].CorrDaAttANum21_0Ana1Ric[kSearchMode];
    return IsIndexInRange(n, archive->Arita) ? n : 0;
}

QStringList SearchEngine::FieldChoiceItems() const
{
    // Item i must belong to choice i, so an entry without a valid field still takes its place in
    // the list.
    QStringList items{AllFieldsItemText()};
    for (int i = 1; i <= ActiveSearchFieldCount(); ++i)
        items.append(GetArchiveFieldName(archive, FieldNumberOfChoice(i)));
    return items;
}

// Across all fields the record is tested as one long text, where "starts with" or "equal" would
// speak of the whole record, so only the two "contains" choices are kept. Any other choice, even a
// negated one, becomes the plain "contains".
void SearchEngine::EnforceAllFieldsRule(SearchSlot& slot)
{
    if (slot.fieldChoice == kAllFieldsChoice && slot.conditionChoice != kChoiceContains &&
        slot.conditionChoice != kChoiceNotContains)
        slot.conditionChoice = kChoiceContains;
}

bool SearchEngine::ActiveFilterShown() const
{
    return archive && IsIndexInRange(archive->DAT.iNcAttivo, archive->Arita);
}

bool SearchEngine::StockFilterShown() const
{
    return archive && archive->DAT.TipoArchArticoliOk;
}

bool SearchEngine::ComposedStockCheckShown() const
{
    return archive && archive->TipoArc7 == AArticoli78 && !ProductionModuleOff;
}

// --- Searching -------------------------------------------------------------------------------------

void SearchEngine::CompileSlot(SearchSlot& slot, bool wholeArchive, bool negationAsked)
{
    // The corrections below are written back into the slot, so it shows what was really searched.
    // Choice -1, for example, comes out as all fields.
    const int field = FieldNumberOfChoice(slot.fieldChoice);
    const bool allFields = field == 0;
    if (allFields) {
        slot.fieldChoice = kAllFieldsChoice;
        EnforceAllFieldsRule(slot);
    }
    if (slot.conditionChoice < 0 || slot.conditionChoice >= kConditionChoiceCount)
        slot.conditionChoice = kChoiceStartsWith;

    CompiledSearchCondition& c = condition;
    // "Ricerca solo lettere e numeri" reduces the search text like any value ("*" and "|"
    // included), unless the condition compiled before this slot was "che iniziano con".
    const bool reduce = lettersAndDigitsOnly && c.SearchConditionType != kTypeStartsWith;
    const QString typed = TrimUpperCase(slot.valueText);
    // Replaces the type of the condition compiled before, which the reduction above depends on;
    // the two steps cannot change places.
    c.SearchConditionType = SetConditionTypeFromChoice(slot.conditionChoice, slot.valueText);
    c.searchText = reduce ? KeepAlphanumeric(typed) : typed;
    c.searchTextLength = int(c.searchText.size());
    c.allFields = allFields;
    // With all fields the number of an earlier condition stays here. It has no effect, because
    // each use of the field's data below is ruled out or overridden by allFields.
    if (!allFields)
        c.fieldNumber = field;
    c.negated = IsNegatedChoice(slot.conditionChoice);
    // Remembers which elements were visible before a negated condition narrows them.
    // ApplyCompiledCondition needs this to tell an element that failed the test from one that was
    // already hidden.
    if (c.negated && !wholeArchive && negationAsked)
        ForEach(archive, [](ELEM& e) { e.ValidoGrdPrec = e.ValidoGrd; });

    const INF_CAMPI* info = archive && IsIndexInRange(c.fieldNumber, archive->Arita) ? &archive->DatiCampi[c.fieldNumber]
                                                                                     : nullptr;
    const int kind = info ? info->NUMOK : 0;
    const int type = c.SearchConditionType;
    c.comparison = SearchComparison::Text;
    // Relies on the four ordering types being numbered in a row. Kind 1 is compared as a number
    // and kind 2 as a date; other kinds stay text.
    if (!allFields && type >= kTypeGreater && type <= kTypeLessOrEqual) {
        if (kind == 1)
            c.comparison = SearchComparison::Number;
        else if (kind == 2)
            c.comparison = SearchComparison::Date;
    }
    // The search text is always in capitals, but values are raised to capitals only for kind 0 and
    // for searches over all fields.
    c.upperCase = allFields || kind == 0;

    // Numbers and dates are read from the search text, reduced when the option reduced it; the
    // padding below only concerns text comparisons.
    c.numericValue = 0;
    if (c.comparison == SearchComparison::Date)
        c.numericValue = DateTextToKey35(c.searchText);
    else if (c.comparison == SearchComparison::Number)
        c.numericValue = ParseNumberOrZero(c.searchText, kSearchNumberCode);

    // Brings the search text to the width of the field, so that it compares with a value padded by
    // blanks: in a field of 5, "AB" is compared as "AB" and three blanks. The range takes in
    // equality, difference, order and duplicates. It comes after numericValue, which is read from
    // the unpadded text.
    if (!allFields && type >= kTypeEqual && type <= kTypeDuplicates && !lettersAndDigitsOnly && info)
        c.searchText = PadRightBlanksCut(c.searchText, info->LunghCampo);
}

void SearchEngine::ApplySearchCondition(SearchSlot& slot, bool wholeArchive, bool negationAsked, bool showAll)
{
    if (!archive)
        return;
    // Makes every element visible without compiling the slot, so the condition compiled last stays
    // as it was.
    if (showAll) {
        SetAllVisibleFlags(archive->PE(), true);
        return;
    }
    CompileSlot(slot, wholeArchive, negationAsked);
    ApplyCompiledCondition(wholeArchive, negationAsked);
}

void SearchEngine::ApplyCompiledCondition(bool wholeArchive, bool negationAsked)
{
    // Each branch first marks the elements that meet the positive form of the condition; the
    // negation is applied once at the end for all of them.
    const CompiledSearchCondition& c = condition;
    if (c.SearchConditionType == kTypeDuplicates) {
        // The complement has to leave out the first occurrence as well: for the values A, A, B
        // only B may remain, and without the originals the first A would stay too. The option
        // remains on after the search.
        if (c.negated && negationAsked)
            showOriginalDuplicates = true;
        MarkDuplicates(wholeArchive);
    } else if (ContainsScanApplies()) {
        ScanContains(wholeArchive);
    } else if (c.allFields) {
        ForEach(archive, [&](ELEM& e) {
            // When narrowing, hidden elements are skipped, so a later condition cannot bring one
            // back.
            if (wholeArchive || e.ValidoGrd)
                e.ValidoGrd = TestSearchValue(c, e.STR_ELEM.text(), lettersAndDigitsOnly);
        });
    } else {
        ForEach(archive, [&](ELEM& e) {
            if (wholeArchive || e.ValidoGrd)
                e.ValidoGrd = TestSearchValue(c, GetElementFieldText(archive, &e, c.fieldNumber), lettersAndDigitsOnly);
        });
    }

    // Over the whole archive the flags are simply reversed. When narrowing, the earlier flag has
    // to be set as well, otherwise the elements hidden by a previous slot would reappear.
    if (c.negated && negationAsked) {
        if (wholeArchive)
            ForEach(archive, [](ELEM& e) { e.ValidoGrd = !e.ValidoGrd; });
        else
            ForEach(archive, [](ELEM& e) { e.ValidoGrd = e.ValidoGrdPrec && !e.ValidoGrd; });
    }
}

// "Contains" on upper-cased text is a plain byte search in the search form each element keeps.
bool SearchEngine::ContainsScanApplies() const
{
    const CompiledSearchCondition& c = condition;
    // The kept form is upper-cased and complete, so it can serve neither a comparison in the
    // original case nor one reduced to letters and digits.
    if (c.SearchConditionType != kTypeContains || c.comparison != SearchComparison::Text || !c.upperCase ||
        lettersAndDigitsOnly)
        return false;
    if (c.allFields)
        return true;
    if (!IsIndexInRange(c.fieldNumber, archive->Arita))
        return false;
    const INF_CAMPI& field = archive->DatiCampi[c.fieldNumber];
    // The scan cuts the field out of the record by position, so it needs a start counted from 1
    // and a real width.
    return field.InizioCampo >= 1 && field.LunghCampo > 0;
}

void SearchEngine::ScanContains(bool wholeArchive)
{
    const CompiledSearchCondition& c = condition;
    // An empty text is contained everywhere: each candidate stays visible, as TestSearchValue
    // would decide.
    if (c.searchText.isEmpty()) {
        ForEach(archive, [&](ELEM& e) {
            if (wholeArchive || e.ValidoGrd)
                e.ValidoGrd = true;
        });
        return;
    }
    QByteArray needle;
    const bool encodable = EncodeUpperSearchText(c.searchText, needle);
    // The field's start counts from 1: a field at 11 with width 5 covers offsets 10 to 14. A width
    // of -1 means up to the end of the text.
    const qsizetype from = c.allFields ? 0 : archive->DatiCampi[c.fieldNumber].InizioCampo - 1;
    const qsizetype width = c.allFields ? -1 : archive->DatiCampi[c.fieldNumber].LunghCampo;
    // The field is the same slice of the bytes as of the text, cut where the text ends.
    auto slice = [&](std::uint32_t textSize, qsizetype& start) {
        // A text may end inside the field or before it. With 12 bytes, the field at offset 10 with
        // width 5 gives 2 bytes, and a start beyond the end gives none.
        start = std::min(from, qsizetype(textSize));
        return std::size_t(width < 0 ? qsizetype(textSize) - start : std::min(width, qsizetype(textSize) - start));
    };
    // An element whose text is not kept as bytes is searched in its upper-cased form, made when
    // missing or stale: by the walk over every element below, else for that element alone, so that a
    // search over a packed column of elements kept as bytes does not walk the element list besides.
    // One that met such an element then lets the list drop and compact the forms it no longer needs.
    bool formsPrepared = false;
    bool formsMet = false;
    auto test = [&](ELEM& e) {
        if (!wholeArchive && !e.ValidoGrd)
            return;
        const ElementRecordText& text = e.STR_ELEM;
        formsMet = formsMet || !text.inBytes();
        const bool exact = text.inBytes()
                               ? text.bytesUpperCaseExactly()
                               : (formsPrepared ? e.UpperText : CurrentUpperText(archive->Elements, e)).exact;
        // When the upper-cased bytes do not reproduce the text exactly, the element is tested on
        // its real text, slower but with the same rule as the other searches.
        if (!exact) {
            const QString value = c.allFields ? text.text() : GetElementFieldText(archive, &e, c.fieldNumber);
            e.ValidoGrd = TestSearchValue(c, value, false);
            return;
        }
        // A search text that cannot be written as bytes cannot occur in a text whose byte form is
        // exact.
        if (!encodable) {
            e.ValidoGrd = false;
            return;
        }
        qsizetype start = 0;
        if (text.inBytes()) {
            const std::size_t size = slice(text.byteCount(), start);
            e.ValidoGrd = ContainsFoldedBytes(text.bytes() + start, size, needle);
        } else {
            const UpperRecordText& form = e.UpperText;
            const std::size_t size = slice(form.size, start);
            e.ValidoGrd = ContainsBytes(form.bytes + start, size, needle);
        }
    };
    const FieldBytesColumn* column = c.allFields ? RecordBytesOf(archive) : FieldBytesOf(archive, c.fieldNumber);
    if (!column) {
        // Must run before formsPrepared is set, because from then on the test reads each UpperText
        // without checking that it is current.
        PrepareUpperTexts(archive->Elements);
        formsPrepared = true;
        ForEach(archive, test);
        return;
    }
    if (c.allFields) {
        // Each record up to its last byte that is no blank, and as many blanks after it as end the
        // searched text: no match lies further on, and the blanks that pad a record to its full
        // length are most of it.
        qsizetype trailingBlanks = 0;
        while (trailingBlanks < needle.size() && needle.at(needle.size() - 1 - trailingBlanks) == ' ')
            ++trailingBlanks;
        for (std::size_t slot = 0; slot < column->elements.size(); ++slot) {
            ELEM* e = column->elements[slot];
            // A slot of the column can be without an element. A hidden element is passed over when
            // narrowing, as in the walk above.
            if (!e || (!wholeArchive && !e->ValidoGrd))
                continue;
            if (!column->inBytes[slot]) {
                test(*e);
                continue;
            }
            if (trailingBlanks == 0) {
                e->ValidoGrd = encodable && ContainsFoldedBytes(column->bytes.data() + column->offsets[slot],
                                                                column->sizes[slot], needle);
                continue;
            }
            const ElementRecordText& text = e->STR_ELEM;
            // For a search text ending in two blanks and a record whose last non-blank byte is the
            // 30th, 32 bytes are searched, or fewer when the record ends earlier. The packed
            // column lacks those blanks, so the element's own bytes are read.
            const std::size_t size = std::min<std::size_t>(text.byteCount(), column->sizes[slot] + std::size_t(trailingBlanks));
            e->ValidoGrd = encodable && ContainsFoldedBytes(text.bytes(), size, needle);
        }
        if (formsMet)
            PrepareUpperTexts(archive->Elements);
        return;
    }
    // One field: its bytes packed together, so that the scan does not walk every record.
    const char* bytes = column->bytes.data();
    // The value of a slot begins at slot times the width, and sizes tells how many of its bytes
    // count.
    const std::size_t stride = std::size_t(column->width);
    for (std::size_t slot = 0; slot < column->elements.size(); ++slot) {
        ELEM* e = column->elements[slot];
        if (!e || (!wholeArchive && !e->ValidoGrd))
            continue;
        if (!column->inBytes[slot])
            test(*e);
        else
            e->ValidoGrd = encodable && ContainsFoldedBytes(bytes + slot * stride, column->sizes[slot], needle);
    }
    if (formsMet)
        PrepareUpperTexts(archive->Elements);
}

// Equality is an equivalence, so grouping by the compared value marks exactly the elements that the
// pairwise walk marks (every later occurrence, and the first one too when the originals are
// shown), in one pass instead of one per element.
void SearchEngine::MarkDuplicates(bool wholeArchive)
{
    ShowWaitMessage(QStringLiteral("Ricerco duplicati"));
    const CompiledSearchCondition& c = condition;
    // Cleared on every element, including those skipped below: the flags are copied whole into
    // ValidoGrd at the end, so an element that was hidden stays hidden.
    ForEach(archive, [](ELEM& e) { e.Duplicato2Ok = false; });
    QHash<QString, ELEM*> firstOccurrence;
    ForEach(archive, [&](ELEM& e) {
        if (!wholeArchive && !e.ValidoGrd)
            return;
        const QString key =
            NormalizeSearchValue(GetElementFieldText(archive, &e, c.fieldNumber), lettersAndDigitsOnly, c.upperCase);
        auto it = firstOccurrence.constFind(key);
        if (it == firstOccurrence.constEnd()) {
            // Keeps the address of the first element with this value, which holds because the list
            // does not change during the walk. For A, B, A, A the third and fourth are marked, and
            // the first too when the originals are wanted.
            firstOccurrence.insert(key, &e);
            return;
        }
        e.Duplicato2Ok = true;
        if (showOriginalDuplicates)
            it.value()->Duplicato2Ok = true;
    });
    ForEach(archive, [](ELEM& e) { e.ValidoGrd = e.Duplicato2Ok; });
    HideWaitWindow();
}

void SearchEngine::RunSearchConditions(bool wholeArchive, bool record, bool showAll, bool allSlots)
{
    if (!archive)
        return;
    QElapsedTimer timer;
    timer.start();
    WaitCursor wait;

    // Only this slot can look at the whole archive, and record also decides whether its negation
    // is applied. With showAll the slot is ignored, though the further slots still narrow the
    // result if allSlots asks for them.
    ApplySearchCondition(conditionSlots[0], wholeArchive, record, showAll);
    if (allSlots && slot2Shown) {
        ApplySearchCondition(conditionSlots[1], false, true, false);
        // The third slot counts only while the second is shown.
        if (slot3Shown)
            ApplySearchCondition(conditionSlots[2], false, true, false);
    }

    // Ends the wait cursor before the refill, which can already confirm a single result and ask
    // the window to close.
    wait.release();
    FillSearchResultTable(!showAll);
    // Both callbacks come after the refill, since only then are the filters applied and shownCount
    // is current. An empty result is still passed to rememberResult, but not to recordedSearch.
    if (record && shownCount > 0 && recordedSearch)
        recordedSearch();
    if (!showAll && rememberResult)
        rememberResult();
    // Set before runFinished is called, so that the callback can read the time of this run.
    lastRunNanoseconds = timer.nsecsElapsed();
    if (runFinished)
        runFinished();
}

void SearchEngine::ApplyActiveAndStockFilters()
{
    if (!archive)
        return;
    // The filters only hide elements that the conditions left visible. Any choice other than yes
    // or no leaves the result alone.
    if (ActiveFilterShown() && (activeChoice == kActiveYes || activeChoice == kActiveNo)) {
        const int field = archive->DAT.iNcAttivo;
        const bool wantActive = activeChoice == kActiveYes;
        ForEach(archive, [&](ELEM& e) {
            // Wanting active elements keeps those whose field passes the S-or-blank test; wanting
            // inactive ones keeps exactly the rest.
            if (e.ValidoGrd && StartsWithSOrBlank(TrimControlChars(GetElementFieldText(archive, &e, field))) != wantActive)
                e.ValidoGrd = false;
        });
    }
    const int quantityField = GetPredefinedFieldNumber(archive, FieldRole::ArticleCurrentQuantity);
    // Without a quantity field the filter is skipped; applying it would judge elements on a field
    // that does not exist.
    if (StockFilterShown() && stockChoice == kStockPositive && quantityField > 0) {
        // The option counts only where its check box applies, so a value left over from another
        // archive has no effect.
        const bool keepComposed = showComposedZeroStock && ComposedStockCheckShown();
        ForEach(archive, [&](ELEM& e) {
            if (!e.ValidoGrd)
                return;
            const QString quantity = TrimControlChars(GetElementFieldText(archive, &e, quantityField));
            // Only a quantity above zero passes: 0 and -3 are both hidden, unless the element is a
            // composed article to be kept.
            if (ParseNumberOrZero(quantity, kSearchNumberCode) > 0)
                return;
            if (keepComposed && StartsWithS(GetElementPredefinedText(archive, &e, FieldRole::ArticleComposed)))
                return;
            e.ValidoGrd = false;
        });
    }
}

int SearchEngine::ColumnCount() const
{
    // Two fixed columns, number and mark, come before the fields, so field choice i stands in
    // column i + 1. Three fields make five columns, and the loops over them run from 1 to 3.
    return 2 + ActiveSearchFieldCount();
}

void SearchEngine::FillSearchResultTable(bool withFilters)
{
    if (withFilters)
        ApplyActiveAndStockFilters();
    // Counted after the filters, so that shownCount agrees with the rows built below.
    shownCount = archive ? CountVisibleElements(archive->PE()) : 0;
    totalCount = archive ? CountArchiveElements(archive->PE()) : 0;

    const int columns = ColumnCount();
    QStringList header{QStringLiteral("N."), QStringLiteral("Selez.")};
    for (int i = 1; i < columns - 1; ++i)
        header.append(GetArchiveFieldName(archive, FieldNumberOfChoice(i)));
    const QStringList blank = [columns] {
        QStringList row;
        for (int i = 0; i < columns; ++i)
            row.append(QString());
        return row;
    }();

    rowElements.clear();
    // With the results hidden the table holds only the header and blank rows, while shownCount
    // still tells how many were found. rowElements stays empty, so no row can be marked.
    if (!showResults) {
        table.rows.assign(kEmptyResultRows, blank);
        table.rows[0] = header;
    } else {
        rowElements.reserve(std::size_t(shownCount));
        ForEach(archive, [this](ELEM& e) {
            if (e.ValidoGrd)
                rowElements.push_back(&e);
        });
        // Reversed before the rows are written, so that row r and rowElements[r - 1] stay the same
        // element.
        if (archive && archive->DAT.RicercaInversaOk)
            std::reverse(rowElements.begin(), rowElements.end());
        // The table does not shrink here: with 101 rows and 4 results it keeps 101, the header and
        // the results first and blank rows after them.
        const int rows = std::max(table.rowCount(), int(rowElements.size()) + 1);
        table.rows.assign(std::size_t(rows), blank);
        table.rows[0] = header;
        for (int r = 1; r <= int(rowElements.size()); ++r) {
            const ELEM* e = rowElements[std::size_t(r - 1)];
            QStringList& row = table.rows[std::size_t(r)];
            row[0] = QString::number(r);
            // Elements that were already selected come back with their mark.
            if (e->ValidoSel)
                row[1] = kRowMark.toString();
            for (int i = 1; i < columns - 1; ++i)
                row[i + 1] = TrimControlChars(GetElementFieldText(archive, e, FieldNumberOfChoice(i)));
        }
    }

    // The cursor: row 1, or near the end of the results when the user keeps the last rows in view.
    if (goToTop) {
        currentRow = 1;
    } else {
        // The last row with a text in the first field column is taken as the end of the results,
        // and the cursor goes six rows above it: 14 for a last row of 20, and never less than 1.
        int last = 0;
        for (int r = table.rowCount() - 1; r >= 1 && last == 0; --r)
            if (!table.cell(r, 2).isEmpty())
                last = r;
        currentRow = std::max(1, last - 6);
    }
    lastRefillFoundOne_ = shownCount == 1;

    // The window is refreshed first, because the confirmation below can ask it to close.
    if (resultRefilled)
        resultRefilled();
    // With the results hidden there is no row to confirm.
    if (selectIfOnlyOne && shownCount == 1 && showResults && !confirmed)
        ConfirmMarkedElements();
}

void SearchEngine::PrepareSearchForm(bool allowAllElements, bool initialResult)
{
    allowAll = allowAllElements;
    totalCount = archive ? CountArchiveElements(archive->PE()) : 0;
    const int limit = archive ? archive->DAT.NumElemRicerca : 0;
    int rows = 0;
    // A small archive is shown whole, with at least 101 rows: 250 elements give 251, the header
    // included. From the limit on, only as many elements as the limit are made visible, taken from
    // the end when the archive is searched in reverse.
    if (totalCount < limit) {
        rows = std::max(101, totalCount + 1);
        if (initialResult && archive)
            SetAllVisibleFlags(archive->PE(), true);
    } else {
        rows = limit + 1;
        if (initialResult && archive) {
            if (archive->DAT.RicercaInversaOk)
                ShowLastElements(archive->PE(), limit);
            else
                ShowFirstElements(archive->PE(), limit);
        }
    }
    // The rows have no cells until FillSearchResultTable builds them. One row at least is kept for
    // the header.
    table.rows.assign(std::size_t(std::max(rows, 1)), QStringList());
    rowElements.clear();
    // Row 0 is the header, so no element is under the cursor and confirming needs a mark.
    currentRow = 0;
    showResults = true;
    slot2Shown = false;
    slot3Shown = false;
    // Only the second and third slot are reset; the first keeps its last condition.
    for (int i = 1; i < 3; ++i)
        conditionSlots[std::size_t(i)] = SearchSlot{kAllFieldsChoice, kChoiceContains, QString()};
}

void SearchEngine::SearchWholeArchiveWithoutFilters()
{
    // These three options are changed only for this run and put back afterwards; callbacks made
    // during the run see the temporary values. The changes to the slots are not undone.
    const int savedStock = stockChoice;
    const int savedActive = activeChoice;
    const bool savedLetters = lettersAndDigitsOnly;
    stockChoice = kStockAny;
    activeChoice = kActiveAll;
    lettersAndDigitsOnly = true;
    conditionSlots[0].fieldChoice = kAllFieldsChoice;
    EnforceAllFieldsRule(conditionSlots[0]);
    slot3Shown = false;
    slot2Shown = false;
    RunSearchConditions(true, true, false, true);
    stockChoice = savedStock;
    activeChoice = savedActive;
    lettersAndDigitsOnly = savedLetters;
}

// --- Marks and confirming --------------------------------------------------------------------------

bool SearchEngine::IsRowMarked(int row) const
{
    // Row 0 is excluded because the header has a text in the mark column and would count as
    // marked.
    return row >= 1 && !table.cell(row, 1).isEmpty();
}

int SearchEngine::MarkedRowCount() const
{
    int count = 0;
    for (int r = 1; r < table.rowCount(); ++r)
        if (IsRowMarked(r))
            ++count;
    return count;
}

bool SearchEngine::ConfirmButtonVisible() const
{
    // Without marks, the cursor has to stand on a result, since SyncSelectionFromMarks will then
    // take that row.
    return MarkedRowCount() > 0 || (currentRow >= 1 && currentRow <= shownCount);
}

void SearchEngine::RequestClose()
{
    if (closeWindow)
        closeWindow();
}

void SearchEngine::ToggleRowMark(int row)
{
    // After confirming, the marks are frozen. Blank rows below the results have no element and
    // cannot be marked.
    if (confirmed || row < 1 || row > int(rowElements.size()) || row >= table.rowCount())
        return;
    QStringList& cells = table.rows[std::size_t(row)];
    if (cells.size() < 2)
        return;
    if (cells[1].isEmpty()) {
        cells[1] = kRowMark.toString();
        if (singleSelection) {
            // With single selection the first mark is also the confirmation. The selection is
            // copied to the elements before the close request, so that it is complete when the
            // window goes.
            SyncSelectionFromMarks();
            confirmed = true;
            RequestClose();
        }
    } else {
        cells[1].clear();
    }
}

void SearchEngine::SyncSelectionFromMarks()
{
    if (!archive)
        return;
    // Confirming without any mark chooses the row under the cursor, provided it holds a result.
    if (MarkedRowCount() == 0 && currentRow >= 1 && currentRow <= int(rowElements.size()) &&
        currentRow < table.rowCount() && table.rows[std::size_t(currentRow)].size() >= 2)
        table.rows[std::size_t(currentRow)][1] = kRowMark.toString();
    SelectMarkedRows();
}

void SearchEngine::SelectMarkedRows()
{
    if (!archive)
        return;
    // The old selection is dropped entirely before the marks are copied. If no row is marked,
    // PElemtr stays null.
    archive->PElemtr = nullptr;
    SetAllSelectedFlags(archive->PE(), false);
    for (int r = 1; r <= int(rowElements.size()); ++r)
        if (IsRowMarked(r))
            rowElements[std::size_t(r - 1)]->ValidoSel = true;
    archive->PElemtr = FirstSelected(archive);
}

void SearchEngine::ToggleAllMarks(int fromRow)
{
    if (confirmed || fromRow < 1)
        return;
    // The starting row decides for all: if row 3 of 5 is unmarked, rows 3 to 5 become marked,
    // otherwise they are cleared. Rows above it do not change.
    const bool mark = !IsRowMarked(fromRow);
    for (int r = fromRow; r <= shownCount && r < table.rowCount(); ++r) {
        QStringList& row = table.rows[std::size_t(r)];
        if (row.size() > 1)
            row[1] = mark ? kRowMark.toString() : QString();
    }
}

void SearchEngine::ClearAllMarks()
{
    for (int r = 1; r < table.rowCount(); ++r)
        if (table.rows[std::size_t(r)].size() > 1)
            table.rows[std::size_t(r)][1].clear();
}

void SearchEngine::AcceptChoiceMadeElsewhere(bool closeWindow)
{
    // The selection itself must already be set by the caller; the flag keeps WindowClosed from
    // clearing PElemtr. The parameter hides the callback of the same name, which RequestClose
    // calls.
    confirmed = true;
    if (closeWindow)
        RequestClose();
}

void SearchEngine::ConfirmMarkedElements()
{
    if (!archive)
        return;
    // A single result needs no mark from the user. With single selection the mark already confirms
    // and asks to close, so the close request can come twice.
    if (shownCount == 1 && MarkedRowCount() == 0) {
        currentRow = 1;
        ToggleRowMark(1);
    }
    SyncSelectionFromMarks();
    confirmed = true;
    RequestClose();
}

void SearchEngine::ConfirmAllShownElements()
{
    if (!archive || !allowAll)
        return;
    if (CountVisibleElements(archive->PE()) > 0) {
        // Replaces any earlier selection with the visible elements, whatever rows are marked. When
        // none is visible, the whole archive is taken instead.
        ForEach(archive, [](ELEM& e) { e.ValidoSel = e.ValidoGrd; });
        archive->PElemtr = FirstSelected(archive);
    } else {
        SetAllSelectedFlags(archive->PE(), true);
        archive->PElemtr = archive->PE();
    }
    confirmed = true;
    RequestClose();
}

void SearchEngine::ConfirmWholeArchive()
{
    if (!archive || !allowAll)
        return;
    SetAllVisibleAndSelectedFlags(archive->PE(), true);
    archive->PElemtr = archive->PE();
    confirmed = true;
    RequestClose();
}

void SearchEngine::RequestNewElement()
{
    // Closes without confirming, so WindowClosed clears PElemtr and only this flag tells that a
    // new element was asked for.
    newRequested = true;
    RequestClose();
}

void SearchEngine::WindowClosed()
{
    // A window closed without a choice must not leave an element from before as the current one.
    if (!confirmed && archive)
        archive->PElemtr = nullptr;
}

bool SearchEngine::AutoConfirmSingleResult()
{
    if (!archive || !selectIfOnlyOne || !ConfirmButtonVisible())
        return false;
    // One result in the last refill is enough, and so is an archive with a single element.
    if (!lastRefillFoundOne_ && totalCount != 1)
        return false;
    ConfirmMarkedElements();
    autoConfirmed = true;
    return true;
}

void SearchEngine::InsertNewElementFromSearch()
{
    if (!archive)
        return;
    // Address and code of the last element are both kept, since a reload can put another element
    // at the same address. After the editor call the old pointer is only compared and never read.
    const ELEM* lastBefore = archive->Elements.last();
    const int lastCodeBefore = lastBefore ? lastBefore->CodiceInt : 0;
    const bool savedSuccession = RecordEditorInsertInSuccession;
    // Insertion in succession is switched off during the call and then restored, because one new
    // element is to become the choice.
    RecordEditorInsertInSuccession = false;
    OpenRecordEditorForInsert(archive, false, true, nullptr, false, false);
    RecordEditorInsertInSuccession = savedSuccession;

    ELEM* lastAfter = archive->Elements.last();
    // A different last element means that the insertion took place, and it becomes the only
    // selected one. Otherwise the selection and the confirmed flag stay as they were.
    if (lastAfter && (lastAfter != lastBefore || lastAfter->CodiceInt != lastCodeBefore)) {
        SetAllSelectedFlags(archive->PE(), false);
        archive->PElemtr = lastAfter;
        lastAfter->ValidoSel = true;
        confirmed = true;
    }
}

}  // namespace zel
