/*
 * Tests the window that edits one book of due dates, on real files in a folder made for the test.
 * The usual path is that writeBook writes a book and loads it into the program-wide DueDateList, a
 * TFormScaden is built from that list, its grid is changed directly or with simulated keys, and
 * bookDescriptions loads the file again to see what was saved. The list must therefore be loaded
 * before the window is built. Other tests follow the ways of closing the window, its use for
 * reminders, and saving after the file has changed underneath it.
 */
#include "accounting/due_date_books.h"
#include "accounting/due_date_posting.h"
#include "accounting/due_dates_form.h"
#include "accounting/journal_sheets.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/posting_file_guard.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/window_positions.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/window_reopening.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

namespace zel {
namespace {

class DueDatesFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        CurrentDueDateBookNumber = "0001";
        CurrentDueDateBookName = "Clienti";
        // The payment date that ButtonPagata writes is taken from here: 09/03/2024.
        TodayDay = 9;
        TodayMonth = 3;
        TodayYear = 2024;
    }

    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Due dates of the book (day, month, year, amount, description, type, paid).
    void writeBook(const std::vector<std::tuple<int, int, int, double, QString, QString, bool>>& dues)
    {
        // The 311 layout: one heading line, then nine lines for each due date. The last two,
        // payment date and note, are written as 0 and empty here.
        QByteArray text = "311\r\n";
        // The amount and the three texts go in with a single arg call, which fills %4 to %7 in one
        // pass; a percent sign and digit inside a description would not be taken for a place to
        // fill.
        for (const auto& [d, m, y, amount, description, type, paid] : dues)
            text += QStringLiteral("%1\r\n%2\r\n%3\r\n%4\r\n%5\r\n%6\r\n%7\r\n0\r\n\r\n")
                        .arg(d)
                        .arg(m)
                        .arg(y)
                        .arg(FormatJournalAmount(amount), description, type, paid ? "P" : " ")
                        .toLatin1();
        writeFile("Dati/Archivi/GSCA0001.DAT", text);
        LoadDueDateBook();
    }

    // Reads the book back from its file and replaces DueDateList, so marks set on the list in
    // memory, such as Nascondi3, have to be set again afterwards. A paid due date of 2024 reads
    // "Febbraio/P@2024".
    QStringList bookDescriptions()
    {
        LoadDueDateBook();
        QStringList texts;
        for (const RecGSCA& due : DueDateList)
            texts << due.Annotz + (due.Pagato == 'P' ? "/P" : "") + "@" + QString::number(due.SA);
        return texts;
    }

    static QString cell(const TFormScaden& form, int row, int column) { return GridCellText(form.StringGrid1, row, column); }
};

TEST_F(DueDatesFormTest, RowCellsReadBackAndBadDatesAreKept)
{
    RecGSCA due;
    due.SG = 15;
    due.SM = 3;
    due.SA = 2024;
    due.Annotz = "Rata 1";
    due.IMPORTO = 1250.5;
    due.TIPOSC = "E.125";
    due.Pagato = 'P';
    due.DataPag = MakeDateKey35(20, 3, 2024);
    due.NotePag = "bonifico";
    const auto cells = DueDateRowCells(due);
    // 15 March 2024 was a Friday; the weekday is worked out from the date, as the record has no
    // field set for it here.
    EXPECT_EQ(cells[kDueWeekdayColumn], "Ven");
    EXPECT_EQ(cells[kDueDateColumn], FormatDateText(15, 3, 2024));
    EXPECT_EQ(cells[kDuePaidColumn], "P");
    EXPECT_EQ(cells[kDuePaymentDateColumn], FormatDateText(20, 3, 2024));
    bool dateError = false;
    bool numericError = false;
    const RecGSCA back = DueDateFromRowCells(cells, dateError, numericError);
    EXPECT_FALSE(dateError || numericError);
    EXPECT_EQ(back.SG, 15);
    EXPECT_EQ(back.IMPORTO, 1250.5);
    EXPECT_EQ(back.DataPag, due.DataPag);
    EXPECT_EQ(back.Pagato, 'P');

    auto bad = cells;
    bad[kDueDateColumn] = "abc";
    bad[kDueAmountColumn] = "abc";
    // Unreadable cells raise the two flags but do not lose the row: the description is kept and
    // the day becomes 0, so the caller can report the error without dropping what was typed.
    const RecGSCA kept = DueDateFromRowCells(bad, dateError, numericError);
    EXPECT_TRUE(dateError);
    EXPECT_TRUE(numericError);
    EXPECT_EQ(kept.Annotz, "Rata 1");
    EXPECT_EQ(kept.SG, 0);
}

