// The detail editor's small dialogs: multiple insert on a column, batch coding, the rows' history
// and the quantity-to-order rule.

#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/users_rights.h"
#include "documents/column_insert_dialog.h"
#include "documents/detail_columns.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/lot_dialog.h"
#include "documents/row_history.h"
#include "documents/under_stock_rule.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <functional>

namespace zel {
namespace {

// A check box or radio button takes clicks on its mark and caption only.
void clickBox(QAbstractButton* box)
{
    // A box can be stretched far wider than its caption, and a click past the caption would do
    // nothing. Eight pixels from the left edge at mid height lands on the mark.
    test::RealClick(box, QPoint(8, box->height() / 2));
}

// Fixture for dialogs that take their input and leave their choices in globals. A test first sets
// the globals it depends on, then queues a script with runWith, and only then calls the function
// that opens the dialog.
class GridDialogsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no dialog runs
        // without its archive folder.
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
    }
    void TearDown() override
    {
        // The runner is global. Removing it here keeps a script queued by one test from answering
        // a dialog of the next.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Queues act for the next dialog of type Form and returns at once, so it has to come before
    // the call that opens the dialog. Since act runs during that later call, locals it captures by
    // reference must still be alive then. What the form holds in result() after the clicks becomes
    // the modal result.
    template <class Form>
    void runWith(std::function<void(Form&)> act)
    {
        test::ScriptModalForm<Form>([act](Form& form) {
            // The form is really shown because isVisible() is false for the children of a hidden
            // window, and the scripts check visibility as well as click.
            form.show();
            act(form);
            form.hide();
            return form.result();
        });
    }
};

TEST_F(GridDialogsTest, EachLineIsReducedToTheChosenPart)
{
    struct Case {
        const char* line;
        int part;
        const char* prefix;
        const char* second;
        const char* value;
    };
    // The field second is the separator for the word parts and the suffix for the prefix and
    // suffix part. With digits only, "-1.234,50" loses its thousands point and gives "-1234,50",
    // the minus in "ART-12" is dropped because it follows a letter, and a comma with no digit
    // after it goes too.
    const Case cases[] = {
        {"ABC-12-X", kInsertLastWord, "", "-", "X"},
        {"ABC", kInsertLastWord, "", "-", "ABC"},
        {"  A12 pezzi  ", kInsertFirstWord, "", "", "A12"},
        {"A12;B7", kInsertFirstWord, "", ";", "A12"},
        {"Q.tà 12,5", kInsertDigitsOnly, "", "", "12,5"},
        {"0,5", kInsertDigitsOnly, "", "", "0,5"},
        {"-3", kInsertDigitsOnly, "", "", "-3"},
        {"Q.tà -1.234,50 pz", kInsertDigitsOnly, "", "", "-1234,50"},
        {"ART-12", kInsertDigitsOnly, "", "", "12"},
        {"12,", kInsertDigitsOnly, "", "", "12"},
        {"nessuno", kInsertDigitsOnly, "", "", ""},
        {" 77 ", kInsertPrefixSuffix, "ART", "/B", "ART77/B"},
        {"\tTutto qui ", kInsertWholeLine, "", "", "Tutto qui"},
    };
    // The literals hold accented letters, so both sides are decoded as UTF-8. The source line is
    // printed on failure, to tell which case broke.
    for (const Case& c : cases)
        EXPECT_EQ(ReduceColumnInsertLine(QString::fromUtf8(c.line), c.part, QString::fromUtf8(c.prefix),
                                         QString::fromUtf8(c.second)),
                  QString::fromUtf8(c.value))
            << c.line;
}

TEST_F(GridDialogsTest, MultipleInsertTakesTheClipboardAndStoresTheChoiceAlways)
{
    // The setting packs two choices into one number: the chosen item, plus 100 when the quantity
    // box is ticked. Starting from 1, the tick made below turns it into 101.
    ColumnInsertSetting() = 1;
    // The bar separates the returned values, so one inside a line has to become a blank. That
    // happens after the first word is cut: "DADO|M8 sacchetto" gives "DADO M8", not "DADO". The
    // empty line stays as an empty value, which keeps later values on their rows, while the final
    // line break adds none.
    QApplication::clipboard()->setText(QStringLiteral("VITE-10 pezzi\r\nDADO|M8 sacchetto\r\n\r\nRONDELLA\r\n"));
    QString values;
    runWith<TFormInsCol>([](TFormInsCol& f) {
        EXPECT_TRUE(f.Panel_Qta->isVisible());
        EXPECT_TRUE(f.RadioItems[kInsertFirstWord]->isChecked());
        EXPECT_TRUE(f.Label15->isVisible());
        EXPECT_FALSE(f.Edit3->isVisible());
        clickBox(f.CheckBox_Qta);
        test::RealClick(f.BitBtn1);
    });
    // The last argument says that the column is the quantity, which is what brings up the quantity
    // panel.
    EXPECT_TRUE(ShowMultipleColumnInsert(QStringLiteral("Quantità"), values, true));
    EXPECT_EQ(values, "VITE-10|DADO M8||RONDELLA|");
    EXPECT_EQ(ColumnInsertSetting(), 101);
    EXPECT_TRUE(DeleteZeroQuantityRows);

    // Cancelled, the choice is stored just the same; the prefix and suffix are shown with item 3.
    values = QStringLiteral("kept");
    runWith<TFormInsCol>([](TFormInsCol& f) {
        // The tick comes from the 101 stored by the first run, although this call is not for the
        // quantity column.
        EXPECT_TRUE(f.CheckBox_Qta->isChecked());
        clickBox(f.RadioItems[kInsertPrefixSuffix]);
        EXPECT_TRUE(f.Edit3->isVisible());
        EXPECT_TRUE(f.CheckBox_sp->isVisible());
        EXPECT_EQ(f.Label15->text(), "Suffisso");
        EXPECT_FALSE(f.Panel_Qta->isVisible());
        test::RealClick(f.BitBtn2);
    });
    EXPECT_FALSE(ShowMultipleColumnInsert(QStringLiteral("Codice"), values, false));
    // The output string is left untouched on cancel, so the caller keeps what it had.
    EXPECT_EQ(values, "kept");
    // The hidden box keeps its tick in the choice, but deletes nothing outside the quantity column.
    EXPECT_EQ(ColumnInsertSetting(), 100 + kInsertPrefixSuffix);
    EXPECT_FALSE(DeleteZeroQuantityRows);
}

TEST_F(GridDialogsTest, BatchNameIsCodedFromTheDate)
{
    struct Case {
        int format;
        int day, month, year;
        bool shift;
        int days;
        const char* name;
    };
    // Format 6 writes year, month and day, and a shift of 10 days moves 5 March to the 15th.
    // Format 4 writes the day of the year and the year: 1 February is day 31 + 1 = 32, so "032"
    // and "24". Format 12 leaves the name empty.
    const Case cases[] = {
        {6, 5, 3, 2024, false, 0, "240305"},   // "aa mm gg"
        {6, 5, 3, 2024, true, 10, "240315"},
        {4, 1, 2, 2024, false, 0, "03224"},    // "ggg aa"
        {12, 1, 2, 2024, false, 0, ""},        // "niente"
    };
    for (const Case& c : cases) {
        // These globals are the dialog's input, so a case sets them all again. The last case
        // leaves 1 February 2024 behind, and the steps after the loop count on that date.
        LotReferenceDate = EncodeDateOrDefault(c.day, c.month, c.year);
        LotCodeFormat = c.format;
        LotDateShiftOn = c.shift;
        LotDateShiftDays = c.days;
        LotPrefixOn = false;
        QString shown;
        runWith<TFormLeggiLotto>([&](TFormLeggiLotto& f) {
            shown = f.LabeledEdit1_Nome->text();
            test::RealClick(f.BitBtn1);
        });
        // The title carries a quoted name after the first word. The prefix that comes back is
        // "Lotto" alone, without the quoted part.
        EXPECT_TRUE(ShowLotDialog(QString(), QStringLiteral("Lotto \"Vernice\""), QStringLiteral("VER"), 3));
        EXPECT_EQ(shown, QString::fromLatin1(c.name)) << c.format;
        EXPECT_EQ(ChosenLotName, QString::fromLatin1(c.name));
        EXPECT_EQ(ChosenLotPrefix, "Lotto");
    }

    // A changed coding stays after "Annulla"; type 2 shows no prefix and keeps its name prefix.
    LotNamePrefix = QStringLiteral("F7-");
    runWith<TFormLeggiLotto>([](TFormLeggiLotto& f) {
        EXPECT_FALSE(f.LabeledEdit3_Pref->isVisible());
        EXPECT_FALSE(f.CheckBox2->isVisible());
        clickBox(f.CheckBox1);
        // Coding 7 writes the year in four digits, so 1 February 2024 becomes "20240201" behind
        // the name prefix "F7-". The name is recomputed at the click, before any button closes the
        // dialog.
        clickBox(f.RadioGroup1[7]);
        EXPECT_EQ(f.LabeledEdit1_Nome->text(), "F7-20240201");
        test::RealClick(f.BitBtn2);
    });
    EXPECT_FALSE(ShowLotDialog(QString(), QStringLiteral("Nome"), QString(), 2));
    EXPECT_EQ(LotCodeFormat, 7);
    EXPECT_EQ(LotNamePrefix, "F7-");

    // Automatic batches of rows are made without the dialog.
    DocumentParameters.AutomaticLot = true;
    // From here a dialog that opens is a failure, so the name has to come from the stored coding
    // and date alone. Coding 7, kept from the cancelled dialog above, gives "20240201".
    test::ExpectNoModalForm();
    EXPECT_TRUE(ShowLotDialog(QString(), QStringLiteral("Lotto"), QString(), 3));
    EXPECT_EQ(ChosenLotName, "20240201");
    // The parameters are global, and a flag left on would suppress the lot dialog in later tests.
    DocumentParameters.AutomaticLot = false;
}

// Fixture for the history of a document's rows. It writes a history file record by record, so a
// test decides which saves exist before the dialog reads them.
class RowHistoryTest : public GridDialogsTest {
protected:
    void SetUp() override
    {
        GridDialogsTest::SetUp();
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        FreeGoodsVatOn = true;
        // The standard column order makes the fixed column numbers in the tests valid. The test of
        // a custom order switches its own on afterwards.
        DetailColumnOrderOn = false;
        ResetDetailColumnOrder();
    }
    // The rows of saves on the given days (DateKey35) for a document, in file order.
    void writeHistory(const std::vector<std::tuple<int, int, QString, double>>& rows)
    {
        // The file is just the encoded records one after the other, with no heading, so the order
        // of the list is the order in the file.
        QByteArray bytes;
        for (const auto& [document, day, code, quantity] : rows) {
            FileRec_DettFatt2v record;
            // The key carries the date of the save, here a day of March 2024. Rows of one document
            // with the same key count as one save.
            record.NREC_SUCC = MakeDateKey35(day, 3, 2024);
            record.NumDoc = document;
            record.REC_F.CODART = code;
            record.REC_F.DSCR = code == "OMG" ? QStringLiteral("Omaggio") : QStringLiteral("Articolo ") + code;
            record.REC_F.QTA1 = quantity;
            record.REC_F.PRZ = 2;
            record.REC_F.CstUlt = 1.5;
            bytes += EncodeDetailFileRecord(record);
        }
        QFile f(BuildDocumentFileName(QStringLiteral("DSV"), false));
        // A fatal assertion leaves only this helper, not the test that called it. The test would
        // then go on and fail at its own checks.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(RowHistoryTest, SavesAreNumberedByDateAndCopiedBack)
{
    // Document 7 was saved on days 1, 2 and 4, which become saves 1, 2 and 3: the number counts
    // saves and is not the day. Row X belongs to document 9 and must not appear, even though it
    // lies between rows of document 7.
    writeHistory({{7, 1, "A", 1}, {7, 1, "B", 2}, {9, 1, "X", 5}, {7, 2, "C", 3}, {7, 2, "D", 4},
                  {7, 2, "E", 1}, {7, 4, "F", 6}, {7, 4, "OMG", 1}});
    QTableWidget detail(12, 24);
    // Row 0 is the heading, so rows start at 1. Five filled rows make row 6 the first free one for
    // the added rows.
    for (int r = 1; r <= 5; ++r)
        SetGridCellText(&detail, r, 1, QStringLiteral("R%1").arg(r));
    QStringList shown;
    runWith<TFormDttSto>([&](TFormDttSto& f) {
        // One row more than the seven expected is read. The eighth gives a lone blank, the joint
        // between two empty cells, which shows that the list ends there.
        for (int r = 1; r <= 8; ++r)
            shown << GridCellText(f.StringGrid1_Vis, r, 0) + " " + GridCellText(f.StringGrid1_Vis, r, 2);
        EXPECT_EQ(GridCellText(f.StringGrid1_Vis, 1, 7), "2,00");
        EXPECT_EQ(GridCellText(f.StringGrid1_Vis, 7, 7), "");  // free goods
        EXPECT_EQ(GridCellText(f.StringGrid1_Vis, 1, 1), "01/03/2024");
        f.Edit_Cerca1->setFocus();
        // The search text is matched against the save and row number, and leaves F as the only
        // row. Button_Agg then copies just the rows still shown, so row 7 of the detail stays
        // empty.
        test::RealKeyClicks(f.Edit_Cerca1, QStringLiteral("3-1"));
        test::RealClick(f.JvXPButton_Ric);
        EXPECT_EQ(GridCellText(f.StringGrid1_Vis, 1, 2), "F");
        EXPECT_EQ(GridCellText(f.StringGrid1_Vis, 2, 2), "");
        test::RealClick(f.Button_Agg);
    });
    EXPECT_TRUE(ShowDetailRowHistory(&detail, 7, true));
    EXPECT_EQ(shown, QStringList({"1-1 A", "1-2 B", "2-1 C", "2-2 D", "2-3 E", "3-1 F", "3-2 OMG", " "}));
    EXPECT_EQ(GridCellText(&detail, 5, 1), "R5");
    EXPECT_EQ(GridCellText(&detail, 6, 1), "F");
    EXPECT_EQ(GridCellText(&detail, 6, 3), FormatNumber(QuantityFormatCode, true, 6));
    EXPECT_EQ(GridCellText(&detail, 7, 1), "");

    // "Sostituisci" clears the rows first; "Chiudi" copies nothing.
    runWith<TFormDttSto>([](TFormDttSto& f) { test::RealClick(f.Button_Sost); });
    EXPECT_TRUE(ShowDetailRowHistory(&detail, 7, true));
    EXPECT_EQ(GridCellText(&detail, 1, 1), "A");
    EXPECT_EQ(GridCellText(&detail, 7, 1), "OMG");
    EXPECT_EQ(GridCellText(&detail, 8, 1), "");
    runWith<TFormDttSto>([](TFormDttSto& f) { test::RealClick(f.BitBtn2); });
    EXPECT_FALSE(ShowDetailRowHistory(&detail, 7, true));
}

TEST_F(RowHistoryTest, ACustomOrderCopiesEveryColumnToItsOwnPlace)
{
    writeHistory({{7, 1, "A", 1}});
    DetailColumnOrderOn = true;
    // A letter stands for a standard column and its place in the string is the grid column it
    // moves to. A, the code, is twentieth and goes to column 20; B, the description, is first and
    // goes to column 1.
    DetailColumnOrder = QStringLiteral("BCDEFGHIJKLMNOPQRSTA");
    QTableWidget detail(5, 24);
    QString cost;
    runWith<TFormDttSto>([&](TFormDttSto& f) {
        // HistoryColumnPosition turns the standard number of the cost column into its place under
        // the custom order. The cell is read while the form is open, since the check comes after
        // it has closed.
        cost = GridCellText(f.StringGrid1_Vis, 1, HistoryColumnPosition(14));
        test::RealClick(f.Button_Sost);
    });
    EXPECT_TRUE(ShowDetailRowHistory(&detail, 7, false));
    EXPECT_EQ(GridCellText(&detail, 1, 20), "A");
    EXPECT_EQ(GridCellText(&detail, 1, 1), "Articolo A");
    EXPECT_EQ(cost, ScrambleUserFileLine(QStringLiteral("1,50")));  // without the cost right
    // The order is global too, and left on it would shift the columns of any later test.
    DetailColumnOrderOn = false;
    DetailColumnOrder.clear();
}

TEST_F(GridDialogsTest, QuantityRuleIsAskedForSelectedArticlesOnly)
{
    ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 20}, {"Scorta", 8}}, AArticoli78,
                                            "ARTICOLI");
    // The archive exists but holds no selected article yet, so the function has to return false
    // without opening a dialog.
    test::ExpectNoModalForm();
    EXPECT_FALSE(ShowUnderStockQuantityRule());

