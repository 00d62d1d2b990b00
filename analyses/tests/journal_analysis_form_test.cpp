// The journal analysis over real account lists, sheets and code files: the code mask, the measures
// and the running balance, the merging of codes, the accounts read and their labels, single-sheet
// accounts, the first month of a period, the active account kept, and the saved configuration.

#include "accounting/journal_accounts.h"
#include "accounting/journal_sheets.h"
#include "accounting/tests/journal_folder_fixture.h"
#include "analyses/analysis_forms.h"
#include "analyses/journal_analysis_form.h"
#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/radio_group.h"
#include "output/chart_windows.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace zel {
namespace journal_analysis_form_test {
namespace {

// One journal line in short form. writeSheet turns it into a RecJournalRow and adds the annotation
// and the progressive number itself.
struct Registration {
    QDate date;
    const char* code;
    double amount;
};

// Fixture for tests that need an account list and sheets on disk. The usual order is writeSheet,
// open, period and the options, run, then column or totalCell to read the grid as displayed text.
class JournalAnalysisFormTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the account list below is written into its folder.
        test::JournalFolderTest::SetUp();
        SetPersonalisationDefaults();
        // Cassa and Banca by month, Unico in one sheet; Chiuso is not active, the fifth has no name.
        writeFile("Dati/Archivi/Conti.Dat",
                  "CS001\r\nCassa\r\nBS002\r\nBanca\r\nSS003\r\nUnico\r\nCN004\r\nChiuso\r\nCS005\r\n\r\n");
        // The active account, month and year are globals. Each test starts from Cassa in February
        // 2024, and some tests check that these values survive an analysis.
        SetActiveAccountFromCode("CS001", "Cassa");
        ActiveJournalMonth = 2;
        ActiveJournalYear = 2024;
    }
    void TearDown() override
    {
        // The form is destroyed first, while the modal runner, the output services and the base
        // fixture it worked with are still in place.
        form.reset();
        InstallModalFormRunner(nullptr);
        RestoreDefaultOutputServices();
        test::JournalFolderTest::TearDown();
    }

    // The registrations of an account's sheet of a month (any month for a single-sheet account).
    void writeSheet(const QString& account, int month, int year, const std::vector<Registration>& rows)
    {
        // Sheets are saved for whichever account is active, so the target account is activated
        // only for the save. The caller's account is put back at the end, which lets a test write
        // several accounts in any order.
        TSaveContoAttivo saved;
        SaveActiveAccount(saved);
        ActivateAccountByName(account);
        // JournalSheetRows is a shared buffer. It is emptied before filling so that no earlier
        // rows reach this sheet, and again after saving so that the form does not start with them.
        JournalSheetRows.clear();
        int progressive = 0;
        // Rows keep the order of the list and are numbered from 1. The order matters to tests that
        // depend on which code is tabulated first.
        for (const Registration& r : rows) {
            RecJournalRow row;
            row.dateKey = MakeDateKey35(r.date.day(), r.date.month(), r.date.year());
            row.code = QString::fromLatin1(r.code);
            row.amount = r.amount;
            row.annotation = QStringLiteral("reg");
            row.progressive = ++progressive;
            JournalSheetRows.push_back(row);
        }
        ASSERT_TRUE(SaveJournalSheet(GetJournalSheetPath(month, year)));
        JournalSheetRows.clear();
        RestoreActiveAccount(saved);
    }

