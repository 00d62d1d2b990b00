// The summary export form offscreen: positions typed with the editing aids, "Esporta" through a real
// click, the automatic configuration kept across openings (same file byte for byte), the standard
// export left on the form, the splitting of a receiving program's header line, the row buttons and
// the copy of a specification row into the constants.

#include "docflow/summary_export_form.h"

#include "archive/archive_model.h"
#include "core/grid_helpers.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/users_rights.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace zel {
namespace {

// Drives the export form much as a user would and checks the text file it leaves in Scambio. SetUp
// stores invoices 1 and 2 through the documents' global state; each test then opens TFormRiepExp
// over refs and title, calls Prepare before show, fills the field grids and exports. Edits go
// through type where the reaction to keystrokes matters and through SetGridCellText where only the
// content does. Messages pile up in dialogs() during a test, so a check on their exact list needs
// Clear first.
class SummaryExportFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ASSERT_TRUE(QDir().mkpath(path("Dati/Sys")));
        ASSERT_TRUE(QDir().mkpath(path("Scambio")));
        // Both folder globals must point into the test's own folder before the first save, or
        // documents and exports would land wherever the previous values led.
        ArchiveRootFolder = path("Dati/Archivi/");
        ExchangeFolder = path("Scambio/");
        ResetDocumentParameters();
        DocumentParameters.AlphanumericNumbering = false;
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        for (int number : {1, 2}) {
            CurrentDocumentNumber = number;
            // Header, key and rows are globals, so without this clearing invoice 2 would start
            // from what invoice 1 left in them.
            ClearDocumentHeader();
            ClearDocumentKey();
            FreeDetailRows();
            Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            h.NumDoc = h.NUM_FATT = number;
            h.DestFattNom1 = number == 1 ? QStringLiteral("Rossi") : QStringLiteral("Bianchi");
            h.DGG = 10;
            h.DMM = 1;
            h.DAA = 2024;
            // Gives 1000.50 and 2001.00: both pass a thousand, so the exports below also show
            // whether a thousands separator is written.
            h.TOT_FATTURA = 1000.5 * number;
            // A failed assertion here ends SetUp, and GoogleTest then skips the test body but
            // still runs TearDown.
            ASSERT_TRUE(SaveCurrentDocument(true));
        }
    }

    void TearDown() override
    {
        FreeDetailRows();
        test::ProgramFolderTest::TearDown();
    }

    // The cell must be focused and current before the keys are sent, since they go to the grid;
    // Return closes the entry, after which the form's corrected text can be read.
    static void type(QTableWidget* grid, int row, int column, const QString& text)
    {
        grid->setFocus();
        grid->setCurrentCell(row, column);
        test::RealKeyClicks(grid, text);
        test::RealKeyClick(grid, Qt::Key_Return);
    }

    static QString cell(QTableWidget* grid, int row, int column) { return GridCellText(grid, row, column); }

    const std::vector<RecDocumentRef> refs{{1, 0, 2024}, {2, 0, 2024}};
    // The form derives the proposed file name from this title by dropping the slashes, which a
    // file name cannot hold: 15/03/2024 becomes 15032024.
    const QString title = QStringLiteral("15/03/2024 Riepilogo Fatture");
};

