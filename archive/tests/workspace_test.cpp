/*
 * Runs the start, the use and the close of the workspace against a real folder tree made for each
 * test, and checks the globals, the files on disk and the dialogs that result. Input reaches the
 * code mainly through three text files, 3Dir_Sys.dat, zeInstall.dat and zeultima.dat, which have
 * to be written before the start that reads them. Scripted answers and modal forms must likewise
 * be queued beforehand, because StartWorkspace runs its questions to the end before it returns.
 * The folders, the archives and ExitRequested are globals shared by successive starts within a
 * test. The fixture has no TearDown of its own, so a test that opens the archives also calls
 * CloseWorkspace.
 */
#include "archive/archive_numbers.h"
#include "archive/workspace.h"
#include "archive/structure_file.h"
#include "archive/record_file.h"

#include "archive/archive_load.h"
#include "archive/parameter_files.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/working_folder_dialog.h"
#include "core/clock.h"
#include "core/global_state.h"
#include "core/document_hooks.h"
#include "core/information_pages.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/resource_register.h"
#include "core/about_box.h"
#include "core/slot_file.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "testsupport/hostile_names.h"
#include "testsupport/modal_script.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

#include <utime.h>

namespace zel {
namespace {

// Class 0 keeps 27 characters.
const std::vector<test::FieldSpec> kFields = {{"Codice", 1, 10}, {"Nome", 11, 17}};

// A program folder whose working folders (3Dir_Sys.dat) point to ".Archivi"; the workspace starts
// from it as from the program file's folder.
class WorkspaceTest : public test::ArchiveFolderTest {
protected:
    // The base class comes first because the override and the folders file both need its folder.
    // The pinned 12 December 2026 is what makes the working year 2026 and the 11th "yesterday" in
    // the tests below.
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        SetProgramFileFolderOverride(base());
        writeFoldersFile(".Archivi");
        PinClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0)));
    }

    // Writes six lines in a fixed order: the archive folder, the same folder again, its DocPdf,
    // its Pdf, an empty line and its Xml. A leading dot stands for the data folder, so ".Archivi"
    // is Dati/Archivi on disk. The backslashes are part of the stored text and come back unchanged
    // in the folder globals.
    void writeFoldersFile(const QByteArray& archiveFolder)
    {
        writeFile("Dati/3Dir_Sys.dat", archiveFolder + "\r\n" + archiveFolder + "\r\n" + archiveFolder +
                                           "\\DocPdf\r\n" + archiveFolder + "\\Pdf\r\n\r\n" + archiveFolder +
                                           "\\Xml\r\n");
    }

    // The first line is "1" for multi-user and empty otherwise, the second is the number of
    // stations. For example (true, 3) gives "1", "3" and two empty lines, which leave trace and
    // maintenance off.
    void writeInstallation(bool multiUser, int stations)
    {
        writeFile("Dati/Sys/zeInstall.dat",
                  QByteArray(multiUser ? "1" : "") + "\r\n" + QByteArray::number(stations) + "\r\n\r\n\r\n");
    }

    // The customers archive (with the given deleted records among 1000 when asked) and the other three.
    void prepareArchives(int deletedCustomers = 0)
    {
        ArchiveRootFolder = path("Dati/Archivi/");
        std::vector<test::RecordSpec> customers;
        // Zero asks for two live customers. Any positive number asks for 1000 records of which the
        // first ones are deleted: 901 marks records 1 to 901 and leaves 99 live.
        const int count = deletedCustomers > 0 ? 1000 : 2;
        // The padding makes the text fit kFields: "C00000001 " is exactly 10 characters and fills
        // Codice, so "Cliente" starts at character 11, where Nome begins.
        for (int i = 1; i <= count; ++i)
            customers.push_back({i, QStringLiteral("C%1 Cliente").arg(i, 8, 10, QLatin1Char('0')), i <= deletedCustomers});
        writeStructure("CLIENTI", kFields, 1, 0);
        writeRecords("CLIENTI", 0, customers, AClienti7);
        writeStructure("FORNITOR", kFields, 2, 0);
        writeRecords("FORNITOR", 0, {{1, "F1 Fornitore"}}, AFornitori7);
        writeStructure("ARTICOLI", kFields, 3, 0);
        writeRecords("ARTICOLI", 0, {{1, "A1 Articolo"}, {2, "A2 Articolo"}, {3, "A3 Articolo"}});
        writeStructure("CONTATTI", kFields, 4, 0);
        writeRecords("CONTATTI", 0, {{1, "P1 Persona"}}, APersonale78);
        // The load itself must find them through the working folders.
        ArchiveRootFolder.clear();
    }

    // Walks the list in memory from PE() along Psucc, so it counts what was loaded and not what
    // the file holds. A closed archive and an empty list both give 0.
    static int elements(const ArchiveDescriptor& archive)
    {
        int n = 0;
        for (const ELEM* e = archive ? archive->PE() : nullptr; e; e = e->Psucc)
            ++n;
        return n;
    }

    // Changes only the modification time, so InfoMu.dat must already exist, and writing it again
    // afterwards would lose the date. Noon keeps the day well away from midnight. A failed ASSERT
    // here leaves this helper only; the calling test goes on.
    void setInfoMuDate(const QDate& date)
    {
        const QString file = path("Dati/Archivi/InfoMu.dat");
        struct utimbuf times;
        times.actime = times.modtime = QDateTime(date, QTime(12, 0)).toSecsSinceEpoch();
        ASSERT_EQ(::utime(QFile::encodeName(file).constData(), &times), 0);
    }

    // Counts the working-folder dialogs run and works each with a script.
    int dialogsRun = 0;
    // The script returns true to accept the form and false to reject it. The script is copied into
    // the handler, so a temporary lambda may be passed. The count belongs to the fixture and adds
    // up over several starts, so a test that starts twice sets it back to 0 in between.
    void runDialogsWith(std::function<bool(TFormDirLav&)> script)
    {
        test::ScriptModalFormIfShown<TFormDirLav>([this, script](TFormDirLav& form) {
            ++dialogsRun;
            return int(script(form) ? QDialog::Accepted : QDialog::Rejected);
        });
    }
};