TEST_F(DueDatesFormTest, HiddenDueDatesAreWrittenBackWithTheShownOnes)
{
    writeBook({{10, 1, 2024, 100, "Gennaio", "", false},
               {10, 2, 2024, 200, "Febbraio", "", true},
               {10, 3, 2024, 300, "Marzo", "", false},
               {10, 4, 2024, 400, "Aprile", "", false}});
    // The book is in date order, so these are Gennaio and Marzo.
    DueDateList[0].Nascondi3 = true;
    DueDateList[2].Nascondi3 = true;
    // The first argument opens the book for editing; the second, used further down, turns the
    // window into a reminder.
    TFormScaden form(true, false, QString());
    EXPECT_EQ(form.windowTitle(), "Scadenzario Clienti");
    // 100 rows more than the shown due dates, the hidden ones and 3 in the second grid.
    EXPECT_EQ(form.StringGrid1->rowCount(), 2 + 100);
    EXPECT_EQ(form.StringGrid2->rowCount(), 2 + 3);
    EXPECT_EQ(cell(form, 1, 2), "Febbraio");
    EXPECT_EQ(cell(form, 2, 2), "Aprile");
    EXPECT_EQ(GridCellText(form.StringGrid2, 1, 2), "Gennaio");
    // The cursor starts on the first empty row, after the two due dates shown.
    EXPECT_EQ(form.StringGrid1->currentRow(), 3);
    // Totals: paid 200, unpaid 400.
    EXPECT_EQ(form.LabelSums[0][2]->text(), "600,00");
    // In LabelSums the second index is 0 for paid, 1 for unpaid and 2 for both. Gennaio and Marzo
    // are hidden and stay out of the sums, which is why the total is 600 and not 1000. On row 1, a
    // paid due date of 200, the unpaid sum is left blank and not written as zero.
    form.StringGrid1->setCurrentCell(1, 1);
    EXPECT_EQ(form.LabelSums[1][0]->text(), "200,00");
    EXPECT_EQ(form.LabelSums[1][1]->text(), "");

    SetGridCellText(form.StringGrid1, 2, 2, "");  // a row without description is dropped
    ASSERT_TRUE(form.SaveEditedDueDates());
    // Gennaio and Marzo were never in the first grid, yet they must be in the file: saving only
    // the visible rows would lose them. Aprile is the row whose description was emptied.
    EXPECT_EQ(bookDescriptions(), QStringList({"Gennaio@2024", "Febbraio/P@2024", "Marzo@2024"}));

    // In view mode the hidden ones are not shown at all.
    DueDateList[0].Nascondi3 = true;
    TFormScaden view(false, false, QString());
    EXPECT_EQ(cell(view, 1, 2), "Febbraio");
    // Only the heading row is left.
    EXPECT_EQ(view.StringGrid2->rowCount(), 1);
    // The window was never shown, so isVisible would be false for any button; isVisibleTo asks
    // whether it would appear along with the window.
    EXPECT_FALSE(view.BitBtnSalva->isVisibleTo(&view));
}

