/*
 * Drives the statement editor against statements stored in a temporary archive folder. The
 * operations pass through one shared list, StatementOperations: loading a party fills it, the
 * editor's grid is filled from it, and saving a party writes it out. So a test must load or clear
 * that list before it opens a window, and reading a result back replaces what the list held. The
 * tests cover cells and balances, keyboard entry, the clipboard file, failed saves, locks between
 * stations, and the way from a statement row to its document.
 */
#include "accounting/journal_forms.h"
#include "accounting/statement_archive.h"
#include "accounting/statement_editor.h"
#include "accounting/statement_operations.h"
#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/posting_file_guard.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "documents/detail_form.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "documents/document_storage.h"
#include "documents/header_form.h"
#include "masterdata/tests/search_window_script.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace zel {
namespace {

// Walks the archive's linked elements for the code and gives null when none has it. The element
// belongs to the archive, so the pointer is good only until the archive is freed.
ELEM* StatementParty(int code)
{
    for (ELEM* e = CustomersArchive->PE(); e; e = e->Psucc)
        if (e->CodiceInt == code)
            return e;
    return nullptr;
}

// Builds an operation of March 2025 whose progressive number equals its day, so date order and
// number order agree at first. A number other than 0 also fills the reference and the document's
// number and year; 0 leaves the row without a document.
RecStatementOperation EditorOperation(int day, const QString& description, double dare, double avere, int number = 0)
{
    RecStatementOperation o;
    o.Day = quint16(day);
    o.Month = 3;
    o.Year = 2025;
    o.Description = description;
    o.Reference = number ? QString::number(number) : QString();
    o.Dare = dare;
    o.Avere = avere;
    o.DocumentNumber = number;
    o.DocumentYear = number ? 2025 : 0;
    o.ProgressiveNumber = day;
    return o;
}

// Every test starts with customers 7 and 14. Party 7 has four stored operations, 100 - 60 + 50 and
// a note without amounts, which leaves a balance of 90; party 14 has none.
class StatementEditorTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        // The statement reads and opens its documents through the documents' services, as the program.
        InstallDocumentServices();
        // Defaults first, then the folder and the settings the tests depend on; the other way
        // round the defaults could overwrite them.
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        ArchiveRootFolder = path("Dati/Archivi/");
        UpdateMasterDataFromStatements = 0;
        StatementBalanceCreditMinusDebit = false;
        // The next free progressive number, so an operation that got its number during a test is
        // recognised by 5000.
        NextStatementProgressive = 5000;
        TodayDay = 10;
        TodayMonth = 3;
        TodayYear = 2025;
        CustomersArchive = test::MakeTestArchive({{"Ragione Sociale", 20}}, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
        for (int i = 1; i <= 2; ++i)
            test::AppendTestElement(*CustomersArchive, i * 7,
                                    test::MakeTestRecord(*CustomersArchive, {{1, QStringLiteral("Cliente %1").arg(i)}}));
        // The keys are read before the first save, for a folder that has no statement yet.
        LoadStatementKeys(CustomersArchive.get(), false, false);
        // The list is shared by the whole program and may still hold operations of an earlier
        // test.
        FreeStatementOperations();
        for (const RecStatementOperation& o : {EditorOperation(1, "Fattura 1", 100, 0, 1), EditorOperation(2, "Bonifico", 0, 60),
                                               EditorOperation(3, "Fattura 2", 50, 0, 2), EditorOperation(4, "Nota", 0, 0)})
            StatementOperations.push_back(o);
        // The guard works by its lifetime and must be a named variable: a temporary would be gone
        // before the save on the next line.
        const PostingFileWritesOutsideTransaction testData("the test's own statement");
        ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), StatementParty(7)));
    }

    void TearDown() override
    {
        // Scripts hold references to local variables of the test that has just ended, so the
        // runner must be gone before anything else can open a dialog.
        InstallModalFormRunner(nullptr);
        // Only one test fills the articles and suppliers archives, but all three are global and
        // are freed here after each test.
        FreeArchiveDescriptor(CustomersArchive);
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(SuppliersArchive);
        test::ArchiveFolderTest::TearDown();
    }

    static QString cell(const TFormEstCon& form, int row, int column) { return GridCellText(form.JvSg, row, column); }

    // Reads the party back from storage as "description/progressive number". It refills
    // StatementOperations on the way, and some tests look at that list right after the call.
    static QStringList loaded(int code)
    {
        LoadPartyStatement(CustomersArchive.get(), StatementParty(code));
        QStringList texts;
        for (const RecStatementOperation& o : StatementOperations)
            texts << o.Description + "/" + QString::number(o.ProgressiveNumber);
        return texts;
    }
};

