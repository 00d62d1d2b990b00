// What the counter hands on around a sale: the production list and the run it opens, the plain text
// print with its copies and padding, the print on a layout model (its header, printer dialog,
// preview and PDF), the articles made from the rows, the rows handed to labels, analysis and the
// move of goods, and the customer, town and article lookups.

#include "archive/archive_options.h"
#include "archive/field_roles.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "documents/active_warehouse_form.h"
#include "documents/document_analysis_form.h"
#include "documents/document_records.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/search_window.h"
#include "masterdata/tests/search_window_script.h"
#include "masterdata/town_list_form.h"
#include "output/print_preview.h"
#include "printing/default_layouts.h"
#include "documents/document_parameters.h"
#include "printing/document_renderer.h"
#include "printing/document_print_entry.h"
#include "printing/label_form.h"
#include "retail/counter/counter_output.h"
#include "documents/goods/counter_parameters.h"
#include "retail/counter/counter_sale_form.h"
#include "retail/production/production_run.h"
#include "retail/production/production_run_form.h"
#include "retail/retail_services.h"
#include "warehouse/tests/warehouse_test_helpers.h"
#include "warehouse/warehouse_movement_form.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtEndian>
#include <QTextBrowser>

#include <functional>
#include <tuple>

namespace zel {
namespace {

// Field numbers start at 1 and follow the order of the fields given to MakeTestArchive in SetUp; a
// field inserted there must be inserted here too.
enum ArticleField : int { fCode = 1, fDescription, fQuantity, fPrice };

// What one call of the Print service saw. Header, row codes and copy count are copied out of the
// globals during the call, because the counter empties CurrentDocumentRows afterwards. The order
// of the fields matters: the Print replacement fills them by position.
struct PrintCall {
    QString layout;
    bool preview = false;
    bool pdf = false;
    int mode = -1;
    Rec_TestFatt2v header;
    QStringList rows;
    int copies = 0;
    bool customerCleared = false;
};

// Scripts the window a command opens: `seen` looks at it, and it is closed.
template <class Form>
void ScriptSeen(std::function<void(QDialog&)> seen)
{
    // The callback is moved into the script because the window opens after ScriptSeen has
    // returned. Passing the form on as a QDialog gives every instance the same signature, so a
    // table can hold them as plain function pointers.
    test::ScriptModalForm<Form>([seen = std::move(seen)](Form& form) {
        seen(form);
        return int(QDialog::Rejected);
    });
}

// Two articles, one customer and output services that record instead of printing. A test calls
// open() with its steps, which fill the grid through sale() and press the commands; the Print,
// ShowPreview and PostSale replacements leave their traces in prints, previews and posts.
class CounterOutputTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        // The widths count: the code field holds 10 characters, and the article creation test
        // relies on that limit in its own archive as well.
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}, {"Quantità Attuale", 10},
                                                 {"Prezzo 1", 10}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // Tells the program which field plays which role. The first pair is written out as
        // std::pair so that the braces after it can be deduced as the same type.
        for (const auto& [role, field] : {std::pair{int(FieldRole::ArticleCode), fCode},
                                          {int(FieldRole::ArticleDescription), fDescription},
                                          {int(FieldRole::ArticleCurrentQuantity), fQuantity},
                                          {int(FieldRole::ArticleSalePrice1), fPrice}})
            a->DAT.CorrCampiDef3[size_t(role)] = field;
        int code = 0;
        for (const char* article : {"VITE", "DADO"})
            test::AppendTestElement(*a, ++code,
                                    test::MakeTestRecord(*a, {{fCode, article},
                                                              {fDescription, QStringLiteral("Articolo ") + article},
                                                              {fQuantity, "10"},
                                                              {fPrice, "10"}}));
        CustomersArchive = test::MakeTestArchive({{"Nome", 30}}, AClienti7, QStringLiteral("CLIENTI"));
        test::AppendTestElement(*CustomersArchive, 1, test::MakeTestRecord(*CustomersArchive, {{1, "Rossi"}}));
        // Both kept in their record files too: the record editor reads its element again from the
        // file once it holds the lock.
        for (RecArchivio* archive : {a, CustomersArchive.get()}) {
            // The stored copies take number and text from the elements in memory, so both sides
            // agree. The record class comes from the length of the first text, so the archive must
            // hold at least one element.
            std::vector<test::RecordSpec> stored;
            for (const ELEM& element : archive->Elements)
                stored.push_back({element.CodiceInt, element.STR_ELEM.text()});
            test::WriteRecordFile(archive, GetRecordClassOfLength(stored[0].text.size()), stored);
        }
        SetPersonalisationDefaults();
        HighlightActiveRow = false;
        // Prices without VAT keep the sums easy to follow: at 10 a piece, one VITE and two DADO
        // make 30 before tax.
        SalesPricesIncludeVat = false;
        CurrentDocumentKind = 1;
        AmountFormatCode = 12;
        DocumentTotalsFormatCode = 12;
        // Reads the member at the moment of the call, so a test can turn the printer dialog into a
        // cancelled one while the counter stays open.
        CounterOutputServices().ChoosePrinter = [this] { return printerChosen; };
        CounterOutputServices().Print = [this](const QString& layout, bool preview, bool pdf, int mode, bool) {
            // The last value tells whether the customers' current element was null during the
            // print; the caller may set it again later, so it has to be noted here.
            PrintCall call{layout, preview, pdf, mode, CurrentDocumentHeader.REC, {}, PrintCopyCount,
                           CustomersArchive->PElemtr == nullptr};
            // Walks the linked list of document rows and keeps the codes alone; the nodes do not
            // outlast the command that built them.
            for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
                call.rows << r->REC.CODART;
            prints.push_back(call);
            return printWorks;
        };
        CounterOutputServices().ShowPreview = [this] { ++previews; };
        // Counts the postings without doing them, so the tests can tell a print that posts from
        // one that does not.
        CounterOutputServices().PostSale = [this](TFormVenDet&) { ++posts; };
    }
    void TearDown() override
    {
        // Scripts, file chooser and services go first: their lambdas hold this fixture or locals
        // of a test, and nothing may call them once those are gone. The archives are globals and
        // are freed before the base fixture ends.
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        ResetCounterOutputServices();
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(CustomersArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // Saves a change to the counter's parameters before the window opens. It is a separate
    // function, so a failed save ends this helper and marks the test as failed, but the test
    // itself runs on.
    static void saveParameters(const std::function<void()>& change)
    {
        SetCounterParameterDefaults(1);
        change();
        ASSERT_TRUE(SaveCounterParameters(1));
        // Sets the values in memory back to the defaults, so that a change can reach the counter
        // through the saved copy alone.
        SetCounterParameterDefaults(1);
    }

    // Opens the retail counter; the steps act on the shown form and script the windows they open.
    bool open(const std::function<void(TFormVenDet&)>& steps)
    {
        bool shown = false;
        // Scripts for the windows that a command opens are installed by the steps, after this one
        // is already running.
        test::ScriptModalFormSequence(test::On<TFormVenDet>([&](TFormVenDet& form) {
            shown = true;
            form.show();
            steps(form);
            form.hide();
            return int(QDialog::Rejected);
        }));
        OpenCounterSaleForm(true, false, 0);
        // The script refers to locals of this call, so it is taken out before they go.
        InstallModalFormRunner(nullptr);
        return shown;
    }

    // Takes the counter's column letter and asks the form for its present position, so the tests
    // do not depend on the order of the columns. Rows count from 1.
    static void set(TFormVenDet& f, int row, int letter, const QString& text)
    {
        SetGridCellText(f.JvSg, row, f.Column(letter), text);
    }
    // Fills rows from 1 downwards with the given codes and quantities, each at price 10 and unit
    // PZ. The code is not checked against the archive, which lets a test enter unknown articles.
    static void sale(TFormVenDet& f, std::initializer_list<std::pair<const char*, const char*>> rows)
    {
        int row = 0;
        for (const auto& [code, quantity] : rows) {
            ++row;
            set(f, row, kCounterCode, QString::fromLatin1(code));
            set(f, row, kCounterDescription, QStringLiteral("Articolo ") + QString::fromLatin1(code));
            set(f, row, kCounterQuantity, QString::fromLatin1(quantity));
            set(f, row, kCounterPrice, QStringLiteral("10"));
            set(f, row, kCounterUnit, QStringLiteral("PZ"));
        }
        // The cells were written directly and not typed, so the form is refreshed by hand with the
        // first row current. A test that changes cells later and needs them taken in calls the
        // refresh again.
        f.JvSg->setCurrentCell(1, f.Column(kCounterCode));
        f.RefreshCounterForm();
    }
    // Looks among the buttons beside the layout check box, because the tool bar has a "Stampa" of
    // its own. isHidden is used and not isVisible: a button on a page that is not in front is not
    // visible, yet it was not hidden itself. Gives null when no caption fits.
    static QPushButton* printPageButton(TFormVenDet& f, const QString& caption)
    {
        for (QPushButton* b : f.CheckBoxStModulo->parentWidget()->findChildren<QPushButton*>())
            if (b->text() == caption && !b->isHidden())
                return b;
        return nullptr;
    }

    std::vector<PrintCall> prints;
    int previews = 0;
    int posts = 0;
    bool printerChosen = true;
    bool printWorks = true;
};

TEST_F(CounterOutputTest, ProductionWritesSixteenLinesPerRowAndOpensTheRunWithThem)
{
    // The module switch is a global and is set before the counter opens; the second half of the
    // test turns it off.
    ProductionModuleOn = true;
    QStringList runCodes;
    QString runDescription;
    QString runReference;
    ASSERT_TRUE(open([&](TFormVenDet& f) {
        sale(f, {{"VITE", "2"}, {"DADO", "3"}});
        set(f, 1, kCounterCategory0, "4-Ferramenta");
        set(f, 2, kCounterCategory3, "2-Retro\n");
        // Number and year make the document reference, which has no padding: 5 gives "5/" and the
        // year. The description of the run pads the same number to "n.05".
        f.SpinEditNumero->setValue(5);
        f.DateEditData->setDate(QDate(2026, 3, 10));
        // Installed before the command, because the run window opens and closes inside
        // ProduceCounterRows. What the test compares later is copied out while the window exists.
        test::ScriptModalForm<TFormDisLav>([&](TFormDisLav& run) {
            // The last row is read once, before the loop, and rows count from 1.
            for (int row = 1, last = LastProductionRow(run.StringGrid1); row <= last; ++row)
                runCodes << GridCellText(run.StringGrid1, row, kRunCodeColumn);
            runDescription = run.Edit1->text();
            runReference = run.DocumentReference;
            return int(QDialog::Rejected);
        });
        ProduceCounterRows(f, false);
    }));
    QStringList lines;
    TextFile file;
    // Read after both windows are closed, so the list must outlive the run that was opened with
    // it.
    ASSERT_TRUE(file.OpenRead(GetProductionTempListPath()));
    while (!file.AtEnd())
        lines << file.ReadLine();
    file.Close();
    // Two rows of sixteen lines. The category of the second row was entered with a line break at
    // its end; kept, it would add a line and shift what follows.
    ASSERT_EQ(lines.size(), 32);
    const QString reference = "5/" + FormatYearForDates(2026);
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"VITE", "Articolo VITE", "2", "PZ", reference}));
    EXPECT_EQ(lines[11], "4-Ferramenta");
    EXPECT_EQ(lines[16 + 4], reference);
    EXPECT_EQ(lines[16 + 14], "2-Retro");
    for (int base : {0, 16})
        for (int n : {6, 7, 8, 9, 10, 11, 16})
            EXPECT_EQ(lines[base + n - 1], "") << base + n;
    EXPECT_EQ(runCodes, (QStringList{"VITE", "DADO"}));
    EXPECT_EQ(runDescription, "Vendita n.05 Vendita al dettaglio");
    EXPECT_EQ(runReference, reference);

    // Without the production module nothing is written.
    QFile::remove(GetProductionTempListPath());
    // The list of the first half was removed just before, so a file found at the end could come
    // from this second sale alone.
    ProductionModuleOn = false;
    ASSERT_TRUE(open([](TFormVenDet& f) {
        sale(f, {{"VITE", "2"}});
        ProduceCounterRows(f, true);
    }));
    EXPECT_FALSE(QFile::exists(GetProductionTempListPath()));
}