TEST_F(WorkspaceTest, ProgramFoldersFallBackToTheProgramFolder)
{
    SetProgramFolders();
    EXPECT_EQ(DataFolder, base() + "Dati/");
    EXPECT_EQ(SysFolder, base() + "Dati/Sys/");
    EXPECT_EQ(OtherFilesFolder, base() + "Altri/");
    EXPECT_EQ(TempFolder, base() + "Altri/Tmp/");
    // The root gains a closing backslash that its line in the file does not have, while the
    // DocPdf, Pdf and Xml folders are kept as written.
    EXPECT_EQ(ArchiveRootFolder, ".Archivi\\");
    EXPECT_EQ(JournalFolder, ".Archivi\\");
    EXPECT_EQ(DocPdfFolder, ".Archivi\\DocPdf");
    EXPECT_EQ(ExchangeFolder, ".Archivi\\Pdf");
    EXPECT_EQ(XmlFolder, ".Archivi\\Xml");
    EXPECT_EQ(DueDatesFolder, ".Archivi\\");
    EXPECT_EQ(JournalFolderCopy, ".Archivi\\");

    // Only Altri is removed and Dati stays, yet the data and system folders fall back to the
    // program folder as well: the layout is taken as a whole or not at all. Only the temporary
    // folder keeps a subfolder, Tmp.
    ASSERT_TRUE(QDir(path("Altri")).removeRecursively());
    SetProgramFolders();
    EXPECT_EQ(ProgramFolder, base());
    EXPECT_EQ(DataFolder, base());
    EXPECT_EQ(SysFolder, base());
    EXPECT_EQ(OtherFilesFolder, base());
    EXPECT_EQ(TempFolder, base() + "Tmp/");
}

