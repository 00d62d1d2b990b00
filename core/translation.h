#pragma once

// The interface translation layer: every caption and message passes through TranslateText, which
// maps an Italian text to the chosen interface language. Translation is switched off in this
// program (IsTranslationActive), so the hook returns every text unchanged; the language choice
// (Lingua.dat) and the phrase dictionary (Dizionario_KTV.dat) are still kept and edited.

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace zel {

// Fixed off.
constexpr bool IsTranslationActive()
{
    return false;
}

// --- State ----------------------------------------------------------------------------------------

// Installation setting: the authoring aids of the translation layer and the manual (phrase
// collecting, the dictionary page, copying missing manual page names). Off unless installed so.
extern bool& MaintenanceMode;

// 1 Italiano, 2 Inglese, 3 Spagnolo, 4 Francese, 5 Tedesco, 6 Personalizzata; -1 until the
// workspace start reads Lingua.dat.
extern int& LanguageIndex;

inline constexpr int kDictionaryCapacity = 6000;
// Entries 1..DictionaryCount are at index 0..DictionaryCount-1.
extern QStringList& DictionaryItalian;
extern QStringList& DictionaryTranslation;
extern int& DictionaryCount;
// The first active lookup loads the dictionary.
extern bool& DictionaryReloadPending;
// New Italian phrases met by the active lookup are appended to the dictionary.
extern bool& DictionaryCollectMode;

// --- The hook -------------------------------------------------------------------------------------

// Maps an Italian text to the chosen interface language; the input itself while translation is off.
QString TranslateText(const QString& text);
// The same hook under the name the message texts use.
QString TranslateMessage(const QString& text);
// Blank text: empty; otherwise " " + TranslateText(text) + " ", whatever the switch.
QString TranslateCaptionPadded(const QString& text);
QString TranslateCaptionPaddedText(const QString& text);

// The dictionary lookup the hook performs when translation is on, on the work text (accelerator
// marks removed): result := prefix + translation + suffix, collecting unknown phrases in collect
// mode. False when the text has no phrase core (the hook then keeps its input).
bool LookupTranslation(const QString& workText, QString& result);
// Prefix: before the first ASCII letter (positions 1 to length-1 only); suffix: after the last
// ASCII letter; the core: what lies between.
void SplitPhraseAffixes(const QString& text, QString& prefix, QString& core, QString& suffix);
// Only the ASCII letters, upper-cased.
QString LettersOnlyUpper(const QString& text);
// False for blank texts and default component names that reached a caption.
bool IsPlainPhraseForDictionary(const QString& text);

// --- Files ----------------------------------------------------------------------------------------

QString GetLanguageFileName();          // SysFolder + "Lingua.dat"
QString GetSharedDictionaryFileName();  // DataFolder + "Dizionario_KTV.dat"

// Reads Lingua.dat (missing, unreadable, not a number or below 1: language 1) and sets
// DictionaryCollectMode to MaintenanceMode.
void LoadLanguageChoice();
// Rewrites Lingua.dat; nothing when it cannot be created.
void SaveLanguageChoice();
// Reads the dictionary file into the tables (and, withGrids, into the grids of the open language
// window).
void LoadDictionary(bool withGrids);
// The same, filling the given dictionary grid (6001 rows, 7 columns) when it is not null.
void LoadDictionaryIntoGrid(QTableWidget* dictionaryGrid);
// Appends the phrase as one line (the file is created when it cannot be appended to).
void AppendDictionaryPhrase(const QString& phrase);
// Rewrites the dictionary file from the open language window's dictionary grid.
void SaveDictionary(bool sorted);
// Rewrites the dictionary file from a dictionary grid (columns 1..6 of rows 1..the last used one).
void SaveDictionaryFromGrid(QTableWidget* dictionaryGrid, bool sorted);
// Sorts the dictionary file's lines alphabetically, case-insensitive.
void SortDictionaryFileLines();
// The language window registers its dictionary grid (null when it closes) and what follows a load
// with grids.
void SetLanguageWindowGrids(QTableWidget* dictionaryGrid, std::function<void()> afterLoad);

// The language window "Interprete" (language choice; with editing, the dictionary editor); true
// when closed with OK.
bool ShowLanguageSettings(bool editing);

// --- Component routines ---------------------------------------------------------------------------
// Each passes a component's texts through the hook and writes them back.

void TranslateTabSheet(QTabWidget* tabs, int index);
void TranslateMenuItem(QAction* item);
void TranslateHint(QWidget* control);
void TranslateLabeledEdit(QLabel* label, QLineEdit* edit);
void TranslateEdit(QLineEdit* edit);
// The hint only; the caption stays as designed.
void TranslateLabel(QLabel* label);
// Caption (text) and hint of a button, check box, radio button, panel or any captioned control.
void TranslateButton(QWidget* control);
void TranslateRadioButton(QWidget* control);
void TranslateBitBtn(QWidget* control);
void TranslateSpeedButton(QWidget* control);
void TranslateToolButton(QWidget* control);
void TranslatePanel(QWidget* control);
void TranslateCheckBox(QWidget* control);
void TranslateXPButton(QWidget* control);
// Caption through TranslateCaptionPadded, hint.
void TranslateGroupBox(QGroupBox* group);
// A radio group is a group box holding its radio buttons: caption padded, hint, every item.
void TranslateRadioGroup(QGroupBox* group);
void TranslateRadioGroupEntryA(QGroupBox* group);
void TranslateRadioGroupEntryB(QGroupBox* group);
// Hint and the cell of row 0 of every column.
void TranslateStringGridHeader(QTableWidget* grid);
void TranslateJvStringGridHeader(QTableWidget* grid);
void TranslateComboBoxHint(QComboBox* combo);
// Hint, the text through TranslateCaptionPadded, every item, the selected index restored.
void TranslateComboBoxItems(QComboBox* combo);

}  // namespace zel