TEST_F(CounterOutputTest, TheTextPrintPadsEachCopyToTheMinimumLengthAndSeparatesTheCopies)
{
    // Copies asked for and copies expected: a setting of 0 still prints one. The customer lines
    // are switched together with it, so two cases cover both settings.
    struct Case {
        int copies;
        int printedCopies;
        bool customer;
    };
    for (const Case& c : {Case{2, 2, false}, Case{0, 1, true}}) {
        SCOPED_TRACE(c.copies);
        saveParameters([&] {
            CurrentCounterParameters.CopiesToPrint = c.copies;
            CurrentCounterParameters.MinimumFormLength = 10;
            CurrentCounterParameters.InitialBlankLines = 1;
        });
        ASSERT_TRUE(open([&](TFormVenDet& f) {
            // Three rows in a form of at least ten lines leave seven to pad, the number looked for
            // below each table.
            sale(f, {{"VITE", "1"}, {"DADO", "2"}, {"VITE", "3"}});
            f.SpinEditNumero->setValue(7);
            f.addressEdits[1]->setText("Roma");
            f.addressEdits[2]->setText("RM");
            f.addressEdits[3]->setText("00100");
            f.CheckBoxStDatiCliente->setChecked(c.customer);
            const QStringList lines = BuildCounterTextPrint(f, QString());
            EXPECT_EQ(lines[0], "");
            EXPECT_EQ(lines[1], f.windowTitle());
            EXPECT_EQ(lines[3], "N°  07 del " + FormatSystemDate(f.DateEditData->date()) + " - Vendita al dettaglio - Roma");
            EXPECT_EQ(lines.contains("Cliente: Vendita al dettaglio"), c.customer);
            // Nine blanks are the length of "Cliente: ", so the address stands under the
            // customer's name. The order is postal code, town, province, unlike that of the edits.
            EXPECT_EQ(lines.contains(QString(9, u' ') + "00100 Roma RM"), c.customer);
            // The total closes each copy, so counting it counts the copies.
            EXPECT_EQ(lines.count("Totale: " + f.totalValues[2]->text()), c.printedCopies);
            int copies = 0;
            for (int i = 0; i < lines.size(); ++i) {
                if (!lines[i].startsWith("Totale: "))
                    continue;
                ++copies;
                // The separator above the total, the ten lines of the form (3 rows and 7 empty ones)
                // and the table's own closing line.
                int empty = 0;
                for (int k = i - 2; k >= 0 && lines[k].isEmpty(); --k)
                    ++empty;
                EXPECT_EQ(empty, 7);
                EXPECT_TRUE(lines[i - 3 - empty].contains("Articolo VITE"));
                if (copies < c.printedCopies) {
                    // Six blank lines part two copies and the title of the next follows at once,
                    // so a further copy does not begin with the initial blank line alone.
                    EXPECT_EQ(lines.mid(i + 1, 6), QStringList(6, QString()));
                    EXPECT_EQ(lines[i + 7], f.windowTitle());
                } else {
                    // After the last copy nothing follows: its total is the last line of the
                    // print.
                    EXPECT_EQ(i, lines.size() - 1);
                }
            }
        }));
    }
}

