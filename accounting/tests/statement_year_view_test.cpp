/*
 * Checks the statement editor window and the yearly figures behind its year view, from a saved
 * statement to what the grids, logs, dialogs and printouts show. The fixture builds a customers
 * archive with one party and fixes today's date. Most tests then save a statement, open the form
 * on it, fill the grid, drive the controls and read the cells back. StatementOperations is shared
 * by the helpers, the form and the tests, so a test reloads it from the archive before checking
 * what was stored. Edits stay in the grid until the form is saved.
 */
#include "accounting/statement_archive.h"
#include "accounting/statement_editor.h"
#include "accounting/statement_year_view.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/posting_file_guard.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/window_positions.h"
#include "output/grid_print_dialog.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/window_reopening.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {
namespace {

// DocumentYear stays 0 when there is no number, so the operation belongs to no document.
// ProgressiveNumber grows with day and month but ignores the year: 9 July gives 9 + 7 * 31 = 226.
RecStatementOperation YearOperation(int day, int month, int year, const QString& description, double dare, double avere,
                                    int number = 0)
{
    RecStatementOperation o;
    o.Day = quint16(day);
    o.Month = quint16(month);
    o.Year = quint16(year);
    o.Description = description;
    o.Dare = dare;
    o.Avere = avere;
    o.DocumentNumber = number;
    o.DocumentYear = number ? quint16(year) : 0;
    o.ProgressiveNumber = day + month * 31;
    return o;
}

// An amount as the statements show it (the thousands separator is the locale's).
QString Amount(double x)
{
    return FormatNumber(StatementAmountFormatCode, false, x);
}

class StatementToolsTest : public test::ArchiveFolderTest {
protected:
    // The base runs first because path() depends on the folder it prepares. The program's settings
    // are globals, so they are put back to their defaults before the few values these tests rely
    // on are set.
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        ArchiveRootFolder = path("Dati/Archivi/");
        UpdateMasterDataFromStatements = 0;
        StatementBalanceCreditMinusDebit = true;  // Avere - Dare
        // A fixed today makes 2025 the current year of the year view and 31/12/2024 the date first
        // proposed for the balance, whenever the tests run.
        TodayDay = 10;
        TodayMonth = 3;
        TodayYear = 2025;
        CustomersArchive = test::MakeTestArchive({{"Ragione Sociale", 20}, {"Indirizzo", 20}, {"Codice SDI", 8}},
                                                 AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
        // These two entries tell the program which archive field holds the party's name and which
        // the address. The third field, Codice SDI, has no role, and the print test picks it as
        // the additional field.
        CustomersArchive->DAT.CorrCampiDef3[FieldRole::PartyName] = 1;
        CustomersArchive->DAT.CorrCampiDef3[FieldRole::PartyAddress] = 2;
        test::AppendTestElement(*CustomersArchive, 7,
                                test::MakeTestRecord(*CustomersArchive, {{1, QStringLiteral("Rossi Srl")},
                                                                         {2, QStringLiteral("Via Roma 1")},
                                                                         {3, QStringLiteral("ABC1234")}}));
        party = CustomersArchive->PE();
        LoadStatementKeys(CustomersArchive.get(), false, false);
    }

    // The modal runner goes first, since a script installed by a test may hold references to that
    // test's local variables. The base comes last, after the archive is freed.
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(CustomersArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // Replaces the shared operations, saves them and loads them again, so a test starts from what
    // the archive returns and not from the values it passed in. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    void saveStatement(std::initializer_list<RecStatementOperation> operations)
    {
        FreeStatementOperations();
        for (const RecStatementOperation& o : operations)
            StatementOperations.push_back(o);
        // The guard has to stay alive while the statement is saved, so it is a named local and not
        // a temporary.
        const PostingFileWritesOutsideTransaction testData("the test's own statement");
        ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), party));
        ASSERT_TRUE(LoadPartyStatement(CustomersArchive.get(), party));
    }

    static QStringList rowTexts(const QTableWidget* grid, int row, std::initializer_list<int> columns)
    {
        QStringList texts;
        for (int c : columns)
            texts << GridCellText(grid, row, c);
        return texts;
    }

    // Returns the texts of the dialogs recorded so far, in the order they were shown.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& shown : dialogs().shown())
            texts << shown.request.text;
        return texts;
    }

    // Points at the element inside CustomersArchive; it is not owned here and must not be used
    // once TearDown has freed the archive.
    ELEM* party = nullptr;
};

