// The detail editor's rows from and to row files (the kind's predefined articles, the party's own
// list, ".Laa" lists), the hand-over to the counter, the grouping by article and the clean-up of
// empty rows.

#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/file_io.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/retail_hooks.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/header_form.h"
#include "documents/row_imports.h"
#include "documents/document_parameters.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "testsupport/program_folder_fixture.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace zel {
namespace {

// Exercises the commands that move detail rows between the grid and files, group them and delete
// them by rule. Tests fill the shared detail grid, queue the answers to the coming questions, call
// a command and compare the codes left in the grid. File names depend on the global kind, series
// and party, so SetUp puts these and the grid into a known state. The counter sale is reached
// through a retail hook that the test replaces.
class RowImportsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        ClearDocumentHeader();
        ResetDocumentParameters();
        ResetDetailColumnOrder();
        // The grid belongs to the shared detail form and may still hold rows of an earlier test,
        // so it is cut down first. Row 0 is not a data row; the helpers here count from row 1.
        grid()->setRowCount(1);
        EnsureDetailGridRows(0);
        DetailFormState.EditPermission = true;
        PersonalisationFlag(381) = true;  // the platform's file dialogs
        ArchiveRootFolder = path(QStringLiteral("Archivio/"));
        QDir().mkpath(ArchiveRootFolder);
        CustomersArchive = test::MakeTestArchive({{"Ragione Sociale", 30}}, AClienti7, QStringLiteral("CLIENTI"));
        // This number becomes the extension of the party list files, as in "ArtcFTA_12.002".
        CustomersArchive->NUMARCH = 2;
    }
    void TearDown() override
    {
        // The chooser set by chooseFile captures this fixture, so it must not stay installed after
        // the test has ended.
        InstallFileDialogChooser(nullptr);
        InstallModalFormRunner(nullptr);
        FreeDetailRows();
        FreeArchiveDescriptor(CustomersArchive);
        test::ProgramFolderTest::TearDown();
    }
    static QTableWidget* grid() { return DetailFormInstance().JvSg; }
    // letter names a column by its meaning: 1 is the code, 2 the description, 3 the quantity.
    // DetailColumnPosition turns it into the grid position, which depends on the column order that
    // SetUp resets.
    static void set(int row, int letter, const QString& text)
    {
        SetGridCellText(grid(), row, DetailColumnPosition(letter), text);
    }
    static QString get(int row, int letter) { return GridCellText(grid(), row, DetailColumnPosition(letter)).trimmed(); }
    // Replaces whatever the grid holds. Row i + 1 gets the code, a description made from it and
    // the quantity 1, so tests need to set only the cells that differ.
    static void fill(const QStringList& codes)
    {
        ClearDetailGrid();
        for (int i = 0; i < codes.size(); ++i) {
            set(i + 1, 1, codes[i]);
            set(i + 1, 2, QStringLiteral("Descrizione ") + codes[i]);
            set(i + 1, 3, QStringLiteral("1"));
        }
    }
    // Rows without a code stay visible as empty places: "VITE,,,FINE" stands for four rows, the
    // middle two without a code.
    static QString codes()
    {
        QStringList list;
        for (int row = 1; row <= CountDetailGridRows(); ++row)
            list << get(row, 1);
        return list.join(QLatin1Char(','));
    }
    void chooseFile(const QString& name)
    {
        // The name is captured by value because the chooser is called long after chooseFile has
        // returned. The request itself is ignored.
        InstallFileDialogChooser([this, name](const FileDialogRequest&) -> std::optional<QString> { return path(name); });
    }
};

TEST_F(RowImportsTest, PartyListsArePerKindSeriesAndParty)
{
    CurrentDocumentHeader.REC.NOMECLIFATT = 12;
    // The name is built from the kind (FT), the series (A), the party (12) and the archive number
    // in three digits (002). Series 1 changes A to B, and kind 2 changes FT to DT.
    EXPECT_EQ(GetPartyArticleListFile(), JoinDataFolder(QStringLiteral("ArtcFTA_12.002")));
    SetCurrentSeriesIndex(1);
    EXPECT_EQ(QFileInfo(GetPartyArticleListFile()).fileName(), "ArtcFTB_12.002");
    CurrentDocumentKind = 2;
    SetCurrentSeriesIndex(0);
    EXPECT_EQ(QFileInfo(GetPartyArticleListFile()).fileName(), "ArtcDTA_12.002");
    // Without a party: no number and the extension "Dat".
    CurrentDocumentHeader.REC.NOMECLIFATT = -1;
    EXPECT_EQ(QFileInfo(GetPartyArticleListFile()).fileName(), "ArtcDTA_.Dat");
}

