#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_summary.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>

namespace zel {
namespace {

class JournalSummaryTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nNS003\r\nCarta\r\n");
        TodayDay = 15;
        TodayMonth = 3;
        TodayYear = 2024;
        ActiveJournalMonth = 3;
        ActiveJournalYear = 2024;
        ActiveAccountNumber = "01";
        ActiveAccountName = "Cassa";
        SetActiveAccountType(u'C');
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        test::JournalFolderTest::TearDown();
    }

    void post(int account, int day, int month, const QString& code, double amount, const QString& annotation)
    {
        ASSERT_TRUE(AppendJournalRegistration(day, month, 2024, account, ++progressive, code, annotation, amount));
    }
    // The cells 1 to 14 of a data row joined by "|", trailing empty cells left out.
    static QString row(const TFormPrNota& form, int r)
    {
        QStringList cells;
        for (int c = 1; c < TFormPrNota::kColumns; ++c)
            cells << GridCellText(form.StringGrid1, r, c);
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        return cells.join(u'|');
    }
    static QString amount(double x) { return FormatNumber(JournalAmountFormatCode, true, x); }
    std::unique_ptr<TFormPrNota> open()
    {
        auto form = std::make_unique<TFormPrNota>();
        form->LoadJournalSummary();
        form->ShowJournalSummaryTitles();
        form->show();
        return form;
    }
    static void type(TFormPrNota& form, int row, int column, const QString& text)
    {
        form.StringGrid1->setFocus();
        form.StringGrid1->setCurrentCell(row, column);
        test::RealKeyClicks(form.StringGrid1, text);
        test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    }

    int progressive = 0;
};

// A month without files and without NomiPn.dat: the initial columns, and account 01 imports its
// income into "Cassa Entrate" and its expense into the column after it.
TEST_F(JournalSummaryTest, ANewMonthShowsTheInitialColumnsAndImportsTheCash)
{
    post(1, 5, 3, "E0001", 100, "Incasso");
    post(1, 7, 3, "U0001", 40, "Spesa");
    post(1, 7, 4, "U0001", 99, "Aprile");
    auto form = open();
    EXPECT_EQ(form->windowTitle(), "Riepilogo Prima Nota di " + MonthFullName(3) + " 2024");
    QStringList titles, subtitles;
    for (int c = 3; c <= 8; ++c) {
        titles << GridCellText(form->StringGrid1, 0, c);
        subtitles << GridCellText(form->StringGrid1, 1, c);
    }
    EXPECT_EQ(titles, QStringList({"Cassa", "", "Banca 1", "", "Banca 2", ""}));
    EXPECT_EQ(subtitles, QStringList({"Entrate", "Uscite", "Entrate", "Uscite", "Entrate", "Uscite"}));
    EXPECT_EQ(dialogs().texts(), QStringList());

    dialogs().SetDefaultAnswer(kAnswerYes);
    test::RealClick(form->ToolButton13);
    EXPECT_EQ(dialogs().texts(), QStringList({"Confermi importazione dati"}));
    EXPECT_EQ(row(*form, 2), "05|Incasso|" + amount(100));
    EXPECT_EQ(row(*form, 3), "07|Spesa||" + amount(40));
    EXPECT_EQ(form->LastUsedRow(), 3);
}

// One definition with two accounts imports both, in their order; a single-sheet account gives only
// the rows of the month on screen, whatever account was active before.
TEST_F(JournalSummaryTest, ADefinitionImportsEachOfItsAccountsAsItsOwnKind)
{
    post(3, 2, 3, "U0001", 12, "Carta marzo");
    post(3, 2, 4, "U0001", 13, "Carta aprile");
    post(1, 9, 3, "E0001", 5, "Cassa");
    post(2, 1, 3, "E0001", 7, "Banca");
    auto form = open();
    SummaryColumns[0].accounts = "01 03";
    SummaryColumns[2].accounts = "02";
    SummaryColumns[4].accounts.clear();
    form->ImportJournalSummaryRows();
    EXPECT_EQ(row(*form, 2), "09|Cassa|" + amount(5));
    EXPECT_EQ(row(*form, 3), "02|Carta marzo||" + amount(12));
    EXPECT_EQ(row(*form, 4), "01|Banca|||" + amount(7));
    EXPECT_EQ(form->LastUsedRow(), 4);
    EXPECT_EQ(ActiveAccountNumber, "01");
    EXPECT_FALSE(ActiveAccountSingleSheet);
}

