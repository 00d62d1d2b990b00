// The summary's checks, marks, grouping, commissions, package counts and settings file, over stored
// documents read back through the document engine; the settings file read back through the
// program's own reader and as text.

#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "docflow/document_summary.h"
#include "docflow/document_summary_form.h"
#include "docflow/summary_checks.h"
#include "docflow/collection_posting.h"
#include "docflow/summary_commissions.h"
#include "docflow/summary_settings.h"
#include "docflow/summary_tools_form.h"
#include "documents/document_kinds.h"
#include "documents/document_posting.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "archive/lookup_tables.h"
#include "archive/table_window.h"
#include "core/modal_forms.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <map>

#include <functional>
#include <vector>

namespace zel {
namespace {

// Expected amounts go through the program's own format code, so they follow its settings and are
// not fixed texts.
QString Money(double x)
{
    return FormatNumber(DocumentTotalsFormatCode, true, x);
}

// One operation as the posting hooks received it. The party points into the customers' archive, is
// not owned here and is good for as long as that archive exists.
struct PostedCommission {
    ELEM* party = nullptr;
    QString description, reference;
    double amount = 0;
};

// Gives the tests a customers' archive, helpers that store, load and read back real documents, and
// posting hooks that record commissions in place of writing statements. Checks on saved data go
// through reread, so they see the file and not what is left in memory.
class SummaryToolsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        ResetDocumentParameters();
        DocumentParameters.WithholdingEnabled = false;
        DocumentParameters.AlphanumericNumbering = false;
        AgentCommissionMode = 2;  // "% sugli agenti"
        // Customers: name, code, agent % and sub-agent %. "Rossi spa" (7) is the usual party,
        // "AG1" an agent at 10 %.
        CustomersArchive = test::MakeTestArchive({{"Nome", 30}, {"Codice", 10}, {"Prov Ag", 8, 1, 14},
                                                  {"Prov Sub", 8, 1, 14}},
                                                 AClienti7, QStringLiteral("CLIENTI"));
        RecArchivio& c = *CustomersArchive;
        // Ties the archive's roles to the fields declared above: 1 to the name, 8 to the code, 38
        // to the agent's percentage and 39 to the sub-agent's. Lookups by role would miss the
        // fields without it.
        for (auto [role, field] : {std::pair{1, 1}, {8, 2}, {38, 3}, {39, 4}})
            c.DAT.CorrCampiDef3[size_t(role)] = field;
        test::AppendTestElement(c, 7, test::MakeTestRecord(c, {{1, "Rossi spa"}, {2, "ROS"}, {3, "4"}}));
        // Kept so that tests can compare the posted party by pointer.
        agent = test::AppendTestElement(c, 8, test::MakeTestRecord(c, {{1, "Verdi Agente"}, {2, "AG1"}, {3, "10"}}));
        DocumentPostingServices().PostStatementOperation =
            [this](RecArchivio*, ELEM* party, int, int, int, int, const QString& description, const QString& reference,
                   double dare, double, int, int, PostingTransaction*) {
                posted.push_back({party, description, reference, dare});
                return true;
            };
        // A commission posted from the summary goes through the recorded run's numbered operation.
        CollectionPostingServices().PostStatementOperation =
            [this](RecArchivio*, ELEM* party, int, int, int, int, const QString& description, const QString& reference,
                   double dare, double, int, int, int, PostingTransaction*) {
                posted.push_back({party, description, reference, dare});
                // Reports the operation as new; the other outcome, Found, stands for a number
                // already posted.
                return NumberedOperationOutcome::Written;
            };
    }

    void TearDown() override
    {
        RestoreDefaultCollectionPostingServices();
        // store and reread work on the global detail rows, and the last document's are still
        // there.
        FreeDetailRows();
        FreeArchiveDescriptor(CustomersArchive);
        test::ProgramFolderTest::TearDown();
    }

    // A document of the kind in book A of 2024, number n, for party 7, with one row of 10 x 10.
    static void store(int kind, int number, const std::function<void(Rec_TestFatt2v&)>& make = {})
    {
        // The engine works on global state: kind, year, book and number name the document, then
        // header, key and rows are emptied so that nothing of the document stored before gets into
        // this one.
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        CurrentDocumentNumber = number;
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NumDoc = h.NUM_FATT = number;
        h.NOMECLIFATT = 7;
        h.DestFattNom1 = QStringLiteral("Rossi spa");
        h.DGG = 10;
        h.DMM = 1;
        h.DAA = 2024;
        h.TOT_IMPONIBILE = 100;
        h.TOT_IMPOSTA = 22;
        h.TOT_FATTURA = 122;
        // Runs after the defaults, so a test states just what differs, and before the party is
        // copied into the key, so a changed party reaches both.
        if (make)
            make(h);
        CurrentDocumentKey.NOMECLIFATT = h.NOMECLIFATT;
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = QStringLiteral("VITE");
        row.REC.QTA1 = 10;
        row.REC.PRZ = 10;
        // Three packages on the row, which the package count relies on.
        row.REC.Ncolli = 3;
        AppendDetailRow(std::move(row));
        ASSERT_TRUE(SaveCurrentDocument(true));
    }

    // Collects, lays out and fills a summary in the order the program needs: the kind goes into
    // the global before the documents are collected, and the columns are laid out before the rows
    // are loaded, since a cell is found through the layout.
    static void load(DocumentSummary& s, int kind, int mode = 1)
    {
        s.Kind = kind;
        s.Mode = mode;
        CurrentDocumentKind = kind;
        s.Selection.FirstYear = s.Selection.LastYear = 2024;
        s.Selection.Series = QStringLiteral("A");
        DocumentRefFilter filter;
        filter.FirstYear = filter.LastYear = 2024;
        CollectDocumentRefs(s.Documents, filter, s.Selection.Series, true);
        LayOutSummaryColumns(s);
        LoadSummaryRows(s);
    }