TEST_F(RowImportsTest, APartyListComesBackIntoANewDocument)
{
    CurrentDocumentHeader.REC.NOMECLIFATT = 12;
    CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Rossi");
    // An empty detail makes no list.
    CreatePartyArticleList();
    EXPECT_TRUE(dialogs().last().request.text.contains("Non vi sono articoli nel dettaglio"));

    fill({QStringLiteral("VITE"), QStringLiteral("DADO")});
    // Answers are queued before the command runs, because it asks its question and acts on the
    // reply within the same call.
    dialogs().QueueAnswer(kAnswerYes);
    CreatePartyArticleList();
    EXPECT_EQ(dialogs().last().request.text,
              "Confermi la creazione con questi articoli del file relativo alla Lista Personalizzabile degli "
              "Articoli di \"Rossi\"");
    EXPECT_TRUE(FileExists(GetPartyArticleListFile()));
    // The import command is enabled only while the list file exists; deleting the list at the end
    // switches it off again.
    EXPECT_TRUE(DetailFormInstance().ImportaLista1->isEnabled());

    // The typed rows are replaced only after the question.
    fill({QStringLiteral("CHIODO")});
    dialogs().QueueAnswer(kAnswerNo);
    ImportPartyArticleList();
    EXPECT_EQ(dialogs().last().request.text, "Il dettaglio contiene delle righe: confermi la loro sostituzione");
    EXPECT_EQ(codes(), "CHIODO");
    dialogs().QueueAnswer(kAnswerYes);
    ImportPartyArticleList();
    EXPECT_EQ(codes(), "VITE,DADO");
    // The description shows that whole rows are stored in the list, not only the article codes.
    EXPECT_EQ(get(2, 2), "Descrizione DADO");

    dialogs().QueueAnswer(kAnswerYes);
    DeletePartyArticleList();
    EXPECT_FALSE(FileExists(GetPartyArticleListFile()));
    EXPECT_FALSE(DetailFormInstance().ImportaLista1->isEnabled());
}

TEST_F(RowImportsTest, PredefinedArticlesReplaceAndListFilesAppend)
{
    TFormMfat3& f = DetailFormInstance();
    // No list has been created yet, so the load command must start out disabled.
    UpdatePredefinedListCommands();
    EXPECT_FALSE(f.CaricaArticoli1->isEnabled());
    fill({QStringLiteral("A1"), QStringLiteral("A2")});
    dialogs().QueueAnswer(kAnswerYes);
    CreatePredefinedArticlesList();
    EXPECT_TRUE(FileExists(GetInitialArticlesFileName()));
    EXPECT_TRUE(f.CaricaArticoli1->isEnabled());

    // "Carica Articoli" replaces the rows, the typed ones only after the question.
    fill({QStringLiteral("B1")});
    dialogs().QueueAnswer(kAnswerNo);
    LoadPredefinedArticles();
    EXPECT_EQ(codes(), "B1");
    dialogs().QueueAnswer(kAnswerYes);
    LoadPredefinedArticles();
    EXPECT_EQ(codes(), "A1,A2");

    // "Aggiungi tutte le righe su" on a new name creates the list; "Incolla da" appends it.
    chooseFile(QStringLiteral("lista"));
    // The chosen name has no extension; the command adds ".Laa" and creates the file.
    CopyRowsToListFile(true);
    ASSERT_TRUE(FileExists(path(QStringLiteral("lista.Laa"))));
    // The second call finds the file and appends, so the list now holds A1, A2, A1, A2.
    CopyRowsToListFile(true);
    fill({QStringLiteral("C1")});
    chooseFile(QStringLiteral("lista.Laa"));
    PasteRowsFromListFile();
    // Pasting adds the four rows of the file below C1 and does not replace what was typed, unlike
    // loading the predefined articles.
    EXPECT_EQ(codes(), "C1,A1,A2,A1,A2");
    EXPECT_TRUE(DetailFormState.Modified);

    // A list kept by an older installation in the data folder is still read.
    const QString root = GetInitialArticlesFileName();
    // Moving the file into the data folder leaves nothing at the first location, so the load below
    // succeeds only by looking there as well.
    const QString old = JoinDataFolder(QFileInfo(root).fileName());
    ASSERT_TRUE(QFile::rename(root, old));
    fill({QStringLiteral("D1")});
    dialogs().QueueAnswer(kAnswerYes);
    LoadPredefinedArticles();
    EXPECT_EQ(codes(), "A1,A2");
    dialogs().QueueAnswer(kAnswerYes);
    // Deleting has to follow the same search as loading, or the older file would stay behind and
    // keep the load command enabled.
    DeletePredefinedArticlesList();
    EXPECT_FALSE(FileExists(old));
    EXPECT_FALSE(f.CaricaArticoli1->isEnabled());
}