// Checks the row conversions on their own, then the search for duplicates in a window.
TEST_F(StatementEditorTest, CellsDocumentsAndDuplicates)
{
    RecStatementOperation o = EditorOperation(15, "Fattura 12", 1220.5, 0, 12);
    o.Book = 2;
    const StatementRowCells cells = StatementOperationCells(o);
    EXPECT_EQ(cells[kStatementDateColumn], FormatDateText(15, 3, 2025));
    EXPECT_EQ(cells[kStatementYearColumn], "2025");
    EXPECT_EQ(cells[kStatementBookColumn], "C");
    // A zero amount is written as an empty cell, not as "0,00".
    EXPECT_EQ(cells[kStatementAvereColumn], "");
    bool error = false;
    // The way back must restore the amounts, the document, the day and the book, where "C" stands
    // for 2.
    const RecStatementOperation back = StatementOperationFromCells(cells, error);
    EXPECT_FALSE(error);
    EXPECT_EQ(back.Dare, 1220.5);
    EXPECT_EQ(back.DocumentNumber, 12);
    EXPECT_EQ(back.Book, 2);
    EXPECT_EQ(back.Day, 15);

    // Which document a row points to. A number in its own cell wins, with year and book as typed:
    // 12, 24 and "B" give 12, 24 and 1. With that cell empty the reference counts, 77 here, with
    // the year of the date, 2025, and book 0. With "0" and a reference that is no number there is
    // no document, and the typed year and book are ignored.
    struct DocCase {
        const char* date;
        const char* reference;
        const char* number;
        const char* year;
        const char* book;
        int n, y, b;
    } docs[] = {{"15/03/2025", "77", "12", "24", "B", 12, 24, 1}, {"15/03/2025", "77", "", "", "", 77, 2025, 0},
                {"15/03/2025", "x", "0", "24", "C", 0, 2025, 0}};
    for (const DocCase& c : docs) {
        StatementRowCells row;
        row[kStatementDateColumn] = c.date;
        row[kStatementReferenceColumn] = c.reference;
        row[kStatementNumberColumn] = c.number;
        row[kStatementYearColumn] = c.year;
        row[kStatementBookColumn] = c.book;
        const StatementRowDocument d = StatementDocumentOfRow(row);
        EXPECT_EQ(d.number, c.n) << c.reference;
        EXPECT_EQ(d.year, c.y) << c.reference;
        EXPECT_EQ(d.book, c.b) << c.reference;
    }

    // Default columns: all but "Operazione" (and never the balance or the progressive number).
    TFormEstCon form(CustomersArchive.get(), StatementParty(7), true, true);
    form.FillGrid();
    // Row 5 becomes a copy of row 1 with another description. The Avere cell is left out because
    // it is empty in both.
    SetGridCellText(form.JvSg, 5, 0, cell(form, 1, 0));
    SetGridCellText(form.JvSg, 5, 1, cell(form, 1, 1));
    SetGridCellText(form.JvSg, 5, 2, "Altra descrizione");
    SetGridCellText(form.JvSg, 5, 3, cell(form, 1, 3));
    SetGridCellText(form.JvSg, 5, 6, cell(form, 1, 6));
    SetGridCellText(form.JvSg, 5, 7, cell(form, 1, 7));
    SetGridCellText(form.JvSg, 5, 8, cell(form, 1, 8));
    form.ButtonControlloClick();
    EXPECT_FALSE(form.JvSg_Dp->isHidden());
    // The result grid lists both rows of the pair, the original and its copy.
    EXPECT_EQ(GridCellText(form.JvSg_Dp, 1, 2), "Fattura 1");
    EXPECT_EQ(GridCellText(form.JvSg_Dp, 2, 2), "Altra descrizione");
    // With the description compared as well, the two rows differ and the pair disappears.
    form.CheckColumns[kStatementDescriptionColumn]->setChecked(true);
    form.ButtonControlloClick();
    EXPECT_TRUE(form.JvSg_Dp->isHidden());
    EXPECT_TRUE(dialogs().last().request.text.contains("Non vi sono registrazioni duplicate"));
}

