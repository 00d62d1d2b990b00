/*
 * Runs the dialogs opened from a document as a user would: the quantity summary, the choice of
 * active warehouse, the price and margin analysis, and the journal entries of a supplier. Modal
 * forms are scripted beforehand through OnNextForm, then the function that opens them is called,
 * and its return value and the global state are checked. The analysis form is built directly
 * instead and clicked while shown. Two fixtures supply the data: a small articles archive with
 * document rows, and a suppliers archive with a file of accounts. Both work on global variables,
 * so the set-up fills them before any form opens.
 */
#include "accounting/journal_accounts.h"
#include "accounting/journal_posting_frame.h"
#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/active_warehouse.h"
#include "documents/active_warehouse_form.h"
#include "documents/document_analysis_form.h"
#include "documents/document_records.h"
#include "documents/quantity_summary.h"
#include "documents/quantity_summary_form.h"
#include "documents/supplier_journal_dialog.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <vector>

namespace zel {
namespace {

// Reads the colour from the label's palette, so no painting is needed.
QColor TextColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// The next modal forms are handed to act on, shown, and answer with their own result.
template <typename Form>
void OnNextForm(std::function<void(Form&)> act, bool* shown = nullptr)
{
    // The script must be registered before the call that opens the form, since that call does not
    // return until the form is answered.
    test::ScriptModalFormIfShown<Form>([act, shown](Form& form) {
        // The optional flag lets a test prove that the form did open, or that it did not; without
        // it, checks inside a script that never ran would go unnoticed.
        if (shown)
            *shown = true;
        // The form is shown before act runs because real clicks and keys need a visible window.
        form.show();
        act(form);
        // The clicks made in act set the result, which is handed on as the answer of the modal
        // call.
        const int result = form.result();
        form.hide();
        return result;
    });
}

// An articles archive with a current quantity (role 22) followed by two warehouses, committed and
// incoming quantities, two price lists, and a price of article "VITE".
class DocumentFormsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        // With both VAT settings off, prices and costs are compared as they stand: the 4 of list 2
        // reaches the row as 4.
        SalesPricesIncludeVat = false;
        PurchaseCostsIncludeVat = false;
        ArticlesArchive = test::MakeTestArchive({{"Codice", 15}, {"Descrizione", 30}, {"Prezzo 1", 10, 1, 14},
                                                 {"Prezzo 2", 10, 1, 14}, {"Q.tà Attuale", 8, 1, 14}, {"Sede", 8, 1, 14},
                                                 {"Negozio", 8, 1, 14}, {"Impegnata", 8, 1, 14}, {"In Arrivo", 8, 1, 14}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio& a = *ArticlesArchive;
        // Pairs of role and field number, fields counting from 1 in the order above: role 6 is
        // "Prezzo 1", 7 "Prezzo 2", 22 the current quantity, 47 committed, 49 incoming. The two
        // warehouse fields get no role: they are found by following the field of role 22.
        for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {6, 3}, {7, 4}, {22, 5}, {47, 8}, {49, 9}})
            a.DAT.CorrCampiDef3[size_t(role)] = field;
        a.DAT.NumMagazzini = 2;
        // Only the incoming quantity is given a colour of its own, so the others show the default
        // ones.
        a.DatiCampi[9].Colore = 0x00AA00;
        test::AppendTestElement(a, 1, test::MakeTestRecord(a, {{1, "VITE"}, {2, "Vite"}, {3, "2,5"}, {4, "4"}}));
        // The document's rows are a global list, so it is emptied before a test adds its own and
        // again in TearDown.
        FreeDetailRows();
    }
    void TearDown() override
    {
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ProgramFolderTest::TearDown();
    }

    // Rows are appended, so the analysis meets them in the order of the calls.
    static void AddRow(const QString& code, double quantity, double price, double cost)
    {
        ARTC row;
        row.REC.CODART = code;
        row.REC.QTA1 = quantity;
        row.REC.PRZ = price;
        row.REC.CstUlt = cost;
        row.REC.IVA3 = 22;
        AppendDetailRow(row);
    }
};