    // Reads a document back from its file and returns a copy of the header, which later reads do
    // not change.
    static Rec_TestFatt2v reread(int kind, int number)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        CurrentDocumentNumber = number;
        EXPECT_TRUE(ReadCurrentDocument());
        return CurrentDocumentHeader.REC;
    }

    // A summary of the grid alone: rows of "Doc.", number text, date and name.
    struct GridRow {
        const char* doc;
        const char* numberText;
        const char* date;
        const char* name = "";
    };
    // Fills a summary's cells with no stored document behind them, for checks that look at the
    // grid alone. Rows start at 1, as row 0 holds the headings.
    static void fillGrid(DocumentSummary& s, std::initializer_list<GridRow> rows, int mode = 1)
    {
        SummaryColumnFlags f;
        f.Mode = mode;
        s.Kind = 1;
        s.Mode = mode;
        s.Layout = BuildSummaryColumns(f);
        // Has to come after the layout, which tells the grid its columns.
        PrepareSummaryGrid(s);
        int r = 1;
        for (const GridRow& row : rows) {
            s.Grid.set(r, s.Layout, SummaryRole::Doc, QString::fromUtf8(row.doc));
            s.Grid.set(r, s.Layout, SummaryRole::NumberText, QString::fromUtf8(row.numberText));
            s.Grid.set(r, s.Layout, SummaryRole::Date, QString::fromUtf8(row.date));
            s.Grid.set(r, s.Layout, SummaryRole::Name, QString::fromUtf8(row.name));
            ++r;
        }
    }

    QString cell(const DocumentSummary& s, int row, SummaryRole role) const { return s.Grid.cell(row, s.Layout, role); }

    ELEM* agent = nullptr;
    std::vector<PostedCommission> posted;
};

// --- Checks --------------------------------------------------------------------------------------------

TEST_F(SummaryToolsTest, NumberingCheckListsGapsAndDatesGoingBackAndABlankDocBreaksTheChain)
{
    struct Case {
        std::initializer_list<GridRow> rows;
        const char* expected;  // contained in the one message shown
    };
    // Each row is compared with the one above it. A blank "Doc." breaks the chain: in the third
    // case neither the step from 12 to 14 nor the date going back from 10/01 to 01/01 is reported.
    // Equal dates on successive numbers are accepted.
    const Case cases[] = {
        {{{"12", "12", "10/01/2024"}, {"14", "14", "11/01/2024"}},
         "Risultano delle incongruenze. Controllare: I numeri dei seguenti documenti (12-14) ."},
        {{{"12", "12", "10/01/2024"}, {"13", "13", "09/01/2024"}}, " Le date dei seguenti documenti (12-13) ."},
        {{{"12", "F12/A", "10/01/2024"}, {"", "", ""}, {"14", "F14/A", "01/01/2024"}},
         "La numerazione e le date dei documenti risultano esatte"},
        {{{"1", "1", "10/01/2024"}, {"2", "2", "10/01/2024"}, {"3", "3", "12/01/2024"}},
         "La numerazione e le date dei documenti risultano esatte"},
        // Numbers shown with the year run 9, 10, 11 by their "Doc.": no gap at the passage to two digits.
        {{{"9", "9/24", "10/01/2024"}, {"10", "10/24", "10/01/2024"}, {"11", "11/24", "12/01/2024"}},
         "La numerazione e le date dei documenti risultano esatte"},
        {{{"9", "9/24", "10/01/2024"}, {"11", "11/24", "10/01/2024"}},
         "I numeri dei seguenti documenti (9-11) ."},
    };
    for (const Case& c : cases) {
        dialogs().Clear();
        DocumentSummary s;
        fillGrid(s, c.rows);
        CheckSummaryNumbering(s);
        // Gaps and dates are reported in a single message, and a summary in order gets one too.
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_TRUE(dialogs().texts().first().contains(QString::fromUtf8(c.expected))) << dialogs().texts().first().toStdString();
    }
}

// Files are compared by the text of the cell, so two documents whose file was not found are
// reported as a pair, here (1-2).
TEST_F(SummaryToolsTest, DuplicateEInvoiceFilesCountNotFoundCellsAsTheSameFile)
{
    DocumentSummary s;
    // Mode 3 is what gives the grid its e-document column.
    fillGrid(s, {{"1", "1", "10/01/2024"}, {"2", "2", "10/01/2024"}, {"3", "3", "10/01/2024"}}, 3);
    s.Grid.set(1, s.Layout, SummaryRole::EDocument, QStringLiteral("<<< Non trovato >>>"));
    s.Grid.set(2, s.Layout, SummaryRole::EDocument, QStringLiteral("<<< Non trovato >>>"));
    s.Grid.set(3, s.Layout, SummaryRole::EDocument, QStringLiteral("IT01_00003.xml"));
    RunSummaryChecks(s, false, true);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().texts().first(), QStringLiteral("Attenzione: Risultano delle incongruenze. Controllare:\r\n"
                                                        " I file FE dei seguenti documenti (1-2) .\r\n"));

    dialogs().Clear();
    // With three different texts in the column the check reports no duplicates.
    s.Grid.set(2, s.Layout, SummaryRole::EDocument, QStringLiteral("IT01_00002.xml"));
    RunSummaryChecks(s, false, true);
    EXPECT_EQ(dialogs().texts(), QStringList{"Non vi sono duplicati fra i file delle Fatture Elettroniche"});
}

// The name on the document is compared with the one in the customers' archive, ignoring case and
// blanks at the ends: "  rossi SPA " passes, "Rossi S.p.A." does not. A code with no customer
// behind it is reported as well, hence (2) and (4).
TEST_F(SummaryToolsTest, NameCheckComparesTheMasterDataNameAndSkipsNothingElse)
{
    store(1, 1);
    store(1, 2, [](Rec_TestFatt2v& h) { h.DestFattNom1 = QStringLiteral("Rossi S.p.A."); });
    store(1, 3, [](Rec_TestFatt2v& h) {
        h.DestFattNom1 = QStringLiteral("  rossi SPA ");
        h.NOMECLIFATT = 7;
    });
    store(1, 4, [](Rec_TestFatt2v& h) { h.NOMECLIFATT = 99; });  // no such customer
    DocumentSummary s;
    load(s, 1);
    RunSummaryChecks(s, false, true);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().texts().first(),
              "Attenzione: Risultano delle incongruenze. Controllare: i Nominativi dei seguenti documenti (2) (4) .");
}

// --- Marks ---------------------------------------------------------------------------------------------

