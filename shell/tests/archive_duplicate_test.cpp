// Rename, duplication and element copy of user archives: the name checks, the files on disk after
// each operation, the rollback of a failed rename and the field correspondence typed into its grid.
#include "shell/archive_duplicate.h"

#include "archive/archive_options.h"

#include "archive/archive_load.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/file_io.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>

#include <sys/resource.h>

#include <csignal>

namespace zel {
namespace {

// Fixture for the archive tests, which work on real files under Dati/Archivi and check the outcome
// by listing the folder, reading bytes back and looking at the last dialog text. Dialog answers
// are queued before the call that asks for them. Form tests store their steps in act, register
// them with runDialogWith and only then open the dialog.
class ArchiveDuplicateTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        SetPersonalisationDefaults();
    }
    void TearDown() override
    {
        // The form script holds a pointer to this fixture, so the runner must not outlive the
        // test.
        InstallModalFormRunner(nullptr);
        // ContactsArchive is shared by the whole program and some tests load it, so it is emptied
        // here to keep it out of the next test.
        ContactsArchive.reset();
        ArchiveFolderTest::TearDown();
    }

    // A user archive with all five files (the options file only when asked).
    void makeArchive(const QString& name, int number, bool withStationOptions = true)
    {
        // Each field is name, start and width, with starts counted from 1: 1+20 gives 21, 21+20
        // gives 41, and 41+10 ends the record at 50 characters. The third field differs from the
        // first only in case, which lets a test see which one a name search picks.
        writeStructure(name, {{"Nome", 1, 20}, {"Citta", 21, 20}, {"nome", 41, 10}}, number, GetRecordClassOfLength(50));
        // The codes 4, 9 and 12 have gaps, so codes carried over in a copy can be told from codes
        // newly assigned in sequence.
        writeRecords(name, GetRecordClassOfLength(50),
                     {{4, "Rossi               Milano              r1        "},
                      {9, "Bianchi             Roma                b2        "},
                      {12, "Verdi               Torino              v3        "}},
                     APersonale78);
        // The archive's own name is written into its side files, so that after a rename or copy
        // their content shows which archive they came from.
        writeFile("Dati/Archivi/" + name + ".NCD", "ruoli " + name.toLatin1() + "\r\n");
        writeFile("Dati/Archivi/" + name + ".DAT", "opzioni " + name.toLatin1() + "\r\n");
        if (withStationOptions)
            writeFile("Dati/Archivi/" + name + "_m.Dat", "stazione " + name.toLatin1() + "\r\n");
    }

    // Splits the structure file into lines for comparison by index: the archive number is at index
    // 2, the record class at index 3 and the rest from index 4.
    QStringList structureLines(const QString& name) const
    {
        return QString::fromLatin1(readFile("Dati/Archivi/" + name + ".A1K")).split("\r\n");
    }

    // Steps to run on the form once it is shown. The script reads it when the dialog opens, so it
    // has to be set before that.
    std::function<void(TFormDuplicaArch&)> act;
    // Registers the script that stands in for the user. It must run before ShowArchiveDuplicate,
    // because the form is driven from inside that call.
    void runDialogWith()
    {
        test::ScriptModalForm<TFormDuplicaArch>([this](TFormDuplicaArch& form) {
            form.show();
            if (act)
                act(form);
            // A form that act did not close, for example because OK stayed hidden or an assertion
            // left act early, is rejected here so that the dialog still ends.
            if (form.isVisible())
                form.reject();
            return form.result();
        });
    }
};