    void open()
    {
        // A second call in the same test builds the new window before the assignment destroys the
        // old one.
        form = std::make_unique<JournalAnalysisForm>();
        form->show();
        // Labels are set to codes here, so a test that expects descriptions must change the choice
        // after calling open.
        form->RadioGroupEtichette->setItemIndex(0);  // "i codici"
    }
    void period(QDate from, QDate to)
    {
        form->DateTimePicker1->setDate(from);
        form->DateTimePicker2->setDate(to);
    }
    void group(const char* caption) { form->ComboBoxRaggr->setCurrentText(QString::fromLatin1(caption)); }
    // The enum value is used directly as the radio index, so the order of JournalMeasure must stay
    // the same as the order of the buttons.
    void measure(JournalMeasure m) { form->RadioGroup1->setItemIndex(int(m)); }
    void run() { test::RealClick(form->ButtonElabora); }
    // A real click on a control, its page shown first.
    void click(QWidget* w)
    {
        // A control on a hidden tab cannot take a real click, so the page that contains it is made
        // current. A control outside the page control leaves the current page alone.
        for (int i = 0; i < form->PageControl1->count(); ++i)
            if (form->PageControl1->widget(i)->isAncestorOf(w))
                form->PageControl1->setCurrentIndex(i);
        test::RealClick(w);
    }

    // Texts of the data rows only: row 0 holds the headings and the last row holds the totals,
    // which totalCell reads. A grid with no rows between them gives an empty list.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 1; r < AnalysisGridLastRow(form->StringGrid1); ++r)
            texts << GridCellText(form->StringGrid1, r, c);
        return texts;
    }
    QString totalCell(int c) const
    {
        return GridCellText(form->StringGrid1, AnalysisGridLastRow(form->StringGrid1), c);
    }
    // Expected amounts go through the same format code as the grid, so tests compare displayed
    // text and not doubles.
    static QString amount(double v) { return FormatNumber(JournalAmountFormatCode, true, v); }

    std::unique_ptr<JournalAnalysisForm> form;
};

TEST(JournalCodeMaskTest, MasksMatchByPositionAndDiversiInverts)
{
    // The mask is trimmed, put in upper case and filled with asterisks to five characters. In the
    // next lines a leading plus becomes E, and characters past the fifth are cut off.
    EXPECT_EQ(PrepareJournalCodeMask(QStringLiteral(" e01")), QStringLiteral("E01**"));
    EXPECT_EQ(PrepareJournalCodeMask(QStringLiteral("+01")), QStringLiteral("E01**"));
    EXPECT_EQ(PrepareJournalCodeMask(QStringLiteral("E0101X")), QStringLiteral("E0101"));
    EXPECT_EQ(PrepareJournalCodeMask(QStringLiteral("  ")).trimmed(), QString());
    struct Case {
        const char* mask;
        const char* code;
        bool different;
        bool passes;
    };
    // An asterisk matches any character, even a missing one: E01 becomes E01**, which accepts the
    // three-character code E01. A fixed character needs a real match, so E0101 rejects E010. E*1
    // fixes the first and third positions, which accepts E0101 and rejects E0201. The code itself
    // is not put in upper case, so U rejects u0001. The third column inverts the result.
    const Case cases[] = {
        {"E01", "E0101", false, true},  {"E01", "E0199", false, true},  {"E01", "E0201", false, false},
        {"E01", "E0101", true, false},  {"E01", "E0201", true, true},   {"E*1", "E0101", false, true},
        {"E*1", "E0201", false, false}, {"E01", "E01", false, true},    {"E0101", "E010", false, false},
        {"U", "u0001", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.code);
        EXPECT_EQ(PassesJournalCodeMask(QString::fromLatin1(c.code), PrepareJournalCodeMask(QString::fromLatin1(c.mask)),
                                        c.different),
                  c.passes);
    }
}

