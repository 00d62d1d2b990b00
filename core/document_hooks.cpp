/*
 * Holds the current document's kind, year and number with a series index for each group of kinds,
 * and the table of replaceable functions through which other code reaches document services. The
 * table starts with defaults that mostly do nothing or report no data, while those for series and
 * context work on the state kept here. The kind selects the slot that a series index is read from
 * or written to, so it must be set before the index. A state reset puts both the values and the
 * default functions back.
 */
#include "core/document_hooks.h"

#include "core/global_state.h"
#include "core/hook_defaults.h"
#include "core/io_checks.h"

#include <algorithm>

namespace zel {

namespace {

struct CurrentDocumentState {
    int CurrentDocumentKind = 0;
    int CurrentDocumentYear = 0;
    int CurrentDocumentNumber = 0;
    // One entry for each slot that DocumentKindSlot can return, 0 to 6; a new slot there needs a
    // larger array here.
    std::array<int, 7> CurrentSeriesIndexes{};
    double LotReferenceDate = 0;
};

CurrentDocumentState currentDocumentState;

}  // namespace

// The public names are references into the one state object. The reset assigns to that object in
// place, so they stay valid and show the new values.
int& CurrentDocumentKind = currentDocumentState.CurrentDocumentKind;
int& CurrentDocumentYear = currentDocumentState.CurrentDocumentYear;
int& CurrentDocumentNumber = currentDocumentState.CurrentDocumentNumber;
std::array<int, 7>& CurrentSeriesIndexes = currentDocumentState.CurrentSeriesIndexes;
double& LotReferenceDate = currentDocumentState.LotReferenceDate;

namespace {

QChar SeriesLetter(int index)
{
    // Index 0 is A and 1 to 11 are B to L; anything outside falls back to A.
    if (index < 1 || index > 11)
        return QLatin1Char('A');
    return QChar(QLatin1Char('A').unicode() + index);
}

int DefaultSetCurrentSeriesIndex(int index)
{
    const int slot = DocumentKindSlot(CurrentDocumentKind);
    // The index is stored as given, since the range is enforced on reading. The return value is
    // the slot, not the index.
    CurrentSeriesIndexes[static_cast<size_t>(slot)] = index;
    return slot;
}

int DefaultGetCurrentSeriesIndex()
{
    const int slot = DocumentKindSlot(CurrentDocumentKind);
    // A stored 15 reads as 11 and a stored -1 as 0, so callers get a usable index whatever was
    // set.
    return std::clamp(CurrentSeriesIndexes[static_cast<size_t>(slot)], 0, 11);
}

DocumentServiceHooks DefaultDocumentServices()
{
    DocumentServiceHooks hooks;
    // What the base alone (the viewer) needs; the documents install their own: no document files
    // and one series.
    SetHookBaseDefault(hooks.BuildDocumentFileName, "DocumentServices()", "BuildDocumentFileName",
                       [](const QString&, bool) { return QString(); });
    SetHookBaseDefault(hooks.DecodeKeyRecord, "DocumentServices()", "DecodeKeyRecord",
                       [](const QByteArray&) { return std::optional<DocumentKeyRecord>(); });
    SetHookBaseDefault(hooks.ReadHeaderRecord, "DocumentServices()", "ReadHeaderRecord",
                       [](const QByteArray&) { return std::optional<DocumentHeaderRecord>(); });
    SetHookBaseDefault(hooks.ReadDetailRecord, "DocumentServices()", "ReadDetailRecord",
                       [](const QByteArray&) { return std::optional<DocumentDetailRecord>(); });
    SetHookBaseDefault(hooks.IsDocumentStored, "DocumentServices()", "IsDocumentStored", [] { return true; });
    SetHookBaseDefault(hooks.SetCurrentSeriesIndex, "DocumentServices()", "SetCurrentSeriesIndex",
                       DefaultSetCurrentSeriesIndex);
    SetHookBaseDefault(hooks.GetCurrentSeriesIndex, "DocumentServices()", "GetCurrentSeriesIndex",
                       DefaultGetCurrentSeriesIndex);
    // Saves the series index of the current kind's slot alone; the other slots and
    // LotReferenceDate are not part of the context. It calls the default getter directly, so
    // replacing the GetCurrentSeriesIndex hook does not change what is saved here.
    SetHookBaseDefault(hooks.SaveDocumentContext, "DocumentServices()", "SaveDocumentContext",
                       [](RecDocContext& context) {
                           context.Kind = CurrentDocumentKind;
                           context.Year = CurrentDocumentYear;
                           context.Number = CurrentDocumentNumber;
                           context.SeriesIndex = DefaultGetCurrentSeriesIndex();
                       });
    SetHookBaseDefault(hooks.RestoreDocumentContext, "DocumentServices()", "RestoreDocumentContext",
                       [](const RecDocContext& context) {
                           // The kind goes back first because the setter below derives the slot
                           // from it. With kind 5 and index 2 saved, slot 3 receives 2; in the
                           // other order the 2 would land in the slot of whatever kind was
                           // current.
                           CurrentDocumentKind = context.Kind;
                           CurrentDocumentYear = context.Year;
                           CurrentDocumentNumber = context.Number;
                           DefaultSetCurrentSeriesIndex(context.SeriesIndex);
                       });
    // This answer and the last index 0 below belong together: the one series is index 0, captioned
    // "Bollettario A".
    SetHookBaseDefault(hooks.HasSingleSeries, "DocumentServices()", "HasSingleSeries", [] { return true; });
    SetHookBaseDefault(hooks.GetLastSeriesIndex, "DocumentServices()", "GetLastSeriesIndex", [] { return 0; });
    SetHookBaseDefault(
        hooks.GetSeriesCaption, "DocumentServices()", "GetSeriesCaption",
        [](int index, QString& caption) { caption = QStringLiteral("Bollettario ") + SeriesLetter(index); });
    SetHookBaseDefault(hooks.ResetDetailColumnOrder, "DocumentServices()", "ResetDetailColumnOrder", [] {});
    SetHookBaseDefault(hooks.GetCurrentDocumentCreator, "DocumentServices()", "GetCurrentDocumentCreator",
                       [] { return 0; });
    SetHookDefault(hooks.ReadPartyDocument, "DocumentServices()", "ReadPartyDocument",
                   [](int, int, int, int) { return false; });
    SetHookDefault(hooks.ReadDocumentRows, "DocumentServices()", "ReadDocumentRows", [](bool) {});
    SetHookBaseDefault(hooks.FreeDocumentRows, "DocumentServices()", "FreeDocumentRows", [] {});
    SetHookDefault(hooks.FillDocumentRowsGrid, "DocumentServices()", "FillDocumentRowsGrid",
                   [](QTableWidget*, bool) {});
    SetHookDefault(hooks.EditStoredDocument, "DocumentServices()", "EditStoredDocument", [](int, int, bool) {});
    // The default just runs the work and restores nothing afterwards, so changes the work makes to
    // the current document remain.
    SetHookBaseDefault(hooks.KeepDocumentContext, "DocumentServices()", "KeepDocumentContext",
                       [](const std::function<void()>& work) { work(); });
    return hooks;
}

DocumentServiceHooks& documentServices()
{
    // Built on the first call, so the table is ready even when another file's static initialiser
    // asks for it.
    static DocumentServiceHooks hooks = DefaultDocumentServices();
    return hooks;
}

const HookTableRegistration registerDocumentServices("DocumentServices()", DocumentServices);
StateResetRegistration resetDocumentHooks([] {
    // Functions installed over the defaults are lost here too and must be installed again after a
    // reset.
    currentDocumentState = CurrentDocumentState();
    RestoreDefaultDocumentServices();
});

}  // namespace

// Maps a document kind to its entry in CurrentSeriesIndexes. Kinds 1 and 30 share slot 2, and so
// share one series index. An unknown kind uses slot 0 together with kind 4, which keeps the result
// a valid array position for every input.
int DocumentKindSlot(int kind)
{
    switch (kind) {
    case 4: return 0;
    case 2: return 1;
    case 1:
    case 30: return 2;
    case 5: return 3;
    case 6: return 4;
    case 7: return 5;
    case 3: return 6;
    default: return 0;
    }
}

// Logs the current kind and the fallback, then returns the fallback, so a caller can report and
// choose its value in one expression. CurrentDocumentKind itself stays as it was.
int ReportUnknownDocumentKind(int fallback)
{
    LogDebugMessage(QStringLiteral("Attenzione! Il tipo documento non corrisponde (T=")
                    + QString::number(CurrentDocumentKind) + QStringLiteral(" n=") + QString::number(fallback)
                    + QLatin1Char(')'));
    return fallback;
}

QChar SeriesLetterFromIndex(int index)
{
    return QChar(u'A' + ((index >= 1 && index <= 11) ? index : 0));
}

int SeriesIndexFromLetter(const QString& text)
{
    // The added blank gives empty text a first character to read; a blank lies below 'A' and so
    // ends up as index 0.
    QChar c = (text + u' ').at(0);
    if (c >= u'a' && c <= u'z')
        c = QChar(c.unicode() - u'a' + u'A');
    // "c" gives 2, "7" gives 0 and "Z", 25 places after A, is held at 11.
    return std::clamp(int(c.unicode()) - int(u'A'), 0, 11);
}

QChar NormalizeSeriesLetter(const QString& text)
{
    // Going through the index forces the text into A to L: "c" becomes C, "z" becomes L and empty
    // text becomes A.
    return SeriesLetterFromIndex(SeriesIndexFromLetter(text));
}

DocumentServiceHooks& DocumentServices()
{
    return documentServices();
}

void RestoreDefaultDocumentServices()
{
    // Assigns into the existing table, so references obtained earlier from DocumentServices() see
    // the defaults as well.
    documentServices() = DefaultDocumentServices();
}

}  // namespace zel