// Refused names must give a message and leave the folder as it was. Names are compared without
// regard to case, so clienti2 and CLIENTI2 count as the same archive.
TEST_F(ArchiveDuplicateTest, NameErrorsChangeNothing)
{
    makeArchive("clienti2", 5);
    struct Case {
        QString source, target, message;
    };
    // The rows cover a target equal to the source, a reserved name as target and a reserved name
    // as source. No ARTICOLI archive is created, yet the message is about the reserved name and
    // not about a missing file.
    const std::vector<Case> cases = {
        {"clienti2", "CLIENTI2", "Nuovo Archivio uguale a nome archivio origine"},
        {"clienti2", "Clienti", "Non è possibile selezionare l'archivio Clienti"},
        {"ARTICOLI", "nuovo", "Non è possibile selezionare l'archivio ARTICOLI"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(RenameUserArchive(c.source, c.target)) << c.target.toStdString();
        EXPECT_TRUE(dialogs().texts().last().endsWith(c.message, Qt::CaseInsensitive))
            << dialogs().texts().last().toStdString();
    }
    QString name;
    // Duplication applies the same check on equal names as renaming does.
    EXPECT_FALSE(DuplicateUserArchive("clienti2", "Clienti2", false, name));
    EXPECT_TRUE(dialogs().texts().last().endsWith("Nuovo Archivio uguale a nome archivio origine"));
    EXPECT_EQ(archiveFiles("*"), QStringList({"clienti2.A1K", "clienti2.A1R", "clienti2.DAT", "clienti2.NCD",
                                              "clienti2_m.Dat"}));
}

// With no station options file in the source, the rename moves the other four and still succeeds.
// The source is found although Rubrica is typed for RUBRICA, and a target that does not exist yet
// takes the spelling given.
TEST_F(ArchiveDuplicateTest, RenameMovesTheFilesThereAre)
{
    makeArchive("RUBRICA", 5, false);
    const QByteArray records = readFile("Dati/Archivi/RUBRICA.A1R");
    ASSERT_TRUE(RenameUserArchive("Rubrica", "Agenda"));
    EXPECT_EQ(archiveFiles("*"), QStringList({"Agenda.A1K", "Agenda.A1R", "Agenda.DAT", "Agenda.NCD"}));
    EXPECT_EQ(readFile("Dati/Archivi/Agenda.A1R"), records);
}

TEST_F(ArchiveDuplicateTest, RenameOntoAnExistingArchiveAsksFirst)
{
    makeArchive("RUBRICA", 5, false);
    makeArchive("AGENDA", 6);
    const QByteArray agenda = readFile("Dati/Archivi/AGENDA.A1R");
    // With the answer No the call returns false before touching either archive.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(RenameUserArchive("RUBRICA", "Agenda"));
    EXPECT_TRUE(dialogs().texts().last().startsWith("Confermi riscrittura"));
    EXPECT_EQ(readFile("Dati/Archivi/AGENDA.A1R"), agenda);
    EXPECT_TRUE(fileExists("Dati/Archivi/RUBRICA.A1K"));

    dialogs().QueueAnswer(kAnswerYes);
    // The files keep the spelling AGENDA already on disk, although Agenda was typed.
    ASSERT_TRUE(RenameUserArchive("RUBRICA", "Agenda"));
    // The existing archive's files went, its station options too (the source had none).
    EXPECT_EQ(archiveFiles("*"), QStringList({"AGENDA.A1K", "AGENDA.A1R", "AGENDA.DAT", "AGENDA.NCD"}));
    EXPECT_EQ(readFile("Dati/Archivi/AGENDA.NCD"), "ruoli RUBRICA\r\n");
}

// A rename over an existing archive has two sets of files to restore when it fails: the source's,
// already moved in part, and those of the archive being overwritten.
TEST_F(ArchiveDuplicateTest, ARenameThatFailsMidwayPutsEveryFileBack)
{
    makeArchive("RUBRICA", 5);
    makeArchive("AGENDA", 6);
    const QStringList before = archiveFiles("*");
    const QByteArray rubrica = readFile("Dati/Archivi/RUBRICA.A1R");
    const QByteArray agenda = readFile("Dati/Archivi/AGENDA.A1R");
    // The role-name file cannot be moved any more once the first two have moved.
    ArchiveRenameProbe() = [](const QString& from, const QString&) {
        // The probe gets the path about to be moved. Deleting the file at that moment makes its
        // move fail, after the structure and record files have gone.
        if (from.endsWith(".NCD"))
            QFile::remove(from);
    };
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_FALSE(RenameUserArchive("RUBRICA", "AGENDA"));
    EXPECT_TRUE(dialogs().texts().last().contains("RUBRICA.NCD"));
    QStringList expected = before;
    // RUBRICA.NCD was deleted by the probe itself, so no rollback can bring it back. Comparing the
    // whole folder also shows that no temporary file stays behind.
    expected.removeAll("RUBRICA.NCD");
    EXPECT_EQ(archiveFiles("*"), expected);
    // The names alone would not reveal two archives swapped during the rollback, so the contents
    // are compared too.
    EXPECT_EQ(readFile("Dati/Archivi/RUBRICA.A1R"), rubrica);
    EXPECT_EQ(readFile("Dati/Archivi/AGENDA.A1R"), agenda);
    EXPECT_EQ(readFile("Dati/Archivi/AGENDA.DAT"), "opzioni AGENDA\r\n");
}

// A duplicate differs from its source in the archive number alone; the record class and field
// lines are the same. The records come along only when the third argument is true.
TEST_F(ArchiveDuplicateTest, DuplicateTakesAFreeNumberAndTheSameRecordClass)
{
    makeArchive("RUBRICA", 5);
    QString name;
    ASSERT_TRUE(DuplicateUserArchive("Rubrica", "copia", false, name));
    // The name given back is the one used for the files, in upper case: copia becomes COPIA.
    EXPECT_EQ(name, "COPIA");
    const QStringList source = structureLines("RUBRICA");
    const QStringList copy = structureLines("COPIA");
    ASSERT_EQ(copy.size(), source.size());
    EXPECT_NE(copy[2], source[2]);
    EXPECT_GT(copy[2].toInt(), 0);
    EXPECT_EQ(copy[3], source[3]);
    EXPECT_EQ(copy.mid(4), source.mid(4));
    // Without records the record file is still created, with no bytes in it.
    EXPECT_TRUE(fileExists("Dati/Archivi/COPIA.A1R"));
    EXPECT_TRUE(readFile("Dati/Archivi/COPIA.A1R").isEmpty());
    // These are suffixes and not plain extensions, since the station options file adds _m to the
    // name; hence the simple concatenation.
    for (const char* extension : {".NCD", ".DAT", "_m.Dat"})
        EXPECT_EQ(readFile(QString("Dati/Archivi/COPIA") + extension), readFile(QString("Dati/Archivi/RUBRICA") + extension));

    ASSERT_TRUE(DuplicateUserArchive("Rubrica", "pieno", true, name));
    EXPECT_EQ(readFile("Dati/Archivi/PIENO.A1R"), readFile("Dati/Archivi/RUBRICA.A1R"));
    // Equal bytes do not prove that the copy is usable, so it is also loaded and must yield the
    // three elements.
    ArchiveDescriptor loaded;
    NewArchiveDescriptor(loaded, APersonale78, "PIENO");
    ASSERT_TRUE(LoadArchive(loaded.get(), "PIENO", false, true));
    EXPECT_EQ(loaded->Elements.size(), 3U);

    EXPECT_FALSE(DuplicateUserArchive("manca", "altro", false, name));
    EXPECT_TRUE(dialogs().texts().last().endsWith("File origine non trovato"));
}

// Duplicated over an existing archive, the new structure keeps none of the old one's options: its
// role names and options come from the source, and what the source lacks (options in the archive
// folder, this station's field activation) is not left behind.
TEST_F(ArchiveDuplicateTest, DuplicateOntoAnExistingArchiveLeavesNoneOfItsOptions)
{
    makeArchive("RUBRICA", 5, false);
    makeArchive("AGENDA", 6);
    // Writes to a path as the program's own functions return it. The assertion needs a lambda
    // returning void, and when it fails it leaves only the lambda, not the test.
    const auto put = [](const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The file name is derived from a descriptor, so a temporary one is built just to ask for it;
    // the archive is not loaded.
    const auto stationOptions = [](const QString& name) {
        ArchiveDescriptor archive;
        NewArchiveDescriptor(archive, APersonale78, name);
        return GetStationOptionsFileName(archive.get());
    };
    // Returns a marker for a file that cannot be opened, so that a missing file is not mistaken
    // for an empty one.
    const auto read = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(assente)");
    };
    // Both archives get station search options, but only AGENDA gets a field activation file. The
    // first must therefore be replaced by the source's and the second must disappear.
    put(stationOptions("RUBRICA"), "ricerca RUBRICA\r\n");
    put(stationOptions("AGENDA"), "ricerca AGENDA\r\n");
    put(GetLocalFieldActivationFileName("AGENDA"), "campi AGENDA\r\n");
    dialogs().QueueAnswer(kAnswerYes);
    QString name;
    ASSERT_TRUE(DuplicateUserArchive("Rubrica", "agenda", false, name));
    EXPECT_TRUE(dialogs().texts().last().startsWith("Confermi riscrittura"));
    EXPECT_EQ(readFile("Dati/Archivi/AGENDA.NCD"), "ruoli RUBRICA\r\n");
    EXPECT_EQ(readFile("Dati/Archivi/AGENDA.DAT"), "opzioni RUBRICA\r\n");
    EXPECT_FALSE(fileExists("Dati/Archivi/AGENDA_m.Dat"));
    EXPECT_EQ(read(stationOptions("AGENDA")), "ricerca RUBRICA\r\n");
    EXPECT_FALSE(QFile::exists(GetLocalFieldActivationFileName("AGENDA")));
    // The source keeps its own.
    EXPECT_EQ(read(stationOptions("RUBRICA")), "ricerca RUBRICA\r\n");
}

// Runs the rename through the form, with the archive being renamed also loaded as the current user
// archive. Afterwards the program must point to the new name and hold the reloaded elements.
TEST_F(ArchiveDuplicateTest, TheDialogRenamesAndTheNewArchiveBecomesTheUserArchive)
{
    makeArchive("RUBRICA", 5);
    NewArchiveDescriptor(ContactsArchive, APersonale78, "RUBRICA");
    ASSERT_TRUE(LoadArchive(ContactsArchive.get(), "RUBRICA", false, true));
    act = [](TFormDuplicaArch& form) {
        EXPECT_EQ(form.windowTitle(), "Rinomina Archivio");
        EXPECT_EQ(form.EditOrigine->text(), "Rubrica");
        EXPECT_FALSE(form.CheckBoxElementi->isVisibleTo(&form));
        // OK stays hidden until a destination name is given. isVisibleTo asks about the button's
        // own state relative to the form, whether or not the window is on screen.
        EXPECT_FALSE(form.BitBtnOk->isVisibleTo(&form));
        form.SetDestinationName("agenda");
        ASSERT_TRUE(form.BitBtnOk->isVisibleTo(&form));
        test::RealClick(form.BitBtnOk);
    };
    runDialogWith();
    ASSERT_TRUE(ShowArchiveDuplicate(kArchiveRename));
    // UserArchiveName keeps the text as typed, while the descriptor below carries the capitalised
    // form, Agenda.
    EXPECT_EQ(UserArchiveName, "agenda");
    EXPECT_EQ(ContactsArchive->Elements.size(), 3U);
    EXPECT_EQ(ContactsArchive->DAT.NomeFArchivio7, "Agenda");
    EXPECT_FALSE(fileExists("Dati/Archivi/RUBRICA.A1K"));
}

// Exports selected elements into an archive with other fields, following the path a user takes:
// tick the codes box, name the destination, open the correspondence page, correct the grid and
// confirm.
TEST_F(ArchiveDuplicateTest, CopyElementsFollowsTheTypedCorrespondence)
{
    makeArchive("RUBRICA", 5);
    // The widths 8, 10 and 12 add up to 30. NOME matches a source field apart from case, Telefono
    // has no counterpart, and Città differs from Citta by its accent, so it has to be matched by
    // hand.
    writeStructure("DEST", {{"NOME", 1, 8}, {"Telefono", 9, 10}, {"Città", 19, 12}}, 7, GetRecordClassOfLength(30));
    writeRecords("DEST", GetRecordClassOfLength(30), {{3, "Esistente                     "}}, APersonale78);
    NewArchiveDescriptor(ContactsArchive, APersonale78, "RUBRICA");
    ASSERT_TRUE(LoadArchive(ContactsArchive.get(), "RUBRICA", false, true));
    ContactsArchive->DAT.NomeElementi2p = "Contatti";
    QString caption;
    // Takes the place of the element selection window. It records the caption, marks the elements
    // with codes 4 and 12 through ValidoSel and returns true as if the user had confirmed.
    ArchiveDuplicateElementSearch = [&caption](RecArchivio* archive, const QString& text) {
        caption = text;
        int n = 0;
        for (ELEM& element : archive->Elements)
            element.ValidoSel = n++ != 1;  // the first and the third
        return true;
    };
    act = [this](TFormDuplicaArch& form) {
        EXPECT_EQ(form.windowTitle(), "Esporta Archivio");
        EXPECT_TRUE(form.EditOrigine->isReadOnly());
        EXPECT_FALSE(form.BitBtnSfogliaOrigine->isVisibleTo(&form));
        test::RealClick(form.CheckBoxElementi);  // the same internal codes
        ASSERT_TRUE(form.CheckBoxElementi->isChecked());
        form.SetDestinationName("DEST");
        // A destination alone is not enough when copying elements: OK appears only after the
        // correspondence page has been opened.
        EXPECT_FALSE(form.BitBtnOk->isVisibleTo(&form));
        ASSERT_TRUE(form.BitBtnCorrispondenza->isVisibleTo(&form));
        test::RealClick(form.BitBtnCorrispondenza);
        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetCampi);
        QTableWidget* grid = form.StringGridCampi;
        // The first source field of the same name, whatever its case.
        EXPECT_EQ(GridCellText(grid, 1, 1), "NOME (8)");
        // Column 1 holds the destination field, column 2 the source field and column 3 the source
        // field's number. Source field 3, nome, would match as well, but the first match, 01, is
        // taken.
        EXPECT_EQ(GridCellText(grid, 1, 2), "Nome (20)");
        EXPECT_EQ(GridCellText(grid, 1, 3), "01");
        EXPECT_EQ(GridCellText(grid, 3, 3), "");
        ASSERT_TRUE(form.BitBtnOk->isVisibleTo(&form));
        // Types into column 3 with real key events, so the grid's own editing and checking run.
        // Return commits the cell.
        const auto type = [grid](int row, const QString& text) {
            grid->setFocus();
            grid->setCurrentCell(row, 3);
            test::RealKeyClicks(grid, text);
            test::RealKeyClick(grid, Qt::Key_Return);
        };
        // A valid number fills in the source field beside it and is rewritten with two digits, 2
        // becoming 02.
        type(3, "2");
        EXPECT_EQ(GridCellText(grid, 3, 2), "Citta (20)");
        EXPECT_EQ(GridCellText(grid, 3, 3), "02");
        type(2, "x");
        EXPECT_TRUE(dialogs().texts().last().endsWith("Valore numerico errato (x)"));
        EXPECT_EQ(GridCellText(grid, 2, 3), "");
        // The source has three fields, so 9 is cleared and Telefono stays without a source.
        type(2, "9");  // beyond the source's fields
        EXPECT_EQ(GridCellText(grid, 2, 2), "");
        EXPECT_EQ(GridCellText(grid, 2, 3), "");
        test::RealClick(form.BitBtnOk);
    };
    runDialogWith();
    ASSERT_TRUE(ShowArchiveDuplicate(kArchiveCopyElements));
    EXPECT_EQ(caption, "Contatti da esportare");
    const std::vector<ArchiveRecord> records = recordsOnDisk("DEST.A1R", GetRecordClassOfLength(30));
    ASSERT_EQ(records.size(), 3U);
    // The codes are kept because the box was ticked. Code 12 is the telling one: numbering on from
    // the existing 3 would have given 4 and 5.
    EXPECT_EQ(records[1].number, 4);
    EXPECT_EQ(records[2].number, 12);
    // Nome is cut from 20 to 8 characters, the 10 of Telefono stay blank and Citta is cut to 12,
    // so Milano starts at position 19.
    EXPECT_EQ(records[1].text.left(30), "Rossi             Milano      ");
    EXPECT_EQ(records[2].text.left(30), "Verdi             Torino      ");
    // The user archive is loaded again, unchanged.
    EXPECT_EQ(UserArchiveName, "RUBRICA");
    EXPECT_EQ(ContactsArchive->Elements.size(), 3U);
}