TEST_F(DocumentFormsTest, QuantitySummaryShowsEachQuantityBesideItsFieldInItsColour)
{
    // The order is current, incoming, committed, available, description, unlike that of the
    // labels, where committed comes second. The figures fit together: 20 + 10 - 4 = 26.
    QuantitySummary = {"20", "10", "4", "26", "Vite"};
    bool shown = false;
    OnNextForm<TFormRp_Qta>(
        [](TFormRp_Qta& form) {
            EXPECT_EQ(form.Label9->text(), "Articolo: Vite");
            const std::vector<std::pair<QLabel*, const char*>> values{
                {form.Label1, "20"}, {form.Label3, "4"}, {form.Label5, "10"}, {form.Label7, "26"}};
            for (auto [label, text] : values)
                EXPECT_EQ(label->text(), text);
            EXPECT_EQ(form.Label2->text(), "Q.tà Attuale");
            EXPECT_EQ(form.Label4->text(), "Impegnata");
            EXPECT_EQ(form.Label6->text(), "In Arrivo");
            EXPECT_EQ(form.Label8->text(), "");  // no field of role 68
            EXPECT_EQ(TextColour(form.Label1), ColourFromWindowsValue(kNavyColour));
            // A caption takes the colour of its value shifted by -15 in brightness.
            EXPECT_EQ(TextColour(form.Label2), ColourFromWindowsValue(ShiftColourBrightness(kNavyColour, -15)));
            EXPECT_EQ(TextColour(form.Label5), ColourFromWindowsValue(0x00AA00));  // the field's own
            EXPECT_EQ(TextColour(form.Label6), ColourFromWindowsValue(ShiftColourBrightness(0x00AA00, -15)));
            EXPECT_EQ(TextColour(form.Label7), ColourFromWindowsValue(kRedColour));
            test::RealClick(form.BitBtn1);
            EXPECT_EQ(form.result(), QDialog::Accepted);
        },
        &shown);
    ShowQuantitySummary();
    EXPECT_TRUE(shown);
}

TEST_F(DocumentFormsTest, ActiveWarehouseDialogChangesOnlyWhenConfirmed)
{
    // Code 1000 opens as the first warehouse with the box unticked; the second warehouse with the
    // box ticked gives code 1, as confirmed below.
    SetActiveWarehouseCode(1000);
    OnNextForm<TFormMagDef>([](TFormMagDef& form) {
        EXPECT_EQ(form.ComboBox_mm->count(), 2);
        EXPECT_EQ(form.ComboBox_mm->currentIndex(), 0);
        EXPECT_FALSE(form.CheckBox_mm->isChecked());
        form.ComboBox_mm->setFocus();
        test::RealKeyClick(form.ComboBox_mm, Qt::Key_Down);
        test::RealClick(form.CheckBox_mm);
        // The choice was changed on the form before cancelling, so the code still at 1000 shows
        // that nothing is written until confirmation.
        test::RealClick(form.Button4_annulla);
    });
    EXPECT_FALSE(ShowActiveWarehouseDialog());
    EXPECT_EQ(GetActiveWarehouseCode(), 1000);

    OnNextForm<TFormMagDef>([](TFormMagDef& form) {
        form.ComboBox_mm->setFocus();
        test::RealKeyClick(form.ComboBox_mm, Qt::Key_Down);
        test::RealClick(form.CheckBox_mm);
        test::RealClick(form.Button1_si);
    });
    EXPECT_TRUE(ShowActiveWarehouseDialog());
    EXPECT_EQ(GetActiveWarehouseCode(), 1);
    // The caption uses the name of the warehouse's field, here the second of the two.
    EXPECT_EQ(GetActiveWarehouseCaption(), "Attivo: Negozio");

    // An index beyond the list selects the last warehouse.
    ActiveWarehouse.index = 7;
    OnNextForm<TFormMagDef>([](TFormMagDef& form) {
        EXPECT_EQ(form.ComboBox_mm->currentIndex(), 1);
        EXPECT_TRUE(form.CheckBox_mm->isChecked());
        test::RealClick(form.Button1_si);
    });
    // Confirming stores the corrected index: 7 becomes 1, the last of two, and the code is 1
    // again.
    EXPECT_TRUE(ShowActiveWarehouseDialog());
    EXPECT_EQ(GetActiveWarehouseCode(), 1);
}