TEST_F(WorkspaceTest, InstallationSettingsAreReadWithDefaults)
{
    // Nothing has been written to zeInstall.dat by this test yet, so these are the defaults: one
    // station, single user, no trace.
    LoadInstallationSettings();
    EXPECT_FALSE(MultiUserMode);
    EXPECT_EQ(StationCount, 1);
    EXPECT_FALSE(TraceEnabled);
    EXPECT_FALSE(MaintenanceMode);
    EXPECT_EQ(RetryLimit, 3);

    writeFile("Dati/Sys/zeInstall.dat", "1\r\n4\r\n1\r\n1\r\n");
    LoadInstallationSettings();
    EXPECT_TRUE(MultiUserMode);
    EXPECT_EQ(StationCount, 4);
    EXPECT_TRUE(TraceEnabled);
    EXPECT_TRUE(MaintenanceMode);
    // The limit is no line of the file: it rises from 3 to 5 as a result of the other settings.
    EXPECT_EQ(RetryLimit, 5);

    // 250 stations are cut to the maximum of 99. The file also ends after its second line, and the
    // trace flag left on by the previous load must go off, so a missing line resets its setting
    // and does not keep the old value.
    writeFile("Dati/Sys/zeInstall.dat", "\r\n250\r\n");
    LoadInstallationSettings();
    EXPECT_EQ(StationCount, 99);
    EXPECT_FALSE(TraceEnabled);
}

TEST_F(WorkspaceTest, ArchiveFolderIsFoundByItsCustomersFileInAnyCase)
{
    // An empty root does not count as missing; only a folder that is set but lacks the customers
    // file does.
    ArchiveRootFolder.clear();
    EXPECT_FALSE(IsDataFolderMissing());
    ArchiveRootFolder = ".Archivi";
    EXPECT_TRUE(IsDataFolderMissing());
    writeStructure("CLIENTI", kFields, 1, 0);
    // No records are needed: the presence of CLIENTI.A1R is enough for the folder to be accepted.
    writeRecords("CLIENTI", 0, {}, AClienti7);
    ASSERT_TRUE(fileExists("Dati/Archivi/CLIENTI.A1R"));
    ArchiveRootFolder = ".Archivi";
    EXPECT_FALSE(IsDataFolderMissing());
}

TEST_F(WorkspaceTest, SingleStationWithoutArchiveFolderClosesWhenTheChangeIsDeclined)
{
    writeFoldersFile(".Manca");
    // On a single station a No ends the start at once: one question, no form and no offer of the
    // default folder. The form script is there to show through dialogsRun that the form stays
    // closed.
    dialogs().QueueAnswer(kAnswerNo);
    runDialogsWith([](TFormDirLav&) { return false; });
    StartWorkspace();
    EXPECT_TRUE(ExitRequested);
    EXPECT_EQ(dialogs().texts(), QStringList{"Percorso \".Manca\" non trovato. Vuoi modificare il percorso"});
    EXPECT_EQ(dialogsRun, 0);
    EXPECT_FALSE(CustomersArchive);
}

TEST_F(WorkspaceTest, ServerOffersTheDefaultAndThenTheDialogAgain)
{
    writeInstallation(true, 3);
    writeFoldersFile(".Manca");
    dialogs().QueueAnswer(kAnswerYes);  // change the folder
    dialogs().QueueAnswer(kAnswerNo);   // not the default
    // The script types a folder that this test never creates, so accepting the form does not
    // settle the matter. The sequence is Yes, form with ".Altrove", No to the default, form again,
    // and then the exit: hence two runs.
    runDialogsWith([](TFormDirLav& form) {
        form.Edit1->setText(".Altrove");
        form.Button1_siClick();
        return true;
    });
    StartWorkspace();
    EXPECT_EQ(dialogsRun, 2);
    EXPECT_EQ(dialogs().texts().first(), "Percorso \".Manca\" non trovato. Vuoi modificare il percorso");
    EXPECT_TRUE(dialogs().texts().contains("Percorso di Default \".Archivi\""));
    EXPECT_TRUE(ExitRequested);

    // Accepting the default with the archives in place opens them.
    prepareArchives();
    // Written again because accepting the form can store its own folders in 3Dir_Sys.dat, and this
    // second start must meet ".Manca" once more.
    writeFoldersFile(".Manca");
    dialogs().Clear();
    dialogsRun = 0;
    // The same two questions with the answers swapped: No to changing the folder, then Yes to the
    // default, so the form is never opened.
    dialogs().QueueAnswer(kAnswerNo);
    dialogs().QueueAnswer(kAnswerYes);
    StartWorkspace();
    EXPECT_EQ(dialogsRun, 0);
    // The first start left this flag true and the test does not clear it, so the start itself
    // must.
    EXPECT_FALSE(ExitRequested);
    EXPECT_EQ(ArchiveRootFolder, ".Archivi");
    EXPECT_EQ(ExchangeFolder, ".Archivi\\Pdf");
    EXPECT_EQ(elements(CustomersArchive), 2);
    CloseWorkspace();
}