TEST_F(SummaryToolsTest, MarksSaveOnlyChangesAndLogOnlyTheTransferButton)
{
    // On a delivery note the transferred mark is TrasfIncass. On an order it is ScaricatoMag,
    // while TrasfIncass means "Evaso", so the two documents start with different fields set.
    store(2, 1, [](Rec_TestFatt2v& h) { h.TrasfIncass = true; });
    store(3, 1, [](Rec_TestFatt2v& h) { h.ScaricatoMag = 1; });
    struct Case {
        int kind;
        bool transferButton;
        bool invert;
        bool changed;
        bool trasfIncass;
        int scaricatoMag;
        const char* log;
    };
    // The order matters, since the cases share the stored order. "Evaso" sets TrasfIncass and
    // keeps ScaricatoMag at 1, the next case clears ScaricatoMag, and the last repeats that and
    // finds nothing to change.
    const Case cases[] = {
        // "Trasferito" on a DdT already transferred: nothing saved, nothing logged.
        {2, true, true, false, true, 0, nullptr},
        // "Evaso" on an order: saved, not logged.
        {3, false, false, true, true, 1, nullptr},
        // "Non Trasf." on an order: the transferred mark cleared and logged.
        {3, true, false, true, true, 0, "Tolta la spunta da Trasferito"},
        {3, true, false, false, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so a log entry found afterwards comes from this case.
        SetSessionLogBuffer(2, QString());
        DocumentSummary s;
        load(s, c.kind);
        ASSERT_EQ(FindLastSummaryRow(s), 1);
        // Only the transfer button, and any button of a delivery note, asks first.
        if (c.transferButton || c.kind == 2)
            dialogs().QueueAnswer(kAnswerYes);
        EXPECT_EQ(SetDocumentTransferredFlag(s, 1, c.transferButton, c.invert, false), c.changed);
        // The queued answer must have been used: the question is asked even when the document
        // turns out to need no change.
        EXPECT_EQ(dialogs().pendingAnswers(), 0u);
        const Rec_TestFatt2v h = reread(c.kind, 1);
        EXPECT_EQ(h.TrasfIncass, c.trasfIncass);
        EXPECT_EQ(h.ScaricatoMag, c.scaricatoMag);
        if (c.log)
            EXPECT_TRUE(GetSessionLogBuffer(2).contains(QString::fromUtf8(c.log)));
        else
            EXPECT_TRUE(GetSessionLogBuffer(2).isEmpty()) << GetSessionLogBuffer(2).toStdString();
        if (c.changed) {
            // The cell of the mark is refreshed without a reload: it holds something exactly when
            // TrasfIncass is set.
            EXPECT_EQ(cell(s, 1, SummaryRole::MarkA).isEmpty(), !c.trasfIncass);
        }
    }
    // "No" to the question leaves the document alone; "Auto" asks nothing.
    DocumentSummary s;
    // The cases above left the order's ScaricatoMag at 0, so "Trasferito" has something to set.
    load(s, 3);
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(SetDocumentTransferredFlag(s, 1, true, true, false));
    EXPECT_EQ(dialogs().texts(), QStringList{"Imposto il documento come \"Trasferito\""});
    EXPECT_EQ(reread(3, 1).ScaricatoMag, 0);
    // The last argument is "Auto": the mark is saved, and the count of messages stays at the one
    // question already answered.
    EXPECT_TRUE(SetDocumentTransferredFlag(s, 1, true, true, true));
    EXPECT_EQ(reread(3, 1).ScaricatoMag, 1);
    EXPECT_EQ(dialogs().shown().size(), 1u);
}

// Plainly, the first button sets its mark and the second clears the transferred one; "Inverti"
// swaps both senses and their captions. A button is enabled just where it would change something,
// so on a row with no marks the setting button is on and the clearing one off.
TEST_F(SummaryToolsTest, MarkButtonsFollowTheKindTheMarksAndInverti)
{
    DocumentSummary s;
    fillGrid(s, {{"1", "1", "10/01/2024"}});
    s.Kind = 4;
    SummaryMarkButtons b = GetSummaryMarkButtons(s, 1, false);
    EXPECT_TRUE(b.EvadeShown);
    EXPECT_TRUE(b.TransferShown);
    EXPECT_EQ(b.EvadeCaption, "Confermato");
    EXPECT_EQ(b.TransferCaption, "Non Trasf.");
    EXPECT_TRUE(b.EvadeEnabled);       // not confirmed yet
    EXPECT_FALSE(b.TransferEnabled);   // not transferred: nothing to clear
    // The hint speaks of two buttons, and of one for a delivery note, which has no "Evaso" button.
    EXPECT_EQ(b.InvertHint, "Consente di invertire la funzionalità dei due tasti");
    b = GetSummaryMarkButtons(s, 1, true);
    EXPECT_EQ(b.EvadeCaption, "Non Conf.");
    EXPECT_EQ(b.TransferCaption, "Trasferito");
    EXPECT_FALSE(b.EvadeEnabled);
    EXPECT_TRUE(b.TransferEnabled);
    s.Kind = 2;
    b = GetSummaryMarkButtons(s, 1, false);
    EXPECT_FALSE(b.EvadeShown);
    EXPECT_EQ(b.InvertHint, "Consente di invertire la funzionalità del tasto");
    s.Kind = 1;
    b = GetSummaryMarkButtons(s, 1, false);
    // An invoice has neither button.
    EXPECT_FALSE(b.EvadeShown || b.TransferShown);
}

TEST_F(SummaryToolsTest, PhaseLabelNamesTheWorkTypeAndPhaseAndFineConcludesOnce)
{
    // Switched on before the summary is laid out, or the phase column would be missing.
    DocumentParameters.ProcessingPhases = true;
    store(3, 1, [](Rec_TestFatt2v& h) {
        h.TipoLavDoc = 2;
        h.NumFaseDoc = 3;
    });
    store(3, 2, [](Rec_TestFatt2v& h) { h.FaseDocFineOk = true; });
    store(3, 3, [](Rec_TestFatt2v& h) { h.TipoLavDoc = 9; });  // not in the table
    CurrentDocumentKind = 3;
    // Writes a lookup table under the name the program itself works out, in the test's archive
    // folder. An entry is two lines: its code, then its description.
    const auto table = [this](int n, const QByteArray& text) {
        writeFile(QFileInfo(GetLookupTablePath(GetProductionPhaseTableName(n), false)).fileName().prepend("Dati/Archivi/"),
                  text);
    };
    // Table -1 holds the work types, and a positive number is the phase table of that work type.
    // Work type 2 with phase 3 therefore reads "Taglio - Rifinitura".
    table(-1, "2\r\nTaglio\r\n");
    table(2, "3\r\nRifinitura\r\n");
    DocumentSummary s;
    load(s, 3);
    ASSERT_TRUE(s.Layout.Flags.Phases);
    EXPECT_EQ(SummaryPhaseLabelText(s, 1), "Taglio - Rifinitura");
    // The concluded mark takes the place of the type and phase names.
    EXPECT_EQ(SummaryPhaseLabelText(s, 2), "<<< Fasi di lavorazione concluse >>>");
    // Work type 9 has no entry in the table, so the label stays empty and does not show the bare
    // code.
    EXPECT_EQ(SummaryPhaseLabelText(s, 3), "");

    // "Tipo" and "Fase" from the tables; a table left without a choice changes nothing.
    struct Pick {
        bool confirm;
        int row;
    };
    // One entry for each table window expected to open, used up in order.
    std::vector<Pick> picks;
    std::vector<QString> titles;
    // Plays the user at the table window. With confirm it selects the row and presses the button;
    // without, it leaves the window's result as it was, which counts as no choice.
    test::ScriptModalForm<TFormTabell>([&](TFormTabell& window) {
        titles.push_back(window.windowTitle());
        const Pick p = picks.front();
        picks.erase(picks.begin());
        if (p.confirm) {
            window.StringGrid1_Vis->setCurrentCell(p.row, 0);
            window.BitBtn1Click();
        }
        return window.result();
    });
    picks = {{false, 1}};
    EXPECT_FALSE(SetDocumentWorkType(s, 3));
    EXPECT_EQ(reread(3, 3).TipoLavDoc, 9);
    // Row 1 is the table's one entry, so the work type becomes that entry's code, 2, and not the
    // row number.
    picks = {{true, 1}};
    EXPECT_TRUE(SetDocumentWorkType(s, 3));
    EXPECT_EQ(reread(3, 3).TipoLavDoc, 2);
    // The phase table offered is that of the work type saved just before, which the (2) in the
    // third window title confirms.
    picks = {{true, 1}};
    EXPECT_TRUE(SetDocumentPhaseNumber(s, 3));
    EXPECT_EQ(reread(3, 3).NumFaseDoc, 3);
    EXPECT_EQ(SummaryPhaseLabelText(s, 3), "Taglio - Rifinitura");
    // The script refers to picks and titles, which are locals of this test.
    InstallModalFormRunner(nullptr);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0], "Tabella Tipo di lavorazione del documento");
    EXPECT_EQ(titles[2], "Tabella Fasi di lavorazione del documento(2)");

    EXPECT_TRUE(SetDocumentPhasesConcluded(s, 1));
    EXPECT_TRUE(reread(3, 1).FaseDocFineOk);
    EXPECT_EQ(SummaryPhaseLabelText(s, 1), "<<< Fasi di lavorazione concluse >>>");
    // The mark is already set, so the second call changes nothing and says so.
    EXPECT_FALSE(SetDocumentPhasesConcluded(s, 1));
    EXPECT_TRUE(dialogs().shown().empty());
}