TEST_F(JournalAnalysisFormTest, IncomeByMonthAndByCodeWithTheMaskCountsZeroRegistrationsWithoutTabulatingThem)
{
    // January income is 100 + 0 + 50 + 10 = 160, with the expense of 30 left out. March has only
    // an expense and gives no income row. The count of 6 is the five January registrations plus
    // the March one, so it includes the zero amount and the expenses.
    writeSheet("Cassa", 1, 2024,
               {{QDate(2024, 1, 10), "E0101", 100}, {QDate(2024, 1, 12), "U0001", 30},
                {QDate(2024, 1, 15), "E0102", 0}, {QDate(2024, 1, 20), "E0199", 50},
                {QDate(2024, 1, 25), "E0201", 10}});
    writeSheet("Cassa", 3, 2024, {{QDate(2024, 3, 5), "U0001", 20}});
    open();
    period(QDate(2024, 1, 1), QDate(2024, 12, 31));
    run();
    EXPECT_EQ(column(0), (QStringList{"Gen.2024"}));
    EXPECT_EQ(column(1), (QStringList{amount(160)}));
    EXPECT_EQ(GridCellText(form->StringGrid1, 0, 1), QStringLiteral("Entrate"));
    EXPECT_EQ(form->LabelStato->text(), QStringLiteral("Movimenti analizzati: 6"));
    EXPECT_EQ(form->EditTitolo->text(), QStringLiteral("Entrate x Mese dal 01/01/2024 al 31/12/2024"));

    group("Codici");
    click(form->CheckBox2);
    // The mask is typed in lower case on purpose, since preparing it must put it in upper case.
    // E0201 fails at the third character and drops out.
    form->Edit1->setText(QStringLiteral("e01"));
    run();
    // The zero registration E0102 never becomes a row.
    EXPECT_EQ(column(0), (QStringList{"E0101", "E0199"}));
    EXPECT_EQ(column(1), (QStringList{amount(100), amount(50)}));
    EXPECT_EQ(GridCellText(form->StringGrid1, 0, 0), QStringLiteral("Codici"));
    // With the match inverted, E0201 is the only income code left. The count stays at 6 because
    // registrations are counted before the mask is applied.
    click(form->CheckBox3);
    run();
    EXPECT_EQ(column(0), (QStringList{"E0201"}));
    EXPECT_EQ(form->LabelStato->text(), QStringLiteral("Movimenti analizzati: 6"));

    // "Uscite" takes the expenses; "Totali Mese" leaves the grouping out of the title.
    click(form->CheckBox2);
    measure(JournalMeasure::Expense);
    group("Totali Mese");
    run();
    // February has no registrations but lies between two used months, so it keeps an empty row.
    EXPECT_EQ(column(0), (QStringList{"Gennaio", "", "Marzo"}));
    EXPECT_EQ(GridCellText(form->StringGrid1, 0, 0), QStringLiteral("Totali x Mese"));
    EXPECT_EQ(form->EditTitolo->text(), QStringLiteral("Uscite dal 01/01/2024 al 31/12/2024"));
}

TEST_F(JournalAnalysisFormTest, BalanceSubtractsExpensesAndTheRunningBalanceTotalsTheFinalBalance)
{
    // January gives 100 - 30 = 70 and March gives -20, so the plain balance totals 50.
    writeSheet("Cassa", 1, 2024, {{QDate(2024, 1, 10), "E0101", 100}, {QDate(2024, 1, 12), "U0001", 30}});
    writeSheet("Cassa", 3, 2024, {{QDate(2024, 3, 5), "U0001", 20}});
    open();
    period(QDate(2024, 1, 1), QDate(2024, 3, 31));
    measure(JournalMeasure::Balance);
    run();
    EXPECT_EQ(column(0), (QStringList{"Gen.2024", "", "Mar.2024"}));
    EXPECT_EQ(column(1), (QStringList{amount(70), "", amount(-20)}));
    EXPECT_EQ(GridCellText(form->StringGrid1, 0, 1), QStringLiteral("Saldo"));
    EXPECT_EQ(totalCell(1), amount(50));

    measure(JournalMeasure::RunningBalance);
    run();
    // The running column shows 70 and then 70 - 20 = 50. Its total is the last balance, 50, and
    // not the sum of the column, 120.
    EXPECT_EQ(column(1), (QStringList{amount(70), "", amount(50)}));
    EXPECT_EQ(totalCell(1), amount(50));
    // Percentages are taken on the final balance: 70 / 50 is 140 and 50 / 50 is 100.
    EXPECT_EQ(column(2).at(0), FormatNumber(PercentMinusFormatCode, true, 140));
    EXPECT_EQ(column(2).at(2), FormatNumber(PercentMinusFormatCode, true, 100));
    EXPECT_EQ(form->EditTitolo->text(), QStringLiteral("Saldo x Mese dal 01/01/2024 al 31/03/2024"));

    // Adding to the previous run adds the plain values, not the running sums shown.
    click(form->CheckBoxSomma);
    // The period is locked while adding to the previous run is switched on.
    EXPECT_FALSE(form->DateTimePicker1->isEnabled());
    run();
    // The stored values double to 140 and -40, which run to 140 and 100. Adding to the displayed
    // sums 70 and 50 would give 140 and 30, and March would then show 170.
    EXPECT_EQ(column(1), (QStringList{amount(140), "", amount(100)}));
    EXPECT_EQ(totalCell(1), amount(100));
}