// With the last argument false the source codes are dropped and numbering goes on from the
// destination's last code: 30 is followed by 31, 32 and 33.
TEST_F(ArchiveDuplicateTest, CopyElementsTakesTheDestinationsNextCodes)
{
    makeArchive("RUBRICA", 5);
    writeStructure("DEST", {{"Nome", 1, 8}}, 7, GetRecordClassOfLength(8));
    writeRecords("DEST", GetRecordClassOfLength(8), {{30, "Primo   "}}, APersonale78);
    ArchiveDescriptor source;
    NewArchiveDescriptor(source, APersonale78, "RUBRICA");
    ASSERT_TRUE(LoadArchive(source.get(), "RUBRICA", false, true));
    // Only elements marked in ValidoSel are copied, so a direct call has to mark them itself.
    for (ELEM& element : source->Elements)
        element.ValidoSel = true;
    ArchiveDescriptor destination;
    NewUserArchiveDescriptor(destination);
    ASSERT_TRUE(LoadArchive(destination.get(), "DEST", false, true));
    // A source field number 0 leaves its field blank.
    EXPECT_EQ(CopyArchiveElements(source.get(), destination.get(), {0, 0}, false), 3);
    const std::vector<ArchiveRecord> records = recordsOnDisk("DEST.A1R", GetRecordClassOfLength(8));
    ASSERT_EQ(records.size(), 4U);
    EXPECT_EQ(records[1].number, 31);
    EXPECT_EQ(records[3].number, 33);
    EXPECT_TRUE(records[3].text.trimmed().isEmpty());
}