TEST_F(CounterOutputTest, StampaPrintsTextOrLayoutAndThePrintPageAlwaysUsesTheLayoutThenPosts)
{
    saveParameters([] { CurrentCounterParameters.CopiesToPrint = 3; });
    QStringList shown;
    ASSERT_TRUE(open([&](TFormVenDet& f) {
        sale(f, {{"VITE", "1"}, {"DADO", "2"}});
        f.SpinEditNumero->setValue(5);
        f.DateEditData->setDate(QDate(2026, 4, 9));
        // The edits hold street, town, province, postal code and zone, in that order. The header
        // check below shows where they go: the city line joins postal code, town and province, and
        // the zone becomes the name of the goods' destination.
        f.addressEdits[0]->setText("Via Po 1");
        f.addressEdits[1]->setText("Torino");
        f.addressEdits[2]->setText("TO");
        f.addressEdits[3]->setText("10100");
        f.addressEdits[4]->setText("Nord");
        // The second module is chosen, with a name ending in .txt; the print must receive it as
        // "Buono2.Pdp", with the layout's own extension.
        f.RadioModulo[1]->setChecked(true);
        f.EditModulo[1]->setText("Buono2.txt");
        f.CheckBoxAggiornaStampa->setChecked(true);
        // Gives the customers a current element. Without it the check that it is null during the
        // print, and set again after it, would prove nothing.
        CustomersArchive->PElemtr = &*CustomersArchive->Elements.begin();
        test::ScriptModalForm<TFormAnteprimaSt>([&](TFormAnteprimaSt& preview) {
            shown << QString::fromLatin1(preview.metaObject()->className());
            return int(QDialog::Rejected);
        });

        // "St. su modulo" off: the text print.
        f.CheckBoxStModulo->setChecked(false);
        // With the layout switched off the tool bar's button opens the text preview, and the Print
        // service must not be reached.
        test::RealClick(f.BtnStampa);
        EXPECT_TRUE(prints.empty());
        EXPECT_EQ(shown.size(), 1);
        EXPECT_TRUE(TextPreviewForm()->PlainText().contains("Articolo DADO"));

        // The print page's "Stampa" uses the layout anyway, then posts.
        QPushButton* pageStampa = printPageButton(f, "Stampa");
        ASSERT_NE(pageStampa, nullptr);
        // The page is brought to the front first, since the click is a real one and needs the
        // button on screen. The layout check box is still off at this point.
        f.PageControl1->setCurrentIndex(f.PageIndexOf(kCounterPagePrint));
        test::RealClick(pageStampa);
        // Fatal, because the next lines read prints[0].
        ASSERT_EQ(prints.size(), 1u);
        EXPECT_EQ(posts, 1);
        // A reference into the vector: it may not be used after the next print, whose push_back
        // can move the elements.
        const PrintCall& call = prints[0];
        EXPECT_EQ(call.layout, "Buono2.Pdp");
        EXPECT_FALSE(call.preview);
        EXPECT_FALSE(call.pdf);
        EXPECT_EQ(call.mode, 1);
        EXPECT_EQ(call.copies, 3);
        EXPECT_TRUE(call.customerCleared);
        EXPECT_EQ(call.rows, (QStringList{"VITE", "DADO"}));
        EXPECT_EQ(call.header.DestFattNom1, "Vendita al dettaglio");
        EXPECT_EQ(call.header.DestFattInd, "Via Po 1");
        EXPECT_EQ(call.header.DestFattCit, "10100 Torino TO");
        EXPECT_EQ(call.header.DestMercNom, "Nord");
        // The number goes out twice, as the value 5 and as the text padded to two digits.
        EXPECT_EQ(call.header.NUM_FATT, 5);
        EXPECT_EQ(call.header.ALFN_FATT2, "05");
        EXPECT_EQ(call.header.DGG, 9);
        EXPECT_EQ(call.header.DMM, 4);
        EXPECT_EQ(call.header.DAA, 2026);
        EXPECT_DOUBLE_EQ(call.header.TOT_IMPONIBILE, f.totals.taxable);
        EXPECT_DOUBLE_EQ(call.header.TOT_FATTURA, f.totals.total);
        // Two totals of zero would also be equal, so the sale must come to more than nothing.
        EXPECT_GT(call.header.TOT_FATTURA, 0);
        // The rows handed to the print are released once it is over, and the customer that was
        // current before is current again.
        EXPECT_TRUE(CurrentDocumentRows.empty());
        EXPECT_EQ(&*CustomersArchive->Elements.begin(), CustomersArchive->PElemtr);

        // A cancelled printer dialog: nothing printed, nothing posted.
        printerChosen = false;
        // With the dialog cancelled, both ways to the layout are tried, from the print page and,
        // with the check box on, from the tool bar. The counts of prints and postings must stay at
        // 1.
        test::RealClick(pageStampa);
        f.CheckBoxStModulo->setChecked(true);
        test::RealClick(f.BtnStampa);
        EXPECT_EQ(prints.size(), 1u);
        EXPECT_EQ(posts, 1);

        // "St. su modulo" on: the layout from the tool bar's "Stampa", without posting.
        printerChosen = true;
        test::RealClick(f.BtnStampa);
        ASSERT_EQ(prints.size(), 2u);
        // The check box for updating the stock is still on, yet the posting count stays at 1: it
        // takes effect from the print page and not from the tool bar.
        EXPECT_EQ(posts, 1);

        // The preview.
        test::RealClick(printPageButton(f, "Anteprima"));
        ASSERT_EQ(prints.size(), 3u);
        // The preview runs through the same Print service with its flag set, and the preview
        // window is then asked for once.
        EXPECT_TRUE(prints[2].preview);
        EXPECT_EQ(previews, 1);
        // The file name takes the number padded to two digits and the last two of the year: 5 and
        // 2026 give 05-26.
        EXPECT_EQ(PreviewImageFileName, "Buono 05-26");
    }));
}