// The balance runs down the rows with Dare added and Avere taken off: 100, then 100 - 60 = 40,
// then 40 + 50 = 90. Row 4 has no amounts and its cell repeats 90,00.
TEST_F(StatementEditorTest, BalancesFollowTheSignSetting)
{
    TFormEstCon form(CustomersArchive.get(), StatementParty(7), true, true);
    form.FillGrid();
    EXPECT_EQ(form.windowTitle().left(25), "Estratto Conto Cliente : ");
    // 100 rows more than operations.
    EXPECT_EQ(form.JvSg->rowCount(), 4 + 100);
    // The cursor starts on the first free row, just below the four operations.
    EXPECT_EQ(form.JvSg->currentRow(), 5);
    // Dare - Avere: 100, 40, 90, and the row without amounts shows no balance.
    EXPECT_EQ(QStringList({cell(form, 1, 5), cell(form, 2, 5), cell(form, 3, 5), cell(form, 4, 5)}),
              QStringList({"100,00", "40,00", "90,00", "90,00"}));
    EXPECT_EQ(form.LabelSaldo->text(), "90,00");
    // On a row past the last operation the partial totals are empty.
    EXPECT_EQ(form.LabelParDare->text(), "");
    // Moving the cursor recomputes the partial totals up to and including its row: Dare 100 from
    // row 1, balance 40 after row 2.
    form.JvSg->setCurrentCell(2, 2);
    EXPECT_EQ(form.LabelParDare->text(), "100,00");
    EXPECT_EQ(form.LabelParSaldo->text(), "40,00");

    StatementBalanceCreditMinusDebit = true;
    // Cells and labels hold finished text, so a change of the sign setting shows only after the
    // balances are computed again.
    form.ComputeBalances();
    EXPECT_EQ(cell(form, 1, 5), "-100,00");
    EXPECT_EQ(form.LabelSaldo->text(), "-90,00");
}

