/*
 * Drives the list of companies through its files, its settings page and its selection dialog, and
 * checks the exact bytes left on disk as well as what the widgets show. Most tests write
 * Aziende.Dat by hand, open the page on it, act on the grid with real clicks and keys, save, and
 * read the file back. A company is known by its position in the list, from which its default
 * folder follows, so many checks are about positions staying put. The choice and its options live
 * in globals backed by ParamAziende.Dat. Answers to questions and scripts for modal forms have to
 * be in place before the call that opens them.
 */
#include "shell/company_list.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/long_description_form.h"
#include "core/shared_names.h"
#include "masterdata/company_data_dialog.h"
#include "shell/company_list_form.h"
#include "shell/company_list_page.h"
#include "testsupport/modal_script.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <functional>

namespace zel {
namespace {

// The lines of one entry as the program writes them.
QByteArray EntryBytes(const QByteArray& name, const QByteArray& folder, const QByteArray& flag)
{
    // Name, folder and flag are followed by twenty empty lines and the marker, 24 lines for an
    // entry. The count line at the head of the file is not part of it and is added by each test.
    QByteArray bytes = name + "\r\n" + folder + "\r\n" + flag + "\r\n";
    for (int i = 0; i < 20; ++i)
        bytes += "\r\n";
    return bytes + "ScNfilVx9Ukj\r\n";
}

// Gives every test a program folder with a known archive root and header company. The default
// folders expected below all derive from that root: ".Archivi", ".Archivi_01", ".Archivi_02".
class CompanyListTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ArchiveRootFolder = ".Archivi";
        CompanyHeaderLines[0] = "Ditta Rossi";
    }
    void TearDown() override
    {
        // Takes away the runner of scripted modal forms before the base class cleans up, so that a
        // script, whose lambda refers to locals of a finished test, is not left installed.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Writes the bytes as given, with no check, so tests can also hand in damaged lists.
    void writeCompanies(const QByteArray& bytes) const { writeFile("Dati/Sys/Aziende.Dat", bytes); }

    // The page as the settings dialog shows it.
    std::unique_ptr<TCompanyListPage> openPage()
    {
        auto page = std::make_unique<TCompanyListPage>();
        page->resize(900, 400);
        page->show();
        page->SetupCompanyGrid();
        return page;
    }

    // A cell without an item reads as an empty string, so the checks make no difference between a
    // missing item and an empty one.
    static QString cell(const TCompanyListPage& page, int row, int column)
    {
        const QTableWidgetItem* item = page.StringGridAziende->item(row, column);
        return item ? item->text() : QString();
    }
};

TEST_F(CompanyListTest, ARemovedCompanyKeepsThePositionsOfTheOthers)
{
    writeCompanies("3\r\n" + EntryBytes("Alfa", "", "") + EntryBytes("Beta", "", "") + EntryBytes("Gamma", "", ""));
    auto page = openPage();
    // Row 0 holds the headings, so three companies make four rows and the company at list index n
    // stands in row n + 1. Gamma in row 3 has index 2, hence the folder ending in "_02", filled in
    // although the file left it empty.
    ASSERT_EQ(page->StringGridAziende->rowCount(), 4);
    EXPECT_EQ(cell(*page, 3, kCompanyFolderColumn), ".Archivi_02");

    page->StringGridAziende->setCurrentCell(2, kCompanyNameColumn);
    // The question is asked inside DeleteCompany, so its answer has to be queued first.
    dialogs().QueueAnswer(kAnswerYes);
    page->DeleteCompany();
    EXPECT_EQ(dialogs().last().request.text, "Confermi la cancellazione dell’Azienda \"Beta\"");
    page->SaveCompanyList();

    // The count stays 3 and Beta becomes a blank entry in its place. If the gap were closed, Gamma
    // would move to index 1 and its default folder would become ".Archivi_01", another company's
    // archive. The default folders shown by the page are now written out.
    const QByteArray expected = "3\r\n" + EntryBytes("Alfa", ".Archivi", "") + EntryBytes("", "", "") +
                                EntryBytes("Gamma", ".Archivi_02", "");
    EXPECT_EQ(readFile("Dati/Sys/Aziende.Dat"), expected);
    // The list of active names drops the blank entry, while the other two keep it, so that the
    // same index finds a company's name and its folder: index 2 gives "Gamma" and ".Archivi_02".
    QStringList active, all, folders;
    LoadCompanyList(active, all, folders);
    EXPECT_EQ(active, QStringList({"Alfa", "Gamma"}));
    EXPECT_EQ(all, QStringList({"Alfa", "", "Gamma"}));
    EXPECT_EQ(folders, QStringList({".Archivi", "", ".Archivi_02"}));
}

TEST_F(CompanyListTest, AnInactiveCompanyIsWrittenNAndLeftOutOfTheChoice)
{
    writeCompanies("2\r\n" + EntryBytes("Alfa", "", "") + EntryBytes("Beta", "", ""));
    auto page = openPage();
    page->StringGridAziende->setCurrentCell(2, kCompanyNameColumn);
    EXPECT_TRUE(page->CheckBoxAttiva->isChecked());
    EXPECT_FALSE(page->LabelNonAttiva->isVisible());
    // Unticking the box writes "N" into the flag cell of the current row, so the row has to be
    // selected before the click.
    test::RealClick(page->CheckBoxAttiva);
    EXPECT_EQ(cell(*page, 2, kCompanyFlagColumn), "N");
    EXPECT_TRUE(page->LabelNonAttiva->isVisible());
    EXPECT_EQ(page->LabelNonAttiva->text(), "> > >   Attenzione! Azienda non attiva. < < < ");
    EXPECT_TRUE(page->LabelNonAttiva->font().bold());
    page->SaveCompanyList();

    // An active company has an empty flag, and Alfa, which was not touched, keeps it.
    EXPECT_EQ(readFile("Dati/Sys/Aziende.Dat"),
              "2\r\n" + EntryBytes("Alfa", ".Archivi", "") + EntryBytes("Beta", ".Archivi_01", "N"));
    QStringList active, all, folders;
    LoadCompanyList(active, all, folders);
    EXPECT_EQ(active, QStringList({"Alfa"}));
    EXPECT_EQ(all.size(), 2);

    // Coming back to the row shows its state.
    page->StringGridAziende->setCurrentCell(1, kCompanyNameColumn);
    EXPECT_TRUE(page->CheckBoxAttiva->isChecked());
    page->StringGridAziende->setCurrentCell(2, kCompanyNameColumn);
    EXPECT_FALSE(page->CheckBoxAttiva->isChecked());
}

TEST_F(CompanyListTest, EntriesAreReadUpToTheirMarker)
{
    // Lines a later version adds before the marker are passed over.
    writeCompanies("2\r\nAlfa\r\n.Archivi\r\n\r\nfuture line\r\nanother\r\nScNfilVx9Ukj\r\n" +
                   EntryBytes("Beta", "", "N"));
    std::vector<CompanyEntry> entries = ReadCompanyFile();
    // The first entry has two extra lines between its flag and the marker. They must neither end
    // up in its fields nor shift the start of Beta.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].folder, ".Archivi");
    EXPECT_EQ(entries[1].name, "Beta");
    EXPECT_FALSE(entries[1].active());

    // Without its marker an entry swallows at most 1001 lines: with 1001 filler lines the next
    // entry is found, with 1000 the next entry's name is swallowed too.
    const auto unmarked = [](int fillers) {
        QByteArray bytes = "2\r\nAlfa\r\n\r\n\r\n";
        for (int i = 0; i < fillers; ++i)
            bytes += "x\r\n";
        return bytes + EntryBytes("Beta", "B", "");
    };
    writeCompanies(unmarked(1001));
    entries = ReadCompanyFile();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "Beta");
    EXPECT_EQ(entries[1].folder, "B");
    // The 1000 fillers and the line "Beta" make up the 1001 skipped lines, so the second entry
    // begins at "B", its folder line, which is then taken for the name.
    writeCompanies(unmarked(1000));
    entries = ReadCompanyFile();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "B");
}

