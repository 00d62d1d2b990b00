// The column list "Stampa Anagrafica": under-stock selection, shown values, column order, the text
// file of "Stampa su file" and the window with its print and file output.

#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "documents/under_stock_rule.h"
#include "output/grid_export.h"
#include "masterdata/tests/search_window_script.h"
#include "output/grid_print_dialog.h"
#include "printing/column_list.h"
#include "printing/column_list_form.h"
#include "printing/print_commands.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace zel {
namespace column_list_test {
namespace {

// Base fixture for the column list tests: every run gets its own archive folder and default
// personalisation, and the teardown takes back the global hooks that a test may have replaced.
class ColumnListTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first because path() resolves against the program folder it
        // prepares. The archive folder is then really created, since QFile does not make missing
        // directories when writeFile opens a file there.
        test::ProgramFolderTest::SetUp();
        SetPersonalisationDefaults();
        ArchiveRootFolder = path("Dati/Archivi/");
        QDir().mkpath(ArchiveRootFolder);
    }
    void TearDown() override
    {
        // Scripted forms are lambdas that capture locals of the test by reference, so no runner
        // may stay installed once the test body has ended. The hooks go before the base class
        // tears down the folder.
        InstallModalFormRunner(nullptr);
        RestoreDefaultMasterDataServices();
        test::ProgramFolderTest::TearDown();
    }

    // Every field active in the record window, in field order.
    static void activateAll(RecArchivio& a)
    {
        // Fields count from 1, so slot 0 of DatiCampi is not touched. Each position p is mapped to
        // field p, which makes the order in the window the same as the order in the record.
        a.AritaAtt2_0Ana1Ric[kRecordWindowMode] = a.Arita;
        for (int p = 1; p <= a.Arita; ++p)
            a.DatiCampi[std::size_t(p)].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode] = p;
    }

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        // A failed ASSERT leaves only this helper, and the calling test runs on. The file is
        // closed when the local QFile goes out of scope, so a reader finds all the bytes.
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(ColumnListTest, UnderStockKeepsOnlyQuantitiesStrictlyBelowTheMinimum)
{
    ArchiveDescriptor a = test::MakeTestArchive(
        {{"Codice", 6}, {"Scorta Minima", 6, 1, 14}, {"Quantità Attuale", 6, 1, 14}}, AArticoli78, "ARTICOLI");
    // CorrCampiDef3 leads from a predefined role to a field number: roles 1, 12 and 22 are put on
    // fields 1, 2 and 3. A 0, as set further down, means the archive has no field for that role.
    a->DAT.CorrCampiDef3[1] = 1;
    a->DAT.CorrCampiDef3[12] = 2;
    a->DAT.CorrCampiDef3[22] = 3;
    ELEM* below = test::AppendTestElement(*a, 1, test::MakeTestRecord(*a, {{1, "A"}, {2, "5"}, {3, "4"}}));
    ELEM* equal = test::AppendTestElement(*a, 2, test::MakeTestRecord(*a, {{1, "B"}, {2, "5"}, {3, "5"}}));
    ELEM* unselected = test::AppendTestElement(*a, 3, test::MakeTestRecord(*a, {{1, "C"}, {2, "5"}, {3, "1"}}));
    // C is below its minimum too (1 against 5) but is not marked, so it shows that the call only
    // narrows an existing selection. Of the marked ones A stays (4 < 5) and B goes (5 is not below
    // 5).
    below->ValidoSel = equal->ValidoSel = true;
    EXPECT_TRUE(SelectUnderStockArticles(a.get(), true));
    EXPECT_TRUE(below->ValidoSel);
    EXPECT_FALSE(equal->ValidoSel);
    EXPECT_FALSE(unselected->ValidoSel);

    // Nothing under stock, then no minimum-stock field at all.
    below->ValidoSel = false;
    // The first call cleared this mark, so it is set again. With B as the only candidate nothing
    // is left after the filter, which gives false and the message.
    equal->ValidoSel = true;
    EXPECT_FALSE(SelectUnderStockArticles(a.get(), true));
    EXPECT_TRUE(dialogs().texts().last().contains(QStringLiteral("Gli articoli selezionati non sono in \"sottoscorta\".")));
    a->DAT.CorrCampiDef3[12] = 0;
    EXPECT_FALSE(SelectUnderStockArticles(a.get(), true));
    EXPECT_TRUE(dialogs().texts().last().contains(
        QStringLiteral("Campi \"scorta minima\" e/o \"Quantità Attuale\" non definiti")));
    // With the second argument false the missing role does not matter: the call succeeds although
    // entry 12 is still 0.
    EXPECT_TRUE(SelectUnderStockArticles(a.get(), false));
}

