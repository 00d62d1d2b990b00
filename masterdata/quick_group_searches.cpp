#include "masterdata/quick_group_searches.h"

#include "archive/archive_model.h"
#include "archive/element_field_index.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/table_window.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/printing_hooks.h"
#include "core/text_utils.h"
#include "core/windows1252.h"
#include "masterdata/masterdata_calls.h"
#include "masterdata/remembered_searches.h"
#include "masterdata/search_window.h"

#include <utility>

#include <string.h>

namespace zel {

namespace {

ShortcutSearchServiceHooks shortcutSearchCalls;

const StateResetRegistration resetShortcutSearchCalls([] { shortcutSearchCalls = ShortcutSearchServiceHooks(); });

bool IsField(const RecArchivio* archive, int field)
{
    return archive && field >= 1 && field <= archive->Arita && field <= kMaxArchiveFields;
}

bool PickQuickSearchMarks(const RecArchivio* archive, QString& marks)
{
    if (shortcutSearchCalls.pickQuickSearchMarks)
        return shortcutSearchCalls.pickQuickSearchMarks(archive, marks);
    QString result = marks;
    PickQuickSearchValue(archive, marks, result);
    if (!TableChoiceConfirmed)
        return false;
    marks = result;
    return true;
}

int ChooseSearchGroup(const RecArchivio* archive)
{
    if (shortcutSearchCalls.chooseSearchGroup)
        return shortcutSearchCalls.chooseSearchGroup(archive);
    // Archive mode with the button that goes on to the search without a group.
    QString chosen;
    return MasterDataOwnerServices().OpenSearchGroups(archive->NUMARCH, 0, 1, 0, chosen);
}

bool ArticleHasBillOfMaterials(int internalCode)
{
    return MasterDataOwnerServices().HasBillOfMaterials(internalCode);
}

bool PhotoCataloguePicked(RecArchivio* archive, bool showPrint)
{
    return PrintingServices().ShowPhotoCatalogue(archive, showPrint);
}

}  // namespace

ShortcutSearchServiceHooks& ShortcutSearchServices()
{
    return shortcutSearchCalls;
}

bool QuickSearchMatches(const QString& fieldText, const QString& key)
{
    const QString field = TrimControlChars(fieldText);
    for (const QChar c : key)
        if (field.contains(c))
            return true;
    return false;
}

bool GroupSearchMatches(const QString& fieldText, int group)
{
    // The bars keep group 3 from matching 13 or 31.
    return TrimControlChars(fieldText).contains(QLatin1Char('|') + QString::number(group) + QLatin1Char('|'));
}

bool ArchiveHasSearchGroups(const RecArchivio* archive)
{
    if (!archive)
        return false;
    return shortcutSearchCalls.hasSearchGroups ? shortcutSearchCalls.hasSearchGroups(archive)
                                               : MasterDataOwnerServices().HasArchiveSearchGroups(archive->NUMARCH);
}

namespace {

// Each element of a field's packed column shown or hidden: one whose field is not among the packed
// bytes by `test`, the others by `shownOf` over their field's bytes, counted in `found`.
template <typename Test, typename ShownOf>
void ShowByPackedField(const FieldBytesColumn& column, const Test& test, const ShownOf& shownOf, int& found)
{
    const std::size_t stride = std::size_t(column.width);
    for (std::size_t slot = 0; slot < column.elements.size(); ++slot) {
        ELEM* element = column.elements[slot];
        if (!element)
            continue;
        if (!column.inBytes[slot]) {
            test(*element);
            continue;
        }
        const bool shown = shownOf(column.bytes.data() + slot * stride, std::size_t(column.sizes[slot]));
        element->ValidoGrd = shown;
        found += shown ? 1 : 0;
    }
}

}  // namespace

int ShowElementsOfSearchGroup(RecArchivio* archive, int group)
{
    if (!archive)
        return 0;
    const int field = archive->DAT.iNcCatRic;
    const bool hasField = IsField(archive, field);
    int found = 0;
    const auto test = [&](ELEM& element) {
        element.ValidoGrd = hasField && GroupSearchMatches(GetElementFieldText(archive, &element, field), group);
        found += element.ValidoGrd ? 1 : 0;
    };
    const FieldBytesColumn* column = hasField ? FieldBytesOf(archive, field) : nullptr;
    if (!column) {
        for (ELEM& element : archive->Elements)
            test(element);
        return found;
    }
    // The field's bytes packed together, looked at as bytes: the bars and the digits are single bytes
    // of the code page that no other byte decodes to, so the group is in the text exactly when its
    // bytes are in the field's bytes (the blanks trimmed off the ends are none of them).
    const QByteArray key = '|' + QByteArray::number(group) + '|';
    ShowByPackedField(
        *column, test,
        [&key](const char* bytes, std::size_t size) {
            return ::memmem(bytes, size, key.constData(), std::size_t(key.size())) != nullptr;
        },
        found);
    return found;
}

namespace {

// The bytes of the field between its blanks at both ends (bytes up to 32 are the blank characters).
std::pair<const unsigned char*, const unsigned char*> TrimmedBytes(const char* bytes, std::size_t size)
{
    const auto* first = reinterpret_cast<const unsigned char*>(bytes);
    const auto* last = first + size;
    while (first < last && *first <= 32)
        ++first;
    while (last > first && last[-1] <= 32)
        --last;
    return {first, last};
}

}  // namespace

int ShowElementsWithQuickMarks(RecArchivio* archive, const QString& key)
{
    if (!archive)
        return 0;
    const REC_DATILOC& d = archive->DAT;
    const int field = d.iNcRicRapd;
    const bool hasField = IsField(archive, field);
    const bool byMarks = d.GestRicercaRapidaOk && !key.isEmpty();
    int found = 0;
    const auto test = [&](ELEM& element) {
        const QString text = hasField ? GetElementFieldText(archive, &element, field) : QString();
        if (byMarks)
            element.ValidoGrd = QuickSearchMatches(text, key);
        else
            element.ValidoGrd = !d.GestRicercaRapidaOk || IsNotBlank(text);
        found += element.ValidoGrd ? 1 : 0;
    };
    const FieldBytesColumn* column = hasField ? FieldBytesOf(archive, field) : nullptr;
    if (!column) {
        for (ELEM& element : archive->Elements)
            test(element);
        return found;
    }
    // The field's bytes packed together, looked at as bytes: a mark is a character of the code page,
    // so it is in the text exactly when its byte is in the bytes. A mark that no byte decodes to is in
    // no text.
    bool isMark[256] = {};
    for (const QChar c : key) {
        const QByteArray byte = EncodeWindows1252(QString(c));
        if (byte.size() == 1 && DecodeWindows1252(byte) == QString(c))
            isMark[static_cast<unsigned char>(byte[0])] = true;
    }
    ShowByPackedField(
        *column, test,
        [&](const char* bytes, std::size_t size) {
            const auto [first, last] = TrimmedBytes(bytes, size);
            bool shown = !d.GestRicercaRapidaOk || first != last;
            if (byMarks) {
                shown = false;
                for (const unsigned char* at = first; at != last && !shown; ++at)
                    shown = isMark[*at];
            }
            return shown;
        },
        found);
    return found;
}

bool RunQuickSearch(TFormRicer& form, bool fromButton)
{
    SearchEngine& e = form.Engine;
    RecArchivio* archive = e.archive;
    if (!archive || e.confirmed)
        return false;
    REC_DATILOC& d = archive->DAT;
    if (d.GestRicercaRapidaOk && d.ChiediTabRicRapidaOk) {
        QString marks = d.StrRicercaRapida;
        if (!PickQuickSearchMarks(archive, marks))
            return false;
        d.StrRicercaRapida = marks;
    }

    // Marks of blanks alone are no key: they would find nothing.
    const bool found = ShowElementsWithQuickMarks(archive, RemoveBlanksTrimmed(d.StrRicercaRapida)) > 0;

    if (found || fromButton) {
        e.FillSearchResultTable(true);
        // A single result may have been confirmed by the refill.
        if (e.confirmed)
            return false;
        if (e.table.rowCount() > 1 && e.table.rows[1].size() > 1)
            e.table.rows[1][1].clear();
        e.ToggleAllMarks(1);
        e.SelectMarkedRows();
        form.RefreshResultGrid();
    }
    if (found && PhotoCataloguePicked(archive, false)) {
        e.AcceptChoiceMadeElsewhere(fromButton);
        return true;
    }
    if (fromButton) {
        e.ClearAllMarks();
        SetAllSelectedFlags(archive->PE(), false);
        form.RefreshResultGrid();
        if (!found)
            ShowWarning(QStringLiteral("Non esistono elementi con il campo \"Ricerca Rapida\" contrassegnato."));
    }
    return false;
}

bool RunGroupSearch(TFormRicer& form)
{
    SearchEngine& e = form.Engine;
    RecArchivio* archive = e.archive;
    if (!archive || e.confirmed || !IsField(archive, archive->DAT.iNcCatRic))
        return false;
    const int group = ChooseSearchGroup(archive);
    // -1: go on without a group; any other negative code: cancelled.
    if (group < 0)
        return group == -1;
    ShowElementsOfSearchGroup(archive, group);
    e.FillSearchResultTable(true);
    if (e.confirmed)
        return true;
    RememberSearchResult(form);
    if (e.shownCount == 1)
        e.ConfirmMarkedElements();
    return true;
}

void ShowArticlesWithBillOfMaterials(TFormRicer& form)
{
    SearchEngine& e = form.Engine;
    RecArchivio* archive = e.archive;
    if (!archive || e.confirmed)
        return;
    if (CountArchiveElements(archive->PE()) >= kBomAskLimit &&
        !AskYesNo(QStringLiteral("La ricerca potrebbe durare qualche minuto. Continuo")))
        return;
    for (ELEM& element : archive->Elements)
        element.ValidoGrd = ArticleHasBillOfMaterials(element.CodiceInt);
    e.FillSearchResultTable(false);
}

void ShowSearchCatalogue(TFormRicer& form)
{
    SearchEngine& e = form.Engine;
    RecArchivio* archive = e.archive;
    if (!archive || e.confirmed)
        return;
    const int start = e.goToTop ? 1 : std::max(1, e.currentRow);
    const bool markedHere = e.MarkedRowCount() == 0;
    if (markedHere)
        e.ToggleAllMarks(start);
    e.SelectMarkedRows();
    if (PhotoCataloguePicked(archive, true)) {
        e.AcceptChoiceMadeElsewhere(true);
        return;
    }
    SetAllSelectedFlags(archive->PE(), false);
    if (markedHere)
        e.ToggleAllMarks(start);
    form.RefreshResultGrid();
}

}  // namespace zel
