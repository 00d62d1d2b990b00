/*
 * Exercises the text translation routines against a dictionary file and a language choice file
 * that the tests write under the fixture's folder. Two layers are checked apart: the interface
 * hooks, which are switched off at compile time and so leave texts alone except for blank padding,
 * and the dictionary code, which still loads, looks up, collects and saves. Results pass through
 * globals such as LanguageIndex, DictionaryCount and DictionaryReloadPending, so a test prepares
 * files and flags first and calls the routine afterwards. Lingua.dat has to be in place before a
 * load, because the load takes the language from it.
 */
#include "core/program_folders.h"
#include "core/translation.h"
#include "testsupport/program_folder_fixture.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {
namespace {

using TranslationTest = test::ProgramFolderTest;

QString Cell(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    // A cell that was never filled has no item; reading it as empty makes a comparison fail
    // instead of crashing the test.
    return item ? item->text() : QString();
}

TEST_F(TranslationTest, HookReturnsEveryTextUnchangedWhileSwitchedOff)
{
    // Checked by the compiler: if translation is switched on, this test stops building, since the
    // expectations below hold for the switched-off state alone.
    static_assert(!IsTranslationActive());
    // A dictionary that would translate them, to show it is never consulted.
    writeFile("Dati/Dizionario_KTV.dat", "Stato|State|\r\nNome Utente|User Name|\r\n");
    LanguageIndex = 2;
    for (const QString text : {" Stato ", "Nome Utente: ", "x", "", "&Salva", "Salva & Esci", "&", "   "}) {
        EXPECT_EQ(TranslateText(text), text);
        EXPECT_EQ(TranslateMessage(text), text);
    }
    // The flag still set and the count still 0 show that the dictionary was not even read, not
    // merely that no phrase matched.
    EXPECT_TRUE(DictionaryReloadPending);
    EXPECT_EQ(DictionaryCount, 0);
}

// The blanks are added to what is already there, without trimming first: one blank on each side
// becomes two. A text of blanks alone collapses to an empty one, so a caption without words does
// not grow.
TEST_F(TranslationTest, PaddedCaptionAddsOneBlankEachSideOfANonBlankText)
{
    EXPECT_EQ(TranslateCaptionPadded("Stato"), " Stato ");
    EXPECT_EQ(TranslateCaptionPadded(" Stato "), "  Stato  ");
    EXPECT_EQ(TranslateCaptionPaddedText("&Dati"), " &Dati ");
    EXPECT_EQ(TranslateCaptionPadded("   "), "");
    EXPECT_EQ(TranslateCaptionPadded(""), "");
}

TEST_F(TranslationTest, ComponentRoutinesLeaveTextsButPaddedCaptionsGrow)
{
    QGroupBox group(" Stato ");
    auto* layout = new QVBoxLayout(&group);
    auto* first = new QRadioButton("Libero", &group);
    auto* second = new QRadioButton("Bloccato", &group);
    layout->addWidget(first);
    layout->addWidget(second);
    group.setToolTip("Stato del modulo");

    // Each of the two entry points pads the title once, so one blank per side becomes two after
    // the first call and three after the second. Calling such a routine again on the same widget
    // therefore changes it again, while button texts and the tooltip stay as they are.
    TranslateRadioGroup(&group);
    TranslateRadioGroupEntryB(&group);
    EXPECT_EQ(group.title(), "   Stato   ");
    EXPECT_EQ(first->text(), "Libero");
    EXPECT_EQ(second->text(), "Bloccato");
    EXPECT_EQ(group.toolTip(), "Stato del modulo");

    QGroupBox blank("  ");
    TranslateGroupBox(&blank);
    EXPECT_EQ(blank.title(), "");

    QComboBox combo;
    combo.addItems({"Uno", "Due"});
    combo.setCurrentIndex(1);
    TranslateComboBoxItems(&combo);
    // The selection must survive the pass over the items, otherwise translating a form would alter
    // the user's choice.
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.itemText(0), "Uno");

    // With no item selected, the edit field holds free text, and that text is treated as a caption
    // and padded.
    QComboBox free;
    free.setEditable(true);
    free.addItem("Uno");
    free.setCurrentIndex(-1);
    free.setEditText("Testo");
    TranslateComboBoxItems(&free);
    EXPECT_EQ(free.currentText(), " Testo ");