TEST_F(ColumnListTest, CellsShowLookupCommentsAndNormalisedNumbers)
{
    ArchiveDescriptor a = test::MakeTestArchive({{"Colore", 4}, {"Importo", 12, 1, 12}});
    a->DatiCampi[1].EsisteTabOk = true;
    a->DatiCampi[1].NFTAB = QStringLiteral("Colori");
    // The table file holds pairs of lines, a value and then its comment. V has an empty comment,
    // which is why both comment modes fall back to the bare value for it.
    writeFile(ArchiveRootFolder + "Colori.tab", "R\r\nRosso\r\nV\r\n\r\n");
    struct Case {
        int field;
        QString text;
        int table;
        int numbers;
        QString shown;
    };
    // The third member picks the lookup display: 0 the value, 1 value and comment, 2 the comment
    // alone. The fourth picks the number form: 0 as stored, 1 without the thousands point, 2 also
    // trimmed and with a decimal point, so " 1.234,50" becomes "1234.50".
    const Case cases[] = {
        {1, "R", 1, 0, "R ->  Rosso"},
        {1, "R", 2, 0, "Rosso"},
        {1, "V", 1, 0, "V"},
        {1, "V", 2, 0, "V"},
        {1, "R", 0, 0, "R"},
        {2, "1.234,50", 0, 1, "1234,50"},
        {2, " 1.234,50", 0, 2, "1234.50"},
        {2, "1.234,50", 1, 0, "1.234,50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnListCellText(a.get(), c.field, c.text, c.table, c.numbers), c.shown) << c.text.toStdString();
}

TEST_F(ColumnListTest, SavedOrderPutsFieldsInItsRowsAndKeepsRowsWithoutAValidField)
{
    EXPECT_EQ(ColumnOrderFromList(QStringLiteral("3|1|2|"), 3, 3), (std::vector<int>{3, 1, 2}));
    // 0 and 7 lie outside the fields 1 to 3, so rows 1 and 2 keep their own numbers while row 3
    // takes field 1. The result names field 1 twice: duplicates are not removed. A missing final
    // bar is accepted as well.
    EXPECT_EQ(ColumnOrderFromList(QStringLiteral("0|7|1"), 3, 3), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(ColumnOrderFromList(QString(), 2, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(ColumnOrderToList({3, 1, 2}), QStringLiteral("3|1|2|"));
}

TEST_F(ColumnListTest, FileTextFollowsDelimiterSpacingAndWidths)
{
    // Row 0 holds the headings and column 0 the running number. The flags passed with the rows
    // follow the same columns, so noNumber drops just the "N." column.
    const ColumnListRows rows{{"N.", "Nome", "Città"}, {"1", "Rossi|Bianchi", "Roma"}, {"2", "Verdi", "Bari"}};
    const std::vector<bool> all{true, true, true};
    const std::vector<bool> noNumber{false, true, true};
    ColumnListFileOptions o;
    // The delimiter follows each cell, the last one included. A delimiter of two bars leaves the
    // single bar inside "Rossi|Bianchi" alone, because only the full delimiter would be ambiguous.
    o.delimiter = kColumnListOtherDelimiter;
    o.otherDelimiter = QStringLiteral("||");
    EXPECT_EQ(ColumnListFileText(rows, noNumber, {}, o),
              QStringLiteral("Nome||Città||\r\nRossi|Bianchi||Roma||\r\nVerdi||Bari||\r\n"));

    o.delimiter = 9;  // "|": the separator inside a cell becomes a blank
    o.fieldNames = false;
    // A spacing of 3 puts two empty lines before each row, the first one too. With the field names
    // off the heading row disappears together with its spacing.
    o.lineSpacing = 3;
    EXPECT_EQ(ColumnListFileText(rows, noNumber, {}, o),
              QStringLiteral("\r\n\r\nRossi Bianchi|Roma|\r\n\r\n\r\nVerdi|Bari|\r\n"));

    o.lineSpacing = 1;
    // Here the delimiter itself ends the line, so a row adds no line break of its own: two rows of
    // two cells give four lines. The bar in the name is kept again, as it no longer separates
    // anything.
    o.delimiter = kColumnListNewLineDelimiter;
    o.qualifier = 2;
    EXPECT_EQ(ColumnListFileText(rows, noNumber, {}, o),
              QStringLiteral("\"Rossi|Bianchi\"\r\n\"Roma\"\r\n\"Verdi\"\r\n\"Bari\"\r\n"));

    // Starting from fresh options drops the spacing, the quotes and the switched-off field names
    // of the cases above.
    o = ColumnListFileOptions();
    o.fixedWidth = true;
    o.delimiter = 0;
    // With false the headings do not count for the width: "Roma" gives 4, so "Città" is cut to
    // "Citt" in the file. "Rossi|Bianchi" gives 13 and touches the next column, since no delimiter
    // is written between them.
    const std::vector<int> widths = ColumnListMinimisedWidths(rows, all, false);
    EXPECT_EQ(widths, (std::vector<int>{3, 13, 4}));
    EXPECT_EQ(ColumnListFileText(rows, all, widths, o),
              QStringLiteral("N. Nome         Citt\r\n1  Rossi|BianchiRoma\r\n2  Verdi        Bari\r\n"));
    // The two widths belong to the fields after the number column. The number column gets 5, the
    // first field is off and its 20 becomes 0, and the second keeps its 3.
    EXPECT_EQ(ColumnListFieldWidths({20, 3}, {true, false, true}), (std::vector<int>{5, 0, 3}));
    EXPECT_EQ(ColumnListFilePath(QStringLiteral("clienti")), GetExchangeFolderFile(QStringLiteral("clienti.txt")));
}

TEST_F(ColumnListTest, CustomersPrintThroughTheGridPrintAndWriteACsvFile)
{
    CustomersArchive = test::MakeTestArchive({{"Nome", 12}, {"Città", 10}, {"Fido", 8, 1, 12}}, AClienti7, "CLIENTI");
    RecArchivio& a = *CustomersArchive;
    activateAll(a);
    test::AppendTestElement(a, 1, test::MakeTestRecord(a, {{1, "Rossi"}, {2, "Roma"}, {3, "1.500,00"}}));
    test::AppendTestElement(a, 2, test::MakeTestRecord(a, {{1, "Neri"}, {2, "Pisa"}}));
    test::AppendTestElement(a, 3, test::MakeTestRecord(a, {{1, "Verdi"}, {2, "Bari"}}));
    test::SearchWindowSeen search;
    // The export options are global, so they are reset to keep settings of an earlier test out of
    // the written file. FieldNames is what produces the heading line checked at the end.
    GridExportOptions = GridExportSettings();
    GridExportOptions.FieldNames = true;
    QString title, printed, written;
    QStringList shownCells;
    // The search window, where the user takes Rossi and Verdi; the column list, and the print form
    // its "Stampa" opens.
    test::ScriptModalFormSequence(test::On<TFormRicer>([&](TFormRicer& window) {
        test::PlaySearchWindow(window, search, [&a](const ELEM& e) {
            return GetElementFieldText(&a, &e, 1).trimmed() != QStringLiteral("Neri");
        });
        return window.result();
    }),
                                  test::On<TFormStAnag>([&](TFormStAnag& list) {
        TFormStAnag* form = &list;
        form->show();
        // Row 0 is the heading and column 0 the number, so column 1 over all rows reads "Nome" and
        // then the names taken in the search window.
        for (int r = 0; r < form->JvSg->rowCount(); ++r)
            shownCells << GridCellText(form->JvSg, r, 1);
        // Without a settings file the excel preset of the grid export applies.
        EXPECT_TRUE(form->CheckBoxExcel->isChecked());
        EXPECT_EQ(form->EditFile->text(), QStringLiteral("Clienti"));
        form->EditFile->setText(QStringLiteral("clienti.csv"));
        // A real click needs a visible button, so the tab page that holds it has to be brought to
        // the front first. The same goes for the file page below.
        form->PageControl1->setCurrentWidget(form->TabSheetDati);
        test::RealClick(form->BitBtnStampa);
        form->PageControl1->setCurrentWidget(form->TabSheetFile);
        test::RealClick(form->BitBtnStampaFile);
        return QDialog::Accepted;
    }),
                                  test::On<TFormAntStGrf>([&](TFormAntStGrf& print) {
                                      // This form runs inside the click on "Stampa", before the
                                      // list goes on to the file page. Returning Rejected ends it
                                      // without printing.
                                      title = print.TitleEdit->text();
                                      printed = QString::number(print.RowCount());
                                      return QDialog::Rejected;
                                  }));
    PrintArchiveColumnList(CustomersArchive.get(), 0);
    EXPECT_EQ(search.shows, 1);
    EXPECT_EQ(shownCells, (QStringList{"Nome", "Rossi", "Verdi"}));
    EXPECT_EQ(title, GetPrintDatePrefix() + QStringLiteral("Anagrafica ") + GetArchiveTitle(&a));
    // The heading is not counted as a row: two customers were taken, so the print form reports 2.
    EXPECT_EQ(printed, QStringLiteral("2"));
    QFile file(GetExchangeFolderFile(QStringLiteral("clienti.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The preset writes tabs, one after the last cell too. Verdi was element 3 but is numbered 2,
    // because the numbers follow the printed rows, and "1.500,00" loses its thousands point. The
    // file is read as Latin-1, where the accented letter is one byte.
    EXPECT_EQ(QString::fromLatin1(file.readAll()),
              QStringLiteral("N.\tNome\tCitt\u00e0\tFido\t\r\n1\tRossi\tRoma\t1500,00\t\r\n2\tVerdi\tBari\t\t\r\n"));
    EXPECT_TRUE(dialogs().texts().last().contains(QStringLiteral("Stampa su file terminata")));
    FreeArchiveDescriptor(CustomersArchive);
}

TEST_F(ColumnListTest, SettingsRoundTripAndTheMaskOfTheFamily)
{
    ArchiveDescriptor a = test::MakeTestArchive({{"Nome", 12}, {"Città", 10}, {"Note", 8}}, AFornitori7, "FORNITOR");
    activateAll(*a);
    // The element is marked at once through the returned pointer, since the list shows the
    // selected elements.
    test::AppendTestElement(*a, 1, test::MakeTestRecord(*a, {{1, "Rossi"}, {2, "Roma"}, {3, "x"}}))->ValidoSel = true;
    {
        // The block destroys the first form before the second one is built, so what the second
        // shows must come from what was stored and not from live widgets.
        TFormStAnag form;
        form.Prepare(a.get(), 0);
        // The box is checked when no settings exist, so finding it unchecked later proves that the
        // saved value was read.
        form.CheckBoxExcel->setChecked(false);
        form.RadioGroupDelim->setItemIndex(kColumnListOtherDelimiter);
        form.EditAltro->setText(QStringLiteral("||"));
        form.CheckBoxOrdine->setChecked(true);
        form.FillOrderGrid(QStringLiteral("3|1|2"));
        // Options and column order are saved here. The choice of columns goes its own way:
        // CheckColumnList sets the ticks and StoreMask keeps them as a mask.
        ASSERT_TRUE(form.SaveDatiStAnag());
        form.CheckColumnList(QStringLiteral("SNSS"));
        form.StoreMask();
    }
    // Four letters for three fields: the number column has one as well. One N among them leaves
    // the three columns that the label text counts at the end.
    EXPECT_EQ(ColumnListMask(2), QStringLiteral("SNSS"));
    TFormStAnag reopened;
    reopened.Prepare(a.get(), 0);
    EXPECT_EQ(reopened.RadioGroupDelim->itemIndex(), kColumnListOtherDelimiter);
    EXPECT_EQ(reopened.EditAltro->text(), QStringLiteral("||"));
    EXPECT_FALSE(reopened.CheckBoxExcel->isChecked());
    // The saved order shows the third field first.
    EXPECT_EQ(GridCellText(reopened.JvSg, 0, 1), QStringLiteral("Note"));
    EXPECT_EQ(GridCellText(reopened.JvSg, 1, 1), QStringLiteral("x"));
    // With the order 3, 1, 2 the second column shows field 1, so the data cells have moved
    // together with their headings.
    EXPECT_EQ(GridCellText(reopened.JvSg, 1, 2), QStringLiteral("Rossi"));
    EXPECT_EQ(reopened.MaskFromColumnList(), QStringLiteral("SNSS"));
    EXPECT_TRUE(reopened.LabelLarghezza->text().startsWith(QStringLiteral("Stampare 3 colonne (Tot. ")));
}

}  // namespace
}  // namespace column_list_test
}  // namespace zel