TEST_F(JournalAnalysisFormTest, RegroupingMergesCodesEqualOutsideTheCheckedPositions)
{
    // E0102 has the earliest date and is tabulated first, although E0101 sorts before it. This is
    // what makes the label check below meaningful.
    writeSheet("Cassa", 1, 2024,
               {{QDate(2024, 1, 3), "E0102", 20}, {QDate(2024, 1, 4), "E0201", 5}, {QDate(2024, 1, 5), "E0101", 10},
                {QDate(2024, 1, 6), "E0199", 30}});
    open();
    period(QDate(2024, 1, 1), QDate(2024, 1, 31));
    // Regrouping is offered only with the grouping by codes, and the position boxes appear only
    // once it is checked.
    EXPECT_TRUE(form->CheckBox8->isHidden());
    group("Codici");
    EXPECT_FALSE(form->CheckBox8->isHidden());
    EXPECT_TRUE(form->CodePositions[3]->isHidden());
    click(form->CheckBox8);
    ASSERT_FALSE(form->CodePositions[3]->isHidden());
    // Indexes count from 0, so 3 and 4 are the fourth and fifth characters. Ignoring them joins
    // E0102, E0101 and E0199 into 20 + 10 + 30 = 60, while E0201 still differs in the third
    // character.
    form->CodePositions[3]->setChecked(true);
    form->CodePositions[4]->setChecked(true);
    run();
    // The group keeps the label of the code tabulated first; the emptied slots are gone.
    EXPECT_EQ(column(0), (QStringList{"E0102", "E0201"}));
    EXPECT_EQ(column(1), (QStringList{amount(60), amount(5)}));
    EXPECT_EQ(totalCell(1), amount(65));

    AnalysisTable table;
    table.AddByKey(QStringLiteral("E0101"), 1);
    table.AddByKey(QStringLiteral("U0001"), 2);
    table.AddByKey(QStringLiteral("E0102"), 3);
    table.AddByKey(QStringLiteral("U0002"), 4);
    table.AddByKey(QStringLiteral("E0201"), 5);
    // The same merge on a bare table, where true marks a position to ignore. E0101 takes E0102 (1
    // + 3 = 4), U0001 takes U0002 (2 + 4 = 6), and E0201 moves up from slot 5 to slot 3.
    EXPECT_TRUE(MergeJournalCodeSlots(table, {false, false, false, true, true}));
    // The emptied slots 3 and 4 are taken out.
    EXPECT_EQ(table.LastUsedSlot(), 3);
    EXPECT_EQ(table.slot(1).value, 4);
    EXPECT_EQ(table.slot(2).label, QStringLiteral("U0001"));
    EXPECT_EQ(table.slot(2).value, 6);
    EXPECT_EQ(table.slot(3).label, QStringLiteral("E0201"));
    EXPECT_EQ(table.slot(3).value, 5);
    // With no position marked there is nothing to merge, and the function reports this by
    // returning false.
    EXPECT_FALSE(MergeJournalCodeSlots(table, {false, false, false, false, false}));
}

