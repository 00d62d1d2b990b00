/*
 * Exercises the wrappers around the open, save and folder dialogs, and the archive commands built
 * on them, against real files in a test folder. The fixture replaces two ways out of the program:
 * a chooser that answers from a queue and records its requests, and a shell-open handler that
 * records paths. A test queues answers, calls a function, then checks the result, often a global
 * such as ChosenFilePath, together with the recorded request. Message boxes have their own queue
 * behind dialogs(), so a command that needs both must find both filled before it is called.
 */
#include "archive/file_dialogs.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/named_configurations.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/shell_open.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "testsupport/modal_script.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTreeView>
#include <QListWidget>
#include <QThread>
#include <QUrl>

#include <deque>
#include <optional>
#include <vector>

namespace zel {
namespace {

// Answers the file dialogs from a queue (nothing queued: cancelled) and records what they were asked.
class FileDialogsTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        // Flag 381 on sends the pickers to the chooser installed below; with it off, the
        // configuration dialog answers instead.
        PersonalisationFlag(381) = true;
        InstallFileDialogChooser([this](const FileDialogRequest& request) -> std::optional<QString> {
            // Recorded before the queue is looked at, so a cancelled dialog still leaves its
            // request behind.
            asked.push_back(request);
            if (answers.empty())
                return std::nullopt;
            // Copied before pop_front, which destroys the element that front() refers to.
            std::optional<QString> answer = answers.front();
            answers.pop_front();
            return answer;
        });
        InstallShellOpenHandler([this](const QUrl& url) {
            // The path is kept in local form, so tests can compare it with plain file names.
            opened.push_back(url.toLocalFile());
            return true;
        });
    }

    // Taken from the front, one per dialog, so the order must match the order of the calls.
    std::deque<std::optional<QString>> answers;
    // Grows through the whole test: back() is the latest request, and size() counts the dialogs
    // since SetUp.
    std::vector<FileDialogRequest> asked;
    QStringList opened;
};

TEST_F(FileDialogsTest, PickersPutTheGivenExtensionInPlaceOfTheChosenOne)
{
    // Four answers serve the four picks that succeed; the two calls at the end find the queue
    // empty and count as cancelled.
    answers = {path("x/lista.txt"), path("x/lista.txt"), path("x/nuovo"), path("x/nota.txt")};
    // The extension "*" leaves the chosen name alone: lista.txt stays lista.txt.
    EXPECT_TRUE(PickFileToOpen("Leggi", "", "", "", "*"));
    EXPECT_EQ(ChosenFilePath, path("x/lista.txt"));
    // The given extension wins and keeps its case: x/lista.txt was chosen, x/lista.Pdf comes back.
    // The blank filter is built from that extension too.
    EXPECT_TRUE(PickFileToOpen("Leggi", "lista", ".\\Etichette", "", "Pdf"));
    EXPECT_EQ(ChosenFilePath, path("x/lista.Pdf"));
    EXPECT_EQ(asked.back().filter, QStringLiteral("File  |*.Pdf"));
    EXPECT_EQ(asked.back().fileName, QStringLiteral("lista"));
    EXPECT_EQ(asked.back().folder, ResolveDataRelativePath(".\\Etichette"));

    // A blank extension keeps the name as typed in the save dialog.
    EXPECT_TRUE(PickFileWithDialog("Salva", "Salva", "nuovo", false, true, "", "", "File testo|*.txt", " ", ""));
    EXPECT_EQ(ChosenFilePath, path("x/nuovo"));
    EXPECT_EQ(asked.back().kind, FileDialogKind::Save);
    // No folder was passed, so the request falls back to the data folder.
    EXPECT_EQ(asked.back().folder, DataFolder);
    EXPECT_EQ(asked.back().filter, QStringLiteral("File testo|*.txt"));

    // The fifth argument is false here and true in the save call above, and the request is of the
    // Open kind. The chosen nota.txt becomes nota.csv.
    EXPECT_TRUE(PickFileWithDialog("Apri", "Apri", "", false, false, "", "", "", "csv", ""));
    EXPECT_EQ(ChosenFilePath, path("x/nota.csv"));
    EXPECT_EQ(asked.back().kind, FileDialogKind::Open);

    // Cancelled: false and nothing chosen.
    EXPECT_FALSE(PickFileToOpenWithFilter("Leggi", "", "", "txt"));
    // It still held x/nota.csv from the pick before, so an empty value shows that a cancel clears
    // it.
    EXPECT_TRUE(ChosenFilePath.isEmpty());
    EXPECT_FALSE(PickFileWithDialog("Apri", "Apri", "", false, false, "", "", "", "csv", ""));
    EXPECT_TRUE(ChosenFilePath.isEmpty());
}