TEST_F(SummaryExportFormTest, TypedPositionsExportAndTheSameSpecificationReopensToTheSameFile)
{
    // Declared outside the block because the first form must be finished and destroyed before the
    // second one opens, while its output is still needed for the comparison.
    QByteArray first;
    {
        TFormRiepExp form(refs, title);
        form.Prepare();
        form.show();
        EXPECT_EQ(form.windowTitle(), "Esporta: 15/03/2024 Riepilogo Fatture");
        EXPECT_EQ(form.PageControl->currentIndex(), kExportPageParameters);
        EXPECT_EQ(form.EditNomeFile->text(), "15032024 Riepilogo Fatture.txt");
        form.CheckStandard->setChecked(false);
        form.CheckNomiCampi->setChecked(true);
        form.ComboDelimitatore->setCurrentIndex(3);

        form.PageControl->setCurrentIndex(kExportPageHeader);
        QTableWidget* header = form.FieldGrid(1);
        EXPECT_FALSE(form.ButtonAllinea->isVisible());
        // A typed "*" becomes the next free position and marks the field for export. The count
        // runs across the grids: 1 and 2 are given here, and the first "*" on the totals page gets
        // 3.
        type(header, 1, kFieldPosition, QStringLiteral("*"));
        EXPECT_EQ(cell(header, 1, kFieldPosition), "1");
        EXPECT_EQ(cell(header, 1, kFieldExport), "S");
        EXPECT_TRUE(form.ButtonAllinea->isVisible());
        type(header, 9, kFieldPosition, QStringLiteral("*"));
        EXPECT_EQ(cell(header, 9, kFieldPosition), "2");
        type(header, 9, kFieldType, QStringLiteral("n"));
        EXPECT_EQ(cell(header, 9, kFieldType), "N");
        EXPECT_EQ(form.ButtonTrasforma->text(), "Arrotond.");
        // A wrong number is reported but stays in the cell, so the test empties it itself before
        // exporting.
        type(header, 9, kFieldLength, QStringLiteral("abc"));
        EXPECT_EQ(cell(header, 9, kFieldLength), "abc");
        EXPECT_TRUE(dialogs().texts().last().contains("Valore numerico errato (abc)"));
        SetGridCellText(header, 9, kFieldLength, QString());
        form.PageControl->setCurrentIndex(kExportPageTotals);
        QTableWidget* totals = form.FieldGrid(3);
        type(totals, 15, kFieldPosition, QStringLiteral("*"));
        type(totals, 16, kFieldPosition, QStringLiteral("+"));
        // "+" copies the cell above: position 3 twice.
        EXPECT_EQ(cell(totals, 16, kFieldPosition), "3");
        // "no" is reduced to "N", which keeps row 16 out of the file although it shares position 3
        // with row 15; the header line below has a single total.
        type(totals, 16, kFieldExport, QStringLiteral("no"));
        EXPECT_EQ(cell(totals, 16, kFieldExport), "N");

        form.PageControl->setCurrentIndex(kExportPageLayout);
        // The heading row plus the three exported fields; row 16, marked "N", adds none.
        EXPECT_EQ(form.GridRiepilogo->rowCount(), 4);
        EXPECT_EQ(cell(form.GridRiepilogo, 3, 3), "TOTALE documento");
        EXPECT_EQ(cell(form.GridRiepilogo, 3, 4), "3");
        EXPECT_EQ(cell(form.GridRiepilogo, 3, 5), "15");

        form.PageControl->setCurrentIndex(kExportPageParameters);
        // Drops the "abc" error, so that the closing message can be compared as the only one
        // shown.
        dialogs().Clear();
        test::RealClick(form.ButtonEsporta);
        first = readFile("Scambio/15032024 Riepilogo Fatture.txt");
        EXPECT_EQ(first.toStdString(), "Nome destinatario;Numero Fattura;TOTALE documento;\r\n"
                         "Rossi;01;1 000,50;\r\n"
                         "Bianchi;02;2 001,00;\r\n");
        EXPECT_EQ(dialogs().texts(), QStringList{"Esportazione dati terminata"});
        form.Finish();
    }
    ASSERT_TRUE(fileExists("Dati/Sys/Ultima.~24") || !QDir(path("Dati/Sys")).entryList({"Ultima*.~24"}).isEmpty());
    // With the old file gone, the last comparison can pass only if the second form writes the
    // export again.
    QFile::remove(path("Scambio/15032024 Riepilogo Fatture.txt"));

    TFormRiepExp again(refs, title);
    again.Prepare();
    again.show();
    // Nothing was set on this form: the delimiter and the positions come from the configuration
    // kept by the first one.
    EXPECT_EQ(again.ComboDelimitatore->currentIndex(), 3);
    EXPECT_EQ(cell(again.FieldGrid(3), 15, kFieldPosition), "3");
    EXPECT_EQ(cell(again.FieldGrid(3), 15, kFieldName), "TOTALE documento");
    again.ButtonEsportaClick();
    EXPECT_EQ(readFile("Scambio/15032024 Riepilogo Fatture.txt"), first);
}

