// "Gestione Scadenzari": the list of due-date books and the due-date settings, through the window and
// the files it writes.

#include "accounting/due_date_book_codes_form.h"
#include "accounting/due_date_books.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/personalisation.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "testsupport/form_check.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {
namespace {

// The settings are program-wide variables, so both sets of defaults are put back before each test.
// Otherwise a December rule switched on by one test could still be on where another expects it
// off.
class DueDateBookCodesTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        SetPersonalisationDefaults();
        SetSharedPersonalisationDefaults();
    }

    // Builds one book as the 312 layout stores it, in six lines: book(2, "Fornitori") gives 2,
    // Fornitori, an empty reminder flag, 5 and two empty lines. The caller writes the 312 line
    // once, ahead of the first book.
    static QByteArray book(int number, const char* name, bool reminder = false)
    {
        return QByteArray::number(number) + "\r\n" + name + "\r\n" + (reminder ? "1" : "") + "\r\n5\r\n\r\n\r\n";
    }

    // Loads the list from its file again, so the result is what the window wrote and not what was
    // left in memory.
    static QStringList books()
    {
        LoadDueDateBookCodes();
        QStringList list;
        for (const CodS& b : DueDateBookList)
            list << QString::number(b.Codice) + " " + b.Descr;
        return list;
    }
};

TEST_F(DueDateBookCodesTest, BooksKeepTheirStoredNumbers)
{
    writeFile("Dati/Archivi/GSCACODS.DAT", "312\r\n" + book(1, "Clienti", true) + book(2, "Fornitori") + book(5, "Affitti"));
    TFormCdScad form;
    form.show();
    QTableWidget* grid = form.StringGrid1;
    EXPECT_EQ(GridCellText(grid, 3, 0), "05");
    EXPECT_EQ(GridCellText(grid, 1, 2), "S");
    EXPECT_EQ(GridCellText(grid, 4, 0), "04");  // a new row takes its own number when free
    // Row 5 cannot take 5, which Affitti holds in row 3. With 1, 2, 4 and 5 in use, 3 is the first
    // number left.
    EXPECT_EQ(GridCellText(grid, 5, 0), "03");  // else the first free one
    SetGridCellText(grid, 2, 1, QString());     // book 2 dropped
    SetGridCellText(grid, 4, 1, QStringLiteral("Banca"));
    SetGridCellText(grid, 5, 1, QStringLiteral("Utenze"));
    // Not a number: one message is expected, yet the window still saves, closes and keeps Utenze.
    SetGridCellText(grid, 5, 3, QStringLiteral("x"));
    test::RealClick(form.BitBtnOk);
    // The books come back in the order of the grid rows, not of their numbers, so 5 stands before
    // 4 and 3.
    EXPECT_EQ(books(), QStringList({"1 Clienti", "5 Affitti", "4 Banca", "3 Utenze"}));
    EXPECT_EQ(dialogs().texts().filter("Dati numerici errati").size(), 1);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(DueDateBookCodesTest, LongListsAndSettings)
{
    QByteArray list = "312\r\n";
    for (int n = 1; n <= 120; ++n)
        list += book(n, QByteArray("Libro ").append(QByteArray::number(n)).constData());
    writeFile("Dati/Archivi/GSCACODS.DAT", list);
    {
        TFormCdScad form;
        form.show();
        EXPECT_EQ(GridCellText(form.StringGrid1, 120, 1), "Libro 120");
        // "Annulla" changes nothing.
        form.CheckDicembre->setChecked(true);
        // With OK this would drop book 1, as in the test above; the 120 books counted after
        // "Annulla" show that nothing was written.
        SetGridCellText(form.StringGrid1, 1, 1, QString());
        test::RealClick(form.BitBtnAnnulla);
    }
    EXPECT_EQ(books().size(), 120);
    LoadSharedPersonalisationFile();
    EXPECT_FALSE(DecemberDueDateRuleOn);

    TFormCdScad form;
    form.show();
    form.PageControl->setCurrentIndex(1);
    EXPECT_FALSE(form.SpinDicembreDal->isVisible());
    form.CheckDicembre->setChecked(true);
    EXPECT_TRUE(form.SpinDicembreDal->isVisible());
    form.SpinDicembreDal->setValue(20);
    form.CheckGiorniEffettivi->setChecked(true);
    form.CheckScad->setChecked(true);
    form.CheckAvvio->setChecked(false);
    test::RealClick(form.BitBtnOk);
    EXPECT_EQ(books().size(), 120);
    // Back to the defaults first, so that the values checked below can come only from the file.
    SetSharedPersonalisationDefaults();
    LoadSharedPersonalisationFile();
    EXPECT_TRUE(DecemberDueDateRuleOn);
    EXPECT_EQ(DecemberRuleFromDay, 20);
    EXPECT_TRUE(DueDateHalfMonthIsFifteenDays);
    // The start-up settings come back with the personalisation file of the next run.
    SavePersonalisationFile();
    SetPersonalisationDefaults();
    EXPECT_TRUE(ShowDueDatesAtStart());
    LoadPersonalisationFile();
    EXPECT_TRUE(DueDateReminderOnly());
    EXPECT_FALSE(ShowDueDatesAtStart());
}

}  // namespace
}  // namespace zel