// A print that failed (here through the real print entry: the module has no layout file) is told,
// and the sale is posted only when the user confirms it.
TEST_F(CounterOutputTest, APrintPageStampaThatFailsPostsOnlyWhatTheUserConfirms)
{
    // Puts the real Print back. Choosing the printer and posting are replaced again, so that no
    // dialog opens and postings are merely counted.
    ResetCounterOutputServices();
    CounterOutputServices().ChoosePrinter = [] { return true; };
    CounterOutputServices().PostSale = [this](TFormVenDet&) { ++posts; };
    // Shows that the print entry refuses an empty layout name, which is the failure the click
    // below runs into.
    EXPECT_FALSE(PrintDocumentWithLayout(QString(), false, false, 1, false));
    ASSERT_TRUE(open([&](TFormVenDet& f) {
        sale(f, {{"VITE", "1"}});
        f.RadioModulo[0]->setChecked(true);
        f.EditModulo[0]->clear();
        f.CheckBoxAggiornaStampa->setChecked(true);
        f.PageControl1->setCurrentIndex(f.PageIndexOf(kCounterPagePrint));
        QPushButton* pageStampa = printPageButton(f, "Stampa");
        ASSERT_NE(pageStampa, nullptr);
        // The print entry's own error comes first (an error repeated at once is not shown twice).
        const QString question = "Stampa non riuscita. Confermi ugualmente l'aggiornamento del Magazzino";
        // Two clicks with two answers must leave one posting in the end: "no" adds none, "yes"
        // adds one.
        for (const int answer : {kAnswerNo, kAnswerYes}) {
            // Emptied in each round, so the filter counts the question of this click alone.
            dialogs().Clear();
            dialogs().QueueAnswer(answer);
            test::RealClick(pageStampa);
            EXPECT_EQ(dialogs().texts().filter(question).size(), 1);
            EXPECT_EQ(dialogs().texts().last(), question);
        }
        EXPECT_EQ(posts, 1);
        // Without "Aggiorna il Magazzino durante la stampa" nothing is asked, nothing posted.
        f.CheckBoxAggiornaStampa->setChecked(false);
        // The print still fails here, but with nothing to post there is nothing to confirm, and
        // the count stays where the loop left it.
        dialogs().Clear();
        test::RealClick(pageStampa);
        EXPECT_TRUE(dialogs().texts().filter(question).isEmpty());
        EXPECT_EQ(posts, 1);
    }));
}