TEST_F(FileDialogsTest, WithTheDialogsOffTheConfigurationDialogAnswers)
{
    PersonalisationFlag(381) = false;
    // The form can list only what is on disk when it opens, so the file is written first. As the
    // sole .lst in the folder it is row 0.
    writeFile("Dati/Liste/prima.lst", "x");
    QString caption;
    test::ScriptModalForm<TFormScNfil>([&](TFormScNfil& form) {
        caption = form.windowTitle();
        form.NameList->setCurrentRow(0);
        form.ConfirmButtonClick();
        // The script stands in for the modal loop and hands back the result that the confirm click
        // set.
        return form.result();
    });
    EXPECT_TRUE(PickFileWithDialog("Liste", "Carica", "", false, false, "", "", "", "lst", path("Dati/Liste/")));
    // No request was recorded, so the chooser was passed over entirely.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(caption, QStringLiteral("Liste"));
    EXPECT_EQ(ChosenFilePath, ChosenConfigurationPath);
    EXPECT_TRUE(ChosenFilePath.endsWith("prima.lst"));
}

TEST_F(FileDialogsTest, FoldersAndPdfNames)
{
    QString folder;
    UsePreviousFolderPicker = true;
    // The queue is empty, so this is a cancel: the folder becomes the default passed in, not an
    // empty string.
    ChooseFolderWithDialog(path("Def/"), "Cartella", folder);
    EXPECT_EQ(folder, path("Def/"));
    EXPECT_EQ(asked.back().fileName, QStringLiteral("Nome"));
    EXPECT_EQ(asked.back().folder, DataFolder);
    EXPECT_EQ(asked.back().filter, kFolderDialogFilter);
    // This picker works through a file dialog, so the answer is a file inside the folder. The name
    // "Nome" is cut off and Uscita/ remains, with native separators.
    answers = {path("Uscita/Nome")};
    ChooseFolderWithDialog(path("Def/"), "Cartella", folder);
    EXPECT_EQ(folder, NativePath(path("Uscita/")));

    UsePreviousFolderPicker = false;
    // A cancel again. The variable held Uscita/ from the call before, so the default is seen to
    // overwrite it.
    ChooseFolderWithDialog(path("Def/"), "Cartella", folder);
    EXPECT_EQ(folder, path("Def/"));
    EXPECT_EQ(asked.back().kind, FileDialogKind::Folder);
    // The folder picker's answer is passed on as it is: no name is cut off and no separator is
    // added.
    answers = {path("Altra")};
    ChooseFolderWithDialog(path("Def/"), "Cartella", folder);
    EXPECT_EQ(folder, path("Altra"));

    // Starts with a value so that the empty result after the cancel proves something.
    QString pdf = "old";
    AskPdfFileName("Fattura n.12/2024", pdf);
    EXPECT_TRUE(pdf.isEmpty());
    EXPECT_EQ(asked.back().title, QStringLiteral("Nome da dare al documento in Pdf"));
    // The proposed title holds a slash, so the name offered is the one left by KeepFileNameChars.
    EXPECT_EQ(asked.back().fileName, KeepFileNameChars("Fattura n.12/2024"));
    EXPECT_EQ(asked.back().folder, GetExchangeFolder());
    EXPECT_EQ(asked.back().filter, kPdfDialogFilter);
    // The answer ends in .txt, yet the result has .pdf: the extension is replaced, not appended.
    answers = {path("Scambio/fattura.txt")};
    AskPdfFileName("fattura", pdf);
    EXPECT_EQ(pdf, path("Scambio/fattura.pdf"));
}

TEST_F(FileDialogsTest, StoredFiltersBecomeQtFilters)
{
    // A stored filter is a row of label|patterns pairs. Qt wants "label (patterns)" with ";;"
    // between the pairs, and this constant yields two of them.
    EXPECT_EQ(QtFileDialogFilter(kFolderDialogFilter), QStringLiteral("Tutti i file *.* (*.*);;Solo le Cartelle (*.)"));
    // Several patterns under one label are split by semicolons in the stored form and by blanks
    // for Qt: *.tab;*.tad becomes *.tab *.tad.
    EXPECT_EQ(QtFileDialogFilter("Tabelle|*.tab;*.tad"), QStringLiteral("Tabelle (*.tab *.tad)"));
    EXPECT_EQ(QtFileDialogFilter(DefaultExtensionFilter("A1K")), QStringLiteral("File (*.A1K)"));
}