TEST_F(CompanyListTest, MissingOrDamagedListGivesTheHeaderCompany)
{
    // No list has been written yet. That is a normal state: the name comes from the first header
    // line, the folder is empty and no message appears.
    QStringList active, all, folders;
    LoadCompanyList(active, all, folders);
    EXPECT_EQ(active, QStringList({"Ditta Rossi"}));
    EXPECT_EQ(all, QStringList({"Ditta Rossi"}));
    EXPECT_EQ(folders, QStringList({""}));
    EXPECT_TRUE(dialogs().shown().empty());

    // The count line is not a number, so reading stops with one message and no entries, even
    // though a well-formed entry follows. Loading the list then falls back on the header company
    // as it does without a file.
    writeCompanies("tre\r\n" + EntryBytes("Alfa", "", ""));
    EXPECT_TRUE(ReadCompanyFile().empty());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_NE(dialogs().last().request.text.indexOf("Valore numerico errato (tre)"), -1);
    LoadCompanyList(active, all, folders);
    EXPECT_EQ(active, QStringList({"Ditta Rossi"}));

    // The page shows the one company with its default folder.
    dialogs().Clear();
    // Removed so that the page opens on the missing list, not on the damaged one.
    QFile::remove(path("Dati/Sys/Aziende.Dat"));
    auto page = openPage();
    ASSERT_EQ(page->StringGridAziende->rowCount(), 2);
    EXPECT_EQ(cell(*page, 1, kCompanyNumberColumn), "1");
    EXPECT_EQ(cell(*page, 1, kCompanyNameColumn), "Ditta Rossi");
    EXPECT_EQ(cell(*page, 1, kCompanyFolderColumn), ".Archivi");
    EXPECT_EQ(cell(*page, 0, kCompanyNameColumn), "Descrizione");
    EXPECT_EQ(cell(*page, 0, kCompanyFlagColumn), "S/N.");
    EXPECT_EQ(cell(*page, 0, kCompanyFolderColumn), "Cartella di Lavoro");
}