TEST_F(CounterOutputTest, ThePdfIsWrittenThroughTheLayoutAndReadsBackWithTheSale)
{
    ResetCounterOutputServices();
    // With the real services back, the print needs layout files in the folder; none installed
    // would make the rest of the test meaningless.
    ASSERT_GT(InstallDefaultLayouts(), 0);
    PersonalisationFlag(381) = true;
    const QString pdf = JoinTempFolder("vendita.pdf");
    QString offered;
    // Stands in for the save dialog: keeps the name that the counter proposes and answers with a
    // path in the temporary folder. An optional without a value means that the user cancelled.
    InstallFileDialogChooser([&](const FileDialogRequest& request) {
        offered = request.fileName;
        return std::optional<QString>(pdf);
    });
    ASSERT_TRUE(open([&](TFormVenDet& f) {
        sale(f, {{"VITE", "1"}, {"DADO", "2"}});
        f.SpinEditNumero->setValue(12);
        // A new installation's module 1 and its laid-down slip.
        EXPECT_EQ(f.EditModulo[0]->text(), QString::fromLatin1(kCounterSaleLayoutName));
        EXPECT_TRUE(f.RadioModulo[0]->isChecked());
        f.PageControl1->setCurrentIndex(f.PageIndexOf(kCounterPagePrint));
        test::RealClick(printPageButton(f, "-> PDF"));
    }));
    // Compared after the same filter that file names pass through, so the test does not depend on
    // which characters it drops.
    EXPECT_EQ(offered, KeepFileNameChars("N. 12 Vendita al dettaglio"));
    QProcess pdftotext;
    // The external tool pdftotext must be installed. The last argument, a dash, sends the text to
    // standard output, and -layout keeps the columns as they stand on the page.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished());
    ASSERT_EQ(pdftotext.exitCode(), 0) << pdf.toStdString();
    const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // 30,00 is the taxable sum, one VITE and two DADO at 10, written with a decimal comma.
    for (const char* text : {"Buono di vendita", "Vendita al dettaglio", "Articolo VITE", "Articolo DADO", "12", "30,00"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();

    // A cancelled file dialog writes nothing.
    QFile::remove(pdf);
    // The first PDF was removed just before, so a file found after this cancelled run would be a
    // new one.
    InstallFileDialogChooser([](const FileDialogRequest&) { return std::optional<QString>(); });
    ASSERT_TRUE(open([&](TFormVenDet& f) {
        sale(f, {{"VITE", "1"}});
        CounterPdfClick(f);
    }));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(CounterOutputTest, ArticlesAreCreatedFromTheRowsWithUnknownCodes)
{
    // Articles with the fields a row's data go to, kept in their record file.
    enum : int { aCode = 1, aDescription, aDescription2, aPrice, aVat, aUnit, aCategoryA, aLastCost };
    // The fixture's articles have four fields, too few for this test, so the archive is freed and
    // built anew with eight. TearDown frees whichever one the global holds.
    FreeArchiveDescriptor(ArticlesArchive);
    ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}, {"Descrizione 2", 30},
                                             {"Prezzo 1", 10}, {"IVA", 4}, {"UM", 4}, {"Categoria A", 4},
                                             {"Costo Ultimo", 10}},
                                            AArticoli78, QStringLiteral("ARTICOLI"));
    RecArchivio* a = ArticlesArchive.get();
    for (const auto& [role, field] : {std::pair{int(FieldRole::ArticleCode), aCode},
                                      {int(FieldRole::ArticleDescription), aDescription},
                                      {int(FieldRole::ArticleSalePrice1), aPrice}, {int(FieldRole::ArticleVat), aVat},
                                      {int(FieldRole::ArticleUnit), aUnit},
                                      {int(FieldRole::ArticleCategoryA), aCategoryA},
                                      {int(FieldRole::ArticleLastCost), aLastCost}})
        a->DAT.CorrCampiDef3[size_t(role)] = field;
    // Two description fields are in use, so a row without a code can fill the second description
    // of the article above it.
    a->DAT.NumDescrDoc = 2;
    std::vector<test::RecordSpec> stored;
    for (const char* article : {"VITE", "DADO"}) {
        const QString record = test::MakeTestRecord(*a, {{aCode, article}, {aDescription, QStringLiteral("Articolo ") + article}});
        // The number is taken before the push and equals the size after it, so the record in the
        // file and the element in memory carry the same one: VITE 1, DADO 2.
        stored.push_back({int(stored.size()) + 1, record});
        test::AppendTestElement(*a, int(stored.size()), record);
    }
    test::WriteRecordFile(a, GetRecordClassOfLength(stored[0].text.size()), stored);

    // The record editor: the fields of each article it shows; the user leaves them unsaved.
    const std::vector<int> fields{aCode, aDescription, aDescription2, aPrice, aVat, aUnit, aCategoryA, aLastCost};
    std::vector<std::vector<QString>> shown;
    // Kept as a lambda because it must be installed in the middle of the test, after the part in
    // which no window may open.
    const auto scriptEditor = [&] {
        test::ScriptModalForm<TFormInser>([&](TFormInser& editor) {
            editor.show();
            std::vector<QString> values;
            // Read in the order of fields, so that one expected list serves both the editor and
            // the record stored later.
            for (const int n : fields)
                values.push_back(GetFieldValue(n).trimmed());
            shown.push_back(values);
            // Marks the session as unchanged before the close, so that the editor leaves without
            // anything to save.
            EditorSession.modified = false;
            editor.close();
            return editor.result();
        });
    };
    // In the order of fields: code, two descriptions, price, VAT, unit, category and last cost.
    // The category is 3 because the row's "3-Estate" goes in as the part before the dash.
    const std::vector<QString> first{"NUOVO1", "Articolo NUOVO1", "", "10", "22", "PZ", "3", "4,5"};
    ASSERT_TRUE(open([&](TFormVenDet& f) {
        // Rows 2 and 4 have codes that the archive lacks. Row 5 will get a description and no
        // code.
        sale(f, {{"VITE", "1"}, {"NUOVO1", "2"}, {"DADO", "1"}, {"NUOVO2", "1"}});
        set(f, 5, kCounterDescription, "seconda riga");
        set(f, 2, kCounterVat, "22");
        set(f, 2, kCounterCategory1, "3-Estate");
        set(f, 2, kCounterCost, "4,5");
        f.RefreshCounterForm();

        // In succession: a "no" creates nothing but leaves the marks.
        test::ExpectNoModalForm();
        dialogs().Clear();
        dialogs().QueueAnswer(kAnswerNo);
        CreateAllCounterArticles(f, false);
        // Two, not three: the known codes of rows 1 and 3 do not count, nor does the row without a
        // code.
        EXPECT_EQ(dialogs().texts(), QStringList{"Confermi la creazione di 2 art."});
        EXPECT_EQ(GridCellText(f.JvSg, 2, 0), "New");
        EXPECT_EQ(GridCellText(f.JvSg, 4, 0), "New");
        EXPECT_EQ(GridCellText(f.JvSg, 1, 0), "1");
        // The column must have grown to show the mark, which is wider than the row numbers it
        // stands in for.
        EXPECT_GE(f.JvSg->columnWidth(0), f.JvSg->fontMetrics().horizontalAdvance("New") + 15);

        // A "yes": the editor for each, preset with its row's data.
        scriptEditor();
        dialogs().QueueAnswer(kAnswerYes);
        CreateAllCounterArticles(f, false);
        // One editor for each new code, in the order of the rows; fatal because both lists are
        // read next.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0], first);
        // The row below without code is the second description line of the last new article.
        EXPECT_EQ(shown[1][0], "NUOVO2");
        EXPECT_EQ(shown[1][2], "seconda riga");
        // The editors were closed unsaved, so "yes" alone stores nothing. The automatic run below
        // therefore finds the same two articles to create.
        EXPECT_EQ(FindArticle("NUOVO1", 1), nullptr);

        // Automatic: created without the editor, stored with the same data.
        test::ExpectNoModalForm();
        dialogs().Clear();
        dialogs().QueueAnswer(kAnswerYes);
        CreateAllCounterArticles(f, true);
        EXPECT_EQ(dialogs().texts(), QStringList{"Confermi la creazione di 2 art."});
        const ELEM* created = FindArticle("NUOVO1", 1);
        const ELEM* second = FindArticle("NUOVO2", 1);
        ASSERT_NE(created, nullptr);
        ASSERT_NE(second, nullptr);
        // Compares the stored record with what the editor had shown, so both ways of creating an
        // article fill it alike.
        for (std::size_t i = 0; i < fields.size(); ++i)
            EXPECT_EQ(test::StoredArticleField(created, fields[i]).trimmed(), first[i]) << fields[i];
        EXPECT_EQ(test::StoredArticleField(second, aDescription2).trimmed(), "seconda riga");
        // Once the articles exist the marks give way to the row numbers again, also in rows 2 and
        // 4.
        for (int row = 1; row <= 5; ++row)
            EXPECT_EQ(GridCellText(f.JvSg, row, 0), QString::number(row));

        // An existing code asks first.
        dialogs().Clear();
        dialogs().QueueAnswer(kAnswerNo);
        // Asked for row 1 directly, without the search for unknown codes. False tells the caller
        // that no article was made.
        EXPECT_FALSE(CreateArticleFromCounterRow(f, 1, false));
        EXPECT_EQ(dialogs().texts(), QStringList{"Codice articolo \"VITE\" esistente. Confermi creazione."});

        // A code the code field cannot hold is refused by name: no editor, no article cut onto "VITE-LUNGA".
        const std::size_t count = ArticlesArchive->Elements.size();
        set(f, 1, kCounterCode, "VITE-LUNGA-1");
        test::ExpectNoModalForm();
        dialogs().Clear();
        EXPECT_FALSE(CreateArticleFromCounterRow(f, 1, false));
        EXPECT_EQ(dialogs().texts(),
                  QStringList{"Errore: Codice articolo più lungo del campo (10 caratteri): \"VITE-LUNGA-1\""});
        // The number of elements shows that nothing was added under another code either.
        EXPECT_EQ(ArticlesArchive->Elements.size(), count);
    }));
}


