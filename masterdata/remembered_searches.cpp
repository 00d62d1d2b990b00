/*
 * Keeps the history of searches as one bit per search in the elements' NumPrecRic, and the
 * parameters of a search in a text file. RememberSearch takes the next mask, writes the file and
 * sets the bit on the shown elements; ShowRememberedSearch turns that bit back into the visible
 * flags and reads the file again. The archive's MaskNumPrecRic marks the latest search and the
 * engine's currentMask the one on screen, so stepping back halves currentMask and stepping forward
 * doubles it. Named configurations go through the same writer and reader, under a path the user
 * chooses.
 */
#include "masterdata/remembered_searches.h"

#include "archive/archive_model.h"
#include "archive/named_configurations.h"
#include "archive/record_file.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "masterdata/search_engine.h"
#include "masterdata/search_window.h"
#include "masterdata/search_window_furniture.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>

#include <algorithm>

namespace zel {

namespace {

// Lines 17-36 stay empty for later values; line 37 is the end marker.
constexpr int kParameterReserveLines = 20;
// Upper bounds for ClampChoice on loading, so that a number read from a file always names an
// existing item.
constexpr int kLastStockChoice = kStockPositive;
constexpr int kLastActiveChoice = kActiveAll;
constexpr int kLastConditionChoice = kConditionChoiceCount - 1;

// Below 1 the first item, beyond the last item the last one.
int ClampChoice(int value, int last)
{
    return value < 1 ? 0 : std::min(value, last);
}

// The files hold the name of a field and not its position, so a saved search finds its field again
// when the order of the choices changes. A choice outside the list gives an empty text.
QString FieldItemText(const QStringList& items, int choice)
{
    return choice >= 0 && choice < items.size() ? items[choice] : QString();
}

// The item with exactly that text; -1 (no field) when the archive has none.
int FieldChoiceOfText(const QStringList& items, const QString& text)
{
    return int(items.indexOf(text));
}

void EnablePreviousAndNext(TFormRicer& form, bool previous, bool next)
{
    form.ButtonPrevSearch->setEnabled(previous);
    form.MenuPrevSearch->setEnabled(previous);
    form.ButtonNextSearch->setEnabled(next);
    form.MenuNextSearch->setEnabled(next);
}

}  // namespace

// No search yet gives 1, then each mask is twice the one before: 1, 2, 4 up to 0x40000000. That
// value fails the test below and is returned again, because doubling it would overflow an int.
int NextSearchMask(int maskNumPrecRic)
{
    if (maskNumPrecRic < 1)
        return 1;
    if (maskNumPrecRic < 0x3FFFFFFF)
        return maskNumPrecRic * 2;
    return maskNumPrecRic;
}

// One position past the latest search: after a latest mask of 4 the window opens on 8, and halving
// it leads to 4. Zero stays zero, and 0x40000000 is not doubled, which would overflow.
int StartingSearchMask(int maskNumPrecRic)
{
    if (maskNumPrecRic < 1)
        return 0;
    return maskNumPrecRic > 0x3FFFFFFE ? maskNumPrecRic : maskNumPrecRic * 2;
}

// Mask and lock class are both in the name, so searches of different archive classes do not
// overwrite each other: mask 4 and class 7 give "Ric_4_7.tmp".
QString RememberedSearchFilePath(const RecArchivio* archive, int mask)
{
    return GetHelpFolderFile(QStringLiteral("Ric_") + QString::number(mask) + QStringLiteral("_") +
                             QString::number(GetArchiveLockClass(archive)) + QStringLiteral(".tmp"));
}

// The contacts archive is recognised by its address and tested first, so its TipoArc7 does not
// matter. A null archive gets the last extension.
QString SearchConfigurationExtension(const RecArchivio* archive)
{
    if (archive && archive == ContactsArchive.get())
        return QStringLiteral("~15");
    if (archive && archive->TipoArc7 == AClienti7)
        return QStringLiteral("~12");
    if (archive && archive->TipoArc7 == AFornitori7)
        return QStringLiteral("~13");
    return QStringLiteral("~14");
}

// --- The parameters file ---------------------------------------------------------------------------

namespace {

// True when the whole file was written.
bool WriteSearchParameters(const SearchEngine& engine, const QString& fileName)
{
    if (IsBlank(fileName))
        return false;
    try {
        SettingsBlockWriter file;
        if (!file.Open(fileName))
            return false;
        const QStringList fields = engine.FieldChoiceItems();
        const auto& boxes = engine.conditionSlots;
        file.WriteFlag(engine.showOriginalDuplicates);
        file.WriteInteger(boxes[1].conditionChoice);
        file.WriteFlag(engine.singleSelection);
        file.WriteInteger(engine.stockChoice);
        file.WriteInteger(boxes[0].conditionChoice);
        file.WriteText(FieldItemText(fields, boxes[0].fieldChoice));
        file.WriteText(boxes[0].valueText);
        file.WriteInteger(boxes[2].conditionChoice);
        file.WriteText(boxes[1].valueText);
        file.WriteInteger(engine.activeChoice);
        file.WriteText(FieldItemText(fields, boxes[1].fieldChoice));
        file.WriteText(FieldItemText(fields, boxes[2].fieldChoice));
        file.WriteText(boxes[2].valueText);
        file.WriteFlag(engine.slot2Shown);
        file.WriteFlag(engine.slot3Shown);
        file.WriteFlag(engine.lettersAndDigitsOnly);
        file.EndBlock(kParameterReserveLines);
        file.Close();
        return true;
    } catch (const IoError&) {
        // The exception ends here, so a failed write reaches the callers only as false.
        CheckWriteIOResult(QStringLiteral("SalvaIn"));
        return false;
    }
}

}  // namespace

void SaveSearchParameters(const SearchEngine& engine, const QString& fileName)
{
    // The result is dropped; SaveSearchConfiguration calls the writer directly because it has to
    // report a failure.
    WriteSearchParameters(engine, fileName);
}

void LoadSearchParameters(SearchEngine& engine, const QString& fileName)
{
    if (IsBlank(fileName))
        return;
    SettingsBlockReader file;
    // Nothing has been assigned yet, so a file that does not open leaves the engine's parameters
    // untouched.
    if (!file.Open(fileName))
        return;
    // Names are looked up among the fields of the archive bound now. An unknown name gives -1,
    // which CompileSlot later turns into the all-fields choice.
    const QStringList fields = engine.FieldChoiceItems();
    auto& boxes = engine.conditionSlots;
    // A flag is on only for "1"; the choices are numbers, whose errors the close reports once.
    auto flag = [&file] { return file.ReadText().trimmed() == QLatin1String("1"); };
    engine.showOriginalDuplicates = flag();
    boxes[1].conditionChoice = ClampChoice(file.ReadInteger(), kLastConditionChoice);
    engine.singleSelection = flag();
    engine.stockChoice = ClampChoice(file.ReadInteger(), kLastStockChoice);
    boxes[0].conditionChoice = ClampChoice(file.ReadInteger(), kLastConditionChoice);
    boxes[0].fieldChoice = FieldChoiceOfText(fields, file.ReadText());
    boxes[0].valueText = file.ReadText();
    boxes[2].conditionChoice = ClampChoice(file.ReadInteger(), kLastConditionChoice);
    boxes[1].valueText = file.ReadText();
    engine.activeChoice = ClampChoice(file.ReadInteger(), kLastActiveChoice);
    boxes[1].fieldChoice = FieldChoiceOfText(fields, file.ReadText());
    boxes[2].fieldChoice = FieldChoiceOfText(fields, file.ReadText());
    boxes[2].valueText = file.ReadText();
    engine.slot2Shown = flag();
    engine.slot3Shown = flag();
    engine.lettersAndDigitsOnly = flag();
    file.Close();
}

// --- Remembered searches ---------------------------------------------------------------------------

bool RememberSearch(SearchEngine& engine)
{
    RecArchivio* archive = engine.archive;
    if (!archive)
        return false;
    // The counter moves before anything else, so that the file name, currentMask and the elements'
    // bits all carry the same mask.
    archive->DAT.MaskNumPrecRic = NextSearchMask(archive->DAT.MaskNumPrecRic);
    const int mask = archive->DAT.MaskNumPrecRic;
    engine.currentMask = mask;
    // An installation without the folder still remembers; a file that cannot be written only
    // loses the conditions of that search, its elements keep their bit.
    const QString path = RememberedSearchFilePath(archive, mask);
    EnsureFolderExists(QFileInfo(path).absolutePath());
    WriteSearchParameters(engine, path);
    bool shown = false;
    for (ELEM& element : archive->Elements) {
        if (element.ValidoGrd) {
            // The bit is added and the earlier ones stay: an element with 5 (first and third
            // search) shown by the fourth gets 13.
            element.NumPrecRic |= mask;
            shown = true;
        }
    }
    return shown;
}

void ShowRememberedSearch(SearchEngine& engine, int mask)
{
    RecArchivio* archive = engine.archive;
    if (!archive)
        return;
    engine.currentMask = mask;
    for (ELEM& element : archive->Elements)
        element.ValidoGrd = (element.NumPrecRic & mask) != 0;
    // A missing file leaves the boxes as they are.
    LoadSearchParameters(engine, RememberedSearchFilePath(archive, mask));
    // Without filters, since the bits already hold the final set; the active and stock choices
    // just loaded must not cut it again.
    engine.FillSearchResultTable(false);
}

void UpdateRememberedSearchButtons(TFormRicer& form)
{
    const SearchEngine& e = form.Engine;
    // 64 bits, because twice a currentMask of 0x40000000 does not fit an int. With 8 as the
    // latest, "next" is on at mask 4 and off at 8.
    const qint64 latest = e.archive ? e.archive->DAT.MaskNumPrecRic : 0;
    EnablePreviousAndNext(form, e.currentMask > 1, latest >= qint64(e.currentMask) * 2);
}

void RememberSearchResult(TFormRicer& form)
{
    const bool shown = RememberSearch(form.Engine);
    // The search just run is the latest: nothing after it.
    form.ButtonNextSearch->setEnabled(false);
    form.MenuNextSearch->setEnabled(false);
    // When nothing was shown, the "previous" controls keep the state they had.
    if (shown) {
        form.ButtonPrevSearch->setEnabled(true);
        form.MenuPrevSearch->setEnabled(true);
    }
}

void StepRememberedSearch(TFormRicer& form, bool back)
{
    SearchEngine& e = form.Engine;
    if (e.confirmed || !e.archive)
        return;
    // At either end of the history no search is loaded, but the window is still refreshed below.
    const int mask = e.currentMask;
    if (back && mask > 1)
        ShowRememberedSearch(e, mask / 2);
    else if (!back && mask < e.archive->DAT.MaskNumPrecRic)
        ShowRememberedSearch(e, mask * 2);
    // Refilling the table can confirm a single result and ask the window to close, so the flag is
    // tested again before the form is touched.
    if (e.confirmed)
        return;
    form.ShowSearchState();
    UpdateRememberedSearchButtons(form);
    UpdateSearchCounters(form);
}

void ShowPreviousSearch(TFormRicer& form)
{
    StepRememberedSearch(form, true);
}

void ShowNextSearch(TFormRicer& form)
{
    StepRememberedSearch(form, false);
}

// --- Named configurations --------------------------------------------------------------------------

void SaveSearchConfiguration(TFormRicer& form)
{
    const QString path = ChooseConfigurationFile(QString(), QString(), QString(),
                                                 SearchConfigurationExtension(form.Engine.archive), QString(),
                                                 QString(), QString(), true, false, true);
    if (IsBlank(path))
        return;
    if (!WriteSearchParameters(form.Engine, path))
        ShowError(QStringLiteral("La configurazione non è stata salvata: file [") + path +
                  QStringLiteral("] non scrivibile"));
}

void LoadSearchConfiguration(TFormRicer& form)
{
    const QString path = ChooseConfigurationFile(QString(), QString(), QString(),
                                                 SearchConfigurationExtension(form.Engine.archive), QString(),
                                                 QString(), QString(), false, false, true);
    if (IsBlank(path))
        return;
    LoadSearchParameters(form.Engine, path);
    // Loading changes only the engine; the form is refreshed from it, and no search is run.
    form.ShowSearchState();
}

}  // namespace zel