TEST_F(SummaryExportFormTest, StandardExportHidesTheListsAndLeavesTheTabOnTheForm)
{
    TFormRiepExp form(refs, title);
    form.Prepare();
    form.show();
    form.CheckStandard->setChecked(false);
    // A delimiter other than the tab is chosen on purpose, to show further down that the standard
    // export replaces it.
    form.ComboDelimitatore->setCurrentIndex(kDelimiterNewLine);
    EXPECT_TRUE(form.GroupDelimitatore->isVisible());
    // A check box reacts only over its indicator and label, so the click aims at the left edge;
    // the centre of a wide one may be blank.
    test::RealClick(form.CheckStandard, QPoint(8, form.CheckStandard->height() / 2));
    EXPECT_TRUE(form.CheckStandard->isChecked());
    EXPECT_FALSE(form.GroupDelimitatore->isVisible());
    SetGridCellText(form.FieldGrid(1), 1, kFieldPosition, QStringLiteral("1"));
    // The position was written without keystrokes, so the "S" that typing would have filled in is
    // set by hand.
    SetGridCellText(form.FieldGrid(1), 1, kFieldExport, QStringLiteral("S"));
    SetGridCellText(form.FieldGrid(3), 15, kFieldPosition, QStringLiteral("2"));
    SetGridCellText(form.FieldGrid(3), 15, kFieldExport, QStringLiteral("S"));
    SetGridCellText(form.FieldGrid(3), 15, kFieldType, QStringLiteral("N"));
    form.CheckNomiCampi->setChecked(false);
    test::RealClick(form.ButtonEsporta);
    // No header line, a tab after each field including the last, and no thousands space: 1000,50
    // here against 1 000,50 in the export with standard off.
    EXPECT_EQ(readFile("Scambio/15032024 Riepilogo Fatture.txt"), "Rossi\t1000,50\t\r\nBianchi\t2001,00\t\r\n");
    // The standard values remain selected after the export; the new-line choice made above is not
    // restored.
    EXPECT_EQ(form.ComboDelimitatore->currentIndex(), 2);
    EXPECT_EQ(form.RadioNumerici->itemIndex(), 1);
    EXPECT_EQ(form.RadioCategorie->itemIndex(), 1);
}

TEST_F(SummaryExportFormTest, ExportNeedsAFileNameAndTheExportRightAndAzzeraAsksFirst)
{
    TFormRiepExp form(refs, title);
    form.Prepare();
    form.show();
    SetGridCellText(form.FieldGrid(1), 1, kFieldPosition, QStringLiteral("1"));
    SetGridCellText(form.FieldGrid(1), 1, kFieldExport, QStringLiteral("S"));
    form.EditNomeFile->clear();
    EXPECT_FALSE(form.ButtonEsporta->isEnabled());
    form.EditNomeFile->setText(QStringLiteral("uscita"));
    ASSERT_TRUE(form.ButtonEsporta->isEnabled());

    AccessControlOn = true;
    LoggedUserName = "ROSSI";
    CurrentUserNumber = 2;
    UserAccounts[2].Name = "ROSSI";
    UserAccounts[2].Rights = QString(60, u'L');
    // Module numbers start at 1 and the rights string at 0, hence the minus one. Only the export
    // right differs from the other 59.
    UserAccounts[2].Rights[ModuleExportArchives - 1] = u'X';
    test::RealClick(form.ButtonEsporta);
    // The switch is global, so it goes off before the checks: left on, it would also block the
    // second click and reach later tests.
    AccessControlOn = false;
    EXPECT_FALSE(fileExists("Scambio/uscita.txt"));
    EXPECT_FALSE(dialogs().shown().empty());
    // The same click now succeeds, which shows that the missing right alone stopped the first one.
    test::RealClick(form.ButtonEsporta);
    EXPECT_TRUE(fileExists("Scambio/uscita.txt"));

    // "Azzera" clears the positions only after "Si".
    dialogs().QueueAnswer(kAnswerNo);
    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is being handled.
    test::RealClick(form.ButtonAzzera);
    EXPECT_EQ(cell(form.FieldGrid(1), 1, kFieldPosition), "1");
    dialogs().QueueAnswer(kAnswerYes);
    test::RealClick(form.ButtonAzzera);
    EXPECT_EQ(cell(form.FieldGrid(1), 1, kFieldPosition), "");
    EXPECT_EQ(cell(form.FieldGrid(1), 1, kFieldName), "Nome destinatario");
    EXPECT_TRUE(dialogs().texts().contains("Confermi azzeramento tabelle"));
}