TEST_F(WorkspaceTest, WorkingFolderDialogStoresFoldersUnderTheDataFolderRelative)
{
    SetProgramFolders();
    // Xml and Pdf are made but DocPdf is not, so that the save below meets both a subfolder that
    // exists and one that does not.
    ASSERT_TRUE(QDir().mkpath(path("Dati/Ditta/Xml")));
    ASSERT_TRUE(QDir().mkpath(path("Dati/Ditta/Pdf")));
    TFormDirLav form(".Archivi");
    EXPECT_EQ(form.windowTitle(), "Cartella di Lavoro");
    EXPECT_EQ(form.Edit1->text(), ".Archivi");

    // "Seleziona" takes the folder of the chosen file; a cancelled choice keeps the text.
    QString title;
    QString chosenName;
    // The file "Nome" need not exist: the form keeps only the folder part of the choice, with its
    // closing slash.
    test::ScriptModalForm<QFileDialog>([&](QFileDialog& files) {
        title = files.windowTitle();
        chosenName = files.selectedFiles().value(0);
        files.selectFile(path("Dati/Ditta/Nome"));
        return int(QDialog::Accepted);
    });
    form.JvXPButton1Click();
    EXPECT_EQ(title, "Cartella contenente i Dati");
    EXPECT_TRUE(chosenName.endsWith("Nome")) << chosenName.toStdString();
    EXPECT_EQ(form.Edit1->text(), path("Dati/Ditta/"));
    // The closing slash is left off on purpose. A choice would write "Dati/Ditta/", so the text
    // without the slash proves that the cancelled one wrote nothing.
    form.Edit1->setText(path("Dati/Ditta"));
    test::ScriptModalForm<QFileDialog>([](QFileDialog&) { return QDialog::Rejected; });
    form.JvXPButton1Click();
    EXPECT_EQ(form.Edit1->text(), path("Dati/Ditta"));
    form.Edit1->setText(path("Dati/Ditta/"));

    form.Button1_siClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The path up to and including "Dati/" is replaced by a dot, so "Dati/Ditta/" is stored as
    // ".Ditta/" and no longer depends on where the program folder lies.
    EXPECT_EQ(ArchiveRootFolder, ".Ditta/");
    EXPECT_EQ(XmlFolder, ".Ditta/Xml");
    EXPECT_EQ(DocPdfFolder, ".Ditta/");  // no DocPdf subfolder: the folder itself
    EXPECT_EQ(ExchangeFolder, ".Ditta/Pdf");
    // The folders travel in 3Dir_Sys.dat.
    EXPECT_TRUE(QString::fromLatin1(readFile("Dati/3Dir_Sys.dat")).startsWith(".Ditta/\r\n"));

    // The default button changes only the text of the form. Cancelling afterwards must leave the
    // stored root at ".Ditta/".
    TFormDirLav other(".Ditta/");
    other.JvXPButton5Click();
    EXPECT_EQ(other.Edit1->text(), ".Archivi");
    other.Button4_annullaClick();
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_EQ(ArchiveRootFolder, ".Ditta/");
}