    QTableWidget grid(2, 2);
    // The header is row 0 of the cells, not Qt's own header. The other cells have no item, so the
    // routine also has to cope with null items.
    grid.setItem(0, 1, new QTableWidgetItem("Codice"));
    TranslateStringGridHeader(&grid);
    EXPECT_EQ(Cell(grid, 0, 1), "Codice");

    QAction action("&Apri", nullptr);
    TranslateMenuItem(&action);
    EXPECT_EQ(action.text(), "&Apri");
}

// Anything that is not a positive number falls back to 1, Italian: a missing or empty file, zero,
// letters, a negative value. Blanks around the number are ignored, so " 6 " gives 6.
TEST_F(TranslationTest, LanguageChoiceFileReadsItalianForBadValues)
{
    struct Case {
        const char* content;  // nullptr: no file
        int language;
    };
    const Case cases[] = {{nullptr, 1}, {"0\r\n", 1}, {"abc\r\n", 1}, {"-3\r\n", 1}, {"", 1},
                          {"2\r\n", 2}, {" 6 \r\n", 6}, {"9\r\n", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(missing)");
        QFile::remove(path("Dati/Sys/Lingua.dat"));
        if (c.content)
            writeFile("Dati/Sys/Lingua.dat", c.content);
        // An impossible value is set first, so a load that leaves the variable untouched cannot
        // pass with the result of the previous case.
        LanguageIndex = -1;
        LoadLanguageChoice();
        EXPECT_EQ(LanguageIndex, c.language);
    }
}

TEST_F(TranslationTest, CollectModeFollowsMaintenanceModeInItalianOnly)
{
    // No language file exists at this point, so the load falls back to Italian and collecting goes
    // on. Language 3 switches it off again, and so does leaving maintenance mode with Italian
    // chosen.
    MaintenanceMode = true;
    LoadLanguageChoice();
    EXPECT_TRUE(DictionaryCollectMode);
    writeFile("Dati/Sys/Lingua.dat", "3\r\n");
    LoadLanguageChoice();
    EXPECT_FALSE(DictionaryCollectMode);
    MaintenanceMode = false;
    writeFile("Dati/Sys/Lingua.dat", "1\r\n");
    LoadLanguageChoice();
    EXPECT_FALSE(DictionaryCollectMode);
}

TEST_F(TranslationTest, SaveLanguageChoiceWritesTheIndex)
{
    LanguageIndex = 4;
    SaveLanguageChoice();
    EXPECT_EQ(readFile("Dati/Sys/Lingua.dat"), "4\r\n");
    LanguageIndex = -1;
    LoadLanguageChoice();
    EXPECT_EQ(LanguageIndex, 4);
}

TEST_F(TranslationTest, DictionaryLoadsFirst6000LinesWithTrimmedFieldsOfTheLanguage)
{
    QByteArray content = "  Salva |Save|Guardar|Sauver|Speichern|Mio|extra|\r\n\r\nSolo italiano\r\n";
    // The three lines above make this the fourth, so each number equals its line number. The file
    // has 6005 lines and the last five must be dropped: index 5999 holds "Frase 6000".
    for (int i = 4; i <= 6005; ++i)
        content += "Frase " + QByteArray::number(i) + "|Phrase|\r\n";
    writeFile("Dati/Dizionario_KTV.dat", content);
    writeFile("Dati/Sys/Lingua.dat", "2\r\n");

    QTableWidget grid;
    LoadDictionaryIntoGrid(&grid);
    EXPECT_FALSE(DictionaryReloadPending);
    EXPECT_EQ(DictionaryCount, 6000);
    EXPECT_EQ(DictionaryItalian.at(0), "Salva");
    EXPECT_EQ(DictionaryTranslation.at(0), "Save");
    EXPECT_EQ(DictionaryItalian.at(1), "");  // an empty line is an entry
    EXPECT_EQ(DictionaryItalian.at(2), "Solo italiano");
    EXPECT_EQ(DictionaryTranslation.at(2), "");
    EXPECT_EQ(DictionaryItalian.at(5999), "Frase 6000");

    // Row 0 is the header and column 0 the row number, so 6000 entries need 6001 rows. Columns 1
    // to 6 take the first six fields; the seventh, "extra", is not kept.
    EXPECT_EQ(grid.rowCount(), 6001);
    EXPECT_EQ(grid.columnCount(), 7);
    EXPECT_EQ(Cell(grid, 0, 6), "Personalizzata");
    EXPECT_EQ(Cell(grid, 6000, 0), "6000");
    EXPECT_EQ(Cell(grid, 1, 5), "Speichern");
    EXPECT_EQ(Cell(grid, 1, 6), "Mio");

    // The load reads the language file again. In Italian the translation is the Italian phrase
    // itself, not the second field.
    writeFile("Dati/Sys/Lingua.dat", "1\r\n");
    LoadDictionary(false);
    EXPECT_EQ(DictionaryTranslation.at(0), "Salva");
}

TEST_F(TranslationTest, MissingDictionaryIsEmpty)
{
    // A missing file counts as a finished load of zero entries: the pending flag is cleared.
    LoadDictionary(false);
    EXPECT_EQ(DictionaryCount, 0);
    EXPECT_FALSE(DictionaryReloadPending);
    EXPECT_EQ(LanguageIndex, 1);
}

TEST_F(TranslationTest, PhraseAffixesAndPlainPhrases)
{
    struct Case {
        const char* text;
        const char* prefix;
        const char* core;
        const char* suffix;
    };
    // The affixes are the characters around the phrase that are no letters, and prefix, core and
    // suffix joined give the text back. Without letters, or with a single one as in "1a", the
    // whole text becomes the prefix and the core stays empty.
    const Case cases[] = {{" Nome Utente: ", " ", "Nome Utente", ": "},
                          {"(1) Totale.", "(1) ", "Totale", "."},
                          {"123", "123", "", ""},
                          {"1a", "1a", "", ""},
                          {"ab", "", "ab", ""}};
    for (const Case& c : cases) {
        QString prefix, core, suffix;
        SplitPhraseAffixes(c.text, prefix, core, suffix);
        EXPECT_EQ(prefix, c.prefix) << c.text;
        EXPECT_EQ(core, c.core) << c.text;
        EXPECT_EQ(suffix, c.suffix) << c.text;
    }
    EXPECT_EQ(LettersOnlyUpper("Perche' no?"), "PERCHENO");
    EXPECT_TRUE(IsPlainPhraseForDictionary("Salva i dati"));
    EXPECT_FALSE(IsPlainPhraseForDictionary("BitBtn1"));
    EXPECT_FALSE(IsPlainPhraseForDictionary("Note di credito"));  // holds "EDIT" once upper-cased
    EXPECT_FALSE(IsPlainPhraseForDictionary("   "));
}

TEST_F(TranslationTest, LookupFindsExactThenLetterOnlyMatchesAndKeepsAffixes)
{
    writeFile("Dati/Dizionario_KTV.dat",
              "Nome Utente|User Name|\r\nPerche' no|Why not|\r\nVuoto|   |\r\n");
    writeFile("Dati/Sys/Lingua.dat", "2\r\n");
    LoadLanguageChoice();
    QString result;
    // The search uses the core "Nome Utente"; the blank before it and the colon and blank after it
    // are then put back around "User Name".
    ASSERT_TRUE(LookupTranslation(" Nome Utente: ", result));
    EXPECT_EQ(result, " User Name: ");
    // No entry matches exactly. Compared by letters alone, the accented é and the e followed by an
    // apostrophe are equal, so the entry "Perche' no" is found.
    ASSERT_TRUE(LookupTranslation("Perché no?", result));
    EXPECT_EQ(result, "Why not?");
    ASSERT_TRUE(LookupTranslation("Vuoto", result));  // a blank translation keeps the phrase
    EXPECT_EQ(result, "Vuoto");
    // An unknown phrase still succeeds and comes back unchanged; false is kept for texts without a
    // phrase to look up, such as "12:".
    ASSERT_TRUE(LookupTranslation("Altro", result));
    EXPECT_EQ(result, "Altro");
    EXPECT_FALSE(LookupTranslation("12:", result));
    EXPECT_EQ(readFile("Dati/Dizionario_KTV.dat").count('\n'), 3);  // nothing collected
}

TEST_F(TranslationTest, CollectModeAppendsNewPhrasesAndWarnsWhenFull)
{
    MaintenanceMode = true;
    LoadLanguageChoice();
    ASSERT_TRUE(DictionaryCollectMode);
    QString result;
    ASSERT_TRUE(LookupTranslation("Nuova frase:", result));
    EXPECT_EQ(result, "Nuova frase:");
    // This text is not a plain phrase, so it is neither counted nor written. The phrase before it
    // was stored by its core, without the colon.
    ASSERT_TRUE(LookupTranslation("Button1", result));
    EXPECT_EQ(DictionaryCount, 1);
    EXPECT_EQ(readFile("Dati/Dizionario_KTV.dat"), "Nuova frase\r\n");

    QByteArray full;
    for (int i = 1; i <= kDictionaryCapacity; ++i)
        full += "F" + QByteArray::number(i) + "|\r\n";
    writeFile("Dati/Dizionario_KTV.dat", full);
    // Without this flag the lookup would go on with the single entry in memory and never see the
    // full file.
    DictionaryReloadPending = true;
    // At capacity the entry count stays put and one warning appears, but the phrase is still
    // appended to the file.
    ASSERT_TRUE(LookupTranslation("Ancora una", result));
    EXPECT_EQ(DictionaryCount, kDictionaryCapacity);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Superata capienza Dizionario"));
    EXPECT_TRUE(readFile("Dati/Dizionario_KTV.dat").endsWith("F6000|\r\nAncora una\r\n"));
}

// Sorting ignores case and leading blanks and keeps equal phrases in row order, so the three
// spellings of "alfa" stay first, second, third. Each row is written as six fields, each closed by
// a bar, even when they are empty.
TEST_F(TranslationTest, SavesTheGridSortedWithTiesInRowOrder)
{
    writeFile("Dati/Dizionario_KTV.dat",
              "zeta|z|\r\nAlfa|first|\r\n  ALFA|second|\r\nbeta|b|\r\nalfa|third|\r\n");
    QTableWidget grid;
    LoadDictionaryIntoGrid(&grid);
    SaveDictionaryFromGrid(&grid, true);
    EXPECT_EQ(readFile("Dati/Dizionario_KTV.dat"),
              "Alfa|first|||||\r\nALFA|second|||||\r\nalfa|third|||||\r\nbeta|b|||||\r\nzeta|z|||||\r\n");

    LoadDictionaryIntoGrid(&grid);
    grid.item(5, 1)->setText("");  // the last row emptied: no longer written
    // The bar separates fields in the file, so one typed into a cell is written as a blank;
    // otherwise it would shift the later languages by a column.
    grid.item(2, 2)->setText("pi|pe");
    SaveDictionaryFromGrid(&grid, false);
    EXPECT_EQ(readFile("Dati/Dizionario_KTV.dat"),
              "Alfa|first|||||\r\nALFA|pi pe|||||\r\nalfa|third|||||\r\nbeta|b|||||\r\n");
}

// A sort by character code would give A, C, a, b. Here the equal lines "A" and "a" keep their
// order in the file.
TEST_F(TranslationTest, SortsTheFileLinesIgnoringCase)
{
    writeFile("Dati/Dizionario_KTV.dat", "b|\r\nA|\r\na|\r\nC|\r\n");
    SortDictionaryFileLines();
    EXPECT_EQ(readFile("Dati/Dizionario_KTV.dat"), "A|\r\na|\r\nb|\r\nC|\r\n");
}

TEST_F(TranslationTest, AppendCreatesTheDictionaryAndUnwritableFilesAreLeftAlone)
{
    AppendDictionaryPhrase("Prima");
    AppendDictionaryPhrase("Seconda");
    EXPECT_EQ(readFile("Dati/Dizionario_KTV.dat"), "Prima\r\nSeconda\r\n");

    // These folders do not exist. Both writers give up silently: they create neither folder nor
    // file and show no message.
    DataFolder = path("Manca/");
    SysFolder = path("Manca/Sys/");
    AppendDictionaryPhrase("Terza");
    LanguageIndex = 3;
    SaveLanguageChoice();
    EXPECT_FALSE(fileExists("Manca/Dizionario_KTV.dat"));
    EXPECT_FALSE(fileExists("Manca/Sys/Lingua.dat"));
    EXPECT_TRUE(dialogs().shown().empty());
}

}  // namespace
}  // namespace zel