// One long session at the keyboard, where each step builds on the rows and the cursor left by the
// one before.
TEST_F(StatementEditorTest, TypingMovingAndSavingBack)
{
    TFormEstCon form(CustomersArchive.get(), StatementParty(7), true, true);
    form.FillGrid();
    form.show();
    // Typing goes to the grid, which opens its own cell editor; Return confirms the cell and moves
    // the cursor on, so the steps below can check both.
    auto type = [&form](int row, int column, const QString& text) {
        form.JvSg->setFocus();
        form.JvSg->setCurrentCell(row, column);
        test::RealKeyClicks(form.JvSg, text);
        test::RealKeyClick(form.JvSg, Qt::Key_Return);
    };
    type(5, 0, "20/3/25");
    EXPECT_EQ(cell(form, 5, 0), FormatDateText(20, 3, 2025));
    EXPECT_EQ(form.JvSg->currentColumn(), 1);
    // A new row with a description takes a statement number when a column after "N.Doc." is left.
    type(5, 2, "Nuova");
    // The new row takes 5000 and the counter moves on, so the next new row cannot get the same
    // number.
    EXPECT_EQ(cell(form, 5, 9), "5000");
    EXPECT_EQ(NextStatementProgressive, 5001);
    // Return has already moved the cursor to the Dare cell of row 5, so the keys go there
    // directly. A "+" alone copies the cell above.
    test::RealKeyClicks(form.JvSg, "+");
    test::RealKeyClick(form.JvSg, Qt::Key_Return);
    EXPECT_EQ(cell(form, 5, 3), "");  // row 4 has no Dare
    type(4, 3, "7,5");
    type(5, 3, "+");
    // The same "+" now finds 7,50 in row 4; the copied amount is a real one and counts in the
    // balance.
    EXPECT_EQ(cell(form, 5, 3), "7,50");
    EXPECT_EQ(form.JvSg->currentRow(), 5);
    EXPECT_EQ(form.JvSg->currentColumn(), 4);
    // Return on the Avere column ends the row and goes to the next one.
    test::RealKeyClick(form.JvSg, Qt::Key_Return);
    EXPECT_EQ(form.JvSg->currentRow(), 6);
    // 90 from the stored operations plus 7,50 in row 4 and 7,50 in row 5.
    EXPECT_EQ(form.LabelSaldo->text(), "105,00");
    type(5, 8, "c");
    EXPECT_EQ(cell(form, 5, 8), "C");
    EXPECT_TRUE(form.Modified());

    // Rows 3-4 above row 2; the progressive numbers become 1..n.
    form.JvSg->setCurrentCell(4, 2);
    // The block to move is two rows and ends at the cursor's row 4.
    form.SpinRighe->setValue(2);
    form.MoveRowsClick(false);
    EXPECT_EQ(QStringList({cell(form, 1, 2), cell(form, 2, 2), cell(form, 3, 2), cell(form, 4, 2), cell(form, 5, 2)}),
              QStringList({"Fattura 1", "Fattura 2", "Nota", "Bonifico", "Nuova"}));
    // Moving numbers the rows again from the top, so the new row's 5000 becomes 5.
    EXPECT_EQ(QStringList({cell(form, 1, 9), cell(form, 2, 9), cell(form, 5, 9)}), QStringList({"1", "2", "5"}));
    // The cursor stays with its row, "Nota", which went from 4 to 3.
    EXPECT_EQ(form.JvSg->currentRow(), 3);

    form.BitBtn1Click();
    EXPECT_TRUE(form.Saved());
    EXPECT_TRUE(form.Closed());
    // Saved sorted by date, then progressive number.
    EXPECT_EQ(loaded(7), QStringList({"Fattura 1/1", "Bonifico/4", "Fattura 2/2", "Nota/3", "Nuova/5"}));
    // These two checks depend on the call to loaded just above, which refilled the list in stored
    // order: index 4 is "Nuova", index 3 is "Nota".
    EXPECT_EQ(StatementOperations[4].Book, 2);
    EXPECT_EQ(StatementOperations[3].Dare, 7.5);
}