TEST_F(WorkspaceTest, OpenLoadsTheFourArchivesAndMakesTheFolderTree)
{
    prepareArchives();
    // A name made of blanks counts as no user archive, so the contacts archive must be CONTATTI.
    UserArchiveName = "  ";
    StartWorkspace();
    ASSERT_FALSE(ExitRequested);
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(CustomersArchive->NOME_ARCH7, "CLIENTI");
    EXPECT_EQ(ContactsArchive->NOME_ARCH7, "CONTATTI");
    EXPECT_EQ(ContactsArchive->TipoArc7, APersonale78);
    EXPECT_EQ(elements(CustomersArchive), 2);
    EXPECT_EQ(elements(SuppliersArchive), 1);
    EXPECT_EQ(elements(ArticlesArchive), 3);
    EXPECT_EQ(elements(ContactsArchive), 1);
    EXPECT_EQ(CustomersArchive->PE()->NREC_FILE1, kNoRecordLink);  // statement keys read
    // Both years come from the pinned clock and not from the day on which the test runs.
    EXPECT_EQ(WorkingYear, 2026);
    EXPECT_EQ(CurrentDocumentYear, 2026);
    EXPECT_EQ(CurrentDocumentKind, 4);
    for (int d = 0; d <= 9; ++d)
        EXPECT_TRUE(QFileInfo(path("Dati/Archivi/Dati/d" + QString::number(d))).isDir()) << d;
    for (const char* sub : {"Clienti", "Fornitori", "Articoli"})
        EXPECT_TRUE(QFileInfo(path(QString("Dati/Archivi/File_Archiviati/") + sub)).isDir()) << sub;

    CloseWorkspace();
    EXPECT_FALSE(CustomersArchive);
    EXPECT_FALSE(ContactsArchive);
}

// The user archive's name comes from zeultima.dat: one that is no file of the archive folder is
// refused before anything is made for it, and the contacts archive opens. Nothing is made for it,
// neither in the program folder nor around it; a path built from such a name stays in the folder.
TEST_F(WorkspaceTest, AUserArchiveNameLeavingTheFolderIsRefused)
{
    prepareArchives();
    // A first start lays down what every start makes.
    StartWorkspace();
    ASSERT_FALSE(ExitRequested);
    CloseWorkspace();
    // The parent of the program folder, so that files made beside it are seen too. From
    // Dati/Archivi the name "../../../evilarch" climbs to exactly this folder. QDir drops the
    // closing slash of base(); with it, QFileInfo would return the program folder itself.
    const QString outside = QFileInfo(QDir(base()).absolutePath()).absolutePath();
    // A start for each kind of refusal (the routine meets the whole table in core's tests); a line of
    // zeultima.dat holds no control character.
    const QStringList hostileNames = test::HostileFileNames(outside);
    for (const QString& hostile : {QStringLiteral("../../../evilarch"), hostileNames[4], hostileNames[5],
                                   QStringLiteral("C:x"), QStringLiteral("LPT1.dat"), hostileNames[11]}) {
        SCOPED_TRACE(test::Printable(hostile));
        // The name is saved to zeultima.dat and the global is then set to CONTATTI, so the refused
        // name can reach the start only by being read from the file.
        UserArchiveName = hostile;
        PersonalisationFound = true;
        SavePersonalisationFile();
        UserArchiveName = "CONTATTI";
        // Taken after the settings file is saved and before the start, so that the save does not
        // show up as a change.
        const QStringList before = test::FolderTree(outside);
        dialogs().Clear();
        // The settings the start and the close rewrite keep their backups beside them; nothing else.
        const auto settingsApart = [](QStringList entries) {
            entries.removeIf([](const QString& entry) {
                return QRegularExpression(R"(/Dati/Sys/(zeultima\.Sv\d|ErrorNumGlobal\.tmp)$)").match(entry).hasMatch();
            });
            return entries;
        };
        StartWorkspace();
        ASSERT_FALSE(ExitRequested);
        EXPECT_EQ(ContactsArchive->NOME_ARCH7, "CONTATTI");
        EXPECT_EQ(elements(ContactsArchive), 1);
        EXPECT_TRUE(dialogs().texts().join("|").contains("Nome file \"" + hostile + "\" non valido"))
            << dialogs().texts().join("|").toStdString();
        // The path functions are also asked directly, without the check made at the start.
        // Whatever the name holds, the result must lie in the same folder as that of the plain
        // name CLIENTI.
        const QString folder = QFileInfo(ArchiveRecordFilePath("CLIENTI")).absolutePath();
        EXPECT_EQ(QFileInfo(ArchiveRecordFilePath(hostile)).absolutePath(), folder);
        EXPECT_EQ(QFileInfo(StructureFilePath(hostile)).absolutePath(), folder);
        CloseWorkspace();
        // Compared after the close, so files made by either the start or the close are caught,
        // apart from the numbered backups of zeultima and ErrorNumGlobal.tmp.
        EXPECT_EQ(test::TreeChanges(settingsApart(before), settingsApart(test::FolderTree(outside))), "");
    }
}

