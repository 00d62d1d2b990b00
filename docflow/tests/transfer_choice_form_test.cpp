// The manual choice of the documents to transfer: marking by double click, Enter and "Selez.
// tutti", the totals of marked and unmarked rows, the mixed DdT information, closing with "Chiudi"
// or the transfer button, and the sort by "Totale" with the marks travelling with their rows.

#include "docflow/transfer_choice_form.h"

#include "archive/archive_model.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "docflow/document_transfer.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "masterdata/tests/sort_dialog_script.h"
#include "testsupport/form_check.h"
#include "docflow/tests/qstring_print.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace zel {
namespace {

// Drives the choice form over real stored documents: storeDdt saves them through the document
// storage and collects them into a TransferRun, then open builds the form on that run, loads its
// grid and shows it. The order matters, as the rows come from the candidates that storeDdt leaves
// in the run. Grid row 0 is the heading, so documents start at row 1. Tests read the grid for what
// the user sees and the Selected flags of the candidates for the outcome. The storage, the archive
// and the date are globals, set before each test.
struct Ddt {
    int number;
    QString name;
    double total;
    int posted;
};

class TransferChoiceFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
        // A loaded archive: the choice needs its parties.
        CustomersArchive->Elements.append()->CodiceInt = 1;
        TodayYear = 2024;
    }

    // Two tests script modal forms with lambdas that capture their locals or the fixture, so the
    // runner is cleared before a later test could call them.
    void TearDown() override
    {
        FreeArchiveDescriptor(CustomersArchive);
        InstallModalFormRunner(nullptr);
        RestoreDefaultMasterDataServices();
        test::ProgramFolderTest::TearDown();
    }

    // Sales DdT of 2024 in book A, and the candidates of a DdT-to-invoice run over them.
    void storeDdt(const std::vector<Ddt>& documents)
    {
        // The storage saves whatever the current-document globals describe. Kind, year, series and
        // number are set first, then header, key and rows are cleared so that nothing of the
        // previous document is carried into this one.
        for (const Ddt& d : documents) {
            CurrentDocumentKind = 2;
            CurrentDocumentYear = 2024;
            SetCurrentSeriesIndex(0);
            CurrentDocumentNumber = d.number;
            ClearDocumentHeader();
            ClearDocumentKey();
            FreeDetailRows();
            Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            h.NOMECLIFATT = d.number;
            h.DestFattNom1 = d.name;
            h.DGG = 3;
            h.DMM = 4;
            h.DAA = 2024;
            // Half and half, so that a part of the total can be told from the whole: a document of
            // 100 adds 50 to Marked[0] and 100 to Marked[2].
            h.TOT_IMPONIBILE = d.total / 2;
            h.TOT_IMPOSTA = d.total / 2;
            h.TOT_FATTURA = d.total;
            h.ScaricatoMag = std::uint8_t(d.posted);
            CurrentDocumentKey.NOMECLIFATT = d.number;
            ASSERT_TRUE(SaveCurrentDocument(true));
        }
        run.Options.Operation = 5;
        run.Options.Year = 2024;
        // Runs before the collection, which therefore works from the adjusted options.
        NormaliseTransferOptions(run.Options);
        CollectTransferCandidates(run);
    }

    // The grid returned belongs to the form, so it is valid until open is called again or the
    // fixture ends.
    QTableWidget* open()
    {
        form = std::make_unique<TFormTrasfR>(run, "trasferire", "Trasferisci", "help.html", 5);
        form->LoadRows();
        form->show();
        return form->JvSg;
    }

    // In viewport coordinates, which is why the clicks are sent to the grid's viewport and not to
    // the grid.
    QPoint cellCentre(int row, int column) const
    {
        return form->JvSg->visualRect(form->JvSg->model()->index(row, column)).center();
    }

    // A missing item reads as an empty string, so a check against "" passes both for an empty cell
    // and for one never filled.
    QString at(int row, int column) const
    {
        const QTableWidgetItem* item = form->JvSg->item(row, column);
        return item ? item->text() : QString();
    }

    // Numbers come in the order of the candidates, whatever the order of the grid rows.
    std::vector<int> selectedNumbers() const
    {
        std::vector<int> numbers;
        for (const TransferCandidate& c : run.Candidates)
            if (c.Selected)
                numbers.push_back(c.Number);
        return numbers;
    }

    // Declared before the form, so it is destroyed after it: the form is built on this object.
    TransferRun run;
    std::unique_ptr<TFormTrasfR> form;
};