TEST_F(CompanyListTest, ParametersAreWrittenOneValueALine)
{
    // Without a parameter file the values are no question at the start, index 0 and no name.
    LoadCompanyParameters();
    EXPECT_FALSE(AskCompanyAtStart);
    EXPECT_EQ(CurrentCompanyIndex, 0);
    EXPECT_TRUE(CurrentCompanyName.isEmpty());

    AskCompanyAtStart = true;
    CurrentCompanyIndex = 0;
    SameHeaderForAllCompanies = false;
    SamePersonalisationForAllCompanies = true;
    CurrentCompanyName = " Rossi\tSrl ";
    ASSERT_TRUE(SaveCompanyParameters());
    // The five lines are the start question, the index, same header, same personalisation and the
    // name. False and 0 are written as empty lines. The name loses its tab and outer blanks, so "
    // Rossi\tSrl " becomes "RossiSrl"; a line break in it would upset the order of the lines.
    EXPECT_EQ(readFile("Dati/Sys/ParamAziende.Dat"), "1\r\n\r\n\r\n1\r\nRossiSrl\r\n");

    writeFile("Dati/Sys/ParamAziende.Dat", "\r\n12\r\n1\r\n\r\nBianchi\r\n");
    // This call reads the file again by itself: the globals checked below change with no
    // LoadCompanyParameters in between. An empty first line means false.
    EXPECT_FALSE(IsMultiCompanyActive());
    EXPECT_EQ(CurrentCompanyIndex, 12);
    EXPECT_TRUE(SameHeaderForAllCompanies);
    EXPECT_FALSE(SamePersonalisationForAllCompanies);
    EXPECT_EQ(CurrentCompanyName, "Bianchi");
    EXPECT_EQ(GetCompanyCaption(), "Azienda: Bianchi");

    // A folder that refuses the file: the error, and the old file stays.
    QFile(path("Dati/Sys")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool written = SaveCompanyParameters();
    // Write access is given back at once, before any check, so that the folder can be used and
    // removed again however the test goes on.
    QFile(path("Dati/Sys")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Some accounts, such as root, can write in spite of the permissions. The error and the
    // unchanged file are therefore checked only where the save really failed.
    if (!written) {
        EXPECT_EQ(dialogs().last().request.text.indexOf("Nel salvataggio parametri Aziende") >= 0, true);
        EXPECT_EQ(readFile("Dati/Sys/ParamAziende.Dat"), "\r\n12\r\n1\r\n\r\nBianchi\r\n");
    }
}

TEST_F(CompanyListTest, SelectionPreselectsByTheArchiveFolderAndSetsTheChoice)
{
    writeCompanies("3\r\n" + EntryBytes("Alfa", "", "") + EntryBytes("Beta", "", "N") +
                   EntryBytes("Gamma", "", ""));
    CurrentCompanyIndex = 0;
    // Gamma is at index 2 and its default folder is this one. The dialog has to preselect it by
    // the folder, although CurrentCompanyIndex says 0.
    ArchiveRootFolder = ".Archivi_02";
    QString preselected;
    test::ScriptModalForm<TFormMultAz>([&](TFormMultAz& form) {
        preselected = form.ComboBoxAziende->currentText();
        EXPECT_EQ(form.ComboBoxAziende->count(), 2);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ShowCompanyList());
    EXPECT_EQ(preselected, "Gamma");
    // The index counts in the whole list, not in the combo box. Beta is inactive and left out of
    // the box, where Gamma is therefore entry 1, but its stored index stays 2.
    EXPECT_EQ(CurrentCompanyIndex, 2);
    EXPECT_EQ(CurrentCompanyName, "Gamma");
    EXPECT_EQ(CurrentCompanyFolder, ".Archivi_02");
    // Choosing a company changes the globals alone; the parameter file is not created by it.
    EXPECT_FALSE(fileExists("Dati/Sys/ParamAziende.Dat"));

    // The number chosen earlier in memory gives way to the stored one; Chiudi keeps that.
    writeFile("Dati/Sys/ParamAziende.Dat", "\r\n\r\n\r\n\r\nAlfa\r\n");
    // Emptied so that the last check can tell that closing the dialog sets no folder.
    CurrentCompanyFolder.clear();
    test::ScriptModalForm<TFormMultAz>([&](TFormMultAz& form) {
        preselected = form.ComboBoxAziende->currentText();
        // Entry 1 of the box is Gamma. It is selected when Chiudi is clicked and still must not be
        // taken over.
        form.ComboBoxAziende->setCurrentIndex(1);
        form.show();
        test::RealClick(form.ButtonChiudi);
        form.hide();
        return form.result();
    });
    EXPECT_FALSE(ShowCompanyList());
    EXPECT_EQ(preselected, "Gamma");
    // The second line of the file is empty, which reads as index 0, and the name is its fifth
    // line. Both replace the values the first half of the test left in memory.
    EXPECT_EQ(CurrentCompanyIndex, 0);
    EXPECT_EQ(CurrentCompanyName, "Alfa");
    EXPECT_TRUE(CurrentCompanyFolder.isEmpty());
}

TEST_F(CompanyListTest, SelectionParametersAreSavedOnlyWhileModificaIsTicked)
{
    auto form = std::make_unique<TFormMultAz>();
    form->PrepareCompanyList();
    form->show();
    EXPECT_TRUE(form->ButtonSeleziona->isVisible());
    form->PageControl1->setCurrentWidget(form->TabParametri);
    // The selection button goes with the list tab. On the parameters tab the save button stays
    // hidden and the boxes stay locked until CheckBoxModifica is ticked.
    EXPECT_FALSE(form->ButtonSeleziona->isVisible());
    EXPECT_FALSE(form->ButtonSalvaParametri->isVisible());
    EXPECT_FALSE(form->CheckBoxChiediAzienda->isEnabled());
    test::RealClick(form->CheckBoxModifica);
    ASSERT_TRUE(form->ButtonSalvaParametri->isVisible());
    test::RealClick(form->CheckBoxChiediAzienda);
    test::RealClick(form->CheckBoxStessaIntestazione);
    test::RealClick(form->ButtonSalvaParametri);
    // Saving takes the tick away again, which hides the save button, so a further change needs a
    // new tick.
    EXPECT_FALSE(form->CheckBoxModifica->isChecked());
    EXPECT_FALSE(form->ButtonSalvaParametri->isVisible());
    EXPECT_EQ(readFile("Dati/Sys/ParamAziende.Dat"), "1\r\n\r\n1\r\n\r\n\r\n");
}

TEST_F(CompanyListTest, DuplicatesAreReportedAndSaved)
{
    writeCompanies("2\r\n" + EntryBytes("Alfa", "", "") + EntryBytes("Beta", "", ""));
    auto page = openPage();
    // Typing over the second name in the grid, then Enter.
    page->StringGridAziende->setCurrentCell(2, kCompanyNameColumn);
    page->StringGridAziende->setFocus();
    test::RealKeyClicks(page->StringGridAziende, "  aLFA ");
    // The first typed key opens an editor in the cell and the focus moves to it. Enter has to go
    // to that editor; the assertion below makes sure that it was opened.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, page->StringGridAziende);
    test::RealKeyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cell(*page, 2, kCompanyNameColumn), "  aLFA ");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    // Names are compared without regard to case and outer blanks, so "  aLFA " counts as a
    // duplicate of "Alfa". The message quotes the text as typed.
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Azienda duplicata \"  aLFA \""));
    EXPECT_EQ(page->StringGridAziende->currentRow(), 2);

    dialogs().Clear();
    page->SaveCompanyList();
    // The duplicate is reported but does not stop the save. The name is written without its outer
    // blanks and with its case as typed, while the grid cell kept the blanks.
    EXPECT_EQ(readFile("Dati/Sys/Aziende.Dat"),
              "2\r\n" + EntryBytes("Alfa", ".Archivi", "") + EntryBytes("aLFA", ".Archivi_01", ""));
}