TEST_F(DueDatesFormTest, TypingMarkingPaidAndMovingToNextYear)
{
    writeBook({{1, 1, 2024, 10, "Uno", "", false}, {1, 2, 2024, 20, "Due", "", false}, {1, 3, 2024, 30, "Tre", "", false},
               {1, 4, 2024, 40, "Quattro", "", false}});
    TFormScaden form(true, false, QString());
    form.show();
    // Return is part of typing a cell: it ends the edit, lets the window rework the text and moves
    // the cursor on. The checks after a call rely on both.
    auto type = [&form](int row, int column, const QString& text) {
        form.StringGrid1->setFocus();
        form.StringGrid1->setCurrentCell(row, column);
        test::RealKeyClicks(form.StringGrid1, text);
        test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    };
    // A "+" repeats the description of the row above, here row 4.
    type(5, 2, "+");
    EXPECT_EQ(cell(form, 5, 2), "Quattro");
    EXPECT_EQ(form.StringGrid1->currentColumn(), 3);
    // Typed without choosing a cell, because Return has already moved the cursor from the
    // description to the amount.
    test::RealKeyClicks(form.StringGrid1, "5");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(cell(form, 5, 3), "5,00");
    // After the amount, Return goes on to the date of the next row.
    EXPECT_EQ(form.StringGrid1->currentRow(), 6);
    EXPECT_EQ(form.StringGrid1->currentColumn(), 1);
    // A two-digit year is completed to 2024, and the weekday follows from the new date: 20 May
    // 2024 was a Monday.
    type(5, 1, "20/5/24");
    EXPECT_EQ(cell(form, 5, 1), FormatDateText(20, 5, 2024));
    EXPECT_EQ(cell(form, 5, 0), "Lun");
    type(5, 4, "saldo");
    EXPECT_EQ(cell(form, 5, 4), "SALDO");
    type(5, 5, "pagata");
    EXPECT_EQ(cell(form, 5, 5), "P");
    // The new row is the only paid one, so the paid sum is its 5,00.
    EXPECT_EQ(form.LabelSums[0][0]->text(), "5,00");
    EXPECT_TRUE(form.Modified());

    form.StringGrid1->setCurrentCell(2, 1);
    // Row 2 is still unpaid. Once it is marked the button goes off, which the check after the
    // click relies on.
    ASSERT_TRUE(form.ButtonPagata->isEnabled());
    form.ButtonPagataClick();
    EXPECT_EQ(cell(form, 2, 5), "P");
    EXPECT_EQ(cell(form, 2, 6), FormatDateText(9, 3, 2024));
    EXPECT_FALSE(form.ButtonPagata->isEnabled());
    // Moving to the next year also takes the paid mark away, since the due date of 2025 is still
    // to be paid. 1 February 2025 was a Saturday.
    form.ButtonAnnoSuccClick();
    EXPECT_EQ(cell(form, 2, 1), FormatDateText(1, 2, 2025));
    EXPECT_EQ(cell(form, 2, 5), "");
    EXPECT_EQ(cell(form, 2, 0), "Sab");

    // Closing asks to save; "Si" writes the book.
    dialogs().QueueAnswer(kAnswerYes);
    // The answer has to be queued before this call, because the question is asked while reject
    // runs.
    form.reject();
    EXPECT_TRUE(form.Closed());
    EXPECT_TRUE(form.Result());
    EXPECT_EQ(dialogs().last().request.text, "Salvare le modifiche");
    // Loading sorts by date: the typed row of 20/05/2024 follows the first "Quattro" of 1 April,
    // and "Due" comes last with its new year.
    EXPECT_EQ(bookDescriptions(), QStringList({"Uno@2024", "Tre@2024", "Quattro@2024", "Quattro/P@2024", "Due@2025"}));
}