TEST_F(FileDialogsTest, CreatedFileIsOfferedAsTheSettingSays)
{
    // This file does not exist, so nothing may be asked or opened under settings 0 to 3, nor under
    // 7, which lies beyond them.
    CreatedFilePath = path("Dati/manca.pdf");
    for (int setting : {0, 1, 2, 3, 7}) {
        AfterPdfCreation = setting;
        OfferToShowCreatedFile("");
    }
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_TRUE(opened.isEmpty());

    writeFile("Dati/doc.pdf", "%PDF");
    CreatedFilePath = path("Dati/doc.pdf");
    AfterPdfCreation = 0;
    // Setting 0 asks first. With no text given the question is made from the path, and a No opens
    // nothing.
    dialogs().QueueAnswer(kAnswerNo);
    OfferToShowCreatedFile("");
    EXPECT_EQ(dialogs().last().request.text, "File " + CreatedFilePath + " creato. Lo visualizzo");
    EXPECT_TRUE(opened.isEmpty());
    dialogs().QueueAnswer(kAnswerYes);
    // A text passed in replaces the "File ... creato" part; the question is still added after it.
    OfferToShowCreatedFile("Pronto");
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Pronto. Lo visualizzo"));
    EXPECT_EQ(opened, QStringList({CreatedFilePath}));

    // Setting 1 opens the file with no answer queued: the count goes from 1, left by the Yes
    // above, to 2.
    AfterPdfCreation = 1;
    OfferToShowCreatedFile("");
    EXPECT_EQ(opened.size(), 2);
    // Setting 2 only reports. The message lacks the question, and the count at the end of the test
    // is still 2.
    AfterPdfCreation = 2;
    OfferToShowCreatedFile("");
    EXPECT_EQ(dialogs().last().request.text, "File " + CreatedFilePath + " creato");
    AfterPdfCreation = 3;
    // Counted before the call, because setting 3 must add neither a message nor an opened file.
    const auto shown = dialogs().shown().size();
    OfferToShowCreatedFile("");
    EXPECT_EQ(dialogs().shown().size(), shown);
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(FileDialogsTest, RelativePathsAreOpenedUnderTheDataFolder)
{
    const QString before = QDir::currentPath();
    ExploreFolder(".\\Scambio");
    ShellOpenFile("doc.pdf");
    // Stops the test here if a path is missing, since the lines below index both entries.
    ASSERT_EQ(opened.size(), 2);
    // Both sides go through cleanPath, so a leftover "." or doubled separator does not count as a
    // difference.
    EXPECT_EQ(QDir::cleanPath(opened[0]), QDir::cleanPath(ResolveDataRelativePath(".\\Scambio")));
    EXPECT_EQ(QDir::cleanPath(opened[1]), QDir::cleanPath(JoinDataFolder("doc.pdf")));
    // Opening a relative path must leave the process's current folder as it was, since other
    // relative paths depend on it.
    EXPECT_EQ(QDir::currentPath(), before);
}

// Qt's own file dialog shows the files' dates the Italian way ("14/12/26 10:30", not "14 Dec").
TEST_F(FileDialogsTest, TheFileDialogShowsItalianDates)
{
    // Removes the fixture's chooser; otherwise the queue would answer and no QFileDialog would be
    // built.
    InstallFileDialogChooser(nullptr);
    writeFile("Dati/Scambio/fattura.xml", "<x/>");
    const QString file = path("Dati/Scambio/fattura.xml");
    // Day 14 cannot be a month, so swapped day and month would show up in the text.
    const QDateTime modified(QDate(2026, 12, 14), QTime(10, 30));
    {
        // setFileTime needs an open file, and the block closes it again before the dialog reads
        // the folder.
        QFile touch(file);
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touch.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    QString shown;
    test::ScriptModalForm<QFileDialog>([&](QFileDialog& files) {
        files.show();
        QAbstractItemModel* model = files.findChild<QTreeView*>()->model();
        // Qt fills the file model in the background, so the row may not be there at once. Up to
        // 200 passes with 10 ms pauses give it about two seconds.
        for (int attempt = 0; attempt < 200 && shown.isEmpty(); ++attempt) {
            QApplication::processEvents();
            // Read again on each pass, because the root index may change while the folder is
            // loading.
            QModelIndex root = files.findChild<QTreeView*>()->rootIndex();
            for (int r = 0; r < model->rowCount(root); ++r)
                if (model->index(r, 0, root).data().toString() == "fattura.xml")
                    shown = model->index(r, 3, root).data().toString();
            if (shown.isEmpty())
                QThread::msleep(10);
        }
        return int(QDialog::Rejected);
    });
    PickFileToOpen("Documento", QString(), path("Dati/Scambio"), "Tutti|*.*", QString());
    // Clears the runner while the local variable that the script captured by reference still
    // exists.
    InstallModalFormRunner(nullptr);
    // An empty text here would mean that the row never appeared within the waiting time.
    EXPECT_EQ(shown, "14/12/26 10:30");
}

// Adds two user archives on disk, CONTATTI and AGENTI, with two records each, and loads the first.
// Tests can then delete or open one while the other remains to fall back on.
class UserArchiveCommandsTest : public FileDialogsTest {
protected:
    void SetUp() override
    {
        FileDialogsTest::SetUp();
        NewArchiveDescriptor(ContactsArchive, APersonale78, "");
        for (const char* name : {"CONTATTI", "AGENTI"}) {
            // Codice takes positions 1 to 10, so Nome starts at 11.
            writeStructure(name, {{"Codice", 1, 10}, {"Nome", 11, 30}}, 2, 2);
            writeRecords(name, 2, {{1, "uno"}, {2, "due"}}, APersonale78);
        }
        ASSERT_TRUE(EnsureArchivesLoaded(APersonale78));
        // The descriptor was created without a name; the tests below rely on the load having
        // settled on CONTATTI.
        ASSERT_EQ(ContactsArchive->NOME_ARCH7, QStringLiteral("CONTATTI"));
    }
    QString archivePath(const QString& name) const { return path("Dati/Archivi/") + name; }
};

TEST_F(UserArchiveCommandsTest, AnArchiveOutsideTheArchiveFolderIsRefused)
{
    // Has the same name as a real archive, so the checks below can tell that neither file was
    // touched.
    writeFile("Altrove/AGENTI.A1K", "x");
    answers = {path("Altrove/AGENTI.A1K")};
    EXPECT_FALSE(DeleteUserArchive());
    EXPECT_EQ(asked.back().title, QStringLiteral("Archivio da Cancellare"));
    EXPECT_EQ(asked.back().folder, ArchiveRootFolder);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    // A dummy file name is added to the root so that the expected text gets its folder from the
    // same helper, separator included.
    EXPECT_TRUE(dialogs().last().request.text.contains("L'archivio deve essere nella cartella: \"" +
                                                       ExtractFolderWithSeparator(ArchiveRootFolder + "temp.dat") + "\""));
    EXPECT_TRUE(FileExists(path("Altrove/AGENTI.A1K")));
    EXPECT_TRUE(FileExists(archivePath("AGENTI.A1K")));

    // The folder is right this time, but this name is refused for its own sake.
    answers = {archivePath("clienti.A1K")};
    EXPECT_FALSE(DeleteUserArchive());
    EXPECT_TRUE(dialogs().last().request.text.contains("Non è possibile selezionare l'archivio clienti"));

    // Passes the folder and name checks but has no archive behind it: the last message is the
    // not-found error, even with a Yes waiting.
    answers = {archivePath("NESSUNO.A1K")};
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_FALSE(DeleteUserArchive());
    EXPECT_TRUE(dialogs().last().request.text.contains("Archivio non trovato [NESSUNO]"));
}

TEST_F(UserArchiveCommandsTest, DeletingTheLoadedUserArchiveAsksForAnother)
{
    // Two more files that belong to the archive, one of them outside the archive folder; deletion
    // must take them too.
    writeFile("Dati/Sys/CONTATTI" + GetCompanySettingsFileSuffix() + "_m.Dat", "x");
    writeFile("Dati/Archivi/CONTATTI.DAT", "x");
    // The first answer picks the archive to delete. As that one is loaded, a second dialog asks
    // for its replacement.
    answers = {archivePath("Contatti.A1K"), archivePath("AGENTI.A1K")};
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(DeleteUserArchive());
    // The confirmation shows the name as it was picked, while the closing message uses the
    // upper-case one.
    EXPECT_TRUE(dialogs().shown()[0].request.text.contains("Confermi cancellazione archivio \"Contatti\""));
    EXPECT_TRUE(dialogs().texts().join('\n').contains("Cancellazione archivio \"CONTATTI\" effettuata"));
    EXPECT_TRUE(archiveFiles("CONTATTI*").isEmpty());
    EXPECT_FALSE(FileExists(path("Dati/Sys/CONTATTI" + GetCompanySettingsFileSuffix() + "_m.Dat")));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].title, QStringLiteral("Archivio da aprire"));
    EXPECT_EQ(UserArchiveName, QStringLiteral("AGENTI"));
    EXPECT_EQ(ContactsArchive->NOME_ARCH7, QStringLiteral("AGENTI"));
    // The two records come from AGENTI, so the replacement was really loaded, not just named.
    EXPECT_EQ(ContactsArchive->Elements.size(), 2u);
}