TEST_F(CompanyListTest, EnterOnALaterColumnGoesBackToTheNameOfTheNextRow)
{
    writeCompanies("2\r\n" + EntryBytes("Alfa", "", "") + EntryBytes("Beta", "", ""));
    auto page = openPage();
    page->StringGridAziende->setCurrentCell(1, kCompanyFlagColumn);
    page->StringGridAziende->setFocus();
    test::RealKeyClicks(page->StringGridAziende, "N");
    test::RealKeyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(cell(*page, 1, kCompanyFlagColumn), "N");
    // Enter in the flag column of row 1 moves to row 2 and back to the name column, ready for the
    // next company.
    EXPECT_EQ(page->StringGridAziende->currentRow(), 2);
    EXPECT_EQ(page->StringGridAziende->currentColumn(), int(kCompanyNameColumn));
    page->StringGridAziende->setCurrentCell(1, kCompanyNameColumn);
    // An "N" typed into the cell has the same effect as unticking the box, which is brought up to
    // date on return to the row.
    EXPECT_FALSE(page->CheckBoxAttiva->isChecked());
}

TEST_F(CompanyListTest, ANewCompanyGetsItsFolderFromTheTemplate)
{
    writeCompanies("3\r\n" + EntryBytes("Alfa", "", "") + EntryBytes("Beta", "", "") + EntryBytes("Gamma", "", ""));
    // Dati/Archivi2 is the template. One file lies at its top and one in a subfolder, to show that
    // the copy goes down into subfolders.
    writeFile("Dati/Archivi2/CLIENTI.A1R", "template records");
    writeFile("Dati/Archivi2/Xml/Foglio.xsl", "style");
    auto page = openPage();
    test::ScriptModalForm<TFormDatiAz>([](TFormDatiAz& form) {
        EXPECT_TRUE(form.CheckBoxAttiva->isChecked());
        form.EditNome->setText("Delta");
        form.Button1_siClick();
        return form.result();
    });
    page->AddCompany();
    ASSERT_EQ(page->StringGridAziende->rowCount(), 5);
    EXPECT_EQ(cell(*page, 4, kCompanyNumberColumn), "4");
    EXPECT_EQ(cell(*page, 4, kCompanyNameColumn), "Delta");
    // The fourth company has index 3, hence "_03". The leading dot stands for the Dati folder:
    // ".Archivi_03" is Dati/Archivi_03 on disk.
    EXPECT_EQ(cell(*page, 4, kCompanyFolderColumn), ".Archivi_03");
    for (const char* sub : {"DocPdf", "Pdf", "Xml"})
        EXPECT_TRUE(QDir(path(QStringLiteral("Dati/Archivi_03/") + sub)).exists()) << sub;
    EXPECT_EQ(readFile("Dati/Archivi_03/CLIENTI.A1R"), "template records");
    EXPECT_EQ(readFile("Dati/Archivi_03/Xml/Foglio.xsl"), "style");

    // An existing folder stays as it is.
    writeFile("Dati/Archivi_04/own.dat", "mine");
    test::ScriptModalForm<TFormDatiAz>([](TFormDatiAz& form) {
        form.EditNome->setText("Epsilon");
        form.Button1_siClick();
        return form.result();
    });
    page->AddCompany();
    EXPECT_FALSE(QDir(path("Dati/Archivi_04/DocPdf")).exists());
    EXPECT_FALSE(fileExists("Dati/Archivi_04/CLIENTI.A1R"));
    EXPECT_EQ(readFile("Dati/Archivi_04/own.dat"), "mine");

    // A cancelled dialog leaves an empty row that is not written.
    test::ScriptModalForm<TFormDatiAz>([](TFormDatiAz&) { return int(QDialog::Rejected); });
    page->AddCompany();
    // Headings, three companies, Delta, Epsilon and the empty row make 7. The empty row at the end
    // is left out of the saved count of 5, unlike a company deleted from the middle, whose blank
    // entry holds the place of those after it.
    EXPECT_EQ(page->StringGridAziende->rowCount(), 7);
    page->SaveCompanyList();
    EXPECT_TRUE(readFile("Dati/Sys/Aziende.Dat").startsWith("5\r\n"));
    EXPECT_EQ(ReadCompanyFile().size(), 5u);
}