TEST_F(DocumentFormsTest, AnalysisLabelsToggleTheirBoxesAndPriceListsChangeTheRows)
{
    // Amounts of 20, 0 and 8. DADO is not in the archive, which matters when a price list is
    // applied further down.
    AddRow("VITE", 2, 10, 4);
    AddRow("DADO", 1, 0, 3);
    AddRow("VITE", 1, 8, 4);
    TFormAnlDtt form(QStringLiteral("Analisi Fattura"), true);
    form.Compute();
    form.show();
    EXPECT_EQ(form.windowTitle(), "Analisi Fattura");
    EXPECT_EQ(form.StringGrid1->columnCount(), kAnalysisColumns);
    EXPECT_EQ(form.StringGrid1->rowCount(), kAnalysisStartRows);
    EXPECT_EQ(GridCellText(form.StringGrid1, 0, 10), "Ricarico %");
    // Two rows are listed, row 3 stays blank and the totals come in row 4.
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, 0), "VITE");  // the zero amount is left out
    EXPECT_EQ(GridCellText(form.StringGrid1, 4, 1), "Totali");
    EXPECT_TRUE(form.CheckBox3->isChecked());

    // Clicking the label ticks the box and recomputes at once: the zero amount comes in, and DADO
    // takes row 2 between the two VITE rows.
    test::RealClick(form.Label1);
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, 0), "DADO");
    test::RealClick(form.Label2);
    EXPECT_TRUE(form.CheckBox2->isChecked());
    // The second box merges rows of the same article: VITE has 2 + 1 = 3 pieces, and only two rows
    // remain.
    EXPECT_EQ(GridCellText(form.StringGrid1, 1, 3), FormatNumber(QuantityFormatCode, true, 3));
    EXPECT_EQ(GridCellText(form.StringGrid1, 3, 0), "");
    test::RealClick(form.Label4);
    EXPECT_FALSE(form.CheckBox3->isChecked());
    // Totals would again stand in row 4, after two rows and a blank one, so the empty cell shows
    // they are gone.
    EXPECT_EQ(GridCellText(form.StringGrid1, 4, 1), "");
    test::RealClick(form.CheckBox2);
    EXPECT_EQ(GridCellText(form.StringGrid1, 3, 0), "VITE");

    // Sales: a positive margin green, a negative one red; even rows in the table colour, darker in
    // the amount and cost columns.
    EXPECT_EQ(form.StringGrid1DrawCell(1, 9).text, ColourFromWindowsValue(0x008000));
    EXPECT_EQ(form.StringGrid1DrawCell(2, 9).text, ColourFromWindowsValue(0x0000FF));
    EXPECT_EQ(form.StringGrid1DrawCell(1, 5).text, ColourFromWindowsValue(kNavyColour));
    EXPECT_EQ(form.StringGrid1DrawCell(1, 1).background, QColor(Qt::white));
    EXPECT_EQ(form.StringGrid1DrawCell(2, 1).background, ColourFromWindowsValue(TableRowColour));
    EXPECT_EQ(form.StringGrid1DrawCell(2, 6).background,
              ColourFromWindowsValue(ShiftColourBrightness(TableRowColour, -6)));

    // List 2 for every row with a known article; the unknown one keeps its price.
    EXPECT_FALSE(form.Label_list[1]->isHidden());
    // Labels count from 0, so index 1 is list 2, where VITE costs 4. The click changes the
    // document's own rows, not just the grid.
    test::RealClick(form.Label_list[1]);
    EXPECT_DOUBLE_EQ(CurrentDocumentRows.head()->REC.PRZ, 4);
    EXPECT_DOUBLE_EQ(CurrentDocumentRows.head()->Pasucc->REC.PRZ, 0);
    EXPECT_EQ(GridCellText(form.StringGrid1, 1, 5), FormatNumber(SalesPriceFormatCode, true, 4));
}

TEST_F(DocumentFormsTest, AnalysisOfPurchasesSwapsColoursAndOffersNoPriceLists)
{
    AddRow("VITE", 1, 10, 4);
    AddRow("DADO", 1, 2, 3);
    TFormAnlDtt purchases(QStringLiteral("Analisi"), false);
    purchases.Compute();
    EXPECT_TRUE(purchases.Label_list[0]->isHidden());
    EXPECT_TRUE(purchases.LabelListino->isHidden());
    EXPECT_EQ(GridCellText(purchases.StringGrid1, 0, 9), "Aumento");
    // For purchases a rise is the bad case: VITE at 10 against 4 is red, DADO at 2 against 3 is
    // green.
    EXPECT_EQ(purchases.StringGrid1DrawCell(1, 9).text, ColourFromWindowsValue(0x0000FF));
    EXPECT_EQ(purchases.StringGrid1DrawCell(2, 9).text, ColourFromWindowsValue(0x008000));

    CategoryPriceListsOn = true;
    TFormAnlDtt sales(QStringLiteral("Analisi"), true);
    // Neither Compute nor show has run, so the constructor alone decides which lists are hidden.
    EXPECT_TRUE(sales.Label_list[4]->isHidden());
}

// Suppliers with the journal-postings field, and seven journal accounts.
class SupplierJournalTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        // The folder must exist before the accounts file is written into it; a failure here ends
        // the set-up.
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        JournalFolder = ArchiveRootFolder;
        QByteArray list;
        // Each account takes two lines, its code and then its name.
        for (int i = 1; i <= 7; ++i)
            list += "CS00" + QByteArray::number(i) + "\r\nConto " + QByteArray::number(i) + "\r\n";
        writeFile("Dati/Archivi/Conti.Dat", list);
        suppliers = test::MakeTestArchive({{"Codice", 10}, {"Nome", 30}, {"Prima Nota", 60}}, AFornitori7,
                                          QStringLiteral("FORNITORI"));
        // Field 3, "Prima Nota", is the one that holds the journal entries; without a valid field
        // number the dialog refuses to open.
        suppliers->DAT.iNcRegPnot = 3;
        ActiveAccountNumber = QStringLiteral("01");
        ActiveAccountName = QStringLiteral("Cassa");
    }
    ArchiveDescriptor suppliers;
};