// The tax button takes out of the summary the documents whose tax is 0, then hides itself and goes
// back to the first page.
TEST_F(SummaryToolsTest, OnlyDocumentsWithTaxAfterTheTaxButton)
{
    store(1, 1);
    store(1, 2, [](Rec_TestFatt2v& h) { h.TOT_IMPOSTA = 0; });
    DocumentSummary s;
    load(s, 1);
    TFormRiepil form(s);
    form.LoadRows();
    form.show();
    form.PageControl1->setCurrentIndex(2);
    QPushButton* button = form.Parameters->Button_Imposta;
    ASSERT_TRUE(button->isVisible());
    test::RealClick(button);
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_EQ(FindLastSummaryRow(s), 1);
    EXPECT_EQ(cell(s, 1, SummaryRole::Doc), "1");
    form.close();
}

// --- Grouping and hiding -------------------------------------------------------------------------------

TEST_F(SummaryToolsTest, GroupingSumsTheRowsOfOneNameAndKeepsTextsOnlyWhenEqual)
{
    // Documents 1, 5 and 9 belong to one name and 3 to another, so the rows to be joined do not
    // follow one another.
    store(1, 1, [](Rec_TestFatt2v& h) { h.PartitaIva = QStringLiteral("01234567890"); });
    store(1, 3, [](Rec_TestFatt2v& h) {
        h.NOMECLIFATT = 8;
        h.DestFattNom1 = QStringLiteral("Bianchi");
    });
    for (int n : {5, 9})
        store(1, n, [n](Rec_TestFatt2v& h) {
            // The day follows the number, so the dates of the three rows differ while their VAT
            // number is the same.
            h.DGG = std::uint16_t(n);
            h.TOT_IMPONIBILE = 100 * n;
            h.TOT_IMPOSTA = 22 * n;
            h.TOT_FATTURA = 122 * n;
            h.PartitaIva = QStringLiteral("01234567890");
            // Number 9 is a credit note, so its amounts count as negative in the group.
            h.NotaCreditoOk = n == 9;
        });
    DocumentSummary s;
    load(s, 1);
    ASSERT_EQ(FindLastSummaryRow(s), 4);
    // The call returns false although the rows were grouped, as s.Grouped shows, so its result is
    // no sign of success.
    EXPECT_FALSE(GroupSummaryRowsByName(s));
    EXPECT_TRUE(s.Grouped);
    ASSERT_EQ(FindLastSummaryRow(s), 2);
    // The group's row keeps the numbers of its documents joined by a plus sign, in the order of
    // the rows.
    EXPECT_EQ(cell(s, 1, SummaryRole::Doc), "1+5+9");
    EXPECT_EQ(cell(s, 1, SummaryRole::NumberText), "01+05+09");
    // 100 + 500 - 900 = -300: a group in which the credit note outweighs the invoices goes below
    // zero.
    EXPECT_EQ(cell(s, 1, SummaryRole::Taxable), Money(100 + 500 - 900));
    EXPECT_EQ(cell(s, 1, SummaryRole::Total), Money(122 + 610 - 1098));
    EXPECT_EQ(cell(s, 1, SummaryRole::Date), "");  // the dates differ
    EXPECT_EQ(cell(s, 1, SummaryRole::VatNumber), "01234567890");
    EXPECT_EQ(cell(s, 1, SummaryRole::DocType), "");
    EXPECT_EQ(cell(s, 2, SummaryRole::Doc), "3");
    EXPECT_EQ(cell(s, 2, SummaryRole::Name), "Bianchi");
    // Column 0 is the row's own number and is counted afresh after grouping.
    EXPECT_EQ(s.Grid.at(2, 0), "2");
    // No row action on a grouped summary.
    EXPECT_FALSE(GetSummaryMarkButtons(s, 2, false).TransferShown);
    // The last argument asks for the split into collected and open. A grouped summary goes without
    // it, so the captions stay empty.
    const SummaryTotalsTexts t = FormatSummaryTotals(s, ComputeSummaryTotals(s, false), !s.Grouped);
    EXPECT_TRUE(t.DoneCaption.isEmpty());
}