// The first window is closed before the second opens, so the rows can only travel through the
// file.
TEST_F(StatementEditorTest, TheClipboardFileCarriesRowsToAnotherParty)
{
    {
        TFormEstCon form(CustomersArchive.get(), StatementParty(7), false, true);
        form.FillGrid();
        form.ButtonCopiaClick();
    }
    QFile clipboard(StatementClipboardPath());
    ASSERT_TRUE(clipboard.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(clipboard.readAll()).split(QStringLiteral("\r\n"));
    clipboard.close();
    // One cell per line, ten lines per row. The last line break adds an empty piece after the
    // split, hence the extra one.
    ASSERT_EQ(lines.size(), 4 * 10 + 1);
    // Cell c of row r, with rows counted from 1, is at (r - 1) * 10 + c: index 2 is the first
    // description, index 12 the second.
    EXPECT_EQ(lines[2], "Fattura 1");
    EXPECT_EQ(lines[5], "100,00");  // the balance column travels too
    EXPECT_EQ(lines[12], "Bonifico");

    // The shared list still holds party 7's operations; without this load the second window would
    // show them as party 14's.
    LoadPartyStatement(CustomersArchive.get(), StatementParty(14));
    TFormEstCon other(CustomersArchive.get(), StatementParty(14), true, true);
    other.FillGrid();
    // One used row, so the pasted rows must start at row 2 and leave this one alone.
    SetGridCellText(other.JvSg, 1, 2, "Apertura");
    other.ButtonIncollaClick();
    EXPECT_EQ(cell(other, 2, 2), "Fattura 1");
    EXPECT_EQ(cell(other, 5, 2), "Nota");
    EXPECT_EQ(other.LabelSaldo->text(), "90,00");
    // A group cut short leaves the rest of its row empty; the grid grows near its end.
    ASSERT_TRUE(clipboard.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Three cells of the ten a row needs.
    clipboard.write("01/03/2025\r\n9\r\nTronca\r\n");
    clipboard.close();
    // Five rows are in use and each round adds one, so the last lands on row 25.
    for (int i = 0; i < 20; ++i)
        other.ButtonIncollaClick();
    EXPECT_EQ(cell(other, 25, 2), "Tronca");
    EXPECT_EQ(cell(other, 25, 3), "");
    EXPECT_GE(other.JvSg->rowCount(), 25 + 10);
}

// Two ends of a save: an empty grid is a valid statement and is written as such, while a save that
// fails must lose nothing the user typed.
TEST_F(StatementEditorTest, BlankedRowsSaveAnEmptyStatementAndAFailedSaveKeepsTheWindow)
{
    TFormEstCon form(CustomersArchive.get(), StatementParty(7), true, true);
    form.FillGrid();
    // The command asks before it blanks the rows, so the answer has to be waiting before the
    // click.
    dialogs().QueueAnswer(kAnswerYes);
    form.ButtonAzzeraClick();
    EXPECT_EQ(form.LastUsedRow(), 0);
    ASSERT_TRUE(form.SaveStatement());
    EXPECT_EQ(readFile("Dati/Archivi/EstCon1.KEY").mid(4, 4), QByteArray::fromHex("ffe0f505"));
    EXPECT_TRUE(loaded(7).isEmpty());

    // The operation file cannot be written: the error is shown and the grid stays.
    const QString arc = path("Dati/Archivi/EstCon1.ARC");
    ASSERT_TRUE(QFile::remove(arc));
    // A folder in place of the file, with something in it, cannot be opened for writing or simply
    // replaced.
    ASSERT_TRUE(QDir().mkpath(arc + "/x"));
    LoadStatementKeys(CustomersArchive.get(), false, false);
    // Starts the second window from an empty list, so its only content is the row typed below.
    FreeStatementOperations();
    TFormEstCon failing(CustomersArchive.get(), StatementParty(7), true, true);
    failing.FillGrid();
    SetGridCellText(failing.JvSg, 1, 2, "Da salvare");
    // Setting the text changes only the cell; this call, with the column before the row, handles
    // it as an entry by the user.
    failing.CommitStatementCell(2, 1);
    // Drops earlier messages, so the one checked below comes from the failed save.
    dialogs().Clear();
    failing.BitBtn1Click();
    EXPECT_FALSE(failing.Closed());
    EXPECT_FALSE(failing.Saved());
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains("Nel salvataggio dell'estratto conto"));
    EXPECT_EQ(cell(failing, 1, 2), "Da salvare");
    // Closing asks, and "Annulla" keeps it open.
    dialogs().QueueAnswer(kAnswerCancel);
    // The unsaved row makes closing ask first, and the queued answer refuses it.
    failing.reject();
    EXPECT_FALSE(failing.Closed());
}

// With several stations the editor must hold the party's lock for as long as it is open and give
// it back when it closes, whatever way the save went inside.
TEST_F(StatementEditorTest, EditingFromTheMasterDataHoldsThePartyLock)
{
    MultiUserMode = true;
    StationCount = 5;
    StationNumber = 1;
    StationName = "SERVER";
    ASSERT_TRUE(CreaRecMultiUt());
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    // The station's own sign of life is taken before the editor starts to use the named locks.
    ASSERT_TRUE(TakeStationAliveLock());
    // Must be built exactly as the editor builds it, from prefix, archive kind and party code, or
    // the checks would look at another lock.
    const QString lockName = FormatPartyKey(QStringLiteral("RecEsC"), AClienti7, 7);
    bool heldWhileOpen = false;
    bool editable = false;
    test::ScriptModalForm<TFormEstCon>([&](TFormEstCon& form) {
        editable = form.Editable();
        // A lock that is already held cannot be taken again, not even by the same program, so a
        // refusal here proves that the editor has it.
        heldWhileOpen = !TakeNamedLock(lockName);
        // The window is never shown, so this asks whether the button would be visible with it.
        // Opened from a party's own data, the editor offers no change of party.
        EXPECT_FALSE(form.ButtonParty->isVisibleTo(&form));
        SetGridCellText(form.JvSg, 5, 2, "Aggiunta");
        form.BitBtn1Click();
        return form.result();
    });
    OpenStatementEditorForParty(CustomersArchive.get(), StatementParty(7), true, true, false);
    EXPECT_TRUE(editable);
    EXPECT_TRUE(heldWhileOpen);
    // The four stored operations and the added row.
    EXPECT_EQ(loaded(7).size(), 5);
    EXPECT_TRUE(TakeNamedLock(lockName));  // released afterwards

    // A global setting that would otherwise reach the next tests.
    MultiUserMode = false;
}

// The window holds a copy of the statement that can grow old while it is open. Operations added to
// the stored statement meanwhile are merged into the save; an operation removed meanwhile stops
// it, since writing the old rows would bring it back.
TEST_F(StatementEditorTest, APostingMadeWhileTheEditorIsOpenIsKeptBySalva)
{
    // Single user: the party's document is posted while its statement is open with a change.
    TFormEstCon form(CustomersArchive.get(), StatementParty(7), true, true);
    form.FillGrid();
    SetGridCellText(form.JvSg, 5, 2, "Aggiunta");
    {
        const PostingFileWritesOutsideTransaction meanwhile("a posting's statement line, the routine alone");
        // Goes straight to the stored statement, past the open window, and takes the number 5000.
        ASSERT_TRUE(PostStatementOperation(CustomersArchive.get(), StatementParty(7), 9, 3, 2025, 2025, "Fattura 3", "3",
                                           30, 0, 3, 0));
    }
    dialogs().Clear();
    // The save has to notice the posting: four old operations, the posted one and the typed row
    // make six.
    form.BitBtn1Click();
    EXPECT_TRUE(form.Saved());
    const QStringList stored = loaded(7);
    EXPECT_EQ(stored.size(), 6) << stored.join(" | ").toStdString();
    EXPECT_TRUE(stored.contains("Fattura 3/5000"));
    // The merge must not write the typed row twice.
    EXPECT_EQ(stored.filter("Aggiunta").size(), 1);
    // The user is told about the added operation, once and without any further message.
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts().first().contains("1 operazioni aggiunte"));

    // An operation removed meanwhile: the rows shown are not written over what is stored.
    TFormEstCon second(CustomersArchive.get(), StatementParty(7), true, true);
    LoadPartyStatement(CustomersArchive.get(), StatementParty(7));
    second.FillGrid();
    // Six operations are stored by now, so row 7 is the first free one.
    SetGridCellText(second.JvSg, 7, 2, "Altra");
    // Loads, shortens and saves the list to play the other editor; the second window keeps the six
    // rows in its grid.
    LoadPartyStatement(CustomersArchive.get(), StatementParty(7));
    StatementOperations.erase(StatementOperations.begin());
    {
        const PostingFileWritesOutsideTransaction meanwhile("another editor's save");
        ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), StatementParty(7)));
    }
    dialogs().Clear();
    second.BitBtn1Click();
    EXPECT_FALSE(second.Saved());
    EXPECT_FALSE(second.Closed());
    EXPECT_TRUE(dialogs().last().request.text.contains("non sono state salvate"));
    // Five operations remain: the removal stands and the typed row was not stored. The window
    // stays open with it, so the user can still act.
    EXPECT_EQ(loaded(7).size(), 5);
    EXPECT_TRUE(loaded(7).filter("Altra").isEmpty());
}