TEST_F(SupplierJournalTest, SaveCancelAndTheHiddenPaymentLine)
{
    // Each entry has three parts: S or N for ticked or not, the account number and a code. The
    // fourth, on account 01, is the payment line.
    const QString text = QStringLiteral("S|04|UPF02|N|05|UPF01|S|07|UPF03|S|01|XX|");
    OnNextForm<TFormRegPnot>([](TFormRegPnot& form) {
        EXPECT_FALSE(form.StaticText1->isHidden());
        EXPECT_EQ(form.StaticText1->text(), " Fornitore: Rossi");
        EXPECT_TRUE(form.FrameDatPnco1->CheckBox[3]->isHidden());
        test::RealClick(form.FrameDatPnco1->CheckBoxModifica);
        // Ticks the second entry, so N|05 comes back as S|05.
        test::RealClick(form.FrameDatPnco1->CheckBox[1]);
        test::RealClick(form.BitBtn1);
    });
    EXPECT_TRUE(ShowSupplierJournalEntries(suppliers.get(), text, QStringLiteral("Rossi")));
    // The payment line is never posted for a purchase: unticked whatever the text said.
    EXPECT_EQ(ChosenJournalEntryText, "S|04|UPF02|S|05|UPF01|S|07|UPF03|N|01|XX|");
    EXPECT_EQ(ActiveAccountNumber, "01");  // restored after the frame activated others
    EXPECT_EQ(ActiveAccountName, "Cassa");

    // "Annulla": false, but the frame's text is read back; "Modifica" was remembered.
    OnNextForm<TFormRegPnot>([](TFormRegPnot& form) {
        EXPECT_TRUE(form.StaticText1->isHidden());
        EXPECT_TRUE(form.FrameDatPnco1->CheckBoxModifica->isChecked());
        // An empty text starts from the default with its first three entries ticked, so this click
        // turns the first from S to N.
        test::RealClick(form.FrameDatPnco1->CheckBox[0]);
        test::RealClick(form.BitBtn2);
    });
    // A name of blanks counts as none and hides the supplier line. As the chosen text changes even
    // on a cancel, callers must look at the return value before using it.
    EXPECT_FALSE(ShowSupplierJournalEntries(suppliers.get(), QString(), QStringLiteral("  ")));
    EXPECT_EQ(ChosenJournalEntryText, "N|04|UPF01|S|05|UPF01|S|07|UPF01|N|01||");  // from the purchase default
}

TEST_F(SupplierJournalTest, WithoutTheFieldNothingOpensAndTheHeaderTakesASavedText)
{
    bool shown = false;
    OnNextForm<TFormRegPnot>([](TFormRegPnot&) {}, &shown);
    // The archive has three fields: 0 means no field is set, while 4 and -1 fall outside the
    // range.
    for (int field : {0, 4, -1}) {
        suppliers->DAT.iNcRegPnot = field;
        EXPECT_FALSE(ShowSupplierJournalEntries(suppliers.get(), QString(), QString())) << field;
    }
    EXPECT_FALSE(ShowSupplierJournalEntries(nullptr, QString(), QString()));
    EXPECT_FALSE(shown);

    CurrentDocumentKind = 7;
    // Ownership passes to the global archive, so the fixture's member must not be used after this
    // line.
    SuppliersArchive = std::move(suppliers);
    // The loop above left -1 here, which would keep the dialog shut.
    SuppliersArchive->DAT.iNcRegPnot = 3;
    CurrentDocumentHeader.REC.sRegPnotaDoc = QStringLiteral("S|04|UPF01|S|05|UPF01|S|07|UPF01|N|01||");
    OnNextForm<TFormRegPnot>([](TFormRegPnot& form) {
        // Only the code of the first entry is edited; on confirmation the whole text is written
        // back to the document header.
        form.FrameDatPnco1->Edit[0]->setText(QStringLiteral("UPF09"));
        test::RealClick(form.BitBtn1);
    });
    EXPECT_TRUE(EditDocumentJournalText());
    EXPECT_EQ(CurrentDocumentHeader.REC.sRegPnotaDoc, "S|04|UPF09|S|05|UPF01|S|07|UPF01|N|01||");
    // The archive now belongs to a global variable that outlives the fixture, so it is freed here.
    FreeArchiveDescriptor(SuppliersArchive);
}

}  // namespace
}  // namespace zel