// Taking out the middle of three rows brings "C" up to row 2 and gives it that row's number.
TEST_F(SummaryToolsTest, HidingARowMovesTheOthersUpAndLeavesTheDocument)
{
    DocumentSummary s;
    fillGrid(s, {{"1", "1", "10/01/2024", "A"}, {"2", "2", "10/01/2024", "B"}, {"3", "3", "10/01/2024", "C"}});
    HideSummaryRow(s, 2);
    EXPECT_EQ(FindLastSummaryRow(s), 2);
    EXPECT_EQ(cell(s, 2, SummaryRole::Name), "C");
    EXPECT_EQ(s.Grid.at(2, 0), "2");
    // Rows is the height of the grid and not the number of filled rows, which is why the last row
    // is asked of FindLastSummaryRow.
    EXPECT_EQ(s.Grid.Rows, 101);
}

// --- Commissions ---------------------------------------------------------------------------------------

TEST_F(SummaryToolsTest, FixedCommissionOnTheTaxableOrTheCollectedShare)
{
    // Three invoices of 1000 taxable and 1220 in all: one with nothing collected, a credit note,
    // and one with 610 collected, exactly half.
    store(1, 1, [](Rec_TestFatt2v& h) {
        h.TOT_IMPONIBILE = 1000;
        h.TOT_FATTURA = 1220;
    });
    store(1, 2, [](Rec_TestFatt2v& h) {
        h.TOT_IMPONIBILE = 1000;
        h.TOT_FATTURA = 1220;
        h.NotaCreditoOk = true;
    });
    store(1, 3, [](Rec_TestFatt2v& h) {
        h.TOT_IMPONIBILE = 1000;
        h.TOT_FATTURA = 1220;
        h.ImpIncasso = 610;
    });
    DocumentSummary s;
    load(s, 1);
    struct Case {
        bool collected;
        const char* commission[3];
        const char* total;
    };
    // At 5 % the taxable gives 50 for each invoice and -50 for the credit note, so the total is 50
    // - 50 + 50 = 50. On the collected share the third gives 1000 x 610 / 1220 x 5 % = 25.
    const Case cases[] = {
        {false, {"50,00", "-50,00", "50,00"}, "Totale Provvigione  50,00"},
        // Nothing collected gives no commission; half collected half of it.
        {true, {"", "", "25,00"}, "Totale Provvigione  25,00"},
    };
    for (const Case& c : cases) {
        SummaryCommissionChoices choices;
        choices.FixedRate = QStringLiteral("5");
        choices.OnCollected = c.collected;
        choices.OnTaxable = !c.collected;
        // Both cases run over the same grid, so the second must also empty the cells that the
        // first filled.
        const SummaryCommissionResult r = CalculateSummaryCommissions(s, choices, true);
        EXPECT_TRUE(r.Done);
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(cell(s, row, SummaryRole::Commission), QString::fromUtf8(c.commission[row - 1])) << row;
        EXPECT_EQ(cell(s, 1, SummaryRole::CommissionPercent), FormatNumber(PercentPlusFormatCode, true, 5));
        EXPECT_EQ(r.TotalText, QString::fromUtf8(c.total));
    }
    EXPECT_TRUE(dialogs().shown().empty());

    // Without a rate nothing is computed.
    SummaryCommissionChoices none;
    // With no method and no rate chosen the calculation stops with a message and reports that it
    // was not done.
    EXPECT_FALSE(CalculateSummaryCommissions(s, none, true).Done);
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Inserire prima del calcolo la percentuale di provvigione"});
}

TEST_F(SummaryToolsTest, CommissionByPartyAgentAndHeaderAnswer)
{
    // The extra header data are pairs of question and answer under one index: 3 is the agent here
    // and 6 the percentage.
    DocumentParameters.ExtraDataQuestion[3] = QStringLiteral("Agente");
    DocumentParameters.ExtraDataQuestion[6] = QStringLiteral("Provvigione");
    store(1, 1, [](Rec_TestFatt2v& h) {
        h.TOT_IMPONIBILE = 200;
        // The agent is found by the first word, whatever its case: "ag1 Verdi" gives the code AG1.
        h.RISPOSTE3[3] = QStringLiteral("ag1 Verdi");
        h.RISPOSTE3[6] = QStringLiteral("3");
    });
    store(1, 2, [](Rec_TestFatt2v& h) {
        h.TOT_IMPONIBILE = 200;
        h.RISPOSTE3[3] = QStringLiteral("XX");
    });
    DocumentSummary s;
    load(s, 1);
    struct Case {
        int method;
        const char* first;
        const char* second;
        QStringList messages;
    };
    // On 200 the customer's 4 % gives 8, the agent's 10 % gives 20 and the 3 % written in the
    // header gives 6. An unknown agent code is reported, while a header with no percentage just
    // leaves the cell empty.
    const Case cases[] = {
        {1, "8,00", "8,00", {}},  // the customer's 4 %
        {3, "20,00", "", {"Errore: Codice Agente [XX] non trovato"}},
        {4, "6,00", "", {}},
    };
    for (const Case& c : cases) {
        dialogs().Clear();
        SummaryCommissionChoices choices;
        choices.Method = c.method;
        // Questions are chosen counting from 1, so 7 is the answer stored at index 6.
        choices.Question = 7;
        CalculateSummaryCommissions(s, choices, true);
        EXPECT_EQ(cell(s, 1, SummaryRole::Commission), QString::fromUtf8(c.first)) << c.method;
        EXPECT_EQ(cell(s, 2, SummaryRole::Commission), QString::fromUtf8(c.second)) << c.method;
        EXPECT_EQ(dialogs().texts(), c.messages) << c.method;
    }
    dialogs().Clear();
    // Method 4 without a chosen question cannot tell which answer holds the percentage, so nothing
    // is calculated.
    SummaryCommissionChoices choices;
    choices.Method = 4;
    EXPECT_FALSE(CalculateSummaryCommissions(s, choices, true).Done);
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Indicare prima la riga dei dati aggiuntivi della testata documento che "
                                             "contiene la percentuale della provvigione"});
}