// The lock keeps other stations out, but a posting from the station that holds it must neither
// wait nor release it.
TEST_F(StatementEditorTest, TheUsersOwnEditorDoesNotBlockItsPosting)
{
    // Several stations: the editor holds the party; the same user's posting goes through at once,
    // and the editor's save keeps it. Another station is still kept out.
    MultiUserMode = true;
    StationCount = 5;
    StationNumber = 1;
    StationName = "SERVER";
    ASSERT_TRUE(CreaRecMultiUt());
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    // The 5000 agrees with the counter set in SetUp, so the posted operation can be recognised by
    // that number.
    writeFile("Dati/Archivi/NumPrgPN.dat", "1000\r\n5000\r\n");
    ASSERT_TRUE(TakeStationAliveLock());
    const QString lockName = FormatPartyKey(QStringLiteral("RecEsC"), AClienti7, 7);
    bool posted = false;
    bool heldAfterPosting = false;
    test::ScriptModalForm<TFormEstCon>([&](TFormEstCon& form) {
        SetGridCellText(form.JvSg, 5, 2, "Aggiunta");
        // Lives to the end of the script and so covers the posting and the editor's save alike.
        const PostingFileWritesOutsideTransaction meanwhile("a posting's statement line, the routine alone");
        posted = PostStatementOperation(CustomersArchive.get(), StatementParty(7), 9, 3, 2025, 2025, "Fattura 3", "3", 30,
                                        0, 3, 0);
        // Asks without taking, so the check itself does not disturb the lock. The posting must
        // leave the editor's lock in place.
        heldAfterPosting = HoldsNamedLock(lockName);
        form.BitBtn1Click();
        return form.result();
    });
    OpenStatementEditorForParty(CustomersArchive.get(), StatementParty(7), true, true, false);
    EXPECT_TRUE(posted);
    EXPECT_TRUE(heldAfterPosting);
    // The editor gives the lock back on closing.
    EXPECT_FALSE(HoldsNamedLock(lockName));
    const QStringList stored = loaded(7);
    EXPECT_EQ(stored.size(), 6) << stored.join(" | ").toStdString();
    EXPECT_TRUE(stored.contains("Fattura 3/5000"));
    // No message about a busy party may appear at any point, neither for the posting nor for the
    // save.
    for (const QString& text : dialogs().texts())
        EXPECT_FALSE(text.contains("occupato")) << text.toStdString();

    // Held by this program for another window: a posting of another station would still wait.
    ASSERT_TRUE(TakeNamedLock(lockName));
    EXPECT_TRUE(HoldsNamedLock(lockName));
    // A second take fails even for the holder, so whoever may already have the lock must ask with
    // HoldsNamedLock first.
    EXPECT_FALSE(TakeNamedLock(lockName));
    ASSERT_TRUE(ReleaseNamedLock(lockName));
    EXPECT_FALSE(HoldsNamedLock(lockName));
    MultiUserMode = false;
}