TEST_F(RowImportsTest, TheCounterGetsTheRowsAndAnInvoiceKeepsItsFlags)
{
    TFormMfat3& f = DetailFormInstance();
    f.PassaVenditaDettaglio1->setVisible(true);
    f.PassaVenditaDettaglio1->setEnabled(true);
    fill({QStringLiteral("VITE"), QStringLiteral("DADO")});
    // Set beforehand so that the check below can show the switch clearing it.
    CounterSalePosted = true;
    // The counter is retail's window: asked for, handed the document's rows.
    std::vector<bool> counterFromDocument;
    // Stands in for the counter window and records only whether the rows come from a document; the
    // vector also shows that it was opened exactly once.
    RetailServices().OpenCounterSaleForm = [&](bool, bool fromDocument, int) {
        counterFromDocument.push_back(fromDocument);
    };
    SwitchToCounterSale();
    EXPECT_EQ(counterFromDocument, std::vector<bool>({true}));
    EXPECT_FALSE(CounterSalePosted);
    ASSERT_TRUE(FileExists(GetSuspendedSalePath()));
    // The rows in memory are dropped first, so the two counted below can come only from the
    // suspended sale file.
    FreeDetailRows();
    ASSERT_TRUE(LoadRowsFromFile(GetSuspendedSalePath()));
    EXPECT_EQ(CountDetailRows(), 2);
    // Handing the rows to the counter must not mark the invoice itself as posted, neither in its
    // header record nor in the header form's state.
    EXPECT_EQ(CurrentDocumentHeader.REC.ScaricatoMag, 0);
    EXPECT_EQ(HeaderFormState.HeaderPostedFlags, 0);
}

TEST_F(RowImportsTest, RowsAreGroupedAndCleanedByRule)
{
    fill({QStringLiteral("VITE"), QStringLiteral("DADO"), QStringLiteral("VITE")});
    set(2, 3, QStringLiteral("2"));
    // Rows with the same article merge into the first of them: the two VITE rows of quantity 1
    // become one of 2, and DADO keeps its place after it.
    GroupDetailArticles();
    EXPECT_EQ(codes(), "VITE,DADO");
    EXPECT_EQ(get(1, 3), "2");

    struct Case {
        int rule;
        const char* message;
        const char* left;
    };
    // Five rows are laid out for each rule. Rule 1 removes rows with a code but no quantity, here
    // DADO. Rule 2 removes rows without a code, so both the note and the blank row go. Rule 3
    // removes only fully blank rows and keeps the note.
    for (const Case c : {Case{1, "Eliminata una sola riga dal dettaglio", "VITE,,,FINE"},
                         {2, "Eliminate 2 righe dal dettaglio", "VITE,DADO,FINE"},
                         {3, "Eliminata una sola riga dal dettaglio", "VITE,DADO,,FINE"}}) {
        // A row with code and quantity, one with a code only, a note, a blank row, a last row.
        fill({QStringLiteral("VITE"), QStringLiteral("DADO"), QString(), QString(), QStringLiteral("FINE")});
        set(2, 3, QString());
        set(3, 2, QStringLiteral("nota"));
        set(3, 3, QString());
        set(4, 2, QString());
        set(4, 3, QString());
        dialogs().Clear();
        DeleteRowsByRule(c.rule, true);
        // Exactly one message is expected, since the command reports the result once and, called
        // this way, asks nothing beforehand.
        ASSERT_EQ(dialogs().shown().size(), 1u) << c.rule;
        EXPECT_EQ(dialogs().last().request.text, QString::fromUtf8(c.message)) << c.rule;
        EXPECT_EQ(codes(), QString::fromUtf8(c.left)) << c.rule;
    }
    // The last case has already removed the blank row, so the same rule finds nothing more and
    // says so.
    DeleteRowsByRule(3, true);
    EXPECT_EQ(dialogs().last().request.text, QString::fromUtf8("Nessuna riga del dettaglio è stata cancellata"));
}

}  // namespace
}  // namespace zel