// 61 of the 122 have been collected, half of the invoice. The user decides whether the commission
// is on that advance or on the whole, and the answer changes the amount posted from 10 to 5.
TEST_F(SummaryToolsTest, AgentCommissionOfAPartlyCollectedInvoiceAsksAboutTheAdvance)
{
    store(1, 1, [](Rec_TestFatt2v& h) {
        h.RISPOSTE3[3] = QStringLiteral("AG1");
        h.ImpIncasso = 61;
    });
    DocumentSummary s;
    load(s, 1);
    // Handed in by reference and set by the answer "Tutti", so that a caller going through many
    // rows can carry the choice from one to the next.
    bool noQuestions = false;
    dialogs().QueueAnswer(kAnswerYes);  // the document
    dialogs().QueueAnswer(kAnswerYes);  // on the advance
    ASSERT_TRUE(CalculateAgentCommissionForRow(s, 1, noQuestions));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].party, agent);
    EXPECT_DOUBLE_EQ(posted[0].amount, 5);  // 10 % of the rows' 100 on half of the invoice
    EXPECT_EQ(posted[0].reference, "F.01");
    EXPECT_TRUE(posted[0].description.startsWith("Prov.: Cl:Rossi spa [Imp=")) << posted[0].description.toStdString();
    EXPECT_TRUE(posted[0].description.endsWith("-Registrato Manualmente"));
    const QStringList texts = dialogs().texts();
    // Two questions and, at the end, the summary of the commission calculated.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], "Confermi il calcolo della provvigione sul documento N. 1");
    EXPECT_EQ(texts[1], "Vuoi il calcolo delle provvigioni sull’acconto");
    EXPECT_TRUE(texts[2].startsWith("Riepilogo provvigione calcolata: \r\nProv.: "));

    // "Tutti": no more questions on the document, and no message.
    posted.clear();
    dialogs().Clear();
    // "Tutti" settles the question on the document, but the one on the advance is still asked.
    dialogs().QueueAnswer(kAnswerAll);
    dialogs().QueueAnswer(kAnswerNo);  // the whole invoice
    ASSERT_TRUE(CalculateAgentCommissionForRow(s, 1, noQuestions));
    EXPECT_TRUE(noQuestions);
    ASSERT_EQ(posted.size(), 1u);
    // 10 % of the whole 100, as the advance was declined.
    EXPECT_DOUBLE_EQ(posted[0].amount, 10);
    // Just the two questions: the closing summary is left out once "Tutti" has been answered.
    EXPECT_EQ(dialogs().shown().size(), 2u);
}

// The sub-agent's and the agent's commissions of a document are one run with its record: a kill
// between the two operations leaves the record, and the opening posts the one left out under the
// number the record holds, never the first again.
TEST_F(SummaryToolsTest, AKillBetweenTheSubAgentsAndTheAgentsCommissionsLeavesEachPostedOnce)
{
    RecArchivio& c = *CustomersArchive;
    // The fourth field is the sub-agent's percentage; the third is left empty, so this party earns
    // 5 % as a sub-agent and has no rate as an agent.
    ELEM* sub = test::AppendTestElement(c, 9, test::MakeTestRecord(c, {{1, "Bianchi Sub"}, {2, "SUB1"}, {4, "5"}}));
    store(1, 1, [](Rec_TestFatt2v& h) {
        // Answer 3 names the agent and answer 4 the sub-agent.
        h.RISPOSTE3[3] = QStringLiteral("AG1");
        h.RISPOSTE3[4] = QStringLiteral("SUB1");
    });
    DocumentSummary s;
    load(s, 1);
    // Thrown to stand for the program dying. A type of its own cannot be mistaken for an error of
    // the program.
    struct Killed {};
    // Plays the part of the stored statement, keyed by the operation's number, and outlives the
    // kill as a file would.
    std::map<int, PostedCommission> byNumber;
    int calls = 0;
    bool killTheSecond = true;
    CollectionPostingServices().PostStatementOperation =
        [&](RecArchivio*, ELEM* party, int, int, int, int, const QString& description, const QString& reference,
            double dare, double, int, int, int progressive, PostingTransaction*) {
            // The second call fails before anything is noted, so the agent's commission is missing
            // and the sub-agent's is already posted.
            if (++calls == 2 && killTheSecond)
                throw Killed{};
            // A number already present is answered with Found and not written again; this is what
            // keeps a repeated run from posting twice.
            if (byNumber.count(progressive) != 0)
                return NumberedOperationOutcome::Found;
            byNumber[progressive] = {party, description, reference, dare};
            return NumberedOperationOutcome::Written;
        };
    bool noQuestions = false;
    dialogs().QueueAnswer(kAnswerYes);  // the document
    EXPECT_THROW(CalculateAgentCommissionForRow(s, 1, noQuestions), Killed);
    ASSERT_EQ(byNumber.size(), 1u);
    EXPECT_EQ(byNumber.begin()->second.party, sub);
    // The record of the run is still on disk, and the completion works from it.
    EXPECT_TRUE(QFile::exists(CollectionRecordPath()));

    killTheSecond = false;
    dialogs().Clear();
    // Plays the next opening of the program. It needs no answer from the user, and the run's one
    // missing operation is added.
    EXPECT_TRUE(CompleteInterruptedCollection());
    ASSERT_EQ(byNumber.size(), 2u);
    // The map is sorted by number, so the first entry is the operation numbered first, the
    // sub-agent's.
    const PostedCommission& first = byNumber.begin()->second;
    const PostedCommission& second = std::next(byNumber.begin())->second;
    EXPECT_EQ(first.party, sub);
    EXPECT_DOUBLE_EQ(first.amount, 5);  // 5 % of the rows' 100
    EXPECT_EQ(second.party, agent);
    EXPECT_DOUBLE_EQ(second.amount, 10);
    EXPECT_TRUE(second.description.startsWith("Prov.: Sub Bianchi Sub/Cl:Rossi spa")) << second.description.toStdString();
    // The record goes once both operations are in place, so the next opening finds nothing to
    // complete.
    EXPECT_FALSE(QFile::exists(CollectionRecordPath()));
    EXPECT_TRUE(dialogs().texts().join(u'\n').contains(
        "Il calcolo provvigione del documento F.01, rimasto interrotto, è stato completato"))
        << dialogs().texts().join(u'\n').toStdString();
    // A second calculation of the same document is the user's: posted again, under new numbers.
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(CalculateAgentCommissionForRow(s, 1, noQuestions));
    // The second calculation adds two operations to the two already there: it takes fresh numbers,
    // so neither is answered with Found.
    EXPECT_EQ(byNumber.size(), 4u);
}