TEST_F(UserArchiveCommandsTest, DeletionNotConfirmedKeepsTheFiles)
{
    answers = {archivePath("AGENTI.A1K")};
    // The refusal must come before the first file is removed, so the files are checked as well as
    // the result.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(DeleteUserArchive());
    EXPECT_FALSE(archiveFiles("AGENTI*").isEmpty());
}

TEST_F(UserArchiveCommandsTest, AnArchiveThatFailsToLoadPutsThePreviousBack)
{
    // The structure is there, the record file is not.
    writeStructure("ROTTO", {{"Codice", 1, 10}}, 2, 2);
    answers = {archivePath("rotto.A1K")};
    EXPECT_FALSE(OpenUserArchive());
    // The dialog proposes the archive that is loaded at the moment.
    EXPECT_EQ(asked.back().fileName, QStringLiteral("CONTATTI"));
    EXPECT_EQ(UserArchiveName, QStringLiteral("CONTATTI"));
    EXPECT_EQ(ContactsArchive->NOME_ARCH7, QStringLiteral("CONTATTI"));
    // Name and records are both back, so the failed load leaves no half-empty archive.
    EXPECT_EQ(ContactsArchive->Elements.size(), 2u);

    // Lower case in name and extension is accepted, and the stored name is upper case.
    answers = {archivePath("agenti.a1k")};
    EXPECT_TRUE(OpenUserArchive());
    EXPECT_EQ(UserArchiveName, QStringLiteral("AGENTI"));
    EXPECT_EQ(ContactsArchive->Elements.size(), 2u);
}

