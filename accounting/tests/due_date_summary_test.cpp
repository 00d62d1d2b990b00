// "Riepilogo scadenze": the twelve-month calendar of the due dates, its day lists and its
// parameters files, through the window.

#include "accounting/due_date_books.h"
#include "accounting/due_date_summary_form.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/personalisation.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {
namespace {

// An unpaid due date carries a space in Pagato, not a zero character, as the book files do. The
// type is the same for the whole test data, since the summary is checked on dates, amounts and
// payment.
RecGSCA Due(int day, int month, int year, const char* description, double amount, bool paid = false)
{
    RecGSCA due;
    due.SG = quint16(day);
    due.SM = quint16(month);
    due.SA = quint16(year);
    due.Annotz = QString::fromLatin1(description);
    due.IMPORTO = amount;
    due.TIPOSC = QStringLiteral("SALDO");
    due.Pagato = paid ? 'P' : ' ';
    return due;
}

class DueDateSummaryTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        SetPersonalisationDefaults();
        // Today is fixed, so that no result hangs on the day the tests are run.
        TodayDay = 13;
        TodayMonth = 12;
        TodayYear = 2024;
        host = &test::InstallScriptedDialogHost();
        QByteArray codes = "312\r\n";
        for (int i = 1; i <= 7; ++i)
            codes += QByteArray::number(i) + "\r\nLibro " + QByteArray::number(i) + "\r\n\r\n5\r\n\r\n\r\n";
        writeFile("Dati/Archivi/GSCACODS.DAT", codes);
        // Book 1 has one case per due date: two on the same day, a day that April does not have, a
        // paid one, and one in November 2025, the first month after a period of twelve that starts
        // in November 2024.
        saveBook(1, {Due(15, 10, 2025, "Fattura 1", 100), Due(15, 10, 2025, "Fattura 2", 50.5),
                     Due(31, 4, 2025, "Rata aprile", 10), Due(20, 11, 2024, "Pagata", 7, true),
                     Due(5, 11, 2025, "Oltre il periodo", 99)});
        saveBook(2, {Due(15, 10, 2025, "Affitto", 200)});
        saveBook(3, {Due(1, 12, 2024, "Libro escluso", 1)});
        // saveBook leaves the last book it wrote as the current one, so the number is set back to
        // 0001 here. DueDateList still holds the single row of book 3, which is how the tests can
        // tell that a search loads book 1 again.
        CurrentDueDateBookNumber = QStringLiteral("0001");
        CurrentDueDateBookName = QStringLiteral("Libro 1");
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        test::JournalFolderTest::TearDown();
    }
    static void saveBook(int number, std::vector<RecGSCA> dues)
    {
        // The number is padded to four digits, the form used in the file names: 2 becomes 0002. It
        // must be set before saving, because SaveDueDateBook takes no argument and writes the
        // current book.
        CurrentDueDateBookNumber = QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
        DueDateList = std::move(dues);
        ASSERT_TRUE(SaveDueDateBook());
    }
    // Sets the state of the whole list, so books left out of the argument are unticked. Item i
    // stands for book i + 1, which holds because SetUp numbers the books from 1 without gaps.
    static void tick(TFormRpScad& form, const QList<int>& books)
    {
        for (int i = 0; i < form.ListScadenzari->count(); ++i)
            form.ListScadenzari->item(i)->setCheckState(books.contains(i + 1) ? Qt::Checked : Qt::Unchecked);
    }
    // Makes column 1 of the calendar November 2024 and column 12 October 2025; April 2025 is then
    // column 6.
    static void fromNovember2024(TFormRpScad& form)
    {
        form.RadioDalMese->setChecked(true);
        form.SpinMese->setValue(11);
        form.SpinAnnoMese->setValue(2024);
    }
    static QString cell(const TFormRpScad& form, int row, int column) { return GridCellText(form.Calendar, row, column); }

    test::ScriptedDialogHost* host = nullptr;
};