// The count is of commissions posted and not of documents looked at: the second invoice has no
// agent and is passed over without a message. Declining the question gives -1, which a caller can
// tell from a run that posted none.
TEST_F(SummaryToolsTest, AgentCommissionsOfAllDocumentsCountThePostedOnes)
{
    store(1, 1, [](Rec_TestFatt2v& h) { h.RISPOSTE3[3] = QStringLiteral("AG1"); });
    store(1, 2);  // no agent
    DocumentSummary s;
    load(s, 1);
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_EQ(CalculateAgentCommissionsForSummary(s), 1);
    EXPECT_EQ(dialogs().texts(),
              (QStringList{"Confermi il calcolo della provvigione su tutti i documenti contenuti nel riepilogo",
                           "Provvigione calcolata su: 1 doc."}));
    EXPECT_EQ(posted.size(), 1u);
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_EQ(CalculateAgentCommissionsForSummary(s), -1);
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(SummaryToolsTest, PackagesAreSummedPerDocumentAndInTotal)
{
    store(2, 1);
    store(2, 2);
    DocumentSummary s;
    load(s, 2);
    // Each document has one row of 3 packages. They are not multiplied by the row's quantity of
    // 10, so two documents give 6.
    const SummaryPackageResult r = CountSummaryPackages(s);
    EXPECT_EQ(cell(s, 1, SummaryRole::Packages), FormatNumber(17, true, 3));
    EXPECT_DOUBLE_EQ(r.Total, 6);
    EXPECT_EQ(r.TotalText, QStringLiteral("Totale colli  ") + FormatNumber(17, true, 6));
}

// --- Settings file -------------------------------------------------------------------------------------

TEST_F(SummaryToolsTest, SettingsFileRoundTripsItsSixteenLines)
{
    // The values are chosen to differ from one another where they can, so that two settings
    // exchanged in the file would show.
    SummaryTabChoices t;
    t.CustomOrder = true;
    t.AutoWidth = false;
    t.PrintTotals = true;
    t.PrintChoice = 3;
    t.Division = 2;
    t.Values = 1;
    t.OrderList = QStringLiteral("2|1|3|");
    t.Commission.OnTaxable = false;
    t.Commission.OnCollected = true;
    // The blanks around the rate are there on purpose: the file must hold "4,5" without them.
    t.Commission.FixedRate = QStringLiteral(" 4,5\t");
    t.Commission.Margin = true;
    t.Commission.ExcludeExpenses = true;
    t.Commission.Method = 4;
    t.Commission.AgentChoice = 1;
    t.Commission.Question = 12;
    const QString file = path("Pst__1A_1.dat");
    ASSERT_TRUE(SaveDatiStAnag(file, t));
    // The order of the lines is the format, as the file carries no names: first line, order,
    // width, totals, print choice, division, values, column list, the two bases, rate, margin,
    // expenses, method, agent, question. A true choice is "1" and a false one an empty line, and
    // each line ends with CR LF.
    EXPECT_EQ(readFile("Pst__1A_1.dat"),
              "Vesione310317\r\n1\r\n\r\n1\r\n3\r\n2\r\n1\r\n2|1|3|\r\n\r\n1\r\n4,5\r\n1\r\n1\r\n4\r\n1\r\n12\r\n");
    SummaryTabChoices back;
    ASSERT_TRUE(LoadDatiStAnag(file, back));
    EXPECT_TRUE(back.CustomOrder);
    EXPECT_FALSE(back.AutoWidth);
    EXPECT_TRUE(back.PrintTotals);
    EXPECT_EQ(back.PrintChoice, 3);
    EXPECT_EQ(back.Division, 2);
    EXPECT_EQ(back.Values, 1);
    EXPECT_EQ(back.OrderList, "2|1|3|");
    EXPECT_FALSE(back.Commission.OnTaxable);
    EXPECT_TRUE(back.Commission.OnCollected);
    EXPECT_EQ(back.Commission.FixedRate, "4,5");
    EXPECT_TRUE(back.Commission.Margin);
    EXPECT_TRUE(back.Commission.ExcludeExpenses);
    EXPECT_EQ(back.Commission.Method, 4);
    EXPECT_EQ(back.Commission.AgentChoice, 1);
    EXPECT_EQ(back.Commission.Question, 12);
    EXPECT_TRUE(dialogs().shown().empty());

    // A file that cannot be written is not reported as saved, and the old one stays.
    EXPECT_FALSE(SaveDatiStAnag(path("Manca/Pst__1A_1.dat"), t));
    // The folder does not exist, so the save fails, and it must not create anything on the way.
    EXPECT_FALSE(QFileInfo::exists(path("Manca/Pst__1A_1.dat")));
}

// Three files that cannot be taken as they are: one missing, one with another first line, one with
// a bad number. Just the missing one makes the load fail.
TEST_F(SummaryToolsTest, SettingsFileMissingForeignOrWithBadNumbers)
{
    SummaryTabChoices t;
    // Something to lose: even a failed load must put the choices back to their defaults, so no
    // setting of an earlier summary stays behind.
    t.OrderList = QStringLiteral("old");
    EXPECT_FALSE(LoadDatiStAnag(path("missing.dat"), t));
    EXPECT_TRUE(t.OrderList.isEmpty());
    EXPECT_TRUE(t.Commission.OnTaxable);
    EXPECT_FALSE(t.Loaded);

    // Another first line: applied as it reads, without a word.
    writeFile("old.dat", "Versione vecchia\r\n1\r\n1\r\n\r\nx\r\n1\r\n");
    ASSERT_TRUE(LoadDatiStAnag(path("old.dat"), t));
    EXPECT_TRUE(t.CustomOrder);
    // The fifth line is "x", no number, and becomes 0; the sixth is still read in its place and
    // gives division 1. The file ends there, and what follows keeps its default.
    EXPECT_EQ(t.PrintChoice, 0);
    EXPECT_EQ(t.Division, 1);
    EXPECT_TRUE(t.Commission.OnTaxable);  // neither base set
    EXPECT_TRUE(dialogs().shown().empty());

    // The same bad number under the expected first line is reported once, yet the load still
    // succeeds.
    writeFile("bad.dat", "Vesione310317\r\n\r\n\r\n\r\nx\r\n");
    ASSERT_TRUE(LoadDatiStAnag(path("bad.dat"), t));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().texts().first().contains("Dati numerici errati"));
}