// Nor may it name a file the program owns (its log, a main archive, a settings file): the start tells
// the user as a rename would, opens the contacts archive and leaves every file of the program's as
// it was.
TEST_F(WorkspaceTest, AUserArchiveNamedAsAProgramFileIsRefusedAtTheStart)
{
    prepareArchives();
    StartWorkspace();
    ASSERT_FALSE(ExitRequested);
    CloseWorkspace();
    // "zellog" and "Articoli" differ from the program's own spelling only in case, so the
    // comparison must ignore case.
    for (const char* name : {"ZelLog", "zellog", "CLIENTI", "Articoli", "FORNITOR", "ParamAziende"}) {
        SCOPED_TRACE(name);
        UserArchiveName = QString::fromLatin1(name);
        PersonalisationFound = true;
        SavePersonalisationFile();
        UserArchiveName = "CONTATTI";
        // Written afresh on each pass because the program adds lines to its log. The later check
        // therefore looks at the beginning only: added lines are accepted, a replaced file is not.
        writeFile("Dati/Archivi/ZelLog.dat", "registro\r\n");
        // Read just before the start, so that the check after it can compare the customers file
        // byte for byte.
        const QByteArray customers = readFile("Dati/Archivi/CLIENTI.A1R");
        dialogs().Clear();
        StartWorkspace();
        ASSERT_FALSE(ExitRequested);
        EXPECT_EQ(ContactsArchive->NOME_ARCH7, "CONTATTI");
        EXPECT_TRUE(dialogs().texts().join("|").contains("Non è possibile selezionare l'archivio"))
            << dialogs().texts().join("|").toStdString();
        EXPECT_TRUE(readFile("Dati/Archivi/ZelLog.dat").startsWith("registro\r\n"));
        EXPECT_FALSE(QFileInfo::exists(path("Dati/Archivi/ZelLog.A1K")));
        EXPECT_EQ(readFile("Dati/Archivi/CLIENTI.A1R"), customers);
        CloseWorkspace();
    }
    // A ".dat" of the archive folder with no structure beside it is the program's; an archive's is not.
    writeFile("Dati/Archivi/Qualcosa.dat", "x");
    // Qualcosa has only its .dat file, CONTATTI has a structure as well, and this test writes no
    // file for AGENTI: only the first is held to be the program's.
    EXPECT_TRUE(IsProgramFileName("Qualcosa", false));
    EXPECT_FALSE(IsProgramFileName("CONTATTI", false));
    EXPECT_FALSE(IsProgramFileName("AGENTI", false));
}

TEST_F(WorkspaceTest, CloseLogsTheEndAndSavesTheSettings)
{
    prepareArchives();
    StartWorkspace();
    ASSERT_FALSE(ExitRequested);
    CloseWorkspace();

    const QStringList log = QString::fromLatin1(readFile("Dati/Archivi/ZelLog.dat")).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().endsWith("Fine:  P.1 ZEL10-" + GetProgramFileDateText())) << log.last().toStdString();
    // Each line ends in a line break, so the split leaves one empty piece after the last, which
    // the subtraction removes: 642 pieces mean 641 lines. Empty lines are kept in this count,
    // unlike in the log above.
    EXPECT_EQ(QString::fromLatin1(readFile("Dati/Sys/zeultima.dat")).split("\r\n").size() - 1, 641);
    // First run: the install marker is written.
    EXPECT_TRUE(fileExists("Dati/D_Install.txt"));
    EXPECT_FALSE(CustomersArchive);
    EXPECT_FALSE(ArticlesArchive);
}