// A postal-code list record: sequence, state, then name, province and code at fixed places.
QByteArray townRecord(int sequence, const char* name, const char* province, const char* code)
{
    // Four bytes of sequence, two of state, then 40 + 2 + 5 + 1 characters from byte 6 to byte 53;
    // the last two stay blank. leftJustified pads but does not cut, so a name over 40 characters
    // would push the province and the code out of place.
    QByteArray record(56, ' ');
    // Written with a fixed byte order, so the record is the same on any machine.
    qToLittleEndian<qint32>(sequence, record.data());
    record[4] = 'N';
    record[5] = 50;
    const QByteArray text = QByteArray(name).leftJustified(40, ' ') + QByteArray(province).leftJustified(2, ' ')
                            + QByteArray(code).leftJustified(5, ' ') + "N";
    record.replace(6, text.size(), text);
    return record;
}

// Types a value into the record editor's field of that name, as the user does, with Enter.
void typeEditorField(TFormInser& editor, const QString& field, const QString& value)
{
    QTableWidget* grid = editor.StringGridk2;
    // Stays -1 when no row has the name. The assertion below then ends this helper alone, and the
    // calling test goes on, marked as failed.
    int row = -1;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (GridCellText(grid, r, 1).trimmed() == field)
            row = r;
    ASSERT_GE(row, 0) << field.toStdString();
    const QModelIndex index = grid->model()->index(row, kValueColumn);
    // The cell may lie outside the visible part of the grid, where a click at its rectangle would
    // miss it.
    grid->scrollTo(index);
    if (grid->currentRow() != row || grid->currentColumn() != kValueColumn)
        test::RealClick(grid->viewport(), grid->visualRect(index).center());
    test::RealKeyClicks(grid, value);
    // Typing can open an editor inside the cell, which then has the focus and must get the Enter;
    // without a focused widget the grid gets it.
    test::RealKeyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, Qt::Key_Return);
    EXPECT_EQ(GridCellText(grid, row, kValueColumn).trimmed(), value) << field.toStdString();
}