TEST_F(CompanyListTest, CompanyFoldersInsideTheProgramFolderFollowACopyOfIt)
{
    // Begins with the same text as the program folder without being inside it: a base of "/tmp/x/"
    // gives "/tmp/x-altre/Ditta Verdi/". A prefix test that ignored the closing slash would take
    // it for an inner folder and move it along with the copy.
    const QString outside = base().chopped(1) + "-altre/Ditta Verdi/";
    // Folder as chosen, where it lies in a copy of the program folder ("@" the copy).
    const std::vector<std::pair<QString, QString>> folders = {
        {path("Dati/Ditta Bianchi/"), "@Dati/Ditta Bianchi/"},
        {path("Aziende/Ditta Neri"), "@Aziende/Ditta Neri"},
        {".Archivi_01", "@Dati/Archivi_01"},
        {outside, outside},
    };
    std::vector<CompanyEntry> entries;
    for (const auto& [chosen, inCopy] : folders)
        entries.push_back({"Ditta", chosen, ""});
    // Written while the original program folder is still in use, since it is at this point that a
    // chosen path can be recognised as lying inside it.
    ASSERT_TRUE(WriteCompanyFile(entries));

    QTemporaryDir copy(QDir::tempPath() + "/zel10-copy-XXXXXX");
    ASSERT_TRUE(copy.isValid());
    const QString copyBase = copy.path() + "/";
    ASSERT_TRUE(QDir().mkpath(copyBase + "Dati/Sys"));
    ASSERT_TRUE(QFile::copy(path("Dati/Sys/Aziende.Dat"), copyBase + "Dati/Sys/Aziende.Dat"));
    // From here on paths resolve against the copy, which contains nothing but the list file. Inner
    // folders must now point into the copy, and the outer one must stay where it was.
    test::UseProgramFolder(copyBase);

    entries = ReadCompanyFile();
    ASSERT_EQ(entries.size(), folders.size());
    for (size_t i = 0; i < folders.size(); ++i)
        EXPECT_EQ(ResolveDataRelativePath(entries[i].folder).toStdString(),
                  QString(folders[i].second).replace('@', copyBase).toStdString());
}

