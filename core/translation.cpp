/*
 * Looks up Italian interface texts in a phrase dictionary, writes the results back into Qt
 * widgets, and reads and rewrites the files behind it. The component routines take a caption, hint
 * or item, send it through TranslateText and set what comes back. LookupTranslation cuts a text
 * into prefix, core and suffix, loads the dictionary on first need and searches for the core in
 * two parallel lists. The language choice is read before the dictionary, because it decides which
 * field of each line becomes the translation. Saving or sorting the file leaves the lists in
 * memory as they were until the next load.
 */
#include "core/translation.h"

#include "core/grid_helpers.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/text_utils.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <algorithm>
#include <functional>

namespace zel {

namespace {

// All the resettable state sits in one struct, so that a single assignment puts every default
// back, including the pending reload that makes the next lookup read the file again.
struct TranslationState {
    bool MaintenanceMode = false;
    int LanguageIndex = -1;
    QStringList DictionaryItalian;
    QStringList DictionaryTranslation;
    int DictionaryCount = 0;
    bool DictionaryReloadPending = true;
    bool DictionaryCollectMode = false;
};

TranslationState translationState;

}  // namespace

// These references are bound to the members of translationState for the whole run. A reset must
// therefore assign to the struct in place, as the registration below does, and never replace the
// object.
bool& MaintenanceMode = translationState.MaintenanceMode;
int& LanguageIndex = translationState.LanguageIndex;
QStringList& DictionaryItalian = translationState.DictionaryItalian;
QStringList& DictionaryTranslation = translationState.DictionaryTranslation;
int& DictionaryCount = translationState.DictionaryCount;
bool& DictionaryReloadPending = translationState.DictionaryReloadPending;
bool& DictionaryCollectMode = translationState.DictionaryCollectMode;

namespace {

StateResetRegistration g_translationReset([] {
    translationState = TranslationState();
});

// Accented letters do not count as letters here, which decides where SplitPhraseAffixes cuts and
// what LettersOnlyUpper keeps.
bool IsAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Reads the dictionary file's lines; false when it cannot be opened.
bool ReadDictionaryLines(QStringList& lines)
{
    TextFile file;
    // A failed open is told by the return value alone; the I/O result is taken and dropped. Lines
    // are appended to the caller's list, so it should come in empty.
    if (!file.OpenRead(FindExistingPath(GetSharedDictionaryFileName()))) {
        TakeIOResult();
        return false;
    }
    TakeIOResult();
    while (!file.AtEnd())
        lines.append(file.ReadLine());
    file.Close();
    TakeIOResult();
    return true;
}

// Rewrites the dictionary file with the given lines; nothing when it cannot be created.
void WriteDictionaryLines(const QStringList& lines)
{
    TextFile file;
    if (!file.OpenRewrite(FindExistingPath(GetSharedDictionaryFileName()))) {
        TakeIOResult();
        return;
    }
    TakeIOResult();
    for (const QString& line : lines)
        file.WriteLine(line);
    file.Close();
    TakeIOResult();
}

QString DictionaryGridLine(const QTableWidget* grid, int row)
{
    QString line;
    // Column 0, the row number, is not saved. Columns 1 to 6 go out in the order in which
    // LoadDictionaryIntoGrid reads the fields back, so column, field and LanguageIndex share one
    // numbering.
    for (int column = 1; column <= 6; ++column)
        line += AppendPipeField(GridCellText(grid, row, column));
    return line;
}

// The grids of the open language window, filled by LoadDictionary with grids.
QTableWidget* g_dictionaryGrid = nullptr;
// The grid pointer and this callback stand outside TranslationState, so a state reset leaves the
// registration of the window in place.
std::function<void()> g_afterGridLoad;

}  // namespace

void SetLanguageWindowGrids(QTableWidget* dictionaryGrid, std::function<void()> afterLoad)
{
    // The grid is borrowed, not owned. While it is null, LoadDictionary still fills the lists but
    // skips the callback, and SaveDictionary writes nothing.
    g_dictionaryGrid = dictionaryGrid;
    g_afterGridLoad = std::move(afterLoad);
}

// --- The hook -------------------------------------------------------------------------------------

QString TranslateText(const QString& text)
{
    if (text.size() <= 1)
        return text;
    // Accelerator marks never take part in the lookup.
    const QString work = ReplaceAllText(ReplaceAllText(text, QStringLiteral(" & "), QStringLiteral(" ")),
                                        QStringLiteral("&"), QString());
    if (IsBlank(work))
        return text;
    // The switch is a compile-time constant, but this is no template, so the other branch must
    // still compile. The text returned here is the original with its accelerator marks, not the
    // stripped work text.
    if constexpr (!IsTranslationActive()) {
        return text;
    } else {
        QString translated;
        return LookupTranslation(work, translated) ? translated : text;
    }
}

QString TranslateMessage(const QString& text)
{
    return TranslateText(text);
}

QString TranslateCaptionPadded(const QString& text)
{
    // The padding is added on each call, so a title already padded gains another pair of blanks if
    // it is passed through again.
    if (IsBlank(text))
        return QString();
    return QLatin1Char(' ') + TranslateText(text) + QLatin1Char(' ');
}

QString TranslateCaptionPaddedText(const QString& text)
{
    return TranslateCaptionPadded(text);
}

void SplitPhraseAffixes(const QString& text, QString& prefix, QString& core, QString& suffix)
{
    const qsizetype n = text.size();
    // The first letter is looked for among all but the last character.
    qsizetype first = 0;
    // Example: "12) Totale:" has 11 characters; first stops at 4 and last at 9, giving prefix "12)
    // ", core "Totale" and suffix ":".
    while (first < n - 1 && !IsAsciiLetter(text.at(first)))
        ++first;
    // With no letter before the last character, first moves past the end, so the whole text
    // becomes the prefix and the core stays empty. "(A" ends this way, although its last character
    // is a letter.
    if (first >= n - 1)
        first = n;
    qsizetype last = n - 1;
    while (last >= first && !IsAsciiLetter(text.at(last)))
        --last;
    prefix = text.left(first);
    if (last < first) {
        core.clear();
        suffix = text.mid(first);
        return;
    }
    core = text.mid(first, last - first + 1);
    suffix = text.mid(last + 1);
}

QString LettersOnlyUpper(const QString& text)
{
    QString result;
    for (QChar c : text)
        if (IsAsciiLetter(c))
            result += c.toUpper();
    return result;
}

bool IsPlainPhraseForDictionary(const QString& text)
{
    const QString upper = TrimUpperCase(text);
    if (upper.isEmpty())
        return false;
    static const char* const kComponentNames[] = {"LABEL",    "TABSHEET",   "MENUITEM",   "PANEL", "BITBTN",
                                                  "BUTTON",   "CHECKBOX",   "GROUPBOX",   "RADIOGROUP",
                                                  "STRINGGRID", "JVS",      "COMBOBOX",   "EDIT"};
    // The names are searched for anywhere in the upper-cased text, so "BitBtn3" is refused
    // whatever number follows the name.
    for (const char* name : kComponentNames)
        if (upper.contains(QLatin1String(name)))
            return false;
    return true;
}

bool LookupTranslation(const QString& workText, QString& result)
{
    QString prefix, core, suffix;
    SplitPhraseAffixes(workText, prefix, core, suffix);
    if (core.isEmpty())
        return false;
    // The load must come before the search, since DictionaryCount is 0 until then. It also reads
    // the language choice and sets the collect mode tested further down.
    if (DictionaryReloadPending)
        LoadDictionary(false);

    int found = -1;
    // The exact search is case-sensitive and goes first; among duplicate entries the earliest line
    // of the file wins.
    for (int i = 0; i < DictionaryCount; ++i)
        if (DictionaryItalian.at(i) == core) {
            found = i;
            break;
        }
    // The second search ignores case, blanks and punctuation. Accented vowels are first written as
    // vowel plus apostrophe, or the letter filter would drop them: "Qualità merce" becomes
    // "QUALITAMERCE" and so matches an entry "Qualita' merce".
    if (found < 0) {
        QString normal = core;
        static const std::pair<const char16_t*, const char16_t*> kAccents[] = {
            {u"à", u"a'"}, {u"è", u"e'"}, {u"é", u"e'"}, {u"ì", u"i'"}, {u"ò", u"o'"}, {u"ù", u"u'"}, {u"''", u"'"}};
        for (const auto& [from, to] : kAccents)
            normal = ReplaceAllText(normal, QString::fromUtf16(from), QString::fromUtf16(to));
        normal = LettersOnlyUpper(normal);
        for (int i = 0; i < DictionaryCount; ++i)
            if (LettersOnlyUpper(DictionaryItalian.at(i)) == normal) {
                found = i;
                break;
            }
    }

    QString translation;
    if (found >= 0) {
        translation = DictionaryTranslation.at(found);
    } else if (DictionaryCollectMode && LanguageIndex == 1 && IsPlainPhraseForDictionary(core)) {
        if (DictionaryCount >= kDictionaryCapacity) {
            ShowError(QStringLiteral("Superata capienza Dizionario"));
        } else {
            // Both lists and the count grow together, as the searches index them alike. The empty
            // translation makes the next lookup of this phrase find it, so it is not collected
            // twice.
            DictionaryItalian.append(core);
            DictionaryTranslation.append(QString());
            ++DictionaryCount;
        }
        AppendDictionaryPhrase(core);
    }
    // An entry without a translation in the chosen language falls back to the Italian core, and
    // the call still returns true.
    if (IsBlank(translation))
        translation = core;
    result = prefix + translation + suffix;
    return true;
}

// --- Files ----------------------------------------------------------------------------------------

QString GetLanguageFileName()
{
    return JoinSysFolder(QStringLiteral("Lingua.dat"));
}

QString GetSharedDictionaryFileName()
{
    return JoinDataFolder(QStringLiteral("Dizionario_KTV.dat"));
}

void LoadLanguageChoice()
{
    int language = 0;
    TextFile file;
    if (file.OpenRead(FindExistingPath(GetLanguageFileName()))) {
        bool ok = false;
        // A first line of "3" gives language 3, while "0", "-1" or "abc" end as language 1. There
        // is no upper limit here.
        language = TrimControlChars(file.ReadLine()).toInt(&ok);
        if (!ok)
            language = 0;
        file.Close();
    }
    TakeIOResult();
    LanguageIndex = language < 1 ? 1 : language;
    // MaintenanceMode must be set before this runs, because later changes to it do not reach the
    // collect mode. Phrases are collected only while the interface is in Italian.
    DictionaryCollectMode = MaintenanceMode && LanguageIndex == 1;
}

void SaveLanguageChoice()
{
    TextFile file;
    if (file.OpenRewrite(FindExistingPath(GetLanguageFileName()))) {
        // The index is written as it stands; a -1 saved before any load is read back as language
        // 1.
        file.WriteLine(QString::number(LanguageIndex));
        file.Close();
    }
    TakeIOResult();
}

void LoadDictionaryIntoGrid(QTableWidget* grid)
{
    // This rereads the saved choice, so a LanguageIndex changed in memory must be saved first or
    // it is lost here.
    LoadLanguageChoice();
    if (grid) {
        grid->clear();
        // Row 0 holds the titles, hence one row more than the capacity; entry i stands in row i
        // and at list index i - 1.
        grid->setRowCount(kDictionaryCapacity + 1);
        grid->setColumnCount(7);
        static const char* const kTitles[] = {"N.",      "Italiano", "Inglese",       "Spagnolo",
                                              "Francese", "Tedesco", "Personalizzata"};
        for (int column = 0; column < 7; ++column)
            SetGridCellText(grid, 0, column, QString::fromUtf8(kTitles[column]));
        for (int row = 1; row <= kDictionaryCapacity; ++row)
            SetGridCellText(grid, row, 0, QString::number(row));
    }
    DictionaryItalian.clear();
    DictionaryTranslation.clear();
    // Cleared before the file is read, so a missing file leaves an empty dictionary instead of a
    // new attempt at every lookup.
    DictionaryReloadPending = false;

    QStringList lines;
    if (ReadDictionaryLines(lines)) {
        // Lines beyond the capacity reach neither the lists nor the grid, so a later save from the
        // grid leaves them out of the file.
        const qsizetype count = std::min<qsizetype>(lines.size(), kDictionaryCapacity);
        for (qsizetype index = 0; index < count; ++index) {
            const int i = static_cast<int>(index) + 1;
            QString line = lines.at(index);
            QString italian, translation;
            // TakePipeField must shorten the line each time, as the loop ends when nothing is
            // left. With LanguageIndex 2, "Stampa|Print|" gives Italian "Stampa" and translation
            // "Print"; with LanguageIndex 1 both are "Stampa".
            for (int field = 1; !line.isEmpty(); ++field) {
                const QString value = TrimControlChars(TakePipeField(line));
                if (field == 1)
                    italian = value;
                if (field == LanguageIndex)
                    translation = value;
                if (grid && field < 7)
                    SetGridCellText(grid, i, field, value);
            }
            // A blank line is appended too, so that list positions keep matching file lines and
            // grid rows.
            DictionaryItalian.append(italian);
            DictionaryTranslation.append(translation);
        }
    }
    DictionaryCount = static_cast<int>(DictionaryItalian.size());
}

void LoadDictionary(bool withGrids)
{
    LoadDictionaryIntoGrid(withGrids ? g_dictionaryGrid : nullptr);
    // The callback runs last, when the lists and the grid are already filled.
    if (withGrids && g_dictionaryGrid && g_afterGridLoad)
        g_afterGridLoad();
}

void AppendDictionaryPhrase(const QString& phrase)
{
    // The path is resolved once, so the append and the fallback that creates the file use the same
    // one.
    const QString path = FindExistingPath(GetSharedDictionaryFileName());
    TextFile file;
    if (!file.OpenAppend(path)) {
        TakeIOResult();
        if (!file.OpenRewrite(path)) {
            TakeIOResult();
            return;
        }
    }
    TakeIOResult();
    // The line holds the bare phrase, with no field marks or translations.
    file.WriteLine(phrase);
    file.Close();
    TakeIOResult();
}

void SaveDictionaryFromGrid(QTableWidget* grid, bool sorted)
{
    if (!grid)
        return;
    const int n = std::min(LastUsedStringGridRow(grid, 1, 1), kDictionaryCapacity);
    QStringList lines;
    if (!sorted) {
        for (int row = 1; row <= n; ++row)
            lines.append(DictionaryGridLine(grid, row));
    } else {
        // Repeatedly the smallest remaining row; its number column is blanked once written.
        std::vector<QString> keys(n + 1);
        // The keys are taken once, indexed by row number with slot 0 unused, so the comparisons
        // need not read and upper-case the cells again.
        for (int row = 1; row <= n; ++row)
            keys[row] = TrimUpperCase(GridCellText(grid, row, 1));
        for (;;) {
            // Row 0 is the title row, so 0 can stand for "none left". The strict comparison keeps
            // equal keys in row order: keys "VENDITA" and "ACQUISTO" in rows 1 and 2 are written
            // as row 2, then row 1.
            int best = 0;
            for (int row = 1; row <= n; ++row) {
                if (IsBlank(GridCellText(grid, row, 0)))
                    continue;
                if (best == 0 || keys[row] < keys[best])
                    best = row;
            }
            if (best == 0)
                break;
            lines.append(DictionaryGridLine(grid, best));
            // A blank number marks the row as written and lets the loop end. Only numbered rows
            // are saved, so the grid has to be loaded again before another sorted save.
            SetGridCellText(grid, best, 0, QString());
        }
    }
    WriteDictionaryLines(lines);
}

void SaveDictionary(bool sorted)
{
    SaveDictionaryFromGrid(g_dictionaryGrid, sorted);
}

void SortDictionaryFileLines()
{
    QStringList lines;
    // Leaving here keeps a file that could not be read from being rewritten with an empty list.
    if (!ReadDictionaryLines(lines))
        return;
    // Whole lines are compared, not just the Italian field, and lines that differ only in case
    // keep their order. The capacity does not apply, so every line read is written back.
    std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    WriteDictionaryLines(lines);
}

// --- Component routines ---------------------------------------------------------------------------

namespace {

void TranslateToolTip(QWidget* control)
{
    if (control && !control->toolTip().isEmpty())
        control->setToolTip(TranslateText(control->toolTip()));
}

void TranslateCaptionAndHint(QWidget* control)
{
    if (!control)
        return;
    // QAbstractButton covers push, tool, check and radio buttons alike. A control that is none of
    // the three kinds gets only its hint translated. A group title set here is not padded, unlike
    // in TranslateGroupBox.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(TranslateText(button->text()));
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(TranslateText(label->text()));
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(TranslateText(group->title()));
    TranslateToolTip(control);
}

}  // namespace

void TranslateTabSheet(QTabWidget* tabs, int index)
{
    if (tabs && index >= 0 && index < tabs->count())
        tabs->setTabText(index, TranslateText(tabs->tabText(index)));
}

void TranslateMenuItem(QAction* item)
{
    if (!item)
        return;
    item->setText(TranslateText(item->text()));
    if (!item->statusTip().isEmpty())
        item->setStatusTip(TranslateText(item->statusTip()));
}

void TranslateHint(QWidget* control)
{
    TranslateToolTip(control);
}

void TranslateLabeledEdit(QLabel* label, QLineEdit* edit)
{
    // The two controls are handled apart: either may be null, and the hint comes from the edit,
    // not from the label.
    if (label)
        label->setText(TranslateText(label->text()));
    TranslateToolTip(edit);
}

void TranslateEdit(QLineEdit* edit)
{
    if (!edit)
        return;
    edit->setPlaceholderText(TranslateText(edit->placeholderText()));
    TranslateToolTip(edit);
}

void TranslateLabel(QLabel* label)
{
    TranslateToolTip(label);
}

void TranslateButton(QWidget* control) { TranslateCaptionAndHint(control); }
void TranslateRadioButton(QWidget* control) { TranslateCaptionAndHint(control); }
void TranslateBitBtn(QWidget* control) { TranslateCaptionAndHint(control); }
void TranslateSpeedButton(QWidget* control) { TranslateCaptionAndHint(control); }
void TranslateToolButton(QWidget* control) { TranslateCaptionAndHint(control); }
void TranslatePanel(QWidget* control) { TranslateCaptionAndHint(control); }
void TranslateCheckBox(QWidget* control) { TranslateCaptionAndHint(control); }
void TranslateXPButton(QWidget* control) { TranslateCaptionAndHint(control); }

void TranslateGroupBox(QGroupBox* group)
{
    if (!group)
        return;
    group->setTitle(TranslateCaptionPadded(group->title()));
    TranslateToolTip(group);
}

void TranslateRadioGroup(QGroupBox* group)
{
    if (!group)
        return;
    TranslateGroupBox(group);
    // findChildren searches at every depth, so buttons inside nested containers of the group are
    // translated too.
    for (QAbstractButton* item : group->findChildren<QAbstractButton*>())
        item->setText(TranslateText(item->text()));
}

void TranslateRadioGroupEntryA(QGroupBox* group)
{
    TranslateRadioGroup(group);
}

void TranslateRadioGroupEntryB(QGroupBox* group)
{
    TranslateRadioGroup(group);
}

void TranslateStringGridHeader(QTableWidget* grid)
{
    if (!grid)
        return;
    TranslateToolTip(grid);
    if (grid->rowCount() < 1)
        return;
    // The titles are ordinary cells of row 0, not the table's own header; a cell that was never
    // filled has no item and is skipped.
    for (int column = 0; column < grid->columnCount(); ++column)
        if (QTableWidgetItem* item = grid->item(0, column))
            item->setText(TranslateText(item->text()));
}

void TranslateJvStringGridHeader(QTableWidget* grid)
{
    TranslateStringGridHeader(grid);
}

void TranslateComboBoxHint(QComboBox* combo)
{
    TranslateToolTip(combo);
}

void TranslateComboBoxItems(QComboBox* combo)
{
    if (!combo)
        return;
    TranslateToolTip(combo);
    // The index and the shown text are taken before the items change, since rewriting the selected
    // item also changes what the box displays.
    const int selected = combo->currentIndex();
    // Only an editable box has a text of its own; otherwise the box shows its selected item.
    const QString text = TranslateCaptionPadded(combo->currentText());
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(i, TranslateText(combo->itemText(i)));
    combo->setCurrentIndex(selected);
    // Text typed into an editable box belongs to no item, so it is put back by hand, padded; with
    // an item selected, that item's text stands.
    if (combo->isEditable() && selected < 0)
        combo->setEditText(text);
}

}  // namespace zel