TEST_F(StatementToolsTest, YearFiguresPayTheOldestDareFirst)
{
    // Invoices of 1.000 two years ago and 500 last year, collections of 1.200 this year; one of
    // next year is left out.
    const std::vector<RecStatementOperation> operations{
        YearOperation(1, 5, 2023, "Fattura 1", 1000, 0), YearOperation(1, 6, 2024, "Fattura 2", 500, 0),
        YearOperation(2, 2, 2025, "Incasso", 0, 1200), YearOperation(2, 2, 2026, "Futura", 99, 0),
        YearOperation(3, 3, 2010, "Antica", 0, 0)};
    // The index counts years back from 2025. The 1200 collected pays the 1000 of 2023 in full and
    // then 200 of the 500 of 2024, which leaves 300 open at index 1.
    const StatementYearFigures figures = ComputeStatementYearFigures(operations, 2025);
    EXPECT_EQ(figures.openDare[2], 0);
    EXPECT_EQ(figures.openDare[1], 300);
    EXPECT_EQ(figures.openDare[0], 0);
    EXPECT_EQ(figures.avere[0], 1200);

    // Sign 1 shows Avere less Dare, so an open Dare of 300 reads -300,00, and sign -1 turns it
    // round. A year without amounts shows no brackets, and index 11 stands for the earlier years
    // together. In the view of both sides the plus is left out when the second amount is negative,
    // since its own minus separates the two.
    struct Case {
        int index;
        int view;
        int sign;
        QString text;
    } cases[] = {
        {2, kYearViewOpenItems, 1, "2023 [0]"},  // nothing open, but it has Dare
        {1, kYearViewOpenItems, 1, "2024 [-300,00]"},
        {0, kYearViewOpenItems, 1, "2025 [0]"},
        {3, kYearViewOpenItems, 1, "2022"},
        {11, kYearViewOpenItems, 1, "Prec."},
        {1, kYearViewDare, 1, "2024 [-500,00]"},
        {0, kYearViewAvere, 1, "2025 [" + Amount(1200) + "]"},
        {1, kYearViewOpenItems, -1, "2024 [300,00]"},
        {2, kYearViewBoth, 1, "2023 [" + Amount(-1000) + "+0=" + Amount(-1000) + "]"},
        {0, kYearViewBoth, 1, "2025 [0+" + Amount(1200) + "=" + Amount(1200) + "]"},
        {0, kYearViewBoth, -1, "2025 [0" + Amount(-1200) + "=" + Amount(-1200) + "]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatementYearEntryText(figures, c.index, c.view, c.sign, 2025), c.text) << c.text.toStdString();

    // A collection larger than every invoice leaves a negative open Dare on this year.
    const StatementYearFigures over =
        ComputeStatementYearFigures({YearOperation(1, 5, 2023, "Fattura", 100, 0), YearOperation(1, 1, 2025, "Incasso", 0, 250)},
                                    2025);
    EXPECT_EQ(over.openDare[2], 0);
    // The invoice takes 100 of the 250, and the remaining 150 goes to the current year as a
    // negative Dare, which sign 1 then shows as a positive 150,00.
    EXPECT_EQ(over.openDare[0], -150);
    EXPECT_EQ(StatementYearEntryText(over, 0, kYearViewOpenItems, 1, 2025), "2025 [150,00]");
}

TEST_F(StatementToolsTest, TheYearViewListsTheChosenYearAndRestsTheEditingTools)
{
    // The grid rows follow this order, so row 4, given an unreadable Dare below, is the note that
    // has no amounts. The payment of July shares document 2 with the second invoice, while the
    // collection of 2025 has no document.
    saveStatement({YearOperation(1, 5, 2023, "Fattura 1", 1000, 0, 1), YearOperation(1, 6, 2024, "Fattura 2", 500, 0, 2),
                   YearOperation(9, 7, 2024, "Acconto", 0, 200, 2), YearOperation(2, 8, 2024, "Nota", 0, 0),
                   YearOperation(2, 2, 2025, "Incasso", 0, 1200)});
    TFormEstCon form(CustomersArchive.get(), party, true, true);
    form.FillGrid();
    form.show();
    // A Dare that does not read counts 0, with the message.
    SetGridCellText(form.JvSg, 4, kStatementDareColumn, QStringLiteral("abc"));

    // Choosing the tab builds the year view from the grid's cells, which is when the unreadable
    // amount is met. The message must appear once, not once for each figure calculated.
    form.PageControl1->setCurrentWidget(form.TabAnno);
    EXPECT_FALSE(form.CompleteView());
    EXPECT_EQ(shownTexts().filter("Dati numerici errati").size(), 1) << shownTexts().join('|').toStdString();
    EXPECT_FALSE(form.BitBtn1->isEnabled());
    EXPECT_TRUE(form.ButtonAzzera->isHidden());
    EXPECT_FALSE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.TabCalcola)));
    // "Dare e Avere" of this year.
    EXPECT_EQ(form.ComboAnno->itemText(1), "2024 [-500,00+200,00=-300,00]");
    EXPECT_EQ(form.LabelAnnoEC->text(), "E/C Anno 2025");
    // The balance column starts from the chosen year's own operations: 1200 stands alone, without
    // the Dare left from 2023 and 2024.
    EXPECT_EQ(rowTexts(form.JvSg2, 1, {2, 4, 5}), QStringList({"Incasso", Amount(1200), Amount(1200)}));
    EXPECT_EQ(GridCellText(form.JvSg2, 2, 2), "");

    // Last year's open items: the invoice heads its document's group with what is still open, its
    // payment is not listed and neither is the note without amounts.
    form.ComboVista->setCurrentIndex(kYearViewOpenItems);
    form.ComboAnno->setCurrentIndex(1);
    form.ShowYearView();
    // The list entry and the rows count differently. For the entry, the 1400 of Avere pays the
    // oldest Dare first: 1000 of 2023 and 400 of the 500, leaving 100. The row looks only at
    // document 2, where 500 less the payment of 200 leaves 300.
    EXPECT_EQ(form.ComboAnno->currentText(), "2024 [-100,00]");
    EXPECT_EQ(form.LabelAnnoEC->text(), "E/C Anno 2024");
    EXPECT_EQ(rowTexts(form.JvSg2, 1, {2, 3, 4, 5}), QStringList({"Resto > Fattura 2", "500,00", "200,00", "-300,00"}));
    EXPECT_EQ(GridCellText(form.JvSg2, 2, 2), "");
    EXPECT_EQ(form.LabelSaldo->text(), "-300,00");

    // "Completo" brings the statement and its tools back, untouched.
    form.PageControl1->setCurrentIndex(0);
    EXPECT_TRUE(form.CompleteView());
    EXPECT_TRUE(form.BitBtn1->isEnabled());
    EXPECT_FALSE(form.ButtonAzzera->isHidden());
    EXPECT_EQ(form.LabelAnnoEC->text(), "");
    EXPECT_EQ(GridCellText(form.JvSg, 3, 2), "Acconto");
    // Looking at another view is not an edit, so closing now would have nothing to ask about.
    EXPECT_FALSE(form.Modified());
}