TEST_F(SummaryExportFormTest, HeaderLineOfTheReceivingProgramNamesThePositions)
{
    TFormRiepExp form(refs, title);
    form.Prepare();
    form.show();
    form.PageControl->setCurrentIndex(kExportPageSpecification);
    test::RealClick(form.CheckImporta);
    ASSERT_TRUE(form.MemoSpecifiche->isVisible());
    // Three rows are compared in each case, so the empty strings also catch names left over from
    // the case before. In the first, the quotes protect the inner semicolon and the space before
    // Prezzo is dropped; in the second, the second line gives the examples; in the third, only
    // line breaks separate, so "uno, due" stays whole.
    const struct {
        int columns;
        int delimiter;
        int qualifier;
        QString text;
        QStringList names;
        QStringList examples;
    } cases[] = {
        {kSplitNames, 3, 2, "Codice;\"Nome; esteso\"; Prezzo\n", {"Codice", "Nome; esteso", "Prezzo"}, {"", "", ""}},
        {kSplitBoth, 2, 0, "Cliente\tTotale\nRossi\t12,50", {"Cliente", "Totale", ""}, {"Rossi", "12,50", ""}},
        {kSplitNames, kDelimiterNewLine, 0, "uno, due\ntre", {"uno, due", "tre", ""}, {"", "", ""}},
    };
    for (const auto& c : cases) {
        form.MemoSpecifiche->setPlainText(c.text);
        form.RadioColonne->setItemIndex(c.columns);
        form.ComboDelimSplit->setCurrentIndex(c.delimiter);
        form.ComboQualSplit->setCurrentIndex(c.qualifier);
        test::RealClick(form.ButtonImporta);
        QStringList names, examples;
        for (int r = 1; r <= 3; ++r) {
            names << cell(form.GridSpecifiche, r, kSpecName);
            examples << cell(form.GridSpecifiche, r, kSpecExample);
        }
        EXPECT_EQ(names, c.names) << c.text.toStdString();
        EXPECT_EQ(examples, c.examples) << c.text.toStdString();
        EXPECT_EQ(cell(form.GridSpecifiche, 2, kSpecNumber), "2");
    }

    // The side copy in "Costanti" puts a position into the first free constant.
    test::RealClick(form.CheckVisualizza);
    form.PageControl->setCurrentIndex(kExportPageConstants);
    // SideGrids counts from 0, while FieldGrid takes table numbers starting at 1.
    QTableWidget* side = form.SideGrids[kSummaryConstantsTable - 1];
    ASSERT_TRUE(side->isVisible());
    // Occupies constant 1, so the first free one is row 2. The name it receives, "tre", is the
    // second name of the last case split above.
    SetGridCellText(form.FieldGrid(5), 1, kFieldName, QStringLiteral("Ditta"));
    side->setCurrentCell(2, 1);
    test::RealClick(form.ButtonInserisciCostante);
    QTableWidget* constants = form.FieldGrid(5);
    EXPECT_EQ(cell(constants, 2, kFieldName), "tre");
    EXPECT_EQ(cell(constants, 2, kFieldPosition), "2");
    EXPECT_EQ(cell(constants, 2, kFieldExport), "S");

    // "Cancella riga" in Costanti moves the rows below up.
    constants->setCurrentCell(1, 1);
    test::RealClick(form.ButtonCancellaRiga);
    EXPECT_EQ(cell(constants, 1, kFieldName), "tre");
    // Only the contents move up; the row numbers stay in place, so "tre" is now constant 1.
    EXPECT_EQ(cell(constants, 1, kFieldNumber), "1");
    EXPECT_EQ(cell(constants, 2, kFieldName), "");
}

}  // namespace
}  // namespace zel