TEST_F(DueDateSummaryTest, DueDatesAreCountedOrSummedOnTheirDays)
{
    TFormRpScad form;
    form.show();
    tick(form, {1, 2});
    fromNovember2024(form);
    test::RealClick(form.ButtonRicerca);

    // Two heading rows, year and month, come before the days, so day d stands in row d + 1: the
    // 15th is row 16 and the 31st row 32.
    EXPECT_EQ(cell(form, 0, 1), "2024");
    EXPECT_EQ(cell(form, 1, 1), "Novembre");
    EXPECT_EQ(cell(form, 0, 12), "2025");
    EXPECT_EQ(cell(form, 1, 12), "Ottobre");
    // Three due dates on 15/10/2025 over two books; 31/04 is counted in April without a weekday.
    EXPECT_EQ(cell(form, 16, 12), "Mer 3");
    EXPECT_EQ(cell(form, 32, 6), "1");
    EXPECT_EQ(cell(form, 21, 1), "Mer 1");  // the paid one, with "tutte"
    // Row 34, below the days, repeats the 3 of October 2025, whose three due dates all fall on the
    // 15th.
    EXPECT_EQ(cell(form, 34, 12), "3");
    // Three on 15/10/2025, the one of April and the paid one make 5. The due date of 5/11/2025 is
    // past the period and book 3 is not ticked.
    EXPECT_EQ(form.LabelConteggio->text(), "Trovate 5 scadenze");
    EXPECT_TRUE(form.LabelTotale->text().isEmpty());

    // Amounts, without the paid ones.
    form.RadioImporti->setChecked(true);
    form.RadioNonPagate->setChecked(true);
    test::RealClick(form.ButtonRicerca);
    // 100 + 50,50 from book 1 and 200 from book 2. The total below adds the 10 of April: 360,50.
    EXPECT_EQ(cell(form, 16, 12), "Mer 350,50");
    // With the paid one left out the day keeps its weekday and the space after it, but no figure.
    EXPECT_EQ(cell(form, 21, 1), "Mer ");
    EXPECT_EQ(form.LabelConteggio->text(), "Trovate 4 scadenze");
    EXPECT_EQ(form.LabelTotale->text(), "Totale 360,50");

    // Nothing in the chosen books.
    tick(form, {4});
    // Book 4 is in the list but was never saved, so its missing file counts as a book without due
    // dates.
    test::RealClick(form.ButtonRicerca);
    EXPECT_EQ(form.LabelConteggio->text(), "Nessuna scadenza trovata");
    // The current book is loaded again afterwards.
    EXPECT_EQ(CurrentDueDateBookNumber, "0001");
    // The five rows of book 1, the one past the period included: the whole book is back, not the
    // result of the search.
    EXPECT_EQ(DueDateList.size(), 5u);
}

TEST_F(DueDateSummaryTest, AClickedDayListsItsDueDatesAndADoubleClickOpensTheirBook)
{
    TFormRpScad form;
    form.show();
    tick(form, {1, 2});
    fromNovember2024(form);
    test::RealClick(form.ButtonRicerca);
    EXPECT_FALSE(form.PageControl->isTabVisible(1));

    form.CalendarCellClicked(16, 12);
    ASSERT_TRUE(form.PageControl->isTabVisible(1));
    // The heading row and the three due dates of 15/10/2025.
    ASSERT_EQ(form.DetailGrid->rowCount(), 4);
    QStringList rows;
    for (int r = 1; r < 4; ++r)
        rows << GridCellText(form.DetailGrid, r, 0) + " " + GridCellText(form.DetailGrid, r, 1) + " " +
                    GridCellText(form.DetailGrid, r, 3) + " " + GridCellText(form.DetailGrid, r, 9);
    // Column 9 holds the four-digit number of the book a row comes from; the 0002 of row 3 is the
    // book that the double click opens.
    EXPECT_EQ(rows.join(" | "), "1 Libro 1 Fattura 1 0001 | 2 Libro 1 Fattura 2 0001 | 3 Libro 2 Affitto 0002");

    QString opened;
    // The script must be in place before the double click, which opens the book's window within
    // the call. It reads the program-wide book while that window is up: 0002, with its single due
    // date.
    test::ScriptModalForm<TFormScaden>([&](TFormScaden& book) {
        opened = book.objectName() + " " + CurrentDueDateBookNumber + " " + QString::number(DueDateList.size());
        return QDialog::Rejected;
    });
    form.DetailRowDoubleClicked(3);
    EXPECT_EQ(opened, "FormScaden 0002 1");

    // A day without due dates empties the list.
    form.CalendarCellClicked(3, 1);
    EXPECT_EQ(form.DetailGrid->rowCount(), 1);
}