TEST_F(JournalAnalysisFormTest, AllAccountsAreSummedAndLabelledWhileTheActiveAccountStaysAsItWas)
{
    writeSheet("Cassa", 1, 2024, {{QDate(2024, 1, 10), "E0101", 100}});
    writeSheet("Banca", 1, 2024, {{QDate(2024, 1, 11), "E0101", 200}, {QDate(2024, 1, 12), "E0301", 7}});
    // Month and year are 0 because Unico keeps one sheet for all its registrations.
    writeSheet("Unico", 0, 0, {{QDate(2024, 1, 12), "E0101", 300}});
    // The code files hold pairs of lines, a code and then its description. Both accounts describe
    // E0101, with different texts, to show which one wins.
    writeFile("Dati/Archivi/CodCassa.cmv", "E0101\r\nVendite banco\r\n");
    writeFile("Dati/Archivi/CodBanca.cmv", "E0101\r\nIncassi\r\nE0301\r\nInteressi\r\n");
    SetActiveAccountFromCode("CS001", "Cassa");
    TSaveContoAttivo before;
    SaveActiveAccount(before);
    open();
    QStringList items;
    for (int i = 0; i < form->CheckListBox1->count(); ++i) {
        items << form->CheckListBox1->item(i)->text();
        EXPECT_EQ(form->CheckListBox1->item(i)->checkState(), Qt::Unchecked);
    }
    // Chiuso and the account without a name are left out of the list, and the order is that of the
    // account file.
    EXPECT_EQ(items, (QStringList{"Cassa", "Banca", "Unico"}));
    EXPECT_TRUE(form->CheckListBox1->isHidden());
    EXPECT_EQ(form->LabelContoAttivo->text(), QStringLiteral("Cassa"));

    period(QDate(2024, 1, 1), QDate(2024, 1, 31));
    click(form->RadioButton2);
    group("Conti");
    run();
    EXPECT_EQ(column(0), (QStringList{"01", "02", "03"}));
    // Banca has two registrations, 200 + 7 = 207. The row labels are the two-digit account numbers
    // until descriptions are chosen.
    EXPECT_EQ(column(1), (QStringList{amount(100), amount(207), amount(300)}));
    form->RadioGroupEtichette->setItemIndex(1);  // "le descrizioni intere"
    run();
    EXPECT_EQ(column(0), (QStringList{"Cassa", "Banca", "Unico"}));
    // A run adding to it finds the accounts' rows again under their names.
    click(form->CheckBoxSomma);
    run();
    EXPECT_EQ(column(0), (QStringList{"Cassa", "Banca", "Unico"}));
    // Each amount is doubled in its own row. If the renamed rows were not recognised, the second
    // run would add three new rows instead.
    EXPECT_EQ(column(1), (QStringList{amount(200), amount(414), amount(600)}));
    // Adding is switched off again, so the next run starts from an empty table.
    click(form->CheckBoxSomma);

    // Each account's code list describes the codes still undescribed: E0101 takes Cassa's text.
    group("Codici");
    run();
    EXPECT_EQ(column(0), (QStringList{"Vendite banco", "Interessi"}));
    // E0101 sums all three accounts, 100 + 200 + 300 = 600. E0301 exists only in Banca, whose file
    // describes it.
    EXPECT_EQ(column(1), (QStringList{amount(600), amount(7)}));

    // Only the checked accounts.
    click(form->RadioButton3);
    EXPECT_FALSE(form->CheckListBox1->isHidden());
    // Item 1 is Banca, and its two registrations are the whole count below.
    form->CheckListBox1->item(1)->setCheckState(Qt::Checked);
    group("Conti");
    run();
    EXPECT_EQ(column(0), (QStringList{"Banca"}));
    EXPECT_EQ(form->LabelStato->text(), QStringLiteral("Movimenti analizzati: 2"));

    // Reading other accounts changes the active account globals, so every saved field is compared
    // with its state before the window opened.
    TSaveContoAttivo after;
    SaveActiveAccount(after);
    EXPECT_EQ(after.NumContoAttivo2, before.NumContoAttivo2);
    EXPECT_EQ(after.DesContoAttivo2, before.DesContoAttivo2);
    EXPECT_EQ(after.TipContoAttivo2, before.TipContoAttivo2);
    EXPECT_EQ(after.MeseAttivo2, 2);
    EXPECT_EQ(after.AnnoAttivo2, 2024);
    EXPECT_EQ(after.SchedaUnicaOk2, before.SchedaUnicaOk2);
}