// The book moved at its first opening, then closed five times for each way of closing it: "Salva"
// as it is, the others after a due date marked paid, their question first cancelled (the window
// stays, no place written) and then answered "No". It comes back where it was moved, the "Colonne"
// choice is kept whichever way it closed, and "No" writes nothing.
TEST_F(DueDatesFormTest, TheBookComesBackWhereItWasHoweverClosed)
{
    constexpr int kAutoWidthLine = 269;  // the personalisation line of "Colonne"
    writeBook({{1, 1, 2024, 10, "Uno", "", false}});
    const QRect moved(100, 70, 860, 560);
    // Takes a pointer to the member and not to a button, since the closers are put together before
    // any window exists; the button is looked up in whichever window is being closed.
    const auto button = [](QPushButton* TFormScaden::*which) {
        return test::ClickToClose([which](QWidget& form) { return static_cast<TFormScaden&>(form).*which; });
    };
    const auto markPaid = [](QWidget& window) {
        auto& form = static_cast<TFormScaden&>(window);
        form.StringGrid1->setCurrentCell(1, kDueDescriptionColumn);
        form.ButtonPagataClick();
    };
    const struct {
        const char* how;
        test::WindowCloser close;
        bool asks;  // a change is asked about (Salva writes it instead)
    } closes[] = {
        {"Salva", button(&TFormScaden::BitBtnSalva), false},
        {"Chiudi", button(&TFormScaden::BitBtnChiudi), true},
        {"title bar", test::CloseFromTitleBar(), true},
        {"Esc", test::PressEscape(), true},
    };
    bool columns = false;
    // The flag is set before the window is built and the box is then turned over, so an opening
    // always closes with a choice different from the one it started with. Five openings are an odd
    // number: the first way of closing starts from false, the next from true.
    const auto open = [&columns] {
        PersonalisationFlag(kAutoWidthLine) = columns;
        auto form = std::make_unique<TFormScaden>(true, false, QString());
        // The user turns "Colonne" over: the choice is kept however the window closes.
        columns = !columns;
        form->CheckColonne->setChecked(columns);
        return std::unique_ptr<QWidget>(std::move(form));
    };
    for (const auto& close : closes) {
        SCOPED_TRACE(std::string(close.how) + (close.asks ? ", a due date marked paid" : ""));
        // Without this the place remembered from the previous way of closing would still be there,
        // and this turn would not start afresh.
        QFile::remove(GetWindowPositionFileName(QStringLiteral("FormScaden")));
        // Read again in each turn, because the "Salva" turn may rewrite the book.
        const QByteArray book = readFile("Dati/Archivi/GSCA0001.DAT");
        const test::WindowCloser closer =
            close.asks ? test::CloseAfterACancelledQuestion(dialogs(), markPaid, close.close, kAnswerNo) : close.close;
        // Checked right after the window closes and before the next opening sets the flag again.
        // Both lambdas hold columns by reference, so they see the same choice.
        const test::WindowCloser closeAndKeep = [&](QWidget& window) {
            closer(window);
            EXPECT_EQ(PersonalisationFlag(kAutoWidthLine), columns);
        };
        const std::vector<QRect> frames = test::FramesOverReopenings({open, closeAndKeep}, 5, moved);
        ASSERT_EQ(frames.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(frames[i], moved) << "opening " << i + 1;
        if (close.asks) {
            EXPECT_EQ(readFile("Dati/Archivi/GSCA0001.DAT"), book);
        }
    }
}

TEST_F(DueDatesFormTest, ABookThatCannotBeWrittenKeepsTheWindow)
{
    writeBook({{1, 1, 2024, 10, "Uno", "", false}});
    const QString file = path("Dati/Archivi/GSCA0001.DAT");
    ASSERT_TRUE(QFile::remove(file));
    // A folder with something in it now bears the book's name, so it can neither be opened for
    // writing as a file nor be removed like an empty folder.
    ASSERT_TRUE(QDir().mkpath(file + "/x"));
    // The row is still there although the file is gone, because the window is built from
    // DueDateList, loaded before.
    TFormScaden form(true, false, QString());
    form.BitBtnSalvaClick();
    EXPECT_FALSE(form.Closed());
    EXPECT_FALSE(form.Result());
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains("GSCA0001.DAT"));
    EXPECT_EQ(cell(form, 1, 2), "Uno");
}