TEST_F(DueDateSummaryTest, ParametersFilesKeepTheChoicesAndRefuseOtherWindowsFiles)
{
    const QString path = DataFolder + "prova.~11";
    {
        TFormRpScad form;
        fromNovember2024(form);
        form.CheckAuto->setChecked(true);
        form.RadioImporti->setChecked(true);
        form.RadioNonPagate->setChecked(true);
        tick(form, {2, 5});
        form.SaveParameters(path);
    }
    // Read back with two more books: the books the file does not name stay unticked.
    QByteArray codes = "312\r\n";
    for (int i = 1; i <= 9; ++i)
        codes += QByteArray::number(i) + "\r\nLibro " + QByteArray::number(i) + "\r\n\r\n5\r\n\r\n\r\n";
    writeFile("Dati/Archivi/GSCACODS.DAT", codes);
    TFormRpScad form;
    // Ticked beforehand so that loading has something to undo: book 1 was unticked when the file
    // was saved, while 8 and 9 did not exist then.
    tick(form, {1, 8, 9});
    ASSERT_TRUE(form.LoadParameters(path));
    EXPECT_TRUE(form.CheckAuto->isChecked());
    EXPECT_TRUE(form.RadioDalMese->isChecked());
    EXPECT_EQ(form.SpinMese->value(), 11);
    EXPECT_EQ(form.SpinAnnoMese->value(), 2024);
    EXPECT_TRUE(form.RadioImporti->isChecked());
    EXPECT_TRUE(form.RadioNonPagate->isChecked());
    QStringList ticked;
    for (int i = 0; i < form.ListScadenzari->count(); ++i)
        if (form.ListScadenzari->item(i)->checkState() == Qt::Checked)
            ticked << form.ListScadenzari->item(i)->text();
    EXPECT_EQ(ticked.join(","), "Libro 2,Libro 5");

    // The default file is read at opening and, with "Auto", searched at once.
    ASSERT_TRUE(QFile::copy(path, TFormRpScad::DefaultParametersPath()));
    // Only the 200 of book 2 is found, because book 5, also ticked in the file, has no due dates.
    TFormRpScad automatic;
    automatic.Prepare();
    EXPECT_EQ(automatic.LabelConteggio->text(), "Trovate 1 scadenze");
    EXPECT_EQ(GridCellText(automatic.Calendar, 16, 12), "Mer 200,00");

    // A journal search configuration: dates where the flags stand.
    writeFile("Dati/ricerca.~11", "1\r\n\r\n\r\n\r\n\r\n\r\n\r\n2\r\n45000\r\n45300\r\n");
    // Earlier messages are cleared, so that the single one counted below belongs to this load.
    host->Clear();
    EXPECT_FALSE(form.LoadParameters(DataFolder + "ricerca.~11"));
    ASSERT_EQ(host->shown().size(), 1u);
    EXPECT_TRUE(host->texts().first().contains("non contiene i parametri del riepilogo scadenze"));
    // A refused file leaves the choices as they were: amounts had been chosen by the file loaded
    // before.
    EXPECT_TRUE(form.RadioImporti->isChecked());

    // An unreadable number: one message naming the file, the rest still read.
    writeFile("Dati/rotto.~11", "\r\n\r\n\r\n\r\n\r\n1\r\n\r\n\r\n1\r\n\r\n\r\nxx\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    host->Clear();
    EXPECT_TRUE(form.LoadParameters(DataFolder + "rotto.~11"));
    EXPECT_TRUE(form.RadioAnno->isChecked());
    ASSERT_EQ(host->shown().size(), 1u);
    EXPECT_TRUE(host->texts().first().contains("Dati numerici errati")) << host->texts().first().toStdString();
    EXPECT_TRUE(host->texts().first().contains("rotto.~11"));
}

}  // namespace
}  // namespace zel