TEST_F(JournalAnalysisFormTest, ASingleSheetAccountTakesTheRowsDatedInThePeriodAndAMonthlyOneStartsOnTheFirstDay)
{
    // Dates sit on and just outside both ends of the period. The row of 2023 falls within the days
    // and months of the period but not its year, so the full date has to be compared.
    writeSheet("Unico", 0, 0,
               {{QDate(2024, 3, 14), "E0101", 1}, {QDate(2024, 3, 15), "E0101", 2}, {QDate(2024, 4, 20), "E0101", 4},
                {QDate(2024, 4, 21), "E0101", 8}, {QDate(2023, 3, 16), "E0101", 16}});
    writeSheet("Cassa", 1, 2024,
               {{QDate(2024, 1, 19), "E0101", 1}, {QDate(2024, 1, 20), "E0101", 2}, {QDate(2024, 1, 31), "E0101", 4}});
    writeSheet("Cassa", 2, 2024, {{QDate(2024, 2, 10), "E0101", 8}, {QDate(2024, 2, 11), "E0101", 16}});
    struct Case {
        const char* account;
        QDate from;
        QDate to;
        QStringList labels;
        std::vector<double> values;
        int read;
    };
    // Both ends are included. Unico keeps the 15 March and 20 April rows, giving 2 and 4. Cassa
    // from 20 January keeps 2 + 4 = 6, then 8 up to 10 February, three registrations in all.
    const Case cases[] = {
        {"SS003", QDate(2024, 3, 15), QDate(2024, 4, 20), {"Mar.2024", "Apr.2024"}, {2, 4}, 2},
        {"CS001", QDate(2024, 1, 20), QDate(2024, 2, 10), {"Gen.2024", "Feb.2024"}, {6, 8}, 3},
        // A month without a sheet adds nothing.
        {"CS001", QDate(2023, 12, 1), QDate(2024, 1, 19), {"Gen.2024"}, {1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        const QString code = QString::fromLatin1(c.account);
        // The account is made active before the window opens, because the default analysis reads
        // the active account.
        SetActiveAccountFromCode(code, code == QLatin1String("SS003") ? QStringLiteral("Unico") : QStringLiteral("Cassa"));
        open();
        period(c.from, c.to);
        run();
        EXPECT_EQ(column(0), c.labels);
        QStringList values;
        for (double v : c.values)
            values << amount(v);
        EXPECT_EQ(column(1), values);
        // Registrations outside the period are not counted, although their sheet was read.
        EXPECT_EQ(form->movementCount(), c.read);
        EXPECT_EQ(ActiveAccountNumber, code.right(2));
    }
    // A month without a sheet must pass silently, with no message shown.
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(JournalAnalysisFormTest, TheSavedConfigurationHoldsTheThirtySixLinesAndLoadsBack)
{
    open();
    form->CheckBoxAnno->setChecked(true);
    // Day, month and year all differ between the two dates' parts, so a swap of fields in the file
    // would be noticed.
    form->DateTimePickerAnno1->setDate(QDate(2024, 3, 5));
    form->DateTimePickerAnno2->setDate(QDate(2024, 9, 20));
    form->CheckBox2->setChecked(true);
    form->Edit1->setText(QStringLiteral("E01"));
    form->CheckBox3->setChecked(true);
    group("Codici");
    form->CheckBox8->setChecked(true);
    form->CodePositions[3]->setChecked(true);
    form->RadioButton3->setChecked(true);
    form->CheckListBox1->item(1)->setCheckState(Qt::Checked);
    form->RadioGroup1->setItemIndex(3);
    form->RadioGroupGrafico->setItemIndex(4);
    form->SpinEditMedia->setValue(6);
    form->SpinEditLunghezza->setValue(12);
    form->EditTitolo->setText(QStringLiteral("Prova"));
    form->CheckBoxCrea->setChecked(false);
    period(QDate(2024, 2, 1), QDate(2024, 11, 30));
    const QString file = path("Dati/prova.~06");
    ASSERT_TRUE(form->SalvaIn(file));

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is checked line by line as raw text, so index 0 is its first line. Moving a line
    // would break configurations already saved.
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    // Stops the test before lines[126] is read from a list that is too short.
    ASSERT_GE(lines.size(), 127);
    EXPECT_EQ(lines[0], QStringLiteral("1"));
    EXPECT_EQ(lines[12], QStringLiteral("1"));  // code position 4
    EXPECT_EQ(lines[16], QStringLiteral("NSN"));
    // Dates are stored as the number of days since 30 December 1899, so 1 February 2024 is written
    // as 45323.
    EXPECT_EQ(lines[17], QString::number(QDate(1899, 12, 30).daysTo(QDate(2024, 2, 1))));
    EXPECT_EQ(lines[19], QStringLiteral("E01"));
    EXPECT_EQ(lines[24], QStringLiteral("1"));  // "selezionati"
    EXPECT_EQ(lines[25], QStringLiteral("3"));
    EXPECT_EQ(lines[26], QStringLiteral("7"));
    // The two days come first and then the two months, 5, 20, 3 and 9, followed by the length 12
    // and the average 6.
    EXPECT_EQ(lines.mid(30, 6), (QStringList{"5", "20", "3", "9", "12", "6"}));
    // After the 36 settings come 90 empty lines, which keep the closing text at a fixed index.
    for (int i = 36; i < 126; ++i)
        EXPECT_TRUE(lines[i].isEmpty()) << i;
    EXPECT_EQ(lines[126], QStringLiteral("ScNfilVx9Ukj"));

    // Loaded into a fresh window: the same controls.
    JournalAnalysisForm fresh;
    ASSERT_TRUE(fresh.CaricaDa(file));
    EXPECT_TRUE(fresh.CheckBoxAnno->isChecked());
    EXPECT_EQ(fresh.DateTimePickerAnno1->date().day(), 5);
    EXPECT_EQ(fresh.DateTimePickerAnno1->date().month(), 3);
    EXPECT_EQ(fresh.DateTimePickerAnno2->date().day(), 20);
    EXPECT_EQ(fresh.DateTimePickerAnno2->date().month(), 9);
    EXPECT_EQ(fresh.Edit1->text(), QStringLiteral("E01"));
    // Loading must also update what is visible: the mask field and the position boxes appear
    // because their check boxes are on.
    EXPECT_FALSE(fresh.Edit1->isHidden());
    EXPECT_TRUE(fresh.CheckBox3->isChecked());
    EXPECT_EQ(fresh.ComboBoxRaggr->currentText(), QStringLiteral("Codici"));
    EXPECT_TRUE(fresh.CheckBox8->isChecked());
    EXPECT_TRUE(fresh.CodePositions[3]->isChecked());
    EXPECT_FALSE(fresh.CodePositions[3]->isHidden());
    EXPECT_TRUE(fresh.RadioButton3->isChecked());
    EXPECT_FALSE(fresh.RadioButton1->isChecked());
    EXPECT_EQ(fresh.CheckListBox1->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(fresh.CheckListBox1->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(fresh.RadioGroup1->itemIndex(), 3);
    EXPECT_EQ(fresh.RadioGroupGrafico->itemIndex(), 4);
    EXPECT_EQ(fresh.SpinEditMedia->value(), 6);
    EXPECT_EQ(fresh.SpinEditLunghezza->value(), 12);
    EXPECT_EQ(fresh.EditTitolo->text(), QStringLiteral("Prova"));
    EXPECT_FALSE(fresh.CheckBoxCrea->isChecked());
    EXPECT_EQ(fresh.DateTimePicker1->date(), QDate(2024, 2, 1));
    EXPECT_EQ(fresh.DateTimePicker2->date(), QDate(2024, 11, 30));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(JournalAnalysisFormTest, TheCommandShowsTheActiveAccountsMonthlyIncomeAndItsChartAndRestoresTheAccount)
{
    writeSheet("Cassa", 1, 2024, {{QDate(2024, 1, 10), "E0101", 100}});
    writeSheet("Cassa", 2, 2024, {{QDate(2024, 2, 10), "E0101", 40}});
    // Banca has an amount that would stand out at once if the analysis read the wrong account.
    writeSheet("Banca", 1, 2024, {{QDate(2024, 1, 10), "E0101", 999}});
    QStringList labels;
    ChartData drawn;
    QString caption;
    GridPrintRequest printed;
    // The print dialog is replaced by a function that keeps a copy of the request. TearDown puts
    // the default services back.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) { printed = request; };
    // The analysis window, and its chart opened from inside it.
    test::ScriptModalFormSequence(
        test::On<JournalAnalysisForm>([&](JournalAnalysisForm& analysis) {
            // The handlers run nested: the chart handler runs during the click on the chart
            // button, while this one is still active. Results are copied to outer variables
            // because the window no longer exists when the command returns.
            analysis.show();
            caption = analysis.windowTitle();
            // The first opening proposes the journal's active year.
            EXPECT_EQ(analysis.DateTimePicker1->date(), QDate(2024, 1, 1));
            EXPECT_EQ(analysis.DateTimePicker2->date(), QDate(2024, 12, 31));
            // Switching the active account inside the window does not outlive it.
            ActivateAccountByName(QStringLiteral("Banca"));
            SetActiveAccountFromCode("CS001", "Cassa");
            test::RealClick(analysis.ButtonElabora);
            for (int r = 1; r < AnalysisGridLastRow(analysis.StringGrid1); ++r)
                labels << GridCellText(analysis.StringGrid1, r, 0);
            test::RealClick(analysis.ChartButtons[0]);
            test::RealClick(analysis.ButtonStampa);
            // Banca is left active on purpose just before closing. Without this the checks at the
            // end would pass even if the command restored nothing.
            ActivateAccountByName(QStringLiteral("Banca"));
            return QDialog::Rejected;
        }),
        test::On<ChartWindow>([&](ChartWindow& chart) {
            drawn = chart.data();
            return QDialog::Accepted;
        }));
    OpenJournalAnalysisForm();
    EXPECT_EQ(caption, QStringLiteral("Analisi"));
    EXPECT_EQ(labels, (QStringList{"Gen.2024", "Feb.2024"}));
    // One point for each month, and the second is February's 40. Banca's 999 does not appear.
    ASSERT_EQ(drawn.points.size(), 2u);
    EXPECT_EQ(drawn.points[1].value, 40);
    // The print: slot 15, the analysis title, no note.
    EXPECT_EQ(printed.settingsName, PreviewSlotSettingsName(15));
    EXPECT_EQ(printed.title, GetPrintDatePrefix() + QStringLiteral("Analisi Entrate x Mese dal 01/01/2024 al 31/12/2024"));
    EXPECT_FALSE(printed.extraNote);
    EXPECT_EQ(ActiveAccountNumber, QStringLiteral("01"));
    EXPECT_EQ(ActiveAccountName, QStringLiteral("Cassa"));
}

}  // namespace
}  // namespace journal_analysis_form_test
}  // namespace zel