// The statement moved at its first opening, then closed five times for each way of closing it:
// "Salva" as it is, the others after a row cleared, their question first cancelled (the window
// stays, no place written) and then answered "No". It comes back where it was moved, and the
// statement keeps its operations.
TEST_F(StatementToolsTest, TheStatementComesBackWhereItWasHoweverClosed)
{
    saveStatement({YearOperation(1, 5, 2024, "Fattura 1", 300, 0, 1)});
    const QRect moved(60, 45, 1100, 700);
    // Each reopening builds a new form, so the button is passed as a member pointer and looked up
    // on the window being closed. The cast holds because open below creates nothing but
    // TFormEstCon.
    const auto button = [](QPushButton* TFormEstCon::*which) {
        return test::ClickToClose([which](QWidget& form) { return static_cast<TFormEstCon&>(form).*which; });
    };
    const struct {
        const char* how;
        test::WindowCloser close;
        bool asks;
    } closes[] = {
        {"Salva", button(&TFormEstCon::BitBtn1), false},
        {"Annulla", button(&TFormEstCon::BitBtn2), true},
        {"title bar", test::CloseFromTitleBar(), true},
        {"Esc", test::PressEscape(), true},
    };
    // The operations are loaded again before each window, so a row cleared in the window before
    // cannot carry over into the next one.
    const auto open = [this] {
        LoadPartyStatement(CustomersArchive.get(), party);
        auto form = std::make_unique<TFormEstCon>(CustomersArchive.get(), party, true, true);
        form->FillGrid();
        return std::unique_ptr<QWidget>(std::move(form));
    };
    // Clearing the only row makes the statement modified, which is what brings up the question on
    // closing. The row must be made current first, because the command works on the current cell.
    const auto clearRow = [](QWidget& window) {
        auto& form = static_cast<TFormEstCon&>(window);
        form.JvSg->setCurrentCell(1, kStatementDescriptionColumn);
        form.ButtonCancellaRigaClick();
    };
    for (const auto& close : closes) {
        SCOPED_TRACE(std::string(close.how) + (close.asks ? ", a row cleared" : ""));
        // Without this the first opening would take the place stored by the way of closing tried
        // before, and the frames would match even if this one stored nothing.
        QFile::remove(GetWindowPositionFileName(QStringLiteral("FormEstCon")));
        const test::WindowCloser closer =
            close.asks ? test::CloseAfterACancelledQuestion(dialogs(), clearRow, close.close, kAnswerNo) : close.close;
        const std::vector<QRect> frames = test::FramesOverReopenings({open, closer}, 5, moved);
        ASSERT_EQ(frames.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(frames[i], moved) << "opening " << i + 1;
        // Read from the archive, not from the closed window: answering No must leave the operation
        // that was cleared in the grid.
        ASSERT_TRUE(LoadPartyStatement(CustomersArchive.get(), party));
        ASSERT_EQ(StatementOperations.size(), 1u);
        EXPECT_EQ(StatementOperations[0].Description, QStringLiteral("Fattura 1"));
    }
}

TEST_F(StatementToolsTest, CalcolaSaldoReplacesTheOperationsUpToTheDate)
{
    // With all operations cleared, 800 of Dare less 500 of Avere becomes one balance of 300. With
    // only Dare cleared, the full 800 is carried and the collection keeps its 500. In Avere
    // without a carry, the collection simply goes and the caption changes to a plain deletion.
    struct Case {
        QRadioButton* TFormEstCon::*choice;
        bool carry;
        const char* caption;
        const char* label;
        QStringList rows;  // description/Dare/Avere in order
    } cases[] = {
        {&TFormEstCon::RadioTutte, true, "Calcola e Riporta Saldo",
         "ATTENZIONE. Questo comando cancella tutte le registrazioni precedenti",
         {"Saldo precedente/300,00/", "Fattura 3/40,00/"}},
        {&TFormEstCon::RadioInDare, true, "Calcola e Riporta Saldo",
         "ATTENZIONE. Questo comando cancella tutte le registrazioni \"in dare\" precedenti",
         {"Totale Dare/800,00/", "Incasso//500,00", "Fattura 3/40,00/"}},
        {&TFormEstCon::RadioInAvere, false, "Cancella Registrazioni",
         "ATTENZIONE. Questo comando cancella tutte le registrazioni \"in avere\" precedenti ",
         {"Fattura 1/300,00/", "Fattura 2/500,00/", "Fattura 3/40,00/"}},
    };
    for (const Case& c : cases) {
        saveStatement({YearOperation(1, 5, 2024, "Fattura 1", 300, 0, 1), YearOperation(1, 6, 2024, "Fattura 2", 500, 0, 2),
                       YearOperation(9, 7, 2024, "Incasso", 0, 500), YearOperation(2, 2, 2025, "Fattura 3", 40, 0, 3)});
        TFormEstCon form(CustomersArchive.get(), party, true, true);
        form.FillGrid();
        form.show();
        form.PageControl1->setCurrentWidget(form.TabCalcola);
        EXPECT_EQ(form.DataSaldo->date(), QDate(2024, 12, 31));
        test::RealClick(form.*c.choice);
        // A click toggles the box, so it is made only when the current state differs from the one
        // the case wants.
        if (form.CheckRiportaSaldo->isChecked() != c.carry)
            test::RealClick(form.CheckRiportaSaldo);
        EXPECT_EQ(form.ButtonCalcolaSaldo->text(), c.caption);
        EXPECT_EQ(form.LabelCalcola1->text(), c.label);
        test::RealClick(form.ButtonCalcolaSaldo);
        QStringList rows;
        // Row 0 is skipped, as the operations begin at row 1. An empty cell still gives its slash,
        // so 300,00/ means Dare 300 and no Avere.
        for (int r = 1; r <= form.LastUsedRow(); ++r)
            rows << rowTexts(form.JvSg, r, {2, 3, 4}).join(u'/');
        EXPECT_EQ(rows, c.rows) << c.caption;
        EXPECT_TRUE(form.Modified());
        // Only the grid changed: the archive keeps the statement until the editor is saved.
        LoadPartyStatement(CustomersArchive.get(), party);
        EXPECT_EQ(StatementOperations.size(), 4u);
    }
}

// An operation holding both a Dare and an Avere keeps the side not cleared: the side cleared is
// carried into a balance row of its own, and the balance stays what it was.
TEST_F(StatementToolsTest, ACarryForwardNeverChangesTheBalance)
{
    // Before the command the statement holds 840 in Dare and 100 in Avere, a difference of 740.
    // Clearing Dare leaves the 100 on its row and carries 800; clearing Avere does the opposite;
    // clearing both carries 800 - 100 = 700, which with the later 40 is 740 again.
    struct Case {
        QRadioButton* TFormEstCon::*choice;
        QStringList rows;  // description/Dare/Avere in order
    } cases[] = {
        {&TFormEstCon::RadioInDare, {"Storno parziale//100,00", "Totale Dare/800,00/", "Fattura 3/40,00/"}},
        {&TFormEstCon::RadioInAvere, {"Storno parziale/800,00/", "Totale Avere//100,00", "Fattura 3/40,00/"}},
        {&TFormEstCon::RadioTutte, {"Saldo precedente/700,00/", "Fattura 3/40,00/"}},
    };
    for (const Case& c : cases) {
        saveStatement({YearOperation(1, 5, 2024, "Storno parziale", 800, 100, 1), YearOperation(2, 2, 2025, "Fattura 3", 40, 0, 3)});
        TFormEstCon form(CustomersArchive.get(), party, true, true);
        form.FillGrid();
        form.show();
        form.PageControl1->setCurrentWidget(form.TabCalcola);
        test::RealClick(form.*c.choice);
        if (!form.CheckRiportaSaldo->isChecked())
            test::RealClick(form.CheckRiportaSaldo);
        test::RealClick(form.ButtonCalcolaSaldo);
        QStringList rows;
        for (int r = 1; r <= form.LastUsedRow(); ++r)
            rows << rowTexts(form.JvSg, r, {2, 3, 4}).join(u'/');
        // The rows still add up to Dare 840, Avere 100.
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(StatementToolsTest, TheBalanceOperationTakesTheDateAndNothingUpToTheDateChangesNothing)
{
    saveStatement({YearOperation(1, 5, 2024, "Fattura 1", 800, 0, 1), YearOperation(9, 7, 2024, "Incasso", 0, 500)});
    TFormEstCon form(CustomersArchive.get(), party, true, true);
    form.FillGrid();
    // This date is before the first operation, so there is nothing to replace: no balance row of
    // zero may appear and the form must stay unmodified.
    form.DataSaldo->setDate(QDate(2024, 1, 31));
    form.ButtonCalcolaSaldoClick();
    EXPECT_FALSE(form.Modified());
    EXPECT_EQ(form.LastUsedRow(), 2);

    form.DataSaldo->setDate(QDate(2024, 9, 30));
    form.ButtonCalcolaSaldoClick();
    EXPECT_EQ(form.LastUsedRow(), 1);
    // The balance row is dated at the chosen day, not at the last operation it replaces, and its
    // reference is empty. The amount is 800 - 500 = 300, on the Dare side.
    EXPECT_EQ(rowTexts(form.JvSg, 1, {0, 1, 2, 3, 4}),
              QStringList({FormatDateText(30, 9, 2024), "", "Saldo precedente", "300,00", ""}));
    EXPECT_TRUE(GetSessionLogBuffer(3).contains(
        "Calcola e Riporta Saldo al " + FormatDateText(30, 9, 2024) + " del'Estratto Conto Cliente : Rossi Srl"))
        << GetSessionLogBuffer(3).toStdString();
    EXPECT_TRUE(GetSessionLogBuffer(3).contains(
        "-> ATTENZIONE. Questo comando cancella tutte le registrazioni precedenti alla \"Data Saldo\" impostata e RIPORTA"));
    form.BitBtn1Click();
    ASSERT_TRUE(form.Saved());
    LoadPartyStatement(CustomersArchive.get(), party);
    ASSERT_EQ(StatementOperations.size(), 1u);
    EXPECT_EQ(StatementOperations[0].Dare, 300);
    EXPECT_EQ(StatementOperations[0].DocumentNumber, 1);  // the first operation's document stays
}

TEST_F(StatementToolsTest, EuroAndBackLeaveNoConversionToAskAbout)
{
    // The amount is twice the fixed rate of 1936.27 lire to the euro, so it converts to exactly
    // 2,00 and returns to the same figure without a rounding loss.
    saveStatement({YearOperation(1, 5, 2024, "Fattura 1", 3872.54, 0, 1)});
    ShowCurrencyConversionCommands = true;
    TFormEstCon form(CustomersArchive.get(), party, true, true);
    form.FillGrid();
    form.show();
    EXPECT_FALSE(form.ButtonEuro->isHidden());
    test::RealClick(form.ButtonEuro);
    EXPECT_EQ(GridCellText(form.JvSg, 1, kStatementDareColumn), "2,00");
    EXPECT_EQ(form.CurrencyConversionCount(), 1);
    test::RealClick(form.ButtonLire);
    EXPECT_EQ(GridCellText(form.JvSg, 1, kStatementDareColumn), Amount(3872.54));
    // Converting back takes the count from 1 to 0 again, so the save that follows raises no
    // question about a change of currency.
    EXPECT_EQ(form.CurrencyConversionCount(), 0);
    form.BitBtn1Click();
    EXPECT_TRUE(form.Saved());
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(StatementToolsTest, PrintsAsTextOrTableAndPrintOnlyMakesAPdf)
{
    saveStatement({YearOperation(1, 5, 2024, "Fattura 1", 300, 0, 1), YearOperation(9, 7, 2024, "Incasso", 0, 100)});
    CompanyHeaderLines = {};
    CompanyHeaderLines[0] = QStringLiteral("Ditta Prova Srl");
    CompanyHeaderLines[2] = QStringLiteral("Via Verdi 2");
    // Print-only (the PDF run): straight into a PDF of the exchange folder.
    PersonalisationFlag(129) = true;   // "Mittente"
    PersonalisationFlag(131) = true;   // "Destinatario alla colonna:"
    PersonalisationInteger(133) = 4;
    PersonalisationInteger(171) = 1;
    // Emptied so that the path checked next can only come from this print.
    CreatedFilePath.clear();
    EXPECT_TRUE(FillStatementEditor(CustomersArchive.get(), party, false, true, false, false, true));
    ASSERT_TRUE(QFile::exists(CreatedFilePath)) << CreatedFilePath.toStdString();
    QProcess pdftotext;
    // Needs the pdftotext program on the machine; the last argument, a dash, sends the text to
    // standard output. If it cannot start, waitForFinished returns false and the test stops.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), CreatedFilePath, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished());
    const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const char* text : {"Estratto Conto Cliente", "Ditta Prova Srl", "Rossi Srl", "Via Roma 1", "Fattura 1", "Incasso"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
    EXPECT_FALSE(QFile::exists(GetNoteTempFileName(QStringLiteral("1"))));

    // From the window, the table dialog switched to text prints again as text.
    TFormEstCon form(CustomersArchive.get(), party, true, true);
    form.FillGrid();
    form.show();
    form.CheckCampoAgg->setChecked(true);
    form.ComboCampoAgg->setCurrentText(QStringLiteral("Codice SDI"));
    form.RadioTabellare->setChecked(true);
    QStringList opened;
    QString notes;
    // The script answers the two windows in this order while the click below is being handled. The
    // first handler copies the notes while its window exists and selects the first choice for the
    // next print; rejecting the window then leads to the text preview.
    test::ScriptModalFormSequence(test::On<TFormAntStGrf>([&](TFormAntStGrf& table) {
                                      opened << "table";
                                      notes = table.HeaderNotes->toPlainText() + "|" + table.FooterNotes->toPlainText();
                                      table.NextPrint->button(0)->setChecked(true);
                                      return QDialog::Rejected;
                                  }),
                                  test::On<TFormAnteprimaSt>([&](TFormAnteprimaSt&) {
                                      opened << "text";
                                      return QDialog::Rejected;
                                  }));
    test::RealClick(form.ButtonStampaTotali);
    EXPECT_EQ(opened, QStringList({"table", "text"}));
    EXPECT_TRUE(notes.contains("    Codice SDI ABC1234")) << notes.toStdString();
    // The balance is Avere less Dare, as set in SetUp: 100 - 300 = -200.
    EXPECT_TRUE(notes.contains("Totali:     Dare 300,00      Avere 100,00      Saldo -200,00")) << notes.toStdString();
    EXPECT_TRUE(form.RadioTesto->isChecked());
    // The preview starts every line with its margin.
    const QStringList raw = TextPreviewForm()->PlainText().split(u'\n');
    QStringList text;
    for (const QString& line : raw)
        text << line.trimmed();
    ASSERT_GE(text.size(), 10);
    EXPECT_EQ(text.mid(0, 3), QStringList({"", "Ditta Prova Srl", "Via Verdi 2"}));
    // The untrimmed lines are needed here, because the column is measured from the leading spaces.
    // Comparing recipient with sender cancels the margin, which both lines share.
    const qsizetype sender = raw.indexOf(QRegularExpression("^ *Ditta Prova Srl$"));
    const qsizetype recipient = raw.indexOf(QRegularExpression("^ *Rossi Srl$"));
    // A search without a match gives -1, so being greater than sender also proves that the
    // recipient was found before it is used as an index.
    ASSERT_GT(recipient, sender);
    EXPECT_EQ(raw[recipient].indexOf(u'R') - raw[sender].indexOf(u'D'), 4);  // "Destinatario alla colonna:" 4
    EXPECT_EQ(text[recipient + 1], "Via Roma 1");
    EXPECT_TRUE(text.contains("Estratto Conto Cliente"));
    EXPECT_EQ(text.filter("Fattura 1").size(), 1);
    // The filter drops blank lines, so last() is the last line with any text on it, whatever
    // padding follows.
    EXPECT_EQ(text.filter(QRegularExpression("\\S")).last(), "Totali:     Dare 300,00      Avere 100,00      Saldo -200,00");
    EXPECT_FALSE(QFile::exists(GetNoteTempFileName(QStringLiteral("2"))));
}

}  // namespace
}  // namespace zel