// The copy counts what reaches the destination's file, and nothing else: a destination that cannot
// be opened is told once and takes no record, and a full disk in the middle leaves the element
// count holding the records the file took (the code taken for the one that failed stays used).
TEST_F(ArchiveDuplicateTest, ACopyThatCannotWriteCountsOnlyWhatTheFileTook)
{
    struct Case {
        const char* name;
        bool unopenable;     // the record file a folder: every open is refused
        int recordsThatFit;  // a full disk past this many new records (-1: no limit)
        int written;         // the count given back, when the copy returns
        int onDisk;          // the destination's records afterwards
    };
    const std::vector<Case> cases = {
        {"record file refused", true, -1, 0, 0},
        {"full disk after one record", false, 1, -1, 2},
    };
    const int recordClass = GetRecordClassOfLength(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so messages and files of the previous round have to be
        // cleared first.
        dialogs().Clear();
        makeArchive("RUBRICA", 5);
        // A previous round may have left either a file or a folder under this name; the first call
        // removes the one, the second the other.
        QFile::remove(path("Dati/Archivi/DEST.A1R"));
        QDir(path("Dati/Archivi/DEST.A1R")).removeRecursively();
        writeStructure("DEST", {{"Nome", 1, 8}}, 7, recordClass);
        writeRecords("DEST", recordClass, {{30, "Primo   "}}, APersonale78);
        ArchiveDescriptor source;
        NewArchiveDescriptor(source, APersonale78, "RUBRICA");
        ASSERT_TRUE(LoadArchive(source.get(), "RUBRICA", false, true));
        for (ELEM& element : source->Elements)
            element.ValidoSel = true;
        ArchiveDescriptor destination;
        NewUserArchiveDescriptor(destination);
        ASSERT_TRUE(LoadArchive(destination.get(), "DEST", false, true));
        const std::int32_t count = destination->NUM_EL_ARCH;
        // The record file is swapped for a folder only after loading, since the load above needs
        // the real file.
        if (c.unopenable) {
            ASSERT_TRUE(QFile::remove(path("Dati/Archivi/DEST.A1R")));
            ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi/DEST.A1R")));
        }
        // Drops the messages so far, so that the count of opening errors below covers the copy
        // alone.
        dialogs().Clear();
        int written = -1;
        if (c.recordsThatFit >= 0) {
            struct rlimit saved {};
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
            // Writing past the size limit raises SIGXFSZ, which by default ends the process. It
            // has to be ignored before the limit is set, so that the write fails with an error
            // instead.
            const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit full = saved;
            // The limit applies to the size of the whole file, so the record already there is
            // counted in: with one new record allowed it is two record sizes, and the second new
            // record fails.
            full.rlim_cur = rlim_t(RecordSizeOfClass(recordClass) * (1 + c.recordsThatFit));
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
            // An EXPECT and not an ASSERT, so that the limit and signal handler are restored even
            // if no exception comes. Both affect the whole process and would disturb later file
            // writes.
            EXPECT_THROW(CopyArchiveElements(source.get(), destination.get(), {0, 1}, false), IoError);
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previousHandler);
        } else {
            written = CopyArchiveElements(source.get(), destination.get(), {0, 1}, false);
        }
        EXPECT_EQ(written, c.written);
        // The count must be back at 0 on both paths, also when the copy left through an exception.
        EXPECT_EQ(destination->NUM_APRI, 0);
        if (c.unopenable) {
            // Told once, not once for every element.
            EXPECT_EQ(dialogs().texts().filter("Nell'apertura dell'archivio").size(), 1)
                << dialogs().texts().join(" | ").toStdString();
            // The folder goes before the records are counted, so this case finds none on disk.
            ASSERT_TRUE(QDir(path("Dati/Archivi/DEST.A1R")).removeRecursively());
        }
        const int fileHolds = int(recordsOnDisk("DEST.A1R", recordClass).size());
        EXPECT_EQ(fileHolds, c.onDisk);
        // One record in the file was there before the copy and is already in count, hence the -1:
        // with two on disk, the element count has grown by one.
        if (!c.unopenable)
            EXPECT_EQ(destination->NUM_EL_ARCH, count + fileHolds - 1);
        else
            EXPECT_EQ(destination->NUM_EL_ARCH, count);
    }
}

}  // namespace
}  // namespace zel
