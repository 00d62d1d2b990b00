/*
 * Runs the data copy form in both directions, export and restore, against a scratch program
 * folder, and checks the files on disk, the dialogs shown and the settings left behind. The tests
 * first set the global settings, then have PrepareDataCopy fill a form from them, set its widgets
 * and start the copy through RunDataCopy, the button handler or RestoreArchivesCommand. Dialog
 * answers are queued, and modal forms scripted, before the call that will show them. Two tests
 * also write a real backup first and compare whole folder trees, to show that backup and restore
 * agree on what belongs to the data folder.
 */
#include "shell/backup_dialog.h"
#include "shell/data_copy.h"
#include "shell/integrity_check.h"
#include "shell/periodic_backup.h"

#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/text_file_window.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/radio_group.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QRegularExpression>

#include <map>

namespace zel {
namespace {

// The stored choices are one letter per box, then the series number, then two more letters. With
// series 11 the number takes two digits: a reader using fixed positions would take the second 1
// and the N after it for the two closing flags and lose the linked data choice.
TEST(DataCopyChoicesTest, TheSeriesIndexKeepsTheChoicesAfterItInPlace)
{
    // 0 is the first entry, 3 an ordinary one-digit index and 11 the case that lengthens the text
    // by one character.
    for (const int series : {0, 3, 11}) {
        DataCopyChoices choices;
        choices.boxes[kChoiceCustomers] = true;
        choices.boxes[kChoiceInvoices] = true;
        choices.boxes[kChoicePersonnel] = true;
        choices.seriesIndex = series;
        choices.exportAll = false;
        choices.linkedData = true;
        const QString text = FormatDataCopyChoices(choices);
        const DataCopyChoices back = ParseDataCopyChoices(text);
        EXPECT_EQ(back.boxes, choices.boxes) << text.toStdString();
        EXPECT_EQ(back.seriesIndex, series);
        EXPECT_FALSE(back.exportAll);
        EXPECT_TRUE(back.linkedData) << text.toStdString();
    }
    EXPECT_EQ(FormatDataCopyChoices({}), "NNNNNNNNNNNNNN0NN");
    // A one-digit index reads as it always did; a short or lower-case text reads what it holds.
    const DataCopyChoices stored = ParseDataCopyChoices(QStringLiteral("sNNNNNNNNNNNNS2SN"));
    // Both ends of the box letters are tried: the lower-case s in front counts as ticked like the
    // capital S just before the 2.
    EXPECT_TRUE(stored.boxes[kChoiceCustomers]);
    EXPECT_TRUE(stored.boxes[kChoicePersonnel]);
    EXPECT_EQ(stored.seriesIndex, 2);
    EXPECT_TRUE(stored.exportAll);
    // The text ends after its first letter, so the suppliers box has nothing to read and must come
    // out unticked rather than fail.
    EXPECT_FALSE(ParseDataCopyChoices(QStringLiteral("S")).boxes[kChoiceSuppliers]);
}

// Gives each test a data folder, Dati/Archivi, and an empty folder, Altrove, to copy to or from.
// The archive descriptors are globals, so what SetUp creates TearDown has to free before the next
// test makes its own.
class DataCopyTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The defaults come first because the assignments below replace some of them; called
        // later, they would undo the test's own folders and edition.
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ASSERT_TRUE(QDir().mkpath(path("Altrove")));
        ArchiveRootFolder = path("Dati/Archivi/");
        // Journal and archives share one folder here, so the warning about a different journal
        // folder concerns only the test that moves it.
        JournalFolder = ArchiveRootFolder;
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        // The document files written by the tests end their base name with these numbers: FT_15A7
        // goes with archive 7, FF_15A8 with archive 8.
        CustomersArchive->NUMARCH = 7;
        NewArchiveDescriptor(SuppliersArchive, AFornitori7, QStringLiteral("FORNITOR"));
        SuppliersArchive->NUMARCH = 8;
        // Edition 1 offers nine source presets, which the test that picks preset 9 relies on.
        // Tests for other editions change the code before they prepare their form.
        EditionCode = 1;
        CurrentDocumentYear = 2015;
        BackupPhotos = false;
    }
    void TearDown() override
    {
        FreeArchiveDescriptor(CustomersArchive);
        FreeArchiveDescriptor(SuppliersArchive);
        ProgramFolderTest::TearDown();
    }
    // Names come back sorted, so they can be compared with a written-out list. Subfolders are not
    // listed; TreeOf is the one to use when they matter.
    QStringList filesIn(const QString& folder) const
    {
        return QDir(path(folder)).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(DataCopyTest, ExchangeBetweenProgramsLocksTheOptionsAndSetsBothFolders)
{
    TFormCpxPer form;
    form.PrepareDataCopy(true, QString(), QString());
    form.RadioGroup_Scopo->setItemIndex(1);
    form.RadioGroup_ScopoClick();
    // The options are fixed by the chosen purpose, so they must be disabled as well as set. The
    // lines below check which value each one was given.
    for (QCheckBox* box : {form.CheckBox_RipristinaTutti, form.CheckBox_Salvataggi, form.CheckBox_Versioni,
                           form.CheckBox_DatiSistema, form.CheckBox_EsportaTutti})
        EXPECT_FALSE(box->isEnabled()) << box->text().toStdString();
    EXPECT_TRUE(form.CheckBox_RipristinaTutti->isChecked());
    EXPECT_TRUE(form.CheckBox_DatiSistema->isChecked());  // shown once "Ripristina tutti" is on
    EXPECT_FALSE(form.CheckBox_EsportaTutti->isChecked());  // not shown in restore mode
    // isHidden tells whether the widget itself was hidden. isVisible would be no use here: it is
    // false for every widget of a form that was never shown.
    EXPECT_TRUE(form.GroupBox_Dati->isHidden());
    EXPECT_FALSE(form.Edit_DatiSistema->isHidden());
    EXPECT_EQ(form.Edit_Cartella->text(), BackupExchangeFolder());
    EXPECT_TRUE(form.Edit_Cartella->text().startsWith(ProgramFolder)) << form.Edit_Cartella->text().toStdString();
    // An exchange keeps archives and system data in one place, so both edits must hold the same
    // path.
    EXPECT_EQ(form.Edit_DatiSistema->text(), form.Edit_Cartella->text());
    // Going back to the first purpose must release the lock, or the user could not change the
    // options after trying the exchange.
    form.RadioGroup_Scopo->setItemIndex(0);
    form.RadioGroup_ScopoClick();
    EXPECT_TRUE(form.CheckBox_RipristinaTutti->isEnabled());
}

TEST_F(DataCopyTest, RefreshRulesFollowTheBoxesAndTheEdition)
{
    TFormCpxPer form;
    // A text of all N ticks nothing, so the form starts with no choice and the copy button stays
    // off until a box is ticked.
    form.PrepareDataCopy(false, path("Altrove"), QStringLiteral("NNNNNNNNNNNNNN0NN"));
    EXPECT_FALSE(form.BitBtn_Copia->isEnabled());
    EXPECT_TRUE(form.ComboBox_Serie->isHidden());
    form.CheckBox_Fatture->setChecked(true);
    form.CheckBox_Preventivi->setChecked(true);
    EXPECT_TRUE(form.BitBtn_Copia->isEnabled());
    EXPECT_FALSE(form.SpinEdit_DaAnno->isHidden());
    // Two entries are one real series plus the entry for all of them, which stands at index 0; the
    // real one is therefore at index 1.
    ASSERT_EQ(form.ComboBox_Serie->count(), 2);
    EXPECT_EQ(form.ComboBox_Serie->itemText(1), "Bollettario A/Bollettario A");
    // Backups and older installations are restore options.
    EXPECT_TRUE(form.CheckBox_Versioni->isHidden());
    EXPECT_TRUE(form.CheckBox_Salvataggi->isHidden());

    // The edition changes before the second form is built, and the first form is not used again.
    EditionCode = 5;
    TFormCpxPer small;
    small.PrepareDataCopy(true, path("Altrove"), QStringLiteral("SSSSSSSSSSSSNS0NN"));
    // The stored text has ticks for boxes this edition does not offer. They must be cleared as
    // well as hidden, or a choice the user cannot see would stay in force.
    for (QCheckBox* box : {small.CheckBox_OrdiniFornitori, small.CheckBox_DdTAcquisto, small.CheckBox_FattureAcquisto,
                           small.CheckBox_ECClienti, small.CheckBox_ECFornitori}) {
        EXPECT_TRUE(box->isHidden());
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_TRUE(small.CheckBox_Fatture->isChecked());
    // Backups and older installations exclude each other.
    small.CheckBox_Versioni->setChecked(true);
    EXPECT_TRUE(small.CheckBox_Salvataggi->isHidden());
    EXPECT_EQ(small.RadioGroup_Versioni->count(), 1);
}

TEST_F(DataCopyTest, ExportOfAllArchivesCopiesEveryFileAndWarnsOfAnotherJournalFolder)
{
    // Names with different extensions and in mixed case, none tied to a ticked box: the export of
    // everything must not depend on the single choices.
    for (const char* name : {"CLIENTI.A1K", "CLIENTI.A1R", "FT_15A7.KEY", "Note_1.key"})
        writeFile(QStringLiteral("Dati/Archivi/") + name, name);
    ASSERT_TRUE(QDir().mkpath(path("Dati/Prima")));
    writeFile(QStringLiteral("Dati/Prima/PNOTA.DAT"), "journal");
    // Only the journal file lives in this second folder, so finding PNOTA.DAT in the target shows
    // that the export reads both places.
    JournalFolder = path("Dati/Prima/");
    writeFile(QStringLiteral("Dati/Archivi/PnotaMag.a14"), "old ledger");

    // A negative value that no real check could leave, and one a double holds exactly, so the
    // equality test at the end is sound.
    LastArchiveCheckDuration() = -0.25;  // kept beside the copy's own time in the settings file

    TFormCpxPer form;
    form.PrepareDataCopy(false, path("Altrove"), QString());
    form.CheckBox_EsportaTutti->setChecked(true);
    EXPECT_TRUE(form.GroupBox_Dati->isHidden());
    form.RunDataCopy();

    // The filter limits the comparison to the extensions written above.
    EXPECT_EQ(filesIn(QStringLiteral("Altrove")).filter(QRegularExpression(QStringLiteral("\\.(A1K|A1R|KEY|key|DAT|a14)$"))),
              (QStringList{"CLIENTI.A1K", "CLIENTI.A1R", "FT_15A7.KEY", "Note_1.key", "PNOTA.DAT", "PnotaMag.a14"}));
    // The warning must be the first dialog, ahead of the closing message, which is checked as the
    // last one.
    EXPECT_TRUE(dialogs().shown().front().request.text.endsWith(
        "La cartella Dati è diversa dalla cartella di Prima Nota, questo può comportare una sovrapposizione dei "
        "dati copiati"));
    EXPECT_EQ(dialogs().last().request.text, "Copia Dati terminata");
    // Five files from the archive folder and one from the journal folder.
    EXPECT_EQ(form.CopiedCount, 6);
    EXPECT_TRUE(QDir(path("Dati/Archivi")).entryList({QStringLiteral("LogTrasf-*")}).isEmpty());  // no conversion
    EXPECT_GT(DataCopyLastRun(), 1000);
    // Saving the copy's own time must not overwrite the neighbouring value in the same settings.
    EXPECT_EQ(LastArchiveCheckDuration(), -0.25);
}

// The names carry year, series and archive number: FT_15B7 is year 2015, series B, archive 7. The
// files differ in one part at a time, so a filter that ignores a part lets a wrong file through.
TEST_F(DataCopyTest, DocumentsByYearAndSeries)
{
    for (const char* name : {"FT_15A7.KEY", "FT_15B7.TST", "FT_14A7.KEY", "PR_15A7.KEY", "FF_15A8.KEY"})
        writeFile(QStringLiteral("Dati/Archivi/") + name, name);
    TFormCpxPer form;
    form.PrepareDataCopy(false, path("Altrove"), QString());
    form.CheckBox_Fatture->setChecked(true);
    form.CheckBox_FattureAcquisto->setChecked(true);
    form.SpinEdit_DaAnno->setValue(2015);
    // The range runs backwards, from 2015 to 2014, so no year lies in it. The copy must then find
    // nothing instead of swapping the ends.
    form.SpinEdit_AAnno->setValue(2014);
    form.RunDataCopy();
    EXPECT_TRUE(filesIn(QStringLiteral("Altrove")).filter(QStringLiteral("_1")).isEmpty());
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Dati non trovati"));

    // From 2015 to 2015 is one whole year, both ends included. FT_14A7 falls outside it, and
    // PR_15A7 stays behind because its box is not ticked.
    form.SpinEdit_AAnno->setValue(2015);
    ASSERT_EQ(form.ComboBox_Serie->currentIndex(), 0);  // "Tutti"
    form.RunDataCopy();
    EXPECT_EQ(filesIn(QStringLiteral("Altrove")).filter(QRegularExpression(QStringLiteral("^F"))),
              (QStringList{"FF_15A8.KEY", "FT_15A7.KEY", "FT_15B7.TST"}));
    // Three files but a count of 2: FT_15A7 and FT_15B7 match the same mask, FF_15A8 another.
    EXPECT_EQ(form.CopiedCount, 2);  // one per mask that matched
    EXPECT_EQ(CurrentDocumentYear, 2015);
}

// A folder as a backup leaves it: the restore takes the archives and leaves out the date marker, the
// second copies of the archives and the settings that belong to the Sys folder, whether all
// archives are restored or the chosen ones; what the data folder held before stays.
TEST_F(DataCopyTest, ARestoreLeavesTheDataFolderAsTheBackupHadIt)
{
    ASSERT_TRUE(QDir().mkpath(path("Copia")));
    // Ten files, of which only CLIENTI.A1K, CLIENTI.DAT and Iva.Tab may be restored. The second
    // copies hold the same text as their originals, so only the list of names can show that one
    // was taken by mistake.
    const std::pair<const char*, const char*> backup[] = {
        {"CLIENTI.A1K", "chiavi"}, {"CLIENTI.DAT", "dati"},  {"CLIENTI.Da-", "dati"},   {"CLIENTI.Ke-", "chiavi"},
        {"Iva.Tab", "tabella"},    {"Iva.Ta-", "tabella"},   {"0-Data.txt", "10/12/2026"}, {"CLIENTI_m.Dat", "opzioni"},
        {"zeSys.dat", "sistema"},  {"zeultima.dat", "preferenze"}};
    for (const auto& [name, text] : backup)
        writeFile(QStringLiteral("Copia/") + QLatin1String(name), text);
    for (const bool all : {true, false}) {
        SCOPED_TRACE(all ? "all archives" : "the customers");
        // The folder is emptied for each pass; otherwise the files restored by the first pass
        // would make the second succeed without copying anything.
        ASSERT_TRUE(QDir(path("Dati/Archivi")).removeRecursively());
        writeFile(QStringLiteral("Dati/Archivi/ARTICOLI.DAT"), "articoli");
        TFormCpxPer form;
        form.PrepareDataCopy(true, path("Copia"), QString());
        form.CheckBox_RipristinaTutti->setChecked(all);
        form.CheckBox_DatiSistema->setChecked(false);
        form.CheckBox_Clienti->setChecked(!all);
        // Linked data is ticked with the customers because Iva.Tab is expected in this pass too,
        // not only when everything is restored.
        form.CheckBox_Collegati->setChecked(!all);
        form.RunDataCopy();
        // ARTICOLI.DAT is not in the backup. Its presence shows that a restore adds and replaces
        // files but does not clear the folder first.
        EXPECT_EQ(filesIn("Dati/Archivi"), (QStringList{"ARTICOLI.DAT", "CLIENTI.A1K", "CLIENTI.DAT", "Iva.Tab"}));
        EXPECT_EQ(readFile(QStringLiteral("Dati/Archivi/CLIENTI.DAT")), "dati");
        EXPECT_EQ(readFile(QStringLiteral("Dati/Archivi/ARTICOLI.DAT")), "articoli");
    }
}

TEST_F(DataCopyTest, RestoringSystemDataKeepsThisInstallationsFoldersAndStation)
{
    ASSERT_TRUE(QDir().mkpath(path("Sorgente/Archivi")));
    writeFile(QStringLiteral("Sorgente/Archivi/CLIENTI.A1K"), "restored");
    // The other installation's settings, with its own folders and station.
    const QString ownRoot = ArchiveRootFolder;
    // The globals take the other installation's values only so that SaveSystemParameters writes
    // them to zeSys.dat, which is then copied to the source folder as its settings file.
    ArchiveRootFolder = QStringLiteral("C:\\Altro\\Archivi\\");
    StationNumber = 5;
    StationName = QStringLiteral("CASSA");
    DocumentTotalsFormatCode = 13;
    SaveSystemParameters();
    ASSERT_TRUE(QFile::copy(path("Dati/Sys/zeSys.dat"), path("Sorgente/zeSys.dat")));
    writeFile(QStringLiteral("Sorgente/Stampa.pos"), "positions");
    // Back to this installation before the restore. Root folder, station 2 and UFFICIO must
    // survive it, while the totals format 13 must arrive from the restored file.
    SetSystemParameterDefaults();
    ArchiveRootFolder = ownRoot;
    StationNumber = 2;
    StationName = QStringLiteral("UFFICIO");

    TFormCpxPer form;
    form.PrepareDataCopy(true, path("Sorgente/Archivi"), QString());
    form.CheckBox_RipristinaTutti->setChecked(true);
    form.CheckBox_DatiSistema->setChecked(true);
    // The settings lie one level above the archives, so the system data folder is given
    // separately.
    form.Edit_DatiSistema->setText(path("Sorgente"));
    form.RunDataCopy();

    EXPECT_EQ(readFile(QStringLiteral("Dati/Archivi/CLIENTI.A1K")), "restored");
    EXPECT_EQ(ArchiveRootFolder, ownRoot);
    EXPECT_EQ(StationNumber, 2);
    EXPECT_EQ(StationName, "UFFICIO");
    EXPECT_EQ(DocumentTotalsFormatCode, 13);  // the restored settings themselves
    // The system folder is restored with its other files, not just the settings file.
    EXPECT_TRUE(fileExists(QStringLiteral("Dati/Sys/Stampa.pos")));
    EXPECT_TRUE(form.RichEdit_Info->toPlainText().contains(QStringLiteral("-> Dati Sistema")));
    EXPECT_FALSE(MultiUserMode);
}

TEST_F(DataCopyTest, RestoringAnOlderInstallationConvertsItsFilesUnlessItIsOfThisVersion)
{
    ASSERT_TRUE(QDir().mkpath(path("Vecchio/Archivi")));
    writeFile(QStringLiteral("Vecchio/Archivi/ARTCL7.DTT"), QByteArray(72, '\0'));
    writeFile(QStringLiteral("Vecchio/Archivi/CLIENTI.A1K"), "customers");
    std::vector<QString> shownForms;
    // A conversion ends by showing its history in a modal form. The script notes the title and
    // closes it, so the run does not wait for a user and the test can count the showings.
    test::ScriptModalForm<TFormAgg>([&shownForms](TFormAgg& history) {
        shownForms.push_back(history.windowTitle());
        return int(QDialog::Rejected);
    });
    // The preset counts from 1 and the radio group from 0, hence the subtraction where it is used:
    // preset 9 is item 8, the last of nine.
    struct Case {
        int preset;
        bool converted;
    };
    // The unconverted case has to run first. The converting one leaves ARTCL_7.DTT in the data
    // folder, where a following unconverted pass would find it and fail.
    for (const Case& c : {Case{9, false}, Case{2, true}}) {
        TFormCpxPer form;
        form.PrepareDataCopy(true, path("Vecchio/Archivi"), QString());
        form.CheckBox_RipristinaTutti->setChecked(true);
        form.CheckBox_Versioni->setChecked(true);
        ASSERT_EQ(form.RadioGroup_Versioni->count(), 9);
        form.RadioGroup_Versioni->setItemIndex(c.preset - 1);
        form.RunDataCopy();
        EXPECT_EQ(fileExists(QStringLiteral("Dati/Archivi/ARTCL_7.DTT")), c.converted) << c.preset;
        // The converted previous-version file is erased from the company's folder.
        EXPECT_EQ(fileExists(QStringLiteral("Dati/Archivi/ARTCL7.DTT")), !c.converted) << c.preset;
    }
    // The script refers to the local list, so it must be removed before the list goes out of scope
    // and other tests show forms.
    InstallModalFormRunner(nullptr);
    // One title after two passes: the preset that needs no conversion must not open the history.
    EXPECT_EQ(shownForms, std::vector<QString>{QStringLiteral("Storico \"Trasformazione dati Versione Precedente\"")});
    EXPECT_EQ(readFile(QStringLiteral("Dati/Archivi/CLIENTI.A1K")), "customers");
}

TEST_F(DataCopyTest, AMissingFolderIsAskedAboutAndNoStops)
{
    TFormCpxPer form;
    form.PrepareDataCopy(false, QStringLiteral("C:\\Chiavetta"), QString());
    form.CheckBox_Clienti->setChecked(true);
    // The answer has to be waiting before the click, since the question is asked inside the
    // handler.
    dialogs().QueueAnswer(kAnswerNo);
    form.BitBtn_CopiaClick();
    EXPECT_EQ(dialogs().last().request.text, "Cartella Origine non trovata\"\"C:\\Chiavetta\"\"Continuo");
    EXPECT_FALSE(form.CopyStarted);
    // One dialog in all: after No there is neither a second question nor a closing message.
    EXPECT_EQ(dialogs().shown().size(), 1U);
}

// A folder in the place of the target file makes that one copy fail without any need for file
// permissions.
TEST_F(DataCopyTest, FilesThatCannotBeCopiedAreCountedAndReported)
{
    writeFile(QStringLiteral("Dati/Archivi/CLIENTI.A1K"), "a");
    writeFile(QStringLiteral("Dati/Archivi/CLIENTI.A1R"), "b");
    // A folder of the same name stands where one copy must go.
    ASSERT_TRUE(QDir().mkpath(path("Altrove/CLIENTI.A1K")));
    TFormCpxPer form;
    form.PrepareDataCopy(false, path("Altrove"), QString());
    form.CheckBox_EsportaTutti->setChecked(true);
    form.CheckBox_Ottimizza->setChecked(false);
    form.RunDataCopy();
    // One failure must not end the run: CLIENTI.A1R is still copied, and the closing message gives
    // the number that failed.
    EXPECT_EQ(form.FailedCopies, 1);
    EXPECT_EQ(readFile(QStringLiteral("Altrove/CLIENTI.A1R")), "b");
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Copia Dati non completata: 1 file non copiati"))
        << dialogs().last().request.text.toStdString();
}

TEST_F(DataCopyTest, PresetsFillBothFoldersAsTheirEditionSays)
{
    // The number of presets depends on the edition. Edition 3, used below, has five, so indexes 0
    // to 4 are valid and 3 is the fourth.
    EXPECT_EQ(DataCopySourcePresetCount(1), 9);
    EXPECT_EQ(DataCopySourcePresetCount(2), 6);
    EXPECT_EQ(DataCopySourcePresetCount(3), 5);
    EXPECT_EQ(DataCopySourcePresetCount(4), 1);
    EXPECT_TRUE(DataCopySourcePresetOf(2, 1).folder.isEmpty());
    EditionCode = 3;
    TFormCpxPer form;
    form.PrepareDataCopy(true, QString(), QString());
    form.CheckBox_RipristinaTutti->setChecked(true);
    form.CheckBox_Versioni->setChecked(true);
    form.RadioGroup_VersioniClick(3);
    // The Windows editions' folders are looked for in the program folder, by their last name.
    EXPECT_EQ(form.Edit_Cartella->text(), JoinProgramFolder("Tarni4") + "/Archivi");
    EXPECT_EQ(form.Edit_DatiSistema->text(), JoinProgramFolder("Tarni4"));
    // The first preset keeps its archives directly in the program's folder, without the Archivi
    // subfolder of the fourth. The same-path button then copies the archive folder to the system
    // data edit.
    form.RadioGroup_VersioniClick(0);
    EXPECT_EQ(form.Edit_Cartella->text(), JoinProgramFolder("Tarni"));
    form.Button_StessoPercorsoClick();
    EXPECT_EQ(form.Edit_DatiSistema->text(), JoinProgramFolder("Tarni"));
    // Backups: the date follows the caption of a folder that was written.
    LastBackupDays[1] = MakeDateKey35(3, 4, 2026);
    // A new form is prepared after the date is set, so that its captions are built from it. Index
    // 1 is the second folder, so only "n. 2" gets a date.
    TFormCpxPer again;
    again.PrepareDataCopy(true, QString(), QString());
    EXPECT_EQ(again.RadioGroup_Salvataggi->items(),
              (QStringList{"n. 1", QStringLiteral("n. 2 del ") + DateKey35ToDateText(MakeDateKey35(3, 4, 2026)), "n. 3"}));
}

// Every file and folder under a folder, by its path inside it: a folder as "/", a file as its bytes.
std::map<QString, QByteArray> TreeOf(const QString& folder)
{
    // The map keeps the paths sorted, so two trees can be compared by name and the names read off
    // in a fixed order.
    std::map<QString, QByteArray> tree;
    // Hidden entries are included, so a stray hidden file also counts as a difference.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        QFile file(entry);
        // A file that cannot be opened is entered as "?" instead of being left out, so it shows up
        // as differing. Test files must not contain just "/" or "?", which would pass for these
        // marks.
        tree[QDir(folder).relativeFilePath(entry)] =
            it.fileInfo().isDir() ? QByteArray("/") : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return tree;
}

// A backup written, the data changed, then "Ripristina tutti gli archivi" from the folder the form
// offers: the data folder is again, file by file and folder by folder, what the backup saved.
TEST_F(DataCopyTest, RestoringTheBackupJustWrittenGivesBackTheDataFolderAsSaved)
{
    const std::pair<const char*, const char*> data[] = {
        {"Dati/Archivi/CLIENTI.A1K", "chiavi"}, {"Dati/Archivi/CLIENTI.DAT", "clienti"},
        {"Dati/Archivi/ARTICOLI.DAT", "articoli"}, {"Dati/Archivi/Iva.tab", "22"},
        {"Dati/Archivi/Dati/d3/F007_000000123.jpg", "foto"}};
    for (const auto& [name, text] : data)
        writeFile(QString::fromLatin1(name), text);
    // The comparison covers empty folders too, so all ten exist before the backup; d3 is already
    // there because of the photo.
    for (int d = 0; d <= 9; ++d)
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Dati/Archivi/Dati/d%1").arg(d))));
    BackupPhotos = true;
    AutomaticBackupOn = true;
    // No answer is queued for the backup, so it must not stop to ask.
    ConfirmBeforeBackup = false;
    BackupFolders[0] = path("Salvataggi/Uno");
    BackupFolderEnabled[0] = true;
    BackupFolders[1] = path("Salvataggi/Due");
    // An older date on the second folder gives the form a wrong candidate: it must offer the
    // folder written by this run.
    LastBackupDays[1] = MakeDateKey35(1, 1, 2020);
    // Only the first folder takes this backup; the other two are off, whatever the defaults.
    BackupFolderEnabled[1] = false;
    BackupFolderEnabled[2] = false;
    ASSERT_TRUE(QDir().mkpath(path("Salvataggi")));
    ASSERT_TRUE(RunPeriodicBackup(true));
    // Taken after the backup, so that anything the backup itself writes under Dati belongs to the
    // expected state.
    const std::map<QString, QByteArray> saved = TreeOf(path("Dati"));

    // Work after the backup: changed, removed and made anew.
    writeFile("Dati/Archivi/CLIENTI.DAT", "clienti cambiati");
    writeFile("Dati/Archivi/ARTICOLI.DAT", "art");
    QFile::remove(path("Dati/Archivi/Dati/d3/F007_000000123.jpg"));

    // This answers the question RestoreArchivesCommand asks before it opens the form.
    dialogs().QueueAnswer(kAnswerYes);
    QString offered;
    test::ScriptModalForm<TFormCpxPer>([&](TFormCpxPer& form) {
        // Read before anything is changed, so this is the folder the form proposes by itself. The
        // restore then uses it as it stands.
        offered = form.Edit_Cartella->text();
        form.CheckBox_RipristinaTutti->setChecked(true);
        form.CheckBox_DatiSistema->setChecked(false);
        form.BitBtn_CopiaClick();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(RestoreArchivesCommand());
    InstallModalFormRunner(nullptr);
    // Both paths are cleaned first, so a trailing or doubled slash does not count as a difference.
    EXPECT_EQ(QDir::cleanPath(offered).toStdString(), QDir::cleanPath(ResolveBackupFolder(1, CurrentDate())).toStdString());
    const std::map<QString, QByteArray> restored = TreeOf(path("Dati"));
    // Three lists instead of one comparison of the maps, so a failure names the files and says
    // what happened to them.
    QStringList added, differing, missing;
    for (const auto& [name, bytes] : restored) {
        const auto before = saved.find(name);
        if (before == saved.end())
            added << name;
        else if (before->second != bytes)
            differing << name;
    }
    // The first loop walks the restored files only and cannot see one that did not come back; this
    // one walks the saved files to find it.
    for (const auto& [name, bytes] : saved)
        if (!restored.count(name))
            missing << name;
    EXPECT_EQ(added, QStringList());
    EXPECT_EQ(differing, QStringList());
    EXPECT_EQ(missing, QStringList());

}

// A small data folder with its PDF and e-invoice folders inside, backed up and restored into a fresh
// one: the backup holds each file once, and makes no folder the data never had; the restore gives
// back the archives and writes nothing else, not even the PDF an older backup left at its top.
TEST_F(DataCopyTest, ABackupRestoredIntoAFreshDataFolderGivesBackOnlyItsFiles)
{
    const std::pair<const char*, const char*> data[] = {{"Dati/Archivi/CLIENTI.A1K", "chiavi"},
                                                        {"Dati/Archivi/CLIENTI.DAT", "clienti"},
                                                        {"Dati/Archivi/Iva.tab", "22"},
                                                        {"Dati/Archivi/Pdf/Fattura 1.pdf", "pdf"},
                                                        {"Dati/Archivi/Xml/Archivio Storico/IT01.xml", "xml"}};
    for (const auto& [name, text] : data)
        writeFile(QString::fromLatin1(name), text);
    // Both document folders lie inside the data folder, so a backup that took the data folder
    // whole and these folders as well would hold the PDF twice.
    DocPdfFolder = path("Dati/Archivi/Pdf");
    XmlFolder = path("Dati/Archivi/Xml");
    BackupPhotos = true;
    AutomaticBackupOn = true;
    ConfirmBeforeBackup = false;
    BackupFolders[0] = path("Salvataggi/Uno");
    BackupFolderEnabled = {true, false, false};
    ASSERT_TRUE(QDir().mkpath(path("Salvataggi")));
    ASSERT_TRUE(RunPeriodicBackup(true));
    const std::map<QString, QByteArray> saved = TreeOf(path("Dati/Archivi"));

    const std::map<QString, QByteArray> backup = TreeOf(path("Salvataggi/Uno"));
    QStringList pdfCopies, folders;
    for (const auto& [name, bytes] : backup) {
        if (QFileInfo(name).fileName() == "Fattura 1.pdf")
            pdfCopies << name;
        if (bytes == "/")
            folders << name;
    }
    // The PDF is kept once, under the backup's own DocPdf folder and not under the Pdf folder it
    // came from.
    EXPECT_EQ(pdfCopies, QStringList{"DocPdf/Fattura 1.pdf"});
    // Photos are switched on but this data has none, so no photo folder may appear in the backup.
    EXPECT_EQ(folders, (QStringList{"DocPdf", "Xml", "Xml/Archivio Storico"}));

    // An older backup also kept the PDF at its top.
    writeFile("Salvataggi/Uno/Fattura 1.pdf", "pdf");
    // The folder is removed and made again empty, so everything found in it later was written by
    // the restore.
    ASSERT_TRUE(QDir(path("Dati/Archivi")).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
    TFormCpxPer form;
    form.PrepareDataCopy(true, path("Salvataggi/Uno"), QString());
    form.CheckBox_RipristinaTutti->setChecked(true);
    form.CheckBox_DatiSistema->setChecked(false);
    form.RunDataCopy();
    const std::map<QString, QByteArray> restored = TreeOf(path("Dati/Archivi"));
    QStringList restoredNames;
    for (const auto& [name, bytes] : restored) {
        restoredNames << name;
        // A file that was not in the data before is compared with a sentence none of the files
        // contains, so it fails and its name is printed.
        EXPECT_EQ(saved.count(name) ? saved.at(name) : QByteArray("not in the data folder"), bytes) << name.toStdString();
    }
    // Neither a Pdf nor an Xml folder is in the list, since TreeOf would have entered them: the
    // documents stay in the backup.
    EXPECT_EQ(restoredNames, (QStringList{"CLIENTI.A1K", "CLIENTI.DAT", "Iva.tab"}));
}

// Before any backup of this run, the folder of the latest date, folder 3 first on the same day.
TEST_F(DataCopyTest, TheLatestBackupIsFoundByItsDate)
{
    // With no backup date stored there is no folder to offer, and the result is empty rather than
    // a default path.
    EXPECT_TRUE(LatestBackupFolder().isEmpty());
    // Each number is a day of January 2020, or 0 for a folder never written. In {2, 3, 0} the
    // second folder is a day newer and wins; in {3, 3, 3} the tie goes to the third.
    const struct {
        int days[3];
        int offered;  // the folder's number; 0: none
    } cases[] = {{{2, 3, 0}, 2}, {{4, 3, 0}, 1}, {{3, 3, 3}, 3}, {{0, 0, 0}, 0}};
    BackupFolders = {path("Salvataggi/Uno"), path("Salvataggi/Due"), path("Salvataggi/Tre")};
    for (const auto& c : cases) {
        // A 0 is stored as it is, because it stands for no backup and not for a date.
        for (int n = 0; n < 3; ++n)
            LastBackupDays[size_t(n)] = c.days[n] == 0 ? 0 : MakeDateKey35(c.days[n], 1, 2020);
        // The expected path is resolved with the winning folder's own date, not with today's.
        const QString expected =
            c.offered == 0 ? QString() : ResolveBackupFolder(c.offered, QDate(2020, 1, c.days[c.offered - 1]));
        EXPECT_EQ(LatestBackupFolder(), expected) << c.offered;
    }
}

TEST_F(DataCopyTest, RestoreAsksFirstAndNothingCopiedGoesOn)
{
    // After No the command returns at once: no form is scripted here, and the question stays the
    // only dialog.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(RestoreArchivesCommand());
    EXPECT_EQ(dialogs().shown().size(), 1U);

    // Si, then the form copies nothing from an empty folder.
    dialogs().QueueAnswer(kAnswerYes);
    test::ScriptModalForm<TFormCpxPer>([this](TFormCpxPer& form) {
        // Altrove exists but is empty, so the copy really starts and ends with no data found
        // instead of asking about a missing folder.
        form.Edit_Cartella->setText(path("Altrove"));
        form.CheckBox_Clienti->setChecked(true);
        form.BitBtn_CopiaClick();
        return int(QDialog::Accepted);
    });
    // The form was closed as accepted, yet the command reports false: its result depends on files
    // having been copied, not on how the form was closed.
    EXPECT_FALSE(RestoreArchivesCommand());
    InstallModalFormRunner(nullptr);
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Dati non trovati"));
}

}  // namespace
}  // namespace zel