TEST_F(FileDialogsTest, ImportsThePersonalisationOfAnotherInstallation)
{
    // Another installation's file, written by this program with a changed setting.
    SetPersonalisationDefaults();
    PersonalisationFlag(381) = false;
    SavePersonalisationFile();
    // QFile::copy does not create folders, so the target must exist first.
    QDir().mkpath(path("Altra"));
    ASSERT_TRUE(QFile::copy(PersonalisationFilePath(), path("Altra/zeultima.dat")));
    SetPersonalisationDefaults();
    // Needed twice over: the own file must differ from the imported one, and the chooser answers
    // only while the flag is on.
    PersonalisationFlag(381) = true;
    SavePersonalisationFile();

    // A No ends the import before a file is asked for, so the request list stays empty.
    dialogs().QueueAnswer(kAnswerNo);
    ImportParameterFile(false);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(dialogs().last().request.text.contains(
        "Confermi l’importazione dei Parametri relativi alla personalizzazione del Programma"));

    dialogs().QueueAnswer(kAnswerYes);
    answers = {path("Altra/zeultima.dat")};
    ImportParameterFile(false);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QStringLiteral("Copiare da:"));
    EXPECT_EQ(asked[0].fileName, QStringLiteral("zeultima.dat"));
    EXPECT_EQ(asked[0].filter, QStringLiteral("File Parametri|zeultima.*"));
    EXPECT_EQ(asked[0].folder, DataFolder);
    EXPECT_TRUE(dialogs().last().request.text.contains("Importazione effettuata"));
    // Memory is reset and read again, so the flag checked below comes from the file the import
    // wrote.
    SetPersonalisationDefaults();
    LoadPersonalisationFile();
    EXPECT_FALSE(PersonalisationFlag(381));
}

}  // namespace
}  // namespace zel