TEST_F(CompanyListTest, TheStartQuestionIsSavedWhenChanged)
{
    writeCompanies("1\r\n" + EntryBytes("Alfa", "", ""));
    auto page = openPage();
    // With the question left as loaded, saving the list does not create the parameter file.
    page->SaveCompanyList();
    EXPECT_FALSE(fileExists("Dati/Sys/ParamAziende.Dat"));
    test::RealClick(page->CheckBoxChiediAzienda);
    ASSERT_TRUE(page->CheckBoxChiediAzienda->isChecked());
    page->SaveCompanyList();
    // Only the first of the five lines is filled; index, the two shared options and the name are
    // still at their empty values.
    EXPECT_EQ(readFile("Dati/Sys/ParamAziende.Dat"), "1\r\n\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(IsMultiCompanyActive());
}

TEST_F(CompanyListTest, ColumnsShareTheWidthUntilFitted)
{
    writeCompanies("1\r\n" + EntryBytes("Alfa", "", ""));
    auto page = openPage();
    QTableWidget* grid = page->StringGridAziende;
    const int width = grid->viewport()->width();
    // Integer arithmetic: a viewport 850 wide gives 34 to the number column and as much to the
    // flag column. Name and folder get equal widths.
    EXPECT_EQ(grid->columnWidth(kCompanyNumberColumn), width * 4 / 100);
    EXPECT_EQ(grid->columnWidth(kCompanyFlagColumn), width * 4 / 100);
    EXPECT_EQ(grid->columnWidth(kCompanyFolderColumn), grid->columnWidth(kCompanyNameColumn));
    test::RealClick(page->ButtonOttimizza);
    // Once the columns are fitted to their contents, a change of size must not bring the equal
    // shares back.
    page->resize(700, 400);
    EXPECT_NE(grid->columnWidth(kCompanyFolderColumn), grid->columnWidth(kCompanyNameColumn));
}

}  // namespace
}  // namespace zel