// A full grid keeps the rows imported until then and says so.
TEST_F(JournalSummaryTest, AnImportStopsAtTheEndOfTheGrid)
{
    post(1, 5, 3, "E0001", 1, "Ultima");
    post(1, 6, 3, "E0001", 2, "Oltre");
    auto form = open();
    const int lastRow = form->StringGrid1->rowCount() - 1;
    for (int r = 2; r < lastRow; ++r)
        SetGridCellText(form->StringGrid1, r, 2, "riga");
    form->ImportJournalSummaryRows();
    EXPECT_EQ(row(*form, lastRow), "05|Ultima|" + amount(1));
    EXPECT_EQ(dialogs().texts(), QStringList({"Errore: Superata capacità tabella"}));
}

// Typing: "+" takes the cell above, 0 is today, 32 is refused and kept, amounts are reformatted.
TEST_F(JournalSummaryTest, TypedCellsFollowTheDayAndAmountRules)
{
    auto form = open();
    type(*form, 2, 1, "3");
    type(*form, 2, 2, "Affitto");
    type(*form, 3, 2, "+");
    type(*form, 3, 1, "0");
    type(*form, 4, 1, "32");
    type(*form, 2, 3, "1250,5");
    EXPECT_EQ(row(*form, 2), "03|Affitto|" + amount(1250.5));
    EXPECT_EQ(row(*form, 3), "15|Affitto");
    EXPECT_EQ(GridCellText(form->StringGrid1, 4, 1), "32");
    EXPECT_EQ(dialogs().texts(), QStringList({"Errore: Giorno errato"}));
}

// Saving sorts by day keeping the order of equal days, drops rows without day and annotation, and
// the month reads back the same; a line break that a routine left in a cell or a column name is
// written as a space, never as a line of its own that would move every later cell.
TEST_F(JournalSummaryTest, SavingSortsByDayAndDropsUnnamedRows)
{
    auto form = open();
    const QStringList typed = {"12|b\nbis", "3|a", "|||5", "12|c", "|d"};
    for (int i = 0; i < typed.size(); ++i) {
        const QStringList cells = typed[i].split(u'|');
        for (int c = 0; c < cells.size(); ++c)
            SetGridCellText(form->StringGrid1, 2 + i, 1 + c, cells[c]);
    }
    SummaryColumns[6] = {"Carta\r\nCredito", "Uscite", "03"};
    test::RealClick(form->ToolButton6);
    EXPECT_EQ(dialogs().texts(), QStringList());

    QFile file(GetJournalSummaryPath(3, 2024));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n");
    EXPECT_EQ(lines[0], "File di prima nota per conto io vers 1");
    EXPECT_EQ(lines.mid(1, 3), QStringList({"Cassa", "Entrate", "01"}));
    EXPECT_EQ(lines.mid(19, 3), QStringList({"Carta Credito", "Uscite", "03"}));
    EXPECT_EQ(lines[87], "14");
    EXPECT_EQ(lines.size(), 88 + 4 * 14 + 1);

    auto again = open();
    QStringList rows;
    for (int r = 2; r <= again->LastUsedRow(); ++r)
        rows << row(*again, r);
    EXPECT_EQ(rows, QStringList({"|d", "3|a", "12|b bis", "12|c"}));
    EXPECT_EQ(GridCellText(again->StringGrid1, 0, 9), "Carta Credito");
}

TEST_F(JournalSummaryTest, AFileOfAnotherKindIsRefused)
{
    const struct {
        QByteArray content;
        QString message;
    } cases[] = {
        {"Altro file\r\n", "Errore: File di Prima Nota non corretto"},
        {"File di prima nota per conto io vers 1\r\n" + QByteArray("\r\n").repeated(36 + 50) + "15\r\n01\r\n",
         "Errore: Versione errata"},
    };
    for (const auto& c : cases) {
        dialogs().Clear();
        writeFile("Dati/Archivi/PrNota03.24", c.content);
        auto form = open();
        EXPECT_EQ(dialogs().texts(), QStringList({c.message}));
        EXPECT_EQ(form->LastUsedRow(), 0);
    }
}

// "Salva su Def." writes NomiPn.dat at once; "Annulla" gives the month its columns back but leaves the
// file; a month without file then takes the saved defaults.
TEST_F(JournalSummaryTest, TheColumnEditorKeepsDefaultsInTheirFile)
{
    auto form = open();
    test::ScriptModalForm<TFormPnPers>([](TFormPnPers& editor) {
        editor.show();
        SetGridCellText(editor.StringGrid1, 1, 1, "Contanti");
        test::RealClick(editor.BitBtn4);
        test::RealClick(editor.BitBtn2);
        return editor.result();
    });
    test::RealClick(form->ToolButton3);
    EXPECT_EQ(SummaryColumns[0].description, "Cassa");
    EXPECT_EQ(GridCellText(form->StringGrid1, 0, 3), "Cassa");

    ActiveJournalMonth = 5;
    form->LoadJournalSummary();
    EXPECT_EQ(SummaryColumns[0].description, "Contanti");
    EXPECT_EQ(SummaryColumns[2].accounts, "02");
}

}  // namespace
}  // namespace zel
