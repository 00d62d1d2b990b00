// The form of the stock ledger search: a search through its button, the correction of one entry
// with the totals kept right, the settings file, the article list, the totals lines and the two
// kinds of printout.

#include "archive/tests/archive_folder_helpers.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "core/posting_file_guard.h"
#include "core/text_preview.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "output/grid_print_dialog.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_search_form.h"
#include "warehouse/stock_movement_editors.h"
#include "warehouse/tests/ledger_browser_test_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextStream>

namespace zel {
namespace {

constexpr int kSearchYear = 2026;

// Fills the ledger through the program's own append and hands each test a form set to the whole
// year. The figures checked in the tests come from three movements: 10 in, then 5 and 1 out.
class StockLedgerSearchFormTest : public test::ArchiveFolderTest {
protected:
    // A load of 10 at cost 2, a sale of 5 at 9 (cost 2) and a sale of 1 at 8 of another article.
    static void writeLedger()
    {
        const struct {
            const char* code;
            int type;
            double quantity, price, cost;
            int day;
        } lines[] = {{"A", 2, 10, 0, 2, 3}, {"A", 4, 5, 9, 2, 5}, {"B", 3, 1, 8, 3, 7}};
        for (const auto& l : lines) {
            REC_PNOT2v m;
            m.CodArt3 = QString::fromLatin1(l.code);
            m.Descr3 = QStringLiteral("Articolo ") + m.CodArt3;
            m.TpMovPN = std::uint16_t(l.type);
            m.QTA = l.quantity;
            m.PnImporto = l.price;
            m.PnCosto = l.cost;
            // The same discount on all three lines, so it makes no difference between them.
            m.PnSconto = 10;
            m.PNG = std::uint16_t(l.day);
            m.PNM = 3;
            m.PNA = kSearchYear;
            // Appending outside a posting needs this leave, which lasts for one turn of the loop.
            // The form's own writes later in a test are not covered by it.
            const PostingFileWritesOutsideTransaction testData("the test's own movements");
            // The entries get their numbers in this order, so the sale of 5 is entry 2, the one
            // that the correction test loads again from disk.
            ASSERT_TRUE(AppendStockMovement(m, false));
        }
    }

    // The period is set after the preparation, so that the preparation cannot put its own dates
    // over it, and the form is shown because the tests use real clicks on its buttons.
    static void prepare(TFormPnMric& form)
    {
        form.PrepareLedgerSearchForm(QString(), QString(), false);
        test::SetYearPeriod(form, kSearchYear);
        form.show();
    }