TEST_F(CounterOutputTest, TheCustomerSearchTakesTheNameAloneAndTheTownFillsTheAddress)
{
    // The postal-code list the town is looked up in, sorted by name.
    QByteArray towns;
    int sequence = 0;
    for (const auto& [name, province, code] : {std::tuple{"MILANO", "MI", "20100"}, {"PISA", "PI", "56100"},
                                               {"ROMA", "RM", "00100"}})
        towns += townRecord(++sequence, name, province, code);
    // The list is a file among the program's other files, whose folder may not exist yet in the
    // test's tree.
    const QString townFile = JoinOtherFilesFolder(QStringLiteral("Cap2014.cap"));
    QDir().mkpath(QFileInfo(townFile).absolutePath());
    {
        QFile file(townFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A short write would leave a cut record, so the number of bytes is checked as well.
        ASSERT_EQ(file.write(towns), towns.size());
    }
    // Points entry 1 of the customers' role table at their one field, the name, which SetUp leaves
    // unset.
    CustomersArchive->DAT.CorrCampiDef3[1] = 1;
    // The real search, where the user takes Rossi; the real record editor, where the user reads
    // the customer; the postal-code list, shown for a town it does not hold, where the user gives up.
    test::SearchWindowSeen searched;
    QStringList viewed;
    int listsShown = 0;
    const auto windows = [&] {
        // One handler for each kind of window, since the steps below meet all three: the search,
        // the record editor and the postal-code list.
        test::ScriptModalForms(test::On<TFormRicer>([&](TFormRicer& window) {
                                   test::PlaySearchWindow(window, searched, [](const ELEM& e) {
                                       // Compares addresses, so what is taken is the archive's own
                                       // element and not a copy with the same text.
                                       return &e == &*CustomersArchive->Elements.begin();
                                   });
                                   return window.result();
                               }),
                               test::On<TFormInser>([&](TFormInser& editor) {
                                   editor.show();
                                   viewed.append(GetFieldValue(1).trimmed());
                                   test::RealClick(editor.CloseButton);
                                   return editor.result();
                               }),
                               test::On<TFormAggCap>([&](TFormAggCap& list) {
                                   ++listsShown;
                                   list.reject();
                                   return QDialog::Rejected;
                               }));
    };
    ASSERT_TRUE(open([&](TFormVenDet& f) {
        // Installed once the counter is open, because open() has set its own script before the
        // steps begin.
        windows();
        f.addressEdits[0]->setText("Via Vecchia 3");
        QAction* view = nullptr;
        // Found by its caption. The entry is hidden until a customer has been chosen, which is
        // checked on both sides of the search.
        for (QAction* a : f.MainMenu->findChildren<QAction*>())
            if (a->text() == "Visualizza Cliente")
                view = a;
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->isVisible());
        // The tool bar's "Cliente" shows the data page and searches.
        QPushButton* customer = nullptr;
        for (QPushButton* b : f.findChildren<QPushButton*>())
            if (b->text() == "Cliente")
                customer = b;
        ASSERT_NE(customer, nullptr);
        test::RealClick(customer);
        EXPECT_EQ(searched.shows, 1);
        EXPECT_EQ(searched.archive, CustomersArchive.get());
        EXPECT_EQ(f.PageControl1->currentIndex(), f.PageIndexOf(kCounterPageData));
        EXPECT_EQ(f.ComboBox_Rif->currentText(), "Rossi");
        // The customers of this test have a name and no address, and the street typed before must
        // not be wiped by the choice.
        EXPECT_EQ(f.addressEdits[0]->text(), "Via Vecchia 3");
        EXPECT_TRUE(view->isVisible());
        view->trigger();
        EXPECT_EQ(viewed, QStringList{"Rossi"});

        // Leaving "Città" with a known town fills town, postal code, province and zone.
        for (const char* town : {"Nessuna", "Pisa"}) {
            // Two rounds: "Nessuna" is not in the list, so the list opens and is given up; "Pisa"
            // is found whatever its case and opens nothing. That makes one list shown. The page is
            // brought to the front in each round so that the edit can take the focus.
            f.PageControl1->setCurrentIndex(f.PageIndexOf(kCounterPageData));
            f.addressEdits[1]->setFocus();
            f.addressEdits[1]->setText(QString::fromLatin1(town));
            test::RealKeyClick(f.addressEdits[1], Qt::Key_Return);
        }
        EXPECT_EQ(listsShown, 1);
        EXPECT_EQ(f.addressEdits[1]->text(), "PISA");
        EXPECT_EQ(f.addressEdits[2]->text(), "PI");
        EXPECT_EQ(f.addressEdits[3]->text(), "56100");
        EXPECT_EQ(f.addressEdits[4]->text(), "TOSCANA");  // the region of the province, as the program writes it
    }));
}