    RecArchivio& a = *ArticlesArchive;
    test::AppendTestElement(a, 1, test::MakeTestRecord(a, {{1, "VITE"}, {2, "Vite"}, {3, "10"}}))->ValidoSel = true;
    // The stored text holds the article field, the rule, the value and the factor, followed by the
    // flags. Field 9 does not exist in this archive of three fields, so nothing is selected and 0
    // is stored in its place on OK.
    UnderStockRuleSettings() = QStringLiteral("9|3|||S|N|");
    runWith<TFormQtaSsc>([](TFormQtaSsc& f) {
        EXPECT_EQ(f.Label4->text(), "Un solo Articolo risulta sottoscorta");
        EXPECT_EQ(f.ComboBox1->currentIndex(), -1);  // field 9 is not an article field
        EXPECT_TRUE(f.ComboBox1->isVisible());
        EXPECT_TRUE(f.Edit2->isVisible());
        clickBox(f.RadioItems[1]);
        f.Edit1->setText(QStringLiteral("12"));
        test::RealClick(f.Button_Ok);
    });
    EXPECT_TRUE(ShowUnderStockQuantityRule());
    // The rule in force is kept apart from the stored settings. OK updates both; the cancelled run
    // below changes only the settings, from rule 1 to 2, while the rule in force remains 1.
    UnderStockRule rule = CurrentUnderStockRule();
    EXPECT_EQ(rule.rule, 1);
    EXPECT_EQ(rule.value, 12);
    EXPECT_FALSE(rule.multiply);  // ticked, but no factor
    EXPECT_EQ(UnderStockRuleSettings(), "0|1|12||S|N|");

    // Cancelled, the dialog's own choices are kept and the rule stays.
    runWith<TFormQtaSsc>([](TFormQtaSsc& f) {
        clickBox(f.RadioItems[2]);
        test::RealClick(f.BitBtn1);
    });
    EXPECT_FALSE(ShowUnderStockQuantityRule());
    EXPECT_EQ(UnderStockRuleSettings(), "0|2|12||S|N|");
    EXPECT_EQ(CurrentUnderStockRule().rule, 1);
    // The archive is a global owner, so it is released here to keep the test article out of later
    // tests.
    ArticlesArchive.reset();
}

}  // namespace
}  // namespace zel