    // Formats an expected figure with the program's own quantity format, so that the tests do not
    // depend on the decimals or separators in use.
    static QString quantity(double q) { return FormatNumber(QuantityFormatCode, true, q); }
};

TEST_F(StockLedgerSearchFormTest, SearchListsTheMovementsWithTheirRunningQuantityAndATotalsRow)
{
    writeLedger();
    TFormPnMric form;
    prepare(form);
    test::RealClick(form.BitBtn2);
    EXPECT_EQ(form.Label45->text(), QStringLiteral("Trovate 3 reg."));
    // Rows 1 to 3 hold the movements and the totals follow at once in row 4.
    EXPECT_EQ(form.LastFilledRow(), 4);
    EXPECT_EQ(form.Cell(4, 3), QString::fromLatin1(kLedgerTotalsRowText));
    // The running quantity counts loads as positive and sales as negative, across articles: 10 - 5
    // - 1 = 4. The sales total below adds the sales alone, 5 + 1 = 6.
    EXPECT_EQ(form.Cell(3, 29), quantity(4));
    EXPECT_EQ(form.TotalsTexts().saleQuantity, quantity(6));
    EXPECT_TRUE(form.BitBtn4->isEnabled());

    // "Modifica Reg." only on a row of one entry, never on the totals row.
    form.JvSg->setCurrentCell(2, 2);
    EXPECT_FALSE(form.Button_Mod->isHidden());
    form.JvSg->setCurrentCell(4, 2);
    EXPECT_TRUE(form.Button_Mod->isHidden());

    // A grouped search gives one row per article and switches the correction off for good.
    form.CheckBox21->setChecked(true);
    // Called by hand to bring the controls that depend on the grouping in line before the search.
    form.UpdateGroupingControls();
    form.CheckBox25->setChecked(false);
    test::RealClick(form.BitBtn2);
    EXPECT_EQ(form.Label45->text(), QStringLiteral("Trovate 2 reg."));
    // Article A in one row: 10 loaded less 5 sold gives 5. B makes the second row.
    EXPECT_EQ(form.Cell(1, 5), quantity(5));
    EXPECT_EQ(form.JvSg->horizontalHeaderItem(7)->text(), QStringLiteral("Prezzo Medio"));
    EXPECT_FALSE(form.ModifyCommandEnabled());
    // Only the key column and the amounts stay ticked for printing.
    QString grouped(kLedgerSearchColumns, u'N');
    for (int c : {2, 25, 26, 27, 28})
        grouped[c] = u'S';
    EXPECT_EQ(form.MaskFromColumnList(), grouped);
    // Ungrouped again, row 2 is a single entry as it was at the start of the test, yet the button
    // has to stay hidden.
    form.CheckBox21->setChecked(false);
    test::RealClick(form.BitBtn2);
    form.JvSg->setCurrentCell(2, 2);
    EXPECT_TRUE(form.Button_Mod->isHidden());
}

TEST_F(StockLedgerSearchFormTest, ModifyingAnEntryMovesItsContributionAndKeepsTheRunningColumn)
{
    writeLedger();
    TFormPnMric form;
    prepare(form);
    form.ExecuteLedgerSearch();
    // Taken before the correction, as the value to compare with afterwards; so is the sale count.
    const QString running = form.Cell(2, 29);
    const int saleCount = form.Totals().SaleCount;
    // Stands in for the user in the editor that the button opens: it types the new quantity and
    // confirms with a real click, and the result that the click left is handed back as the
    // dialog's own.
    test::ScriptModalForm<TFormPnMmod>([](TFormPnMmod& editor) {
        editor.show();
        editor.Edit3->setText(QStringLiteral("3"));
        test::RealClick(editor.BitBtn1);
        return editor.result();
    });
    form.JvSg->setCurrentCell(2, 0);
    test::RealClick(form.Button_Mod);
    // The old 5 is taken out and the new 3 put in, so the quantity of type 4 is 3 and the sales
    // come to 3 + 1 = 4. Adding without taking out would give 8 and 9.
    EXPECT_EQ(form.Totals().QtyByType[4], 3);
    EXPECT_EQ(form.TotalsTexts().saleQuantity, quantity(4));
    // A corrected sale is still the same sale: its quantity moves, the count does not.
    EXPECT_EQ(form.Totals().SaleCount, saleCount);
    EXPECT_EQ(form.Cell(2, 5), quantity(3));
    // The running column keeps the figure of the search, 10 - 5 = 5. It is not worked out again
    // with the new quantity.
    EXPECT_EQ(form.Cell(2, 29), running);
    // Read back from the ledger, to show that the correction reached the disk and not just the
    // grid and the totals.
    EXPECT_EQ(LoadStockMovementForEdit(2, kSearchYear, false).QTA, 3);
}

TEST_F(StockLedgerSearchFormTest, ABadDateOrNumberStopsTheCorrection)
{
    writeLedger();
    TFormPnMric form;
    prepare(form);
    form.ExecuteLedgerSearch();
    // From here a window that opens fails the test, so the bad cell must be refused before the
    // editor is reached.
    test::ExpectNoModalForm();  // no editor opens
    const struct {
        int column;
        QString text;
        QString error;
    } cases[] = {{1, QStringLiteral("xx"), QStringLiteral("Anno di prima nota non corretto")},
                 {0, QStringLiteral("-4"), QStringLiteral("N. di prima nota non corretto")}};
    for (const auto& c : cases) {
        // Searching again fills the grid afresh. Otherwise the "xx" of the first case would still
        // be in the row, and the second would not test the number alone.
        form.ExecuteLedgerSearch();
        form.JvSg->setCurrentCell(1, 0);
        form.JvSg->item(1, c.column)->setText(c.text);
        // The cell is changed from code and not by typing, so the button's state is brought up to
        // date by hand before the command runs.
        form.UpdateModifyButton();
        form.ModifyLedgerEntry();
        EXPECT_TRUE(dialogs().last().request.text.contains(c.error)) << c.error.toStdString();
    }
}

TEST_F(StockLedgerSearchFormTest, SettingsRoundTripAndLoadingRules)
{
    // One form saves and a second, fresh one loads, so any value that agrees must have come
    // through the file. After that the file is edited by hand to try what the loading does with
    // odd values.
    const QString file = path(QStringLiteral("ricerca.~02"));
    TFormPnMric saved;
    saved.PrepareLedgerSearchForm(QStringLiteral("A1"), QStringLiteral("ROSSI"), false);
    // Every box the other way round, every combo, date, text and spinner moved.
    const QList<QCheckBox*> boxes = test::TurnOverEveryBox(saved);
    saved.FilterColumn[0]->setCurrentIndex(3);
    saved.FilterColumn[1]->setCurrentIndex(5);
    saved.FilterColumn[2]->setCurrentIndex(27);
    saved.ComboBox4->setCurrentIndex(2);
    saved.DateTimePicker1->setDate(QDate(2024, 2, 29));
    saved.DateTimePicker2->setDate(QDate(2025, 7, 14));
    // The blanks around the text are there to be lost: the file and the loaded form both have "DDT
    // 4".
    saved.FilterEdit[1]->setText(QStringLiteral(" DDT 4 "));
    saved.SpinEdit1->setValue(11);
    saved.SpinEdit2->setValue(7);
    saved.SpinEdit3->setValue(70);
    saved.SpinEdit4->setValue(25);
    saved.SalvaIn(file);

    const QStringList lines = test::SettingsFileLines(file);
    // Must stop the test if the file is too short, since the next line reads index 169, the 170th
    // line.
    ASSERT_GE(lines.size(), 170);
    EXPECT_EQ(lines[169], QStringLiteral("ScNfilVx9Ukj"));
    EXPECT_EQ(lines[38], QStringLiteral("DDT 4"));

    TFormPnMric loaded;
    // Prepared with empty texts, where the saved form had A1 and ROSSI, so both can only come from
    // the file.
    loaded.PrepareLedgerSearchForm(QString(), QString(), false);
    loaded.CaricaDa(file);
    test::ExpectBoxesAsSaved(loaded, boxes);
    EXPECT_EQ(loaded.FilterColumn[2]->currentIndex(), 27);
    EXPECT_EQ(loaded.ComboBox4->currentIndex(), 2);
    EXPECT_EQ(loaded.DateTimePicker1->date(), QDate(2024, 2, 29));
    EXPECT_EQ(loaded.DateTimePicker2->date(), QDate(2025, 7, 14));
    EXPECT_EQ(loaded.FilterEdit[0]->text(), QStringLiteral("A1"));
    EXPECT_EQ(loaded.FilterEdit[1]->text(), QStringLiteral("DDT 4"));
    EXPECT_EQ(loaded.FilterEdit[2]->text(), QStringLiteral("ROSSI"));
    EXPECT_EQ((std::array{loaded.SpinEdit1->value(), loaded.SpinEdit2->value(), loaded.SpinEdit3->value(),
                          loaded.SpinEdit4->value()}),
              (std::array{11, 7, 70, 25}));

    // "S" is no tick; combo indexes out of range come back into the list.
    QStringList edited = lines;
    edited[0] = QStringLiteral("S");
    edited[31] = QStringLiteral("99");
    edited[32] = QStringLiteral("-1");
    QFile settings(file);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write(edited.join(QStringLiteral("\r\n")).toLatin1());
    // Closed so that the edited lines are on disk before the form reads them.
    settings.close();
    // Ticked beforehand, so that the empty box afterwards shows that the loading cleared it and
    // did not just pass over it.
    loaded.FilterStarts[0]->setChecked(true);
    loaded.CaricaDa(file);
    EXPECT_FALSE(loaded.FilterStarts[0]->isChecked());
    EXPECT_EQ(loaded.FilterColumn[0]->currentIndex(), loaded.FilterColumn[0]->count() - 1);
    EXPECT_EQ(loaded.FilterColumn[1]->currentIndex(), 0);
}

TEST_F(StockLedgerSearchFormTest, TheArticleListTakesTheRowsAsTypedWithOutgoingQuantitiesNegative)
{
    writeLedger();
    TFormPnMric form;
    prepare(form);
    form.ExecuteLedgerSearch();
    // The grid takes typing: a corrected quantity goes into the list.
    form.JvSg->setCurrentCell(1, 5);
    form.JvSg->setFocus();
    // Typing into the current cell opens its editor and Return commits the text, so the grid takes
    // the 12 in the way it would from a user.
    test::RealKeyClicks(form.JvSg, QStringLiteral("12"));
    test::RealKeyClick(form.JvSg, Qt::Key_Return);
    EXPECT_EQ(form.Cell(1, 5), QStringLiteral("12"));

    const QString file = path(QStringLiteral("lista.Laa"));
    ASSERT_TRUE(form.WriteLedgerArticles(file));
    // Reads the list back with the loader for document rows, which puts them in the shared list
    // CurrentDocumentRows.
    ASSERT_TRUE(LoadRowsFromFile(file));
    std::vector<std::pair<QString, double>> rows;
    // Each row points to the next, and the last one to null. Code and quantity are copied out,
    // because the rows themselves are freed before the comparison.
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        rows.emplace_back(row->REC.CODART, row->REC.QTA1);
    FreeDetailRows();
    // The load has the typed 12 in place of 10, the sales of 5 and 1 turn negative, and the totals
    // row does not appear as an article.
    EXPECT_EQ(rows, (std::vector<std::pair<QString, double>>{{"A", 12}, {"A", -5}, {"B", -1}}));
}

TEST_F(StockLedgerSearchFormTest, TotalsLinesFollowTheTickedParts)
{
    LedgerTotalsTexts t;
    t.quantities = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                    QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
    t.loadQuantity = QStringLiteral("6");
    t.profitLine = QStringLiteral("Utile 7");
    t.averageProfitLine = QStringLiteral("Utile Medio");
    // With no part ticked not even the heading is printed.
    EXPECT_TRUE(LedgerTotalsPrintLines(t, false, false, false, 11, 13).isEmpty());
    const QStringList quantities = LedgerTotalsPrintLines(t, true, false, false, 11, 13);
    EXPECT_EQ(quantities.mid(0, 2), (QStringList{QStringLiteral(" "), QStringLiteral("Totali: ")}));
    // Seven columns of 11, one for the label and six for the figures, make 77 characters.
    EXPECT_EQ(quantities[2].size(), 77);
    EXPECT_EQ(quantities[3], QStringLiteral("Quantità   ") + QStringLiteral("          1").repeated(1)
                                 + QStringLiteral("          2") + QStringLiteral("          3")
                                 + QStringLiteral("          4") + QStringLiteral("          5")
                                 + QStringLiteral("          6"));
    EXPECT_EQ(quantities.size(), 7);
    const QStringList profit = LedgerTotalsPrintLines(t, false, false, true, 11, 13);
    // After the first three lines the profit part is a blank line and the two texts as they were
    // given, without columns.
    EXPECT_EQ(profit.mid(3), (QStringList{QStringLiteral(" "), QStringLiteral("Utile 7"), QStringLiteral("Utile Medio")}));
}

TEST_F(StockLedgerSearchFormTest, PrintedQuantityTotalsAreNeverCutNorRunTogether)
{
    struct Case {
        QString first, second;
        // The asked 11 is a minimum. "12 345 678,25" has 13 characters and needs 14 with its
        // blank, while "12 345,5" has 8 and stays at 11.
        int width;  // of the columns of the first table: 11, or the widest figure and a blank
    };
    const Case cases[] = {
        {"1 234 567,5", "12 345 678,25", 14},
        {"-987 654,125", "1", 13},
        {"9 999,5", "12 345,5", 11},
        {"12 345 678,2", "1", 13},  // one more than the column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second.toStdString());
        LedgerTotalsTexts t;
        t.quantities = {c.first, c.second, {}, {}, {}, {}};
        t.loadQuantity = c.first;
        t.saleQuantity = c.second;
        const QStringList lines = LedgerTotalsPrintLines(t, true, false, false, 11, 13);
        ASSERT_EQ(lines.size(), 7);
        // Skips the label column and takes the next two. Figures that were cut or had moved would
        // not equal the right-aligned pair.
        EXPECT_EQ(lines[3].mid(c.width, 2 * c.width), c.first.rightJustified(c.width) + c.second.rightJustified(c.width));
        // The second table starts from 13 and widens only when a figure needs more: the first case
        // takes it to 14, the others leave it at 13.
        const int w2 = std::max(13, c.width);
        EXPECT_EQ(lines[6].mid(w2, 2 * w2), c.first.rightJustified(w2) + c.second.rightJustified(w2));
    }
}

TEST_F(StockLedgerSearchFormTest, PrintsAsTextPreviewOrThroughTheGridPrintDialog)
{
    writeLedger();
    TFormPnMric form;
    prepare(form);
    form.ExecuteLedgerSearch();
    form.CheckBox31->setChecked(true);
    // Only the code and the quantity.
    form.TickColumnList(QStringLiteral("NNSNNS"));

    // The fifth letter chooses the way of printing: N gives the text preview, S the grid print
    // dialog tried below.
    PreviewModeFlags = QStringLiteral("SSSSN");
    QString preview;
    // Set before the click, since the preview is produced inside it.
    test::CatchTextPreview(preview);
    // The print button is on this tab, and a real click needs it in view.
    form.PageControl1->setCurrentWidget(form.TabStampa);
    test::RealClick(form.BitBtn4);
    EXPECT_TRUE(preview.contains(QStringLiteral("Prima Nota Magazzino - Ricerca")));
    EXPECT_TRUE(preview.contains(QStringLiteral("Totali: ")));
    EXPECT_TRUE(preview.contains(QStringLiteral("Codice")));
    EXPECT_FALSE(preview.contains(QStringLiteral("Descrizione")));
    EXPECT_EQ(LedgerSearchPrintMask, QStringLiteral("NNSNNSNNNNNNNNNNNNNNNNNNNNNNNN"));

    PreviewModeFlags = QStringLiteral("SSSSS");
    // A count no grid can have, so the check below fails if the dialog never opens.
    int rows = -1;
    QString footer;
    bool footerTicked = false;
    // The values are copied out while the dialog is open and checked after it has closed.
    // Rejecting it ends the run without confirming a print.
    test::ScriptModalForm<TFormAntStGrf>([&](TFormAntStGrf& grid) {
        rows = grid.RowCount();
        footer = grid.FooterNotes->toPlainText();
        footerTicked = grid.FooterPrintBox->isChecked();
        return int(QDialog::Rejected);
    });
    form.PrintLedgerSearch();
    EXPECT_EQ(rows, 4);
    EXPECT_TRUE(footer.contains(QStringLiteral("Totali: ")));
    EXPECT_TRUE(footerTicked);
    // Closing the dialog without printing leaves the chosen way of printing as it was.
    EXPECT_EQ(PreviewModeFlags.at(4), u'S');
}

}  // namespace
}  // namespace zel