TEST_F(SummaryToolsTest, OrderListRowsShowTheirOwnNumberForColumnsThatDoNotExist)
{
    // Six columns counting column 0 make five rows. 99, 0 and x name no column, so the second,
    // third and fourth rows fall back to 2, 3 and 4; column 3 then appears twice, as the list is
    // not checked for repeats.
    EXPECT_EQ(ApplyColumnOrderList(QStringLiteral("3|99|0|x|1|"), 6), (std::vector<int>{3, 2, 3, 4, 1}));
    // With no list each column keeps its own place.
    EXPECT_EQ(ApplyColumnOrderList(QString(), 4), (std::vector<int>{1, 2, 3}));
    // Every number is followed by a bar, the last one too, which is the form the settings file
    // stores.
    EXPECT_EQ(GetColumnOrderList({2, 1, 3}), "2|1|3|");
}

// The name is made of the kind, the book, the mode and a letter for each optional group of
// columns, so that a column order saved for one layout is not applied to another with different
// columns.
TEST_F(SummaryToolsTest, SettingsFileNameFollowsKindBookModeAndColumns)
{
    DocumentSummary s;
    s.Kind = 1;
    s.Mode = 1;
    // The book appears in the name as C, the last letter of the series text.
    s.Selection.Series = QStringLiteral("AC");
    SummaryColumnFlags f;
    f.Withholding = true;
    s.Layout = BuildSummaryColumns(f);
    EXPECT_EQ(QFileInfo(SummarySettingsFileName(s)).fileName(), "Pst__1C_1_R" + GetCompanySettingsFileSuffix() + ".dat");
    f.Withholding = false;
    // Three flags add three letters, in a fixed order, before the company's suffix.
    f.Conai = true;
    f.ConaiExemption = true;
    f.PerRate = true;
    s.Layout = BuildSummaryColumns(f);
    EXPECT_EQ(QFileInfo(SummarySettingsFileName(s)).fileName(),
              "Pst__1C_1_C_E_I" + GetCompanySettingsFileSuffix() + ".dat");
}

// --- The form ------------------------------------------------------------------------------------------

TEST_F(SummaryToolsTest, TheCustomColumnOrderSavedOnTheTabIsFoundAtTheNextOpening)
{
    store(1, 1);
    DocumentSummary s;
    load(s, 1);
    // Where "Nome" stands by default; the number of clicks below depends on it.
    const int nameColumn = s.Layout.at(SummaryRole::Name);
    {
        // The block closes and destroys the form, so the order found later can come just from the
        // file.
        TFormRiepil form(s);
        form.LoadRows();
        form.show();
        SummaryParametersPanel* p = form.Parameters;
        ASSERT_NE(p, nullptr);
        form.PageControl1->setCurrentIndex(2);
        test::RealClick(p->CheckBox_Ordine);
        ASSERT_TRUE(p->CheckBox_Ordine->isChecked());
        // "Nome" up to the top.
        p->StringGrid_ClOrd->setCurrentCell(nameColumn, 1);
        // Each click moves the row up one place and the selection goes along with it, so
        // nameColumn - 1 clicks bring it to row 1.
        for (int i = 1; i < nameColumn; ++i)
            test::RealClick(p->Button_Su);
        EXPECT_EQ(p->StringGrid_ClOrd->item(1, 1)->text(), "Nome");
        // At the top there is nowhere further to go, and the button shows it.
        EXPECT_FALSE(p->Button_Su->isEnabled());
        test::RealClick(p->Button_Salva);
        EXPECT_TRUE(dialogs().shown().empty());
        form.close();
    }
    // A new summary, sharing nothing with the first: its layout takes the order from the saved
    // settings.
    DocumentSummary again;
    load(again, 1);
    EXPECT_TRUE(again.Tab.CustomOrder);
    EXPECT_EQ(again.Layout.at(SummaryRole::Name), 1);
    // "Doc." gives up the first place and moves down by one.
    EXPECT_EQ(again.Layout.at(SummaryRole::Doc), 2);
    // Cells are asked for by role, so the name is still found in its new column.
    EXPECT_EQ(cell(again, 1, SummaryRole::Name), "Rossi spa");
}

TEST_F(SummaryToolsTest, StripButtonsWorkThroughRealClicks)
{
    store(3, 1);
    // Dated the 5th, before document 1 of the 10th, so the numbering check has a date going back
    // to report.
    store(3, 2, [](Rec_TestFatt2v& h) { h.DGG = 5; });
    DocumentSummary s;
    load(s, 3);
    TFormRiepil form(s);
    form.LoadRows();
    form.show();
    SummaryToolStrip* t = form.Tools;
    ASSERT_NE(t, nullptr);
    // The strip acts on the current row, so one is chosen before any button is pressed.
    form.JvSg->setCurrentCell(1, 1);
    // The tools are the second page of the strip: "Altri ..." shows them, and shows the row buttons again.
    EXPECT_FALSE(t->isVisible());
    EXPECT_TRUE(form.RowActions->Button_VisDoc->isVisible());
    test::RealClick(form.Button_Altri);
    EXPECT_FALSE(form.RowActions->Button_VisDoc->isVisible());
    ASSERT_TRUE(t->Button_Ev->isVisible());
    EXPECT_EQ(t->Button_Ev->text(), "Evaso");
    ASSERT_TRUE(t->Button_Ev->isEnabled());
    test::RealClick(t->Button_Ev);
    // Read from the file: the click must have saved the document, not just changed the screen.
    EXPECT_TRUE(reread(3, 1).TrasfIncass);
    EXPECT_FALSE(form.JvSg->item(1, s.Layout.at(SummaryRole::MarkA))->text().isEmpty());
    // The order now has the mark, so the button has nothing left to set on this row.
    EXPECT_FALSE(t->Button_Ev->isEnabled());

    test::RealClick(t->Button_Controlla);
    EXPECT_TRUE(dialogs().texts().last().contains(" Le date dei seguenti documenti (1-2) ."));

    // Hides the current row, the first. Document 2 moves up to row 1, in the summary as on the
    // screen.
    test::RealClick(t->Button_Nascondi);
    EXPECT_EQ(FindLastSummaryRow(s), 1);
    EXPECT_EQ(cell(s, 1, SummaryRole::Doc), "2");
    test::RealClick(form.Button_Altri);
    EXPECT_FALSE(t->isVisible());
    EXPECT_TRUE(form.RowActions->Button_VisDoc->isVisible());
    form.close();
}

}  // namespace
}  // namespace zel