TEST_F(TransferChoiceFormTest, MarksAndTotalsFollowTheUser)
{
    // Each subset of 100, 20 and 3 has its own sum, so a total shows exactly which rows were
    // counted.
    storeDdt({{1, "Rossi", 100, 0}, {2, "Bianchi", 20, 0}, {3, "Verdi", 3, 0}});
    QTableWidget* grid = open();
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(at(0, kChoiceNumberTextColumn), "Ddt");
    EXPECT_EQ(at(2, kChoiceNameColumn), "Bianchi");
    EXPECT_EQ(at(2, kChoiceDateColumn), "03/04/2024");
    EXPECT_FALSE(form->ButtonTrasferisci->isEnabled());

    test::RealDoubleClick(grid->viewport(), cellCentre(2, kChoiceNameColumn));
    EXPECT_EQ(at(2, kChoiceMarkColumn), "###");
    EXPECT_EQ(form->ButtonTrasferisci->text(), "Trasferisci N. 1");
    EXPECT_TRUE(form->ButtonTrasferisci->isEnabled());
    EXPECT_DOUBLE_EQ(form->Marked[2], 20);
    // The two rows left: 100 + 3.
    EXPECT_DOUBLE_EQ(form->Unmarked[2], 103);

    // Enter marks the current row and moves to the next one.
    grid->setFocus();
    grid->setCurrentCell(1, kChoiceNameColumn);
    test::RealKeyClick(grid, Qt::Key_Return);
    EXPECT_EQ(at(1, kChoiceMarkColumn), "###");
    EXPECT_EQ(grid->currentRow(), 2);
    // Row 2 was marked by the double click, so this Enter clears it and only document 1 stays
    // marked.
    test::RealKeyClick(grid, Qt::Key_Return);
    EXPECT_EQ(at(2, kChoiceMarkColumn), "");
    EXPECT_DOUBLE_EQ(form->Marked[0], 50);

    // With one row of three marked the button completes the marking; its text then changes, and
    // the next click clears them all.
    test::RealClick(form->ButtonSelTutti);
    EXPECT_EQ(form->MarkedCount(), 3);
    EXPECT_EQ(form->ButtonSelTutti->text(), "Desel. tutti");
    EXPECT_DOUBLE_EQ(form->Marked[2], 123);
    EXPECT_DOUBLE_EQ(form->Unmarked[2], 0);
    test::RealClick(form->ButtonSelTutti);
    EXPECT_EQ(form->MarkedCount(), 0);
    EXPECT_EQ(form->ButtonSelTutti->text(), "Selez. tutti");

    // "Chiudi" leaves nothing selected, even with rows marked.
    form->ToggleRow(3);
    test::RealClick(form->ButtonChiudi);
    // Called by hand because the form was opened with show, outside ChooseDocumentsToTransfer.
    form->ApplyChoice();
    EXPECT_TRUE(selectedNumbers().empty());
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(TransferChoiceFormTest, PostedAndUnpostedDdtMarkedTogetherAreTold)
{
    storeDdt({{1, "Rossi", 10, 1}, {2, "Rossi", 10, 0}});
    open();
    EXPECT_EQ(at(1, kChoiceSecondStateColumn), "Sc");
    EXPECT_EQ(at(2, kChoiceSecondStateColumn), "");
    // One kind alone tells nothing; the message comes when the second row makes the marks mixed.
    form->ToggleRow(1);
    EXPECT_TRUE(dialogs().texts().isEmpty());
    form->ToggleRow(2);
    EXPECT_EQ(dialogs().texts(), QStringList{"Attenzione, vi sono Ddt scaricati e Ddt non scaricati."});
    // Both rows are already marked, yet this click tells the mix again: the message is not limited
    // to once per form.
    test::RealClick(form->ButtonSelTutti);
    EXPECT_EQ(dialogs().texts().size(), 2);
}

TEST_F(TransferChoiceFormTest, SortingByTotalMovesTheMarksWithTheirRows)
{
    // The totals separate a numeric sort from a text one: as numbers they go 9, 20, 100, while as
    // text "100" would come first and "9" last.
    storeDdt({{1, "Rossi", 100, 0}, {2, "Bianchi", 9, 0}, {3, "Verdi", 20, 0}});
    // The user sorts ascending by the preset column.
    test::SortDialogSeen asked;
    // Scripted before the click on ButtonOrdina, because the dialog runs inside that click.
    test::ScriptModalForm<TFormTabOrd>([&asked](TFormTabOrd& sort) {
        sort.RadioGroupOrdine->setItemIndex(kSortAscending);
        test::PlaySortDialog(sort, asked);
    });
    QTableWidget* grid = open();
    form->ToggleRow(1);
    // The current cell decides the column the dialog proposes, checked below through asked.column.
    grid->setCurrentCell(1, kChoiceTotalColumn);
    test::RealClick(form->ButtonOrdina);
    EXPECT_EQ(asked.shows, 1);
    EXPECT_EQ(asked.column, kChoiceTotalColumn);
    EXPECT_EQ(asked.columnType, kColumnNumber);
    EXPECT_EQ(asked.lastRow, 3);
    EXPECT_EQ(at(1, kChoiceNameColumn), "Bianchi");
    EXPECT_EQ(at(3, kChoiceNameColumn), "Rossi");
    EXPECT_EQ(at(3, kChoiceMarkColumn), "###");
    EXPECT_EQ(at(1, kChoiceMarkColumn), "");

    // Reverses 9, 20, 100 into 100, 20, 9, which brings Rossi and its mark back to row 1.
    test::RealClick(form->ButtonInverti);
    EXPECT_EQ(at(1, kChoiceNameColumn), "Rossi");
    EXPECT_EQ(at(1, kChoiceMarkColumn), "###");
}

TEST_F(TransferChoiceFormTest, TheTransferButtonKeepsTheMarkedDocumentsAndReportsUnknownOnes)
{
    // Number 3 is skipped so that row and number differ: row 3 holds document 4.
    storeDdt({{1, "Rossi", 10, 0}, {2, "Bianchi", 10, 0}, {4, "Verdi", 10, 0}});
    test::ScriptModalForm<TFormTrasfR>([this](TFormTrasfR& f) {
        f.ToggleRow(1);
        f.ToggleRow(3);
        // A row whose document left the list meanwhile.
        run.Candidates.erase(run.Candidates.begin());
        f.ButtonTrasferisciClick();
        return f.result();
    });
    ChooseDocumentsToTransfer(run, "trasferire", "Trasferisci", "help.html", 5, true);
    EXPECT_EQ(selectedNumbers(), std::vector<int>{4});
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Documenti non trovati [1/2024/A  ]"});
}

}  // namespace
}  // namespace zel
