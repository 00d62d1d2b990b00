/*
 * Works on the linked list of an archive's elements: counts them, sets their flags, finds one,
 * swaps its record text and hands out new internal codes. Every walk follows Psucc from the
 * element it is given, so results come in list order and a search costs time in proportion to the
 * list. The flags ValidoGrd (shown) and ValidoSel (selected) are the shared state: the setters
 * write them, the counts and the code list read them later. Finders that return a pointer leave
 * the cursor PElemtr alone, while those that return nothing answer through it, null meaning no
 * match.
 */
#include "archive/element_list.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/upper_record_text.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"

#include <algorithm>
#include <vector>

namespace zel {

namespace {

// Gaps are reused on a single station once codes reach this far up and are sparse enough.
constexpr int kGapReuseThreshold = 99000000;

// Psucc is read after the visit returns, so a visit may change the element but must not free or
// unlink it.
template <typename Visit>
void ForEachElement(ELEM* list, Visit visit)
{
    for (ELEM* element = list; element != nullptr; element = element->Psucc)
        visit(*element);
}

template <typename Count>
int CountElements(const ELEM* list, Count counts)
{
    int count = 0;
    for (const ELEM* element = list; element != nullptr; element = element->Psucc) {
        if (counts(*element))
            ++count;
    }
    return count;
}

// Sets the cursor to the first element of the archive that matches, or clears it.
template <typename Match>
void SetCursorToFirst(RecArchivio* archive, Match matches)
{
    // Cleared before the walk, so a search without a match leaves no cursor from an earlier one.
    archive->PElemtr = nullptr;
    for (ELEM* element = archive->PE(); element != nullptr; element = element->Psucc) {
        if (matches(*element)) {
            archive->PElemtr = element;
            return;
        }
    }
}

}  // namespace

ELEM* FindLastArchiveElement(ELEM* element)
{
    // An empty list has no last element, so a caller that appends has to handle null by setting
    // the head itself.
    if (element == nullptr)
        return nullptr;
    while (element->Psucc != nullptr)
        element = element->Psucc;
    return element;
}

int CountArchiveElements(const ELEM* list)
{
    return CountElements(list, [](const ELEM&) { return true; });
}

int CountVisibleElements(const ELEM* list)
{
    return CountElements(list, [](const ELEM& element) { return element.ValidoGrd; });
}

int CountSelectedElements(const ELEM* list)
{
    return CountElements(list, [](const ELEM& element) { return element.ValidoSel; });
}

// The selected count comes before the total, and each takes its own walk of the list.
QString FormatSearchResultCount(const ELEM* list)
{
    return FormatInteger(CountSelectedElements(list)) + QLatin1Char('/') + FormatInteger(CountArchiveElements(list))
         + QStringLiteral(" articoli ricercati");
}

QString JoinSelectedElementCodes(const RecArchivio* archive, const ELEM* list)
{
    QString codes;
    for (const ELEM* element = list; element != nullptr; element = element->Psucc) {
        if (element->ValidoSel)
            codes += AppendPipeField(GetElementPredefinedValue(archive, element, 1));
    }
    return codes;
}

void SetAllVisibleFlags(ELEM* list, bool value)
{
    ForEachElement(list, [value](ELEM& element) { element.ValidoGrd = value; });
}

void SetAllSelectedFlags(ELEM* list, bool value)
{
    ForEachElement(list, [value](ELEM& element) { element.ValidoSel = value; });
}

void SetAllVisibleAndSelectedFlags(ELEM* list, bool value)
{
    ForEachElement(list, [value](ELEM& element) {
        element.ValidoGrd = value;
        element.ValidoSel = value;
    });
}

void ShowFirstElements(ELEM* list, int n)
{
    int index = 0;
    // The position counts from 0: n = 2 shows positions 0 and 1 and hides the rest, and n = 0
    // hides everything. The selection flag is not touched.
    ForEachElement(list, [&index, n](ELEM& element) { element.ValidoGrd = index++ < n; });
}

void ShowLastElements(ELEM* list, int n)
{
    // With 10 elements and n = 3 the first shown position is 7, so 7, 8 and 9 stay. When n exceeds
    // the count this goes negative and every element is shown.
    const int firstShown = CountArchiveElements(list) - n;
    int index = 0;
    ForEachElement(list, [&index, firstShown](ELEM& element) { element.ValidoGrd = index++ >= firstShown; });
}

// Both flags are overwritten on every element, so an earlier selection does not survive.
void SelectElementsByFlagField(RecArchivio* archive, int role)
{
    if (archive == nullptr)
        return;
    ForEachElement(archive->PE(), [archive, role](ELEM& element) {
        const bool flag = StartsWithS(GetElementPredefinedText(archive, &element, role));
        element.ValidoGrd = flag;
        element.ValidoSel = flag;
    });
}

bool HasCursorElement(const RecArchivio* archive)
{
    return archive != nullptr && archive->PElemtr != nullptr;
}

void SelectCursorElement(RecArchivio* archive)
{
    if (HasCursorElement(archive))
        archive->PElemtr->ValidoSel = true;
}

// ---- finders --------------------------------------------------------------------------------

ELEM* FindElementByCode(ELEM* list, int code)
{
    for (ELEM* element = list; element != nullptr; element = element->Psucc) {
        if (element->CodiceInt == code)
            return element;
    }
    return nullptr;
}

// A code that is not in the list gives the same false as an element that is not selected.
bool IsElementSelectedByCode(ELEM* list, int code)
{
    const ELEM* element = FindElementByCode(list, code);
    return element != nullptr && element->ValidoSel;
}

ELEM* FindElementByCodeText(RecArchivio* archive, const QString& text)
{
    const int field = GetPredefinedFieldNumber(archive, 1);
    if (field == 0)
        return nullptr;
    // Both sides are trimmed and upper-cased, so case and outer blanks make no difference.
    const QString wanted = TrimUpperCase(text);
    for (ELEM* element = archive->PE(); element != nullptr; element = element->Psucc) {
        if (TrimUpperCase(GetElementFieldText(archive, element, field)) == wanted)
            return element;
    }
    return nullptr;
}

int FindArchiveFieldByName(const RecArchivio* archive, const QString& name)
{
    if (archive == nullptr)
        return 1;
    const QString wanted = UpperCaseText(name);
    for (int i = 1; i <= archive->Arita; ++i) {
        if (UpperCaseText(archive->DatiCampi[i].NomeCampo) == wanted)
            return i;
    }
    // A miss is one past the last field: with Arita 12 a hit is 1 to 12 and a miss 13. Callers
    // have to compare with Arita, not with 0.
    return archive->Arita + 1;
}

void FindElementByNumberField(RecArchivio* archive, int value, int role)
{
    if (archive == nullptr)
        return;
    const int field = GetPredefinedFieldNumber(archive, role);
    // Text that is no number parses as 0, so a search for 0 would stop at the first element with a
    // blank field.
    if (value <= 0 || field == 0) {
        archive->PElemtr = nullptr;
        return;
    }
    SetCursorToFirst(archive, [&](const ELEM& element) {
        return ParseIntegerOrZero(GetElementFieldText(archive, &element, field)) == value;
    });
}

void FindElementByFieldValue(RecArchivio* archive, const QString& text, int role)
{
    if (archive == nullptr)
        return;
    const int field = GetPredefinedFieldNumber(archive, role);
    const QString wanted = TrimUpperCase(text);
    SetCursorToFirst(archive, [&](const ELEM& element) {
        return TrimUpperCase(GetElementFieldText(archive, &element, field)) == wanted;
    });
}

void FindElementByTwoFields(RecArchivio* archive, const QString& text, int role1, int role2)
{
    if (archive == nullptr)
        return;
    const int field1 = GetPredefinedFieldNumber(archive, role1);
    const int field2 = GetPredefinedFieldNumber(archive, role2);
    if (field1 == 0 || field2 == 0) {
        archive->PElemtr = nullptr;
        return;
    }
    // Only the outer ends are trimmed, so the text searched for must carry the same blanks between
    // the two parts as the joined fields.
    const QString wanted = TrimUpperCase(text);
    // The first field keeps its padding: ROSSI in a width of 10 joins MARIO with six blanks.
    SetCursorToFirst(archive, [&](const ELEM& element) {
        return TrimUpperCase(GetElementFieldText(archive, &element, field1) + QLatin1Char(' ')
                             + GetElementFieldText(archive, &element, field2))
            == wanted;
    });
}

void FindElementContainingText(RecArchivio* archive, const QString& text, int role)
{
    if (archive == nullptr)
        return;
    // Every text contains the empty one, so without this test the cursor would land on the first
    // element.
    if (text.isEmpty()) {
        archive->PElemtr = nullptr;
        return;
    }
    const int field = GetPredefinedFieldNumber(archive, role);
    const QString wanted = UpperCaseText(text);
    SetCursorToFirst(archive, [&](const ELEM& element) {
        return TrimUpperCase(GetElementFieldText(archive, &element, field)).contains(wanted);
    });
}

// ---- element records ------------------------------------------------------------------------

void GetElementRecord(const ELEM* element, REC_254& record)
{
    // A null element empties the record, so nothing of its earlier text remains.
    record.s = element != nullptr ? element->STR_ELEM.text() : QString();
}

void StoreRecordInElement(ELEM* element, const QString& text)
{
    if (element != nullptr) {
        element->STR_ELEM.set(text);
        // The upper-cased form belongs to the old text and must be dropped whenever the text
        // changes, or searches using it would match the old record.
        ForgetUpperText(*element);
    }
}

void StoreRecordInElementRef(ELEM* const& element, const REC_254& record)
{
    StoreRecordInElement(element, record.s);
}

// ---- internal codes -------------------------------------------------------------------------

int NextInternalCode(RecArchivio* archive)
{
    if (archive == nullptr)
        return 0;
    // The list is walked only while no highest code is known; later calls rely on the two
    // counters. Code that adds elements with higher codes by another route must raise
    // MAX_NUMCOD_EL, or a number could be given twice.
    if (archive->MAX_NUMCOD_EL <= 0) {
        int count = 0;
        for (const ELEM* element = archive->PE(); element != nullptr; element = element->Psucc) {
            archive->MAX_NUMCOD_EL = std::max(archive->MAX_NUMCOD_EL, element->CodiceInt);
            ++count;
        }
        archive->NUM_EL_ARCH = count;
    }
    // Held in 64 bits like the product below, which could overflow an int. At highest 99500000,
    // 2000000 elements give 10000000 and gaps are reused, while 20000000 give 100000000 and
    // counting goes on. At kMaxInternalCode gaps are reused in any mode.
    const qint64 highest = archive->MAX_NUMCOD_EL;
    const bool reuseGaps = highest >= kMaxInternalCode
                        || (!MultiUserMode && highest >= kGapReuseThreshold
                            && highest >= 5 * qint64(archive->NUM_EL_ARCH));
    if (reuseGaps) {
        std::vector<int> codes;
        for (const ELEM* element = archive->PE(); element != nullptr; element = element->Psucc)
            codes.push_back(element->CodiceInt);
        std::sort(codes.begin(), codes.end());
        int candidate = 1;
        // Finds the lowest free code from 1 up. Codes 1, 2, 2, 5 move the candidate to 2, then 3;
        // the second 2 is passed over and 5 ends the loop, giving 3.
        for (int code : codes) {
            if (code == candidate)
                ++candidate;
            else if (code > candidate)
                break;
        }
        // The counters stay as they are, so the new element must be in the list before the next
        // call, or the same code comes back.
        return candidate;
    }
    // Raised at once, so successive calls differ even before an element is added; a code left
    // unused becomes a gap.
    ++archive->MAX_NUMCOD_EL;
    ++archive->NUM_EL_ARCH;
    return archive->MAX_NUMCOD_EL;
}

}  // namespace zel