// The menu asks for the parties once and then opens one editor after another. A window closed
// without saving ends the walk, so the remaining parties are not shown.
TEST_F(StatementEditorTest, TheMenuWalksTheChosenPartiesUntilOneIsNotSaved)
{
    for (const bool saveFirst : {true, false}) {
        // One runner for the search window, where the user takes every party, and the editors.
        test::SearchWindowSeen search;
        QStringList shown;
        // The search window and the editors come through the same runner, so it tells them apart
        // by type; an unexpected dialog is reported and rejected instead of hanging the test.
        InstallModalFormRunner([&](QDialog& dialog) {
            if (auto* window = dynamic_cast<TFormRicer*>(&dialog)) {
                test::PlaySearchWindow(*window, search, test::AllElements());
                return window->result();
            }
            auto* form = dynamic_cast<TFormEstCon*>(&dialog);
            EXPECT_NE(form, nullptr);
            if (!form)
                return int(QDialog::Rejected);
            // The number of operations loaded is enough to tell the parties apart: 4 for party 7
            // and 0 for party 14.
            shown << QString::number(form->LoadedCount());
            EXPECT_TRUE(form->Editable());
            // In the first pass only the first window is saved, and the walk goes on to party 14.
            // In the second pass the first window is already refused.
            if (saveFirst && shown.size() == 1)
                form->BitBtn1Click();
            else
                form->reject();
            return form->result();
        });
        OpenPartyStatementEditor(CustomersArchive.get());
        // One search serves the whole walk.
        EXPECT_EQ(search.shows, 1);
        EXPECT_EQ(search.caption, "Estratto conto " + GetElementNamePlural(CustomersArchive.get()));
        // Party 7 has four operations, party 14 none.
        EXPECT_EQ(shown, saveFirst ? QStringList({"4", "0"}) : QStringList({"4"}));
    }
}

