/*
 * Exercises movement codes, their groups, the account and sheet choosers and the standard
 * registrations against real files in a test folder, checking returned values as well as what is
 * left on disk. The fixture lists five accounts and activates Cassa, so names such as CodCassa.cmv
 * hold until a test activates another account. Modal forms are driven by scripts, which must be
 * installed before the call that opens the form and whose return value stands as its result.
 * Messages are read back through dialogs(), often just the last one shown, so the order of actions
 * matters.
 */
#include "accounting/journal_accounts.h"
#include "accounting/journal_choosers.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/movement_code_groups.h"
#include "accounting/movement_code_table.h"
#include "accounting/movement_codes_form.h"
#include "accounting/search_groups_form.h"
#include "accounting/standard_registrations.h"
#include "accounting/standard_registrations_form.h"
#include "accounting/tests/journal_folder_fixture.h"
#include "testsupport/modal_script.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "testsupport/form_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

namespace zel {
namespace {

class MovementCodesTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        // The list alternates a code line and a name line, and must be on disk before an account
        // is activated by name. The tests rely on the digits of the codes: Banca is quick account
        // 2, and Soci, number 5, has files named Conto_05.
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nCN003\r\nChiuso\r\n"
                                            "SS004\r\nCassa unica\r\nPS005\r\nSoci\r\n");
        ActivateAccountByName(QStringLiteral("Cassa"));
    }

    void TearDown() override
    {
        // Removes the runner through which the scripts answer modal forms, so that a script
        // installed by one test cannot answer a form opened by the next.
        InstallModalFormRunner(nullptr);
        test::JournalFolderTest::TearDown();
    }

    // Splits a file for comparison and drops empty lines. The final CRLF therefore adds no entry,
    // but an empty description or note does not show up in the result either.
    QStringList lines(const QString& relative) const
    {
        return QString::fromLatin1(readFile(relative)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(MovementCodesTest, TypedCodeCellsAreNormalised)
{
    // The gaps matter: E0002 is free between two used codes, while X0001 and X0002 are both taken.
    // A letter typed alone takes the lowest free number, so "E" gives E0002 and "X" gives X0003.
    const std::vector<QString> income{"E0001", "E0003"};
    const std::vector<QString> expense{"U0001", "X0001", "X0002"};
    // A bare number takes the letter of its grid, so "12" on the expense side is U0012. A sign or
    // a letter overrides the grid: "-7" typed among the income gives U0007. "3" gives E0003
    // although that code exists, because duplicates are not judged here. "E123" has a letter but
    // only four characters, so it is kept as typed and flagged.
    struct Case {
        const char* typed;
        bool incomeGrid;
        const char* code;
        bool lengthError;
    } cases[] = {
        {"E", true, "E0002", false},  {"12", false, "U0012", false}, {"X", false, "X0003", false},
        {"+5", true, "E0005", false}, {"-7", true, "U0007", false},  {"U", false, "U0002", false},
        {"3", true, "E0003", false},  {"E123", true, "E123", true},  {" e0004 ", false, "E0004", false},
    };
    for (const Case& c : cases) {
        const NormalizedCodeCell cell = NormalizeCodeCell(c.typed, c.incomeGrid, income, expense);
        EXPECT_EQ(cell.code, c.code) << c.typed;
        EXPECT_EQ(cell.lengthError, c.lengthError) << c.typed;
    }
    // Up to 60 codes the grid has 100 rows; beyond that it has the number of codes plus 100, so 61
    // gives 161.
    EXPECT_EQ(MovementCodeGridRows(60), 100);
    EXPECT_EQ(MovementCodeGridRows(61), 161);
}

TEST_F(MovementCodesTest, TheTableIsSavedIncomeFirstAndSplitAgainOnLoading)
{
    MovementCodeTable table;
    // Covers one irregularity per row: a short code to pad, an expense code on the income side, an
    // empty row to drop and a code that equals the first one only after padding, since E1 becomes
    // E0001.
    table.income = {{"E1", "Vendite"}, {"u5", "Spesa scritta a sinistra"}, {"", ""}, {"E0001", "Doppio"}};
    table.expense = {{"U0002", "Acquisti"}, {"e123", "Troppo corto"}};
    ASSERT_TRUE(SaveMovementCodeTable(GetMovementCodeFilePath(), table));
    // Saving normalises the codes but does not move them: U0005 stays in its place among the
    // income rows. The wrong length and the duplicate are written too.
    EXPECT_EQ(lines("Dati/Archivi/CodCassa.cmv"),
              QStringList({"E0001", "Vendite", "U0005", "Spesa scritta a sinistra", "E0001", "Doppio", "U0002",
                           "Acquisti", "E123", "Troppo corto"}));
    // Saved after their messages: the wrong length and the duplicate, once each.
    QStringList texts;
    for (const auto& shown : dialogs().shown())
        texts << shown.request.text;
    EXPECT_EQ(texts.filter("Lunghezza codice errata").size(), 1);
    EXPECT_EQ(texts.filter("Codice \"E0001\" duplicato").size(), 1);

    const MovementCodeTable loaded = LoadMovementCodeTable(GetMovementCodeFilePath());
    // Loading sorts by the letter of the code. E0001 twice and E123 go to the income, U0005 and
    // U0002 to the expense, which makes three and two.
    ASSERT_EQ(loaded.income.size(), 3u);
    ASSERT_EQ(loaded.expense.size(), 2u);
    EXPECT_EQ(loaded.expense[0].code, "U0005");  // typed on the left, shown on the right

    // A file that cannot be replaced is reported; the grids keep what was typed.
    QDir().mkpath(path("Dati/Archivi/Conto_05.cmv"));
    // Soci is account 5, so its code file would be Conto_05.cmv, the name just taken by a folder.
    // The messages are cleared first so that the last one can only come from this save.
    ActivateAccountByName(QStringLiteral("Soci"));
    dialogs().Clear();
    EXPECT_FALSE(SaveMovementCodeTable(GetMovementCodeFilePath(), table));
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().shown().back().request.text.contains("Nel salvataggio codici movimento"));
}

TEST_F(MovementCodesTest, TypingIntoTheCodeGridsNormalisesAndMovesOn)
{
    writeFile("Dati/Archivi/CodCassa.cmv", "E0001\r\nVendite\r\nE0003\r\nAffitti\r\nU0001\r\nAcquisti\r\n");
    TFormpCodMov form(true);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Codici Movimento  (C) Cassa");
    // One header row plus the 100 rows given for a short table. Row 0 is the header, so the first
    // code is in row 1.
    EXPECT_EQ(form.StringGrid1->rowCount(), 101);
    EXPECT_EQ(GridCellText(form.StringGrid2, 1, 0), "U0001");
    // Sends real key events to the grid instead of setting the cell, because the normalising and
    // the move to the next cell happen when Return ends the typing.
    const auto type = [](QTableWidget* grid, int row, int column, const QString& text) {
        grid->setFocus();
        grid->setCurrentCell(row, column);
        test::RealKeyClicks(grid, text);
        test::RealKeyClick(grid, Qt::Key_Return);
    };
    type(form.StringGrid1, 3, 0, "E");
    EXPECT_EQ(GridCellText(form.StringGrid1, 3, 0), "E0002");
    EXPECT_EQ(form.StringGrid1->currentColumn(), 1);
    test::RealKeyClicks(form.StringGrid1, "+");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(GridCellText(form.StringGrid1, 3, 1), "Affitti");  // "+" copies the row above
    EXPECT_EQ(form.StringGrid1->currentRow(), 4);
    EXPECT_EQ(form.StringGrid1->currentColumn(), 0);

    type(form.StringGrid2, 2, 0, "12");
    EXPECT_EQ(GridCellText(form.StringGrid2, 2, 0), "U0012");
    // The duplicate is found on the normalised code: "u12" becomes U0012, which the row above
    // already holds.
    type(form.StringGrid2, 3, 0, "u12");
    EXPECT_TRUE(dialogs().shown().back().request.text.contains("Codice \"U0012\" duplicato"));
    EXPECT_TRUE(form.Modified());

    // "Annulla" with changes asks; "No" leaves the file as it was.
    dialogs().QueueAnswer(2);
    form.BitBtnAnnullaClick();
    EXPECT_EQ(lines("Dati/Archivi/CodCassa.cmv").size(), 6);
}

TEST_F(MovementCodesTest, GroupMasksBecomeCodes)
{
    struct Case {
        const char* mask;
        const char* code;
        const char* pattern;
    } cases[] = {
        {"B1E", "E1B01", "E1B**"}, {"3U", "U3001", "U3***"}, {"E", "E0001", "E****"},
        {"21X", "X1201", "X12**"}, {"1A", "X1001", "A1***"}, {"*2U", "U2001", "U2***"},
        {"5432E", "E2345", "E2345"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeMovementCodeMask(c.mask), c.code) << c.mask;
        EXPECT_EQ(MovementCodeMaskPattern(c.mask), c.pattern) << c.mask;
    }
    // Indexes run 1 to 9 as digits, then 10 as "0", then 11 to 36 as A to Z. 0 means no index and
    // shows as an asterisk. The way back ignores case.
    EXPECT_EQ(GroupIndexChar(1), u'1');
    EXPECT_EQ(GroupIndexChar(10), u'0');
    EXPECT_EQ(GroupIndexChar(11), u'A');
    EXPECT_EQ(GroupIndexChar(36), u'Z');
    EXPECT_EQ(GroupIndexChar(0), u'*');
    EXPECT_EQ(GroupIndexOfChar(u'z'), 36);

    GroupTree tree;
    GroupNode* income = tree.root.addChild(0, "ENTRATE");
    GroupNode* sales = income->addChild(0, "vendite");
    GroupNode* shop = sales->addChild(0, "Banco");
    GroupNode* online = sales->addChild(0, "Negozio online");
    tree.root.addChild(0, "USCITE");
    // ENTRATE gets 15, the letter E, and Banco gets 12, the letter B. The lower-case "vendite"
    // does not get V but the first free index, 1, hence B1E.
    AssignAllGroupIndexes(tree);
    EXPECT_EQ(BuildGroupPathMask(shop), "B1E");
    EXPECT_EQ(BuildGroupPathMask(online), "N1E");
    // The path runs from the group upwards and leaves out the top one, ENTRATE. The archive mask
    // below does include it, as the number 15 and not as a letter.
    EXPECT_EQ(BuildGroupPathDescription(shop), "Banco - vendite");
    EXPECT_EQ(BuildArchiveGroupPathMask(shop), "|12|1|15|");

    // Six levels: the message, and the mask is kept.
    GroupNode* deep = shop;
    // Banco is already at the third level, so three more give a mask of six characters.
    for (int i = 0; i < 3; ++i)
        deep = deep->addChild(1, "Livello");
    EXPECT_EQ(BuildGroupPathMask(deep).size(), 6);
    EXPECT_TRUE(dialogs().shown().back().request.text.contains("Max quattro livelli di sottogruppi"));
}

TEST_F(MovementCodesTest, SiblingIndexesAreAssignedByNameThenFirstFree)
{
    GroupTree tree;
    tree.root.addChild(0, "Acquisti");
    tree.root.addChild(0, "Affitti");
    // Both names begin with A. The first sibling takes it, and the second falls back to the lowest
    // free index, 1.
    AssignGroupIndexes(tree.root.children);
    EXPECT_EQ(GroupIndexChar(tree.root.children[0]->index), u'A');
    EXPECT_EQ(GroupIndexChar(tree.root.children[1]->index), u'1');

    // A duplicate is reported and moved.
    tree.root.addChild(11, "Altro");
    AssignGroupIndexes(tree.root.children);
    // The text carries its own "Attenzione!", so no second prefix.
    EXPECT_EQ(dialogs().shown().back().request.text, "Attenzione! Viene cambiato il sottogruppo di Altro");
    EXPECT_EQ(dialogs().shown().back().request.picture, DomandPicture::Warning);
    EXPECT_EQ(tree.root.children[2]->index, 2);

    // All 36 taken: the 37th stays at 0 with the message.
    GroupTree full;
    for (int i = 1; i <= 37; ++i)
        full.root.addChild(0, "x");
    AssignGroupIndexes(full.root.children);
    EXPECT_EQ(full.root.children[35]->index, 36);
    EXPECT_EQ(full.root.children[36]->index, 0);
    EXPECT_TRUE(dialogs().shown().back().request.text.contains("Troppe voci in questo sottogruppo"));
}

TEST_F(MovementCodesTest, GroupFilesRoundTripFallBackAndWriteTheCodes)
{
    // The default tree is read while the account has none; irregular lines do not stop the reading.
    writeFile("Dati/Archivi/GruppiCodMovDefault.gmv",
              "15|ENTRATE\r\n\t1|Vendite\r\n\t\t12|Banco\r\n \t2|Sotto banco\r\n31|USCITE\r\n\t3\r\n"
              "\t99|Fuori\r\n");
    // The depth of a node is the number of blanks or tabs before it, and the number before the bar
    // is its index.
    GroupTree tree = LoadMovementCodeGroups();
    ASSERT_EQ(tree.root.children.size(), 2u);
    const GroupNode& sales = *tree.root.children[0]->children[0];
    EXPECT_EQ(sales.name, "Vendite");
    ASSERT_EQ(sales.children.size(), 2u);
    EXPECT_EQ(sales.children[1]->name, "Sotto banco");  // a blank and a tab: two levels
    const GroupNode& expense = *tree.root.children[1];
    ASSERT_EQ(expense.children.size(), 2u);
    EXPECT_EQ(expense.children[0]->index, 0);  // "3" without "|": no index
    EXPECT_EQ(expense.children[1]->index, 0);  // out of 1..36

    MovementCodesView = 1;
    // Saving gives an index to the nodes still at 0, from the first character of their names: "3"
    // gets 3 and "Fuori" gets F. This is why their codes below are U3001 and UF001.
    ASSERT_TRUE(SaveMovementCodeGroups(tree, false));
    EXPECT_TRUE(fileExists("Dati/Archivi/GruppiCodMovCodCassa.gmv"));
    const GroupTree again = ReadGroupFile(GetMovementCodeGroupFilePath());
    EXPECT_EQ(again.root.children[0]->children[0]->children[0]->name, "Banco");
    EXPECT_EQ(again.root.children[1]->children[0]->index, 3);  // its first digit
    // The leaves became the codes of CodCassa.cmv.
    EXPECT_EQ(lines("Dati/Archivi/CodCassa.cmv"),
              QStringList({"E1B01", "Banco - Vendite", "E1201", "Sotto banco - Vendite", "U3001", "3", "UF001",
                           "Fuori"}));
    EXPECT_TRUE(IsMovementCodeGroupsInUse());

    // Deleting every node and saving deletes the file.
    GroupTree empty;
    ASSERT_TRUE(SaveMovementCodeGroups(empty, false));
    EXPECT_FALSE(fileExists("Dati/Archivi/GruppiCodMovCodCassa.gmv"));
}

TEST_F(MovementCodesTest, GroupsFormChoosesAMaskAndThePickerTurnsItIntoACode)
{
    writeFile("Dati/Archivi/GruppiCodMovCodCassa.gmv", "15|ENTRATE\r\n\t1|Vendite\r\n\t\t12|Banco\r\n31|USCITE\r\n");
    writeFile("Dati/Archivi/CodCassa.cmv", "E1B01\r\nBanco - Vendite\r\n");
    MovementCodesView = 1;
    // The script stays installed after the first form closes. It therefore also answers the second
    // ChooseMovementCode and the group button of the code table further down.
    test::ScriptModalForm<TFormRicCat>([](TFormRicCat& form) {
        QTreeWidgetItem* leaf = form.TreeView1->topLevelItem(0)->child(0)->child(0);
        form.TreeView1->setCurrentItem(leaf);
        form.ButtonSelezionaClick();
        return form.result();
    });
    QString code;
    ChooseMovementCode(true, true, false, code);
    EXPECT_EQ(code, "E1B01");
    EXPECT_EQ(ChosenMovementCodeDescription, "Banco - Vendite");
    // With the third argument true the caller gets a search pattern covering the whole group, and
    // the description is emptied instead of keeping the previous one.
    ChooseMovementCode(true, true, true, code);
    EXPECT_EQ(code, "E1B**");
    EXPECT_TRUE(ChosenMovementCodeDescription.isEmpty());

    // Both ways: the code table takes the chosen group's code into its current row.
    MovementCodesView = 2;
    TFormpCodMov table(false);
    ASSERT_TRUE(table.ToolButtonGruppi->isVisibleTo(&table));
    // Row 1 already holds E1B01 from the file, so putting the same code in row 2 must raise the
    // duplicate message.
    table.StringGrid1->setCurrentCell(2, 0);
    table.ToolButtonGruppiClick();
    EXPECT_EQ(GridCellText(table.StringGrid1, 2, 0), "E1B01");
    EXPECT_TRUE(dialogs().shown().back().request.text.contains("Codice \"E1B01\" duplicato"));

    // Archive groups: a new node takes the highest index + 1 and the mask lists the indexes.
    writeFile("Dati/Archivi/CatRc7.dat", "4|Fornitori esteri\r\n\t9|Europa\r\n");
    EXPECT_TRUE(HasArchiveSearchGroups(7));
    TFormRicCat form(7, false, true, false, true);
    form.CheckBoxModifica->setChecked(true);
    form.TreeView1->setCurrentItem(form.TreeView1->topLevelItem(0));
    EXPECT_EQ(form.LabelNome->text(), "Fornitori esteri");
    form.LabelNomeDblClick();
    EXPECT_EQ(form.EditNome->text(), "Fornitori esteri");
    form.EditNome->clear();
    form.ButtonSottogrClick();
    QTreeWidgetItem* added = form.TreeView1->currentItem();
    // The only existing child has index 9, so the new one gets 10. The mask starts from the new
    // node and ends with its parent, 4.
    EXPECT_EQ(added->data(0, Qt::UserRole).toInt(), 10);
    EXPECT_EQ(form.ItemMask(added), "|10|4|");
}

TEST_F(MovementCodesTest, SheetChooserRollsMonthsAndWarnsOfOldYears)
{
    ActiveJournalMonth = 12;
    ActiveJournalYear = 2024;
    // Quick accounts are numbered from 1 and the buttons from 0, so account 1 here is
    // ButtonQuick[0] in the script.
    QuickAccount(1) = 2;
    QuickAccount(2) = 9;  // no such account
    test::ScriptModalForm<TFormpScSche>([](TFormpScSche& form) {
        EXPECT_EQ(form.ButtonQuick[0]->text(), "Banca");
        EXPECT_TRUE(form.ButtonQuick[0]->isEnabled());
        EXPECT_FALSE(form.ButtonQuick[1]->isEnabled());
        form.ButtonSuccClick();
        EXPECT_EQ(form.Month(), 1);
        EXPECT_EQ(form.Year(), 2025);
        // From January 2025 the first step back returns to December 2024, year included, and the
        // second reaches November.
        form.ButtonPrecClick();
        form.ButtonPrecClick();
        EXPECT_EQ(form.Month(), 11);
        EXPECT_EQ(form.Year(), 2024);
        // A single-sheet account hides month and year.
        TrySelectComboBoxItem("Cassa unica", form.ComboBoxConto);
        EXPECT_TRUE(form.LabelSchedaUnica->isVisibleTo(&form));
        EXPECT_FALSE(form.RadioGroupMese->isVisibleTo(&form));
        TrySelectComboBoxItem("Banca", form.ComboBoxConto);
        // A year before 1980 brings a warning but is still accepted, as the active year of 1975
        // shows after the form closes.
        form.EditAnno->setValue(1975);
        form.BitBtnOkClick();
        return form.result();
    });
    ASSERT_TRUE(ChooseJournalSheet(QString(), true));
    EXPECT_TRUE(dialogs().shown().back().request.text.contains("Anno non corretto, precedente al 1980"));
    EXPECT_EQ(ActiveJournalMonth, 11);
    EXPECT_EQ(ActiveJournalYear, 1975);
    EXPECT_EQ(ActiveAccountName, "Banca");
    EXPECT_EQ(QuickAccount(2), 0);  // the removed account leaves the button

    // "Annulla" changes nothing.
    test::ScriptModalForm<TFormpScSche>([](TFormpScSche&) { return QDialog::Rejected; });
    EXPECT_FALSE(ChooseJournalSheet(QString(), true));
    EXPECT_EQ(ActiveJournalYear, 1975);
}

TEST_F(MovementCodesTest, AccountChooserQuickButtons)
{
    QuickAccount(1) = 5;
    QuickAccount(2) = 0;
    test::ScriptModalForm<TFormpScCont>([](TFormpScCont& form) {
        EXPECT_EQ(form.windowTitle(), "Scelta Conto Attivo");
        EXPECT_EQ(form.ButtonQuick[0]->text(), "Soci");
        EXPECT_FALSE(form.ButtonQuick[1]->isEnabled());
        TrySelectComboBoxItem("Banca", form.ComboBoxConto);
        // Stores the account selected in the list, Banca, under the second button. It must come
        // before QuickClick, which picks the first button's account and settles the choice: Soci
        // wins over the selected Banca.
        form.UpdateQuickClick(1);
        EXPECT_TRUE(form.ButtonQuick[1]->isEnabled());
        form.QuickClick(0);
        return form.result();
    });
    ASSERT_TRUE(ChooseActiveAccount(true));
    EXPECT_EQ(ActiveAccountName, "Soci");
    EXPECT_EQ(QuickAccount(2), 2);
}

TEST_F(MovementCodesTest, StandardRegistrationsTable)
{
    EXPECT_EQ(GetStandardRegistrationsTableName(), "Tab_CodCassa");
    ActivateAccountByName("Cassa unica");  // type S shares the cash codes
    EXPECT_EQ(GetStandardRegistrationsTableName(), "Tab_CodCassa");
    ActivateAccountByName("Soci");
    EXPECT_EQ(GetStandardRegistrationsTableName(), "Tab_Conto_05");
    ActivateAccountByName("Cassa");

    QByteArray big;
    // Each registration takes two lines, the fields and then the note. The second field runs from
    // 1 to 28, so registration 2 has 3 there.
    for (int i = 1; i <= 400; ++i)
        big += QStringLiteral("Affitto %1|%2|U0001|||\r\nNota %1\r\n").arg(i).arg(i % 28 + 1).toLatin1();
    writeFile("Dati/Archivi/Tab_CodCassa.tab", big);
    const QString path = GetStandardRegistrationsTablePath("Tab_CodCassa");
    const StandardRegistrations rows = LoadStandardRegistrationsTable(path);
    ASSERT_EQ(rows.size(), 400u);
    // The columns are not in file order: the annotation comes first in the file but is column 2 in
    // memory, after the second field and the code. The note is column 5.
    EXPECT_EQ(rows[399][2], "Affitto 400");
    EXPECT_EQ(rows[399][5], "Nota 400");
    EXPECT_EQ(FilterStandardRegistrations(rows, "affitto 39").size(), 11u);  // 39, 390..399
    EXPECT_EQ(FilterStandardRegistrations(rows, "").size(), 400u);

    // Picking without "Modifica" never rewrites the file.
    test::ScriptModalForm<TFormTabSch>([](TFormTabSch& form) {
        EXPECT_EQ(GridCellText(form.StringGrid1, 400, 2), "Affitto 400");
        EXPECT_GE(form.StringGrid1->rowCount(), 431);
        form.StringGrid1->setCurrentCell(2, 0);
        form.BitBtnOkClick();
        return form.result();
    });
    const QString picked = OpenStandardRegistrationsTable("Tabella", "Tab_CodCassa", "prima");
    // The result is the line of the chosen row in file order, without its note.
    EXPECT_EQ(picked, "Affitto 2|3|U0001|||");
    EXPECT_EQ(readFile("Dati/Archivi/Tab_CodCassa.tab"), big);
    // With this table name nothing is picked, and the caller gets back the text it passed in.
    EXPECT_EQ(OpenStandardRegistrationsTable("Tabella", " .x", "prima"), "prima");

    // Rows without code and annotation are dropped on saving.
    StandardRegistrations edited = {{"1", "E0001", "Incasso", "10,00", "", "uno"},
                                    {"2", "", "", "5,00", "", "senza codice"},
                                    {"", "", "Solo nota", "", "", ""}};
    ASSERT_TRUE(SaveStandardRegistrationsTable(path, edited));
    EXPECT_EQ(lines("Dati/Archivi/Tab_CodCassa.tab"),
              QStringList({"Incasso|1|E0001|10,00||", "uno", "Solo nota|||||"}));
}

TEST_F(MovementCodesTest, AStandardTableThatCannotBeWrittenIsReportedAndTheWindowStaysOpen)
{
    // The table's name is taken by a folder: the replacement cannot be put in place.
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi/Tab_CodCassa.tab")));
    // Taken after the folder is created and limited to files, so the comparison at the end would
    // reveal a temporary file left by the failed save.
    const QStringList before = QDir(path("Dati/Archivi")).entryList(QDir::Files);
    bool stayedOpen = false;
    test::ScriptModalForm<TFormTabSch>([&stayedOpen](TFormTabSch& form) {
        // Editing has to be switched on first, because without it OK only picks a row and does not
        // write the table.
        form.ButtonModificaClick();
        SetGridCellText(form.StringGrid1, 1, 1, "E0001");
        SetGridCellText(form.StringGrid1, 1, 2, "Incasso");
        form.BitBtnOkClick();
        // OK must not count as pressed when the save fails. The state is copied out while the
        // script still has the form, and the script then rejects it, so the caller's text comes
        // back unchanged.
        stayedOpen = !form.OkPressed();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(OpenStandardRegistrationsTable("Tabella", "Tab_CodCassa", "prima"), "prima");
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().shown().back().request.text.contains("Tab_CodCassa.tab"));
    EXPECT_TRUE(QFileInfo(path("Dati/Archivi/Tab_CodCassa.tab")).isDir());
    EXPECT_EQ(QDir(path("Dati/Archivi")).entryList(QDir::Files), before);  // no half-written file left
}

}  // namespace
}  // namespace zel