TEST_F(WorkspaceTest, ServerStartRecreatesTheSharedFilesAndCompactsOnceADay)
{
    writeInstallation(true, 3);
    prepareArchives(901);
    // Both shared files get a wrong size and wrong content, so the checks below pass only if the
    // start replaces them: 20 bytes become 1644 zeros, and 600 bytes become a single lock record.
    writeFile("Dati/Archivi/InfoMu.dat", QByteArray(20, '\x01'));
    writeFile("Dati/Archivi/InfoMuCf.dat", QByteArray(600, 'x'));
    // One day before the pinned clock, which makes this the first start of the day. It must follow
    // the write above, which gives the file the current time.
    setInfoMuDate(QDate(2026, 12, 11));
    // An empty handler makes the waits return at once, so the test does not spend real time on
    // them.
    SetWaitSecondsHandler([](double) {});
    dialogs().SetDefaultAnswer(kAnswerYes);
    StartWorkspace();
    ASSERT_FALSE(ExitRequested);
    EXPECT_TRUE(IsServerStation);
    EXPECT_EQ(readFile("Dati/Archivi/InfoMu.dat"), QByteArray(1644, '\0'));
    const QByteArray registerBytes = readFile("Dati/Archivi/InfoMuCf.dat");
    ASSERT_EQ(registerBytes.size(), kNamedLockRecordSize);
    EXPECT_EQ(registerBytes.mid(102, 6), "INIZIO");
    // The first start of the day compacted the customers.
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_TRUE(dialogs().texts()[0].startsWith("Riscrivo l’archivio "));
    // 1000 records less the 901 deleted ones.
    EXPECT_EQ(recordsOnDisk("CLIENTI.A1R", 0).size(), 99u);
    CloseWorkspace();

    // A second start on the same day loads without compaction.
    ResetRegisteredState();
    test::InstallScriptedDialogHost();
    SetProgramFileFolderOverride(base());
    SetWaitSecondsHandler([](double) {});
    PinClock(QDateTime(QDate(2026, 12, 12), QTime(11, 0, 0)));
    ArchiveRootFolder = path("Dati/Archivi/");
    // One of the two records is deleted. Finding both still on disk after the start shows that no
    // compaction took place.
    writeRecords("CLIENTI", 0, {{1, "C1"}, {2, "C2", true}}, AClienti7);
    StartWorkspace();
    ASSERT_FALSE(ExitRequested);
    EXPECT_FALSE(IsServerFirstStartOfDay());
    EXPECT_EQ(recordsOnDisk("CLIENTI.A1R", 0).size(), 2u);
    CloseWorkspace();
}

TEST_F(WorkspaceTest, UnlockArchivesRecreatesTheMultiUserFiles)
{
    writeInstallation(true, 3);
    prepareArchives();
    SetWaitSecondsHandler([](double) {});
    StartWorkspace();
    ASSERT_FALSE(ExitRequested);
    // The lock is taken as another station, so the register holds two records: the opening one
    // made by the start and the one for "DOC 1". Declining the question must leave both.
    StationNumber = 2;
    StationName = "CASSA";
    ASSERT_TRUE(TakeNamedLock("DOC 1"));
    dialogs().Clear();

    dialogs().QueueAnswer(kAnswerNo);
    UnlockMultiUserArchives();
    EXPECT_EQ(dialogs().texts(), QStringList{"Confermi sblocco archivi"});
    EXPECT_EQ(readFile("Dati/Archivi/InfoMuCf.dat").size(), 2 * kNamedLockRecordSize);

    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerYes);
    UnlockMultiUserArchives();
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().last().request.text, "Archivi multiutenza sbloccati");
    // Back to the opening record alone: the lock of station 2 is dropped although that station
    // never released it.
    EXPECT_EQ(readFile("Dati/Archivi/InfoMuCf.dat").size(), kNamedLockRecordSize);
    EXPECT_EQ(readFile("Dati/Archivi/InfoMu.dat"), QByteArray(1644, '\0'));

    // A folder that is gone: the error, then the exit question.
    ArchiveRootFolder = ".Sparita";
    dialogs().Clear();
    // A default answer serves every question that follows, here both the confirmation and the
    // offer to leave, and accepting the latter sets ExitRequested.
    dialogs().SetDefaultAnswer(kAnswerYes);
    UnlockMultiUserArchives();
    EXPECT_TRUE(dialogs().texts().contains("Errore: Impossibile sbloccare gli archivi"));
    EXPECT_EQ(dialogs().texts().last(), "La rete potrebbe essere non attiva. Vuoi uscire dal programma");
    EXPECT_TRUE(ExitRequested);
    // The flag and the real folder are put back before the close, which writes its last log line
    // into the archive folder.
    ExitRequested = false;
    ArchiveRootFolder = ".Archivi";
    CloseWorkspace();
}

}  // namespace
}  // namespace zel