// The row gives a document number, but numbers are shared by all parties. The document may open
// only if it belongs to the statement's party.
TEST_F(StatementEditorTest, VisualizzaDocOpensThePartysDocumentInTheDocumentEditor)
{
    // Invoice 1 of 2025 is this party's, invoice 2 another party's.
    for (const auto& [number, party] : {std::pair{1, 7}, std::pair{2, 14}}) {
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2025;
        SetCurrentSeriesIndex(0);
        CurrentDocumentNumber = number;
        // Header, key and rows are global, so they are emptied before each document; otherwise
        // invoice 2 would start with what invoice 1 left.
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        CurrentDocumentHeader.REC.NOMECLIFATT = party;
        CurrentDocumentHeader.REC.DGG = 1;
        CurrentDocumentHeader.REC.DMM = 3;
        CurrentDocumentHeader.REC.DAA = 2025;
        // The party stands both in the key and in the header, and the two must agree.
        CurrentDocumentKey.NOMECLIFATT = party;
        ASSERT_TRUE(SaveCurrentDocument(true));
    }
    ArticlesArchive = test::MakeTestArchive({{"Codice", 10}}, AArticoli78, QStringLiteral("ARTICOLI"));
    SuppliersArchive = test::MakeTestArchive({{"Ragione Sociale", 20}}, AFornitori7, QStringLiteral("FORNITOR"));
    SuppliersArchive->NUMARCH = 2;
    // Loaded archives: the editor reads none from disk.
    test::AppendTestElement(*ArticlesArchive, 1, test::MakeTestRecord(*ArticlesArchive, {{1, QStringLiteral("VITE")}}));
    test::AppendTestElement(*SuppliersArchive, 1,
                            test::MakeTestRecord(*SuppliersArchive, {{1, QStringLiteral("Bianchi")}}));
    QStringList opened;
    test::ScriptModalForm<TFormMfat3>([&opened](TFormMfat3& detail) {
        // Records what is current when the detail editor opens, as kind/number/party.
        opened << QString::number(CurrentDocumentKind) + "/" + QString::number(CurrentDocumentNumber) + "/"
                      + QString::number(CurrentDocumentHeader.REC.NOMECLIFATT);
        detail.BitBtn1Click();
        return QDialog::Accepted;
    });

    CurrentDocumentKind = 1;
    TFormEstCon form(CustomersArchive.get(), StatementParty(7), false, true);
    form.FillGrid();
    form.show();
    // Only rows with a document number offer it.
    form.JvSg->setCurrentCell(2, kStatementDescriptionColumn);
    // Row 2 is the transfer, which has no document number.
    EXPECT_FALSE(form.ButtonVisDoc->isEnabled());
    form.JvSg->setCurrentCell(1, kStatementDescriptionColumn);
    ASSERT_TRUE(form.ButtonVisDoc->isEnabled());
    test::RealClick(form.ButtonVisDoc);
    // Invoice 1 of party 7 was really loaded and not only its number set; on failure the messages
    // shown are printed.
    EXPECT_EQ(opened, QStringList({"1/1/7"})) << dialogs().texts().join(" | ").toStdString();
    EXPECT_EQ(CurrentDocumentKind, 1);

    // Another party's document is not opened, nor a new one started on its number.
    dialogs().Clear();
    // Row 3 names invoice 2, which exists but belongs to party 14.
    form.JvSg->setCurrentCell(3, kStatementDescriptionColumn);
    test::RealClick(form.ButtonVisDoc);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(dialogs().texts(), QStringList({"Documento non trovato"}));
    CurrentDocumentNumber = 2;
    CurrentDocumentYear = 2025;
    // Reads invoice 2 again from storage to show that the refused click did not overwrite it.
    ASSERT_TRUE(ReadCurrentDocument());
    EXPECT_EQ(CurrentDocumentHeader.REC.NOMECLIFATT, 14);
}

}  // namespace
}  // namespace zel