TEST_F(CounterOutputTest, TheArticleSavedInItsEditorGoesIntoItsRowAgain)
{
    // The real record editor on the row's article: the user changes description and price and saves.
    QStringList opened;
    // The record window shows every field of the articles.
    RecArchivio* a = ArticlesArchive.get();
    // Fields count from 1 up to and including Arita.
    for (int n = 1; n <= a->Arita; ++n)
        a->DatiCampi[n].CampoAttivoOk_0Ana1Ric_Att[kRecordWindowMode] = true;
    // Must follow the loop: the map is built from the flags just set, and the editor shows its
    // fields by it.
    BuildActiveFieldMap(a, kRecordWindowMode);
    ASSERT_TRUE(open([&](TFormVenDet& f) {
        sale(f, {{"DADO", "1"}, {"VITE", "2"}});
        // Row 2 is VITE. The refresh makes it the current article, which the command opens.
        f.JvSg->setCurrentCell(2, f.Column(kCounterDescription));
        f.RefreshCounterForm();
        ASSERT_NE(f.currentArticle, nullptr);
        test::ScriptModalForm<TFormInser>([&](TFormInser& editor) {
            editor.show();
            // Read before the typing, so it proves which article the editor was opened on.
            opened.append(GetFieldValue(fCode).trimmed());
            typeEditorField(editor, "Descrizione", "Vite inox");
            typeEditorField(editor, "Prezzo 1", "12");
            test::RealClick(editor.MainButton);
            return editor.result();
        });
        // The editor opens, is filled in and saved inside this call; the checks after it see the
        // row as the command left it.
        CounterViewArticleClick(f);
        EXPECT_EQ(opened, QStringList{"VITE"});
        // The new description reaches the row, while the price stays apart: 12 in the article,
        // still 10 in the sale. Row 1 must not change.
        EXPECT_EQ(GridCellText(f.JvSg, 2, f.Column(kCounterDescription)), "Vite inox");
        EXPECT_EQ(test::StoredArticleField(FindArticle("VITE", 1), fPrice).trimmed(), "12");
        // The same code again is no replacement: the row keeps the quantity and price of the sale.
        EXPECT_EQ(GridCellText(f.JvSg, 2, f.Column(kCounterQuantity)), "2");
        EXPECT_EQ(GridCellText(f.JvSg, 2, f.Column(kCounterPrice)), "10");
        EXPECT_EQ(GridCellText(f.JvSg, 1, f.Column(kCounterDescription)), "Articolo DADO");
    }));
}

TEST_F(CounterOutputTest, LabelsAnalysisAndTheMoveOfGoodsReceiveTheRowsOfTheSale)
{
    // A command of the counter, the class of the window it should open and the script for that
    // class. The class name is compared as well, to tell from a failure which window was missing.
    struct Case {
        const char* name;
        std::function<void(TFormVenDet&)> command;
        const char* window;
        // Points at one instance of ScriptSeen, so the loop can script four commands with three
        // kinds of window in the same way.
        void (*script)(std::function<void(QDialog&)>);  // the window the command opens
    };
    const std::vector<Case> cases{
        {"labels", [](TFormVenDet& f) { test::RealClick(f.BtnEtc); }, "zel::TFormStEtic", &ScriptSeen<TFormStEtic>},
        {"cost analysis", [](TFormVenDet& f) { CounterCostAnalysisClick(f); }, "zel::TFormAnlDtt",
         &ScriptSeen<TFormAnlDtt>},
        {"move of goods", [](TFormVenDet& f) { CounterMoveGoodsClick(f); }, "zel::TFormMagazz",
         &ScriptSeen<TFormMagazz>},
        {"warehouse quantities", [](TFormVenDet& f) { test::RealClick(f.LabelMagazzini); }, "zel::TFormMagazz",
         &ScriptSeen<TFormMagazz>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList windows;
        QStringList rows;
        ASSERT_TRUE(open([&](TFormVenDet& f) {
            sale(f, {{"VITE", "3"}, {"DADO", "1"}});
            // Comes before the command, because the window opens and closes inside it.
            c.script([&](QDialog& dialog) {
                windows << QString::fromLatin1(dialog.metaObject()->className());
                // Read while the window is open: the command empties the list when it ends, as the
                // check after it shows. Code and quantity are joined, so VITE with 3 gives
                // "VITE=3".
                for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
                    rows << r->REC.CODART + u'=' + QString::number(r->REC.QTA1);
            });
            c.command(f);
            EXPECT_TRUE(CurrentDocumentRows.empty());
        }));
        // An exact list: no window and two windows both fail. The messages given to the user are
        // printed with the failure, since one of them may say why nothing opened.
        EXPECT_EQ(windows, QStringList{c.window}) << dialogs().texts().join(" | ").toStdString();
        EXPECT_EQ(rows, (QStringList{"VITE=3", "DADO=1"}));
    }
    // The "Mag." label chooses the active warehouse.
    QStringList windows;
    ASSERT_TRUE(open([&](TFormVenDet& f) {
        test::ScriptModalForm<TFormMagDef>([&](TFormMagDef& choice) {
            windows << QString::fromLatin1(choice.metaObject()->className());
            return int(QDialog::Rejected);
        });
        // LabelMag chooses the warehouse and takes no rows; LabelMagazzini in the table above is
        // the label that shows the quantities.
        test::RealClick(f.LabelMag);
    }));
    EXPECT_EQ(windows, QStringList{"zel::TFormMagDef"});

    // The help page of the mode.
    QString page;
    ASSERT_TRUE(open([&](TFormVenDet& f) {
        test::ScriptModalForm<TFormHelpHtml>([&](TFormHelpHtml& help) {
            // Without the manual the window names the page it misses.
            page = help.CurrentPage() + help.WebBrowser1->toPlainText();
            return int(QDialog::Rejected);
        });
        // The caption alone may not be enough to find the entry, so the menu that owns the action
        // must have the title "Help". The qobject_cast comes first in the condition, so the
        // static_cast after it is reached for a real menu alone.
        for (QAction* a : f.MainMenu->findChildren<QAction*>())
            if (a->text() == "Visualizza" && a->parent() && qobject_cast<QMenu*>(a->parent())
                && static_cast<QMenu*>(a->parent())->title() == "Help")
                a->trigger();
    }));
    // The page is named with a backslash, as the program writes it. Searching in the joined text
    // finds it whether the manual is there or the window merely names the missing page.
    EXPECT_TRUE(page.contains("vendite\\vendita_dettaglio.html")) << page.toStdString();
}

}  // namespace
}  // namespace zel