TEST_F(DueDatesFormTest, RemindersGoOnWithAvantiAndStopOnClose)
{
    writeBook({{1, 1, 2024, 10, "Uno", "", false}});
    for (const bool next : {true, false}) {
        // As a reminder the window uses the save button to go on to the next book.
        test::ScriptModalForm<TFormScaden>([next](TFormScaden& form) {
            EXPECT_TRUE(form.PanelReminder->isVisibleTo(&form));
            EXPECT_TRUE(form.BitBtnSalva->isDefault());
            EXPECT_EQ(form.BitBtnSalva->text(), "Avanti");
            if (next)
                form.BitBtnSalvaClick();
            else
                form.reject();
            // Hands back the result the window set for itself while closing, so OpenDueDatesForm
            // is tested on the real outcome: true after "Avanti", false after a plain close.
            return form.result();
        });
        EXPECT_EQ(OpenDueDatesForm(false, true, QString()), next);
    }
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(DueDatesFormTest, SalvaKeepsTheDueDatesPostedMeanwhileAndRefusesOverRemovedOrChangedOnes)
{
    writeBook({{1, 1, 2024, 10, "Uno", "", false}, {1, 2, 2024, 20, "Due", "", false}});
    {
        TFormScaden form(true, false, QString());
        SetGridCellText(form.StringGrid1, 3, 1, FormatDateText(1, 3, 2024));
        SetGridCellText(form.StringGrid1, 3, 2, "Tre");
        SetGridCellText(form.StringGrid1, 3, 3, "30");
        // A document of the book's customer posted while the window is open, and a removal from
        // another book that leaves this one the current book.
        {
            const PostingFileWritesOutsideTransaction meanwhile("a posting's due dates, the routines alone");
            // The text holds the number of instalments, then a date and an amount for each: 60 on
            // 15/04/2024 and 40 on 15/05/2024. They go into book 1, the one open in the window.
            ASSERT_TRUE(PostDocumentDueDates("2|15/04/2024|60|15/05/2024|40|", "Rossi", "7", "", "", 1, 9, 3, 2024,
                                             true, false, 1, 0));
            // Book 2 has no file, so nothing is removed. What matters is the current book
            // afterwards: if it stayed on 0002, "Salva" would write these rows into the wrong
            // file.
            EXPECT_FALSE(RemoveDocumentDueDates("Verdi", "8", 9, 3, 2024, 2));
        }
        EXPECT_EQ(CurrentDueDateBookNumber, "0001");
        dialogs().Clear();
        form.BitBtnSalvaClick();
        EXPECT_TRUE(form.Closed());
        EXPECT_TRUE(form.Result());
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_TRUE(dialogs().last().request.text.contains("2 scadenze aggiunte")) << dialogs().last().request.text.toStdString();
    }
    const QStringList saved = bookDescriptions();
    // Uno and Due, the typed Tre and the two instalments posted meanwhile.
    EXPECT_EQ(saved.size(), 5) << saved.join(" | ").toStdString();
    EXPECT_EQ(saved.filter("Tre").size(), 1);
    EXPECT_EQ(saved.filter("F 7 del 09/03/2024 Rossi").size(), 2) << saved.join(" | ").toStdString();

    // A due date removed, or changed, meanwhile: the rows shown are not written over the book.
    const std::function<void()> changes[] = {
        [] {
            const PostingFileWritesOutsideTransaction meanwhile("an undo's removal, the routine alone");
            ASSERT_TRUE(RemoveDocumentDueDates("Rossi", "7", 9, 3, 2024, 1));
        },
        [this] {
            // The new name has the same length, and the number of due dates does not change
            // either: only a comparison of the contents can notice it.
            QByteArray bytes = readFile("Dati/Archivi/GSCA0001.DAT");
            bytes.replace("Uno", "Una");
            writeFile("Dati/Archivi/GSCA0001.DAT", bytes);
        },
    };
    // The same error again is shown only after a while.
    PinClock(QDateTime(QDate(2024, 3, 9), QTime(10, 0)));
    for (const auto& change : changes) {
        // One minute is enough for the same message to be shown again in the second turn.
        AdvancePinnedClock(60000);
        // The window must start from the book as it stands. The first turn has removed two due
        // dates, and with the old list in memory the second would be refused for that and not for
        // its own change.
        LoadDueDateBook();
        TFormScaden form(true, false, QString());
        SetGridCellText(form.StringGrid1, 1, 2, "Cambiata");
        change();
        // Read after the change made meanwhile, so the comparison below shows that this change
        // survives the refused save.
        const QByteArray before = readFile("Dati/Archivi/GSCA0001.DAT");
        dialogs().Clear();
        form.BitBtnSalvaClick();
        EXPECT_FALSE(form.Closed());
        EXPECT_FALSE(form.Result());
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_TRUE(dialogs().last().request.text.contains("non sono state salvate"));
        EXPECT_EQ(readFile("Dati/Archivi/GSCA0001.DAT"), before);
    }
    UnpinClock();
}

}  // namespace
}  // namespace zel
