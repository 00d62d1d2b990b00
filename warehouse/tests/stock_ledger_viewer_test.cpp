// The stock ledger viewer and the two editors of one movement: paging and filtering over the
// record numbers, saving a grid row typed with real keys, and the editors' save and delete.

#include "archive/archive_load.h"
#include "archive/element_list.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/workspace.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "core/posting_file_guard.h"
#include "core/radio_group.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/window_reopening.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_viewer.h"
#include "warehouse/stock_movement_editors.h"
#include "warehouse/tests/warehouse_test_helpers.h"
#include "warehouse/warehouse_forms.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace zel {
namespace {

// Drives the ledger viewer and the two movement editors as a user would and then reads the year's
// file back to see what was stored. Each test fills the ledger with writeLedger, whose movements
// have contents that follow from their number, so expected types, dates and codes can be worked
// out from it. The viewer must be given its year with Prepare before its grid is read; for the
// editors a script is registered first, since it runs while the modal form is open. The fixture's
// articles archive holds the single article B7, which the grid's code lookup needs.
constexpr int kViewerYear = 2026;

class StockLedgerViewerTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so the articles archive is made
        // and released while the test's folder is set up.
        test::ArchiveFolderTest::SetUp();
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}}, AArticoli78,
                                                QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // Ties roles of the program to fields of this small archive: role 1, the code, is field 1
        // and role 3, the description, is field 2. A lookup by role would otherwise not find them.
        a->DAT.CorrCampiDef3[1] = 1;
        a->DAT.CorrCampiDef3[3] = 2;
        // The record length of 40 is the code's 10 characters plus the description's 30. The file
        // is created empty, and the article is appended below.
        test::WriteRecordFile(a, GetRecordClassOfLength(40), {});
        const QString text = test::MakeTestRecord(*a, {{1, QStringLiteral("B7")}, {2, QStringLiteral("Bullone da 7")}});
        ELEM element;
        element.STR_ELEM.set(text);
        // The same internal code goes into the list element and the stored record, and the append
        // gives back the record's place, so the element in memory and the file agree.
        element.CodiceInt = NextInternalCode(a);
        element.NUM_REC = AppendRecordToArchive(a, text, element.CodiceInt);
        a->Elements.append(element);
    }
    void TearDown() override
    {
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // Movements 1..count of the year's ledger: code "A<n>", type n mod 6, quantity n.
    static void writeLedger(int count, bool quantityFile = false,
                            const std::function<void(int, REC_PNOT2v&)>& shape = nullptr)
    {
        // Stays alive to the end of the helper, so it covers every write in the loop; outside a
        // posting transaction the year files refuse a write that has no such named exception.
        const PostingFileWritesOutsideTransaction testData("the test's own movements");
        ASSERT_TRUE(OpenStockLedger(kViewerYear, false, quantityFile));
        for (int n = 1; n <= count; ++n) {
            REC_PNOT2v m;
            m.CodArt3 = QStringLiteral("A") + QString::number(n);
            m.Descr3 = QStringLiteral("Articolo ") + QString::number(n);
            // The types run from 0 to 5, so no movement is of type 6 or 7 unless shape makes it
            // so.
            m.TpMovPN = std::uint16_t(n % 6);
            // Days stay within 1 to 28 and are valid in every month. Movement 2 gets 03/03,
            // movement 5 gets 06/06.
            m.PNG = 1 + n % 28;
            m.PNM = 1 + n % 12;
            m.PNA = kViewerYear;
            m.QTA = n;
            // Called after the defaults are set and before the write, so a test can override any
            // field of chosen movements.
            if (shape)
                shape(n, m);
            WriteStockMovementAtEnd(m);
        }
        ASSERT_TRUE(ChiudiPnot(kViewerYear));
    }

    // Reads the movement from the year's file again, so the checks see what was saved rather than
    // what a form displays.
    static REC_PNOT2v record(int n, int year = kViewerYear, bool quantityFile = false)
    {
        return LoadStockMovementForEdit(n, year, quantityFile);
    }

    // Takes the numbers in column 0 from top to bottom and passes over missing or empty cells, so
    // a short page gives a short list.
    static std::vector<int> shownNumbers(const TFormPnotaM& form)
    {
        std::vector<int> numbers;
        for (int r = 0; r < kLedgerViewerRows; ++r)
            if (const QTableWidgetItem* item = form.JvSg->item(r, 0); item && !item->text().isEmpty())
                numbers.push_back(item->text().toInt());
        return numbers;
    }
};

TEST_F(StockLedgerViewerTest, OpensOnTheLastPageAndNarrowsTheRangeByNumber)
{
    writeLedger(80);
    TFormPnotaM form;
    form.Prepare(kViewerYear);
    EXPECT_EQ(form.ScrollBar1->minimum(), 1);
    EXPECT_EQ(form.ScrollBar1->maximum(), 80);
    // A page has ten rows, so the last full page of 80 starts at 80 - 10 + 1 = 71.
    EXPECT_EQ(form.ScrollBar1->value(), 71);
    EXPECT_EQ(shownNumbers(form), (std::vector<int>{71, 72, 73, 74, 75, 76, 77, 78, 79, 80}));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("Posizione 71/80"));
    EXPECT_EQ(form.JvSg->item(0, 2)->text(), QStringLiteral("A71"));
    EXPECT_EQ(form.JvSg->item(0, 4)->text(), GetMovementTypeShortName(71 % 6));

    // "numero da" 50 a 60: the bar runs from 50 to 60 and no movement beyond 60 is listed.
    form.CheckBoxNumber->setChecked(true);
    form.SpinEdit2->setValue(50);
    form.SpinEdit3->setValue(60);
    form.BitBtn3Click();
    EXPECT_EQ(form.ScrollBar1->minimum(), 50);
    EXPECT_EQ(form.ScrollBar1->maximum(), 60);
    EXPECT_EQ(form.ScrollBar1->value(), 50);
    // The range holds eleven movements and the page ten, so 60 is left for further scrolling.
    EXPECT_EQ(shownNumbers(form), (std::vector<int>{50, 51, 52, 53, 54, 55, 56, 57, 58, 59}));
    form.ScrollBar1->setValue(60);
    // The bar goes up to the last number, not to the start of the last full page, so a page may
    // hold a single row.
    EXPECT_EQ(shownNumbers(form), std::vector<int>{60});
}

// A movement a cut left damaged is no row of the grid: the others are shown, and it is named once,
// not at every page drawn again.
TEST_F(StockLedgerViewerTest, ADamagedMovementIsNamedOnceAndNotShown)
{
    writeLedger(5);
    // Each case damages these same bytes, so the damage of one case is not carried into the next.
    const QByteArray whole = test::LedgerFileBytes(kViewerYear, false);
    for (const test::LedgerDamageCase& c : test::kLedgerDamageCases) {
        SCOPED_TRACE(c.name);
        // Gives the number of the damaged movement, which is the one left out of the expected rows
        // below.
        const int place = test::DamageLedgerFile(kViewerYear, false, whole, c);
        dialogs().Clear();
        TFormPnotaM form;
        form.Prepare(kViewerYear);
        std::vector<int> others;
        for (int n = 1; n <= 5; ++n)
            if (n != place)
                others.push_back(n);
        EXPECT_EQ(shownNumbers(form), others);
        // Draws the same page a second time; the count of one message below fails if the damage is
        // reported again.
        form.FillGrid();
        const QStringList told = dialogs().texts();
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told[0].contains(test::LedgerDamageText(kViewerYear, false, place, c))) << told[0].toStdString();
    }
}

TEST_F(StockLedgerViewerTest, ASparseFilterSkipsRecordsAndMovesThePosition)
{
    writeLedger(40, false, [](int n, REC_PNOT2v& m) {
        // The codes are stored in small letters while the filter holds B7, so the match must
        // ignore case. Movement 31 would be of type 1 by its number and is made a 4, so that the
        // type box can drop it alone.
        if (n == 5 || n == 30 || n == 31)
            m.CodArt3 = QStringLiteral("b7");
        if (n == 31)
            m.TpMovPN = 4;
    });
    TFormPnotaM form;
    form.Prepare(kViewerYear);
    form.CheckBoxCode->setChecked(true);
    // Real keys go to the widget with the focus, so the form is shown, the criteria page brought
    // forward and the edit focused before typing.
    form.show();
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    form.Edit1->setFocus();
    test::RealKeyClicks(form.Edit1, QStringLiteral("b7"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("B7"));  // typed in capitals
    form.BitBtn3Click();
    EXPECT_EQ(shownNumbers(form), (std::vector<int>{5, 30, 31}));
    EXPECT_EQ(form.ScrollBar1->value(), 5);
    // A page further down starts at the next match.
    form.ScrollBar1->setValue(6);
    EXPECT_EQ(shownNumbers(form), (std::vector<int>{30, 31}));
    EXPECT_EQ(form.ScrollBar1->value(), 30);
    // Sales by immediate invoice left out with their box.
    form.TypeBoxes[4]->setChecked(false);
    form.BitBtn3Click();
    EXPECT_EQ(shownNumbers(form), (std::vector<int>{5, 30}));
    // "Vendita" toggles its whole column from its first box; "Tutti" clears the criteria.
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    test::RealClick(form.Label4);
    // Box 4 was already off. Had the click inverted each box by itself, it would now be on;
    // instead all of them take the opposite of box 3. Box 6 is not part of the column.
    for (int t : {3, 4, 5, 7})
        EXPECT_FALSE(form.TypeBoxes[t]->isChecked()) << t;
    EXPECT_TRUE(form.TypeBoxes[6]->isChecked());
    test::RealClick(form.Label4);
    for (int t : {3, 5, 7})
        EXPECT_TRUE(form.TypeBoxes[t]->isChecked()) << t;
    form.TypeBoxes[4]->setChecked(false);
    form.Button1Click();
    EXPECT_TRUE(form.TypeBoxes[4]->isChecked());
    EXPECT_FALSE(form.CheckBoxCode->isChecked());
}

TEST_F(StockLedgerViewerTest, AnInvertedDateRangeIsReportedAndTheFillGoesOn)
{
    // Twelve movements cover each month once: 1 falls in February, 11 in December and 12 in
    // January.
    writeLedger(12);
    TFormPnotaM form;
    form.Prepare(kViewerYear);
    form.CheckBoxDate->setChecked(true);
    form.DateTimePicker1->setDate(QDate(kViewerYear, 6, 1));
    form.DateTimePicker2->setDate(QDate(kViewerYear, 5, 1));
    form.BitBtn3Click();
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Intervallo errato")));
    EXPECT_TRUE(shownNumbers(form).empty());
    form.Button_ugClick();
    form.DateTimePicker2->setDate(QDate(kViewerYear, 7, 31));
    form.BitBtn3Click();
    // Movements of June and July: n mod 12 = 5 or 6.
    EXPECT_EQ(shownNumbers(form), (std::vector<int>{5, 6}));
}

TEST_F(StockLedgerViewerTest, TypingInTheGridSavesTheRowInTheViewersYear)
{
    writeLedger(3);
    TFormPnotaM form;
    form.Prepare(kViewerYear);
    form.show();
    ASSERT_EQ(shownNumbers(form), (std::vector<int>{1, 2, 3}));
    // Clicks near the left edge, at half height, where the box itself is drawn; the middle of a
    // wide check box may lie outside the part that reacts.
    test::RealClick(form.CheckBox1, QPoint(6, form.CheckBox1->height() / 2));
    ASSERT_TRUE(form.CheckBox1->isChecked());

    // A date that is no date, or of another year, is refused by name and the movement keeps its
    // date (03/03); one of the ledger's year is written.
    struct DateCase {
        const char* typed;
        QString refusal;
        std::array<int, 3> stored;
    };
    // The order matters: the refused dates come first, while the movement still has its 03/03, and
    // the accepted ones last. 29/02 is refused because 2026 is no leap year, and a year typed as
    // 26 is stored as 2026.
    const DateCase dates[] = {
        {"31/02/2026", "Errore: Data errata: 31/02/2026", {3, 3, kViewerYear}},
        {"29/02/2026", "Errore: Data errata: 29/02/2026", {3, 3, kViewerYear}},
        {"31/12/2025", "Errore: Data fuori dall'anno 2026 del Magazzino: 31/12/2025", {3, 3, kViewerYear}},
        {"01/01/2027", "Errore: Data fuori dall'anno 2026 del Magazzino: 01/01/2027", {3, 3, kViewerYear}},
        {"05/03/2026", {}, {5, 3, kViewerYear}},
        {"31/12/26", {}, {31, 12, kViewerYear}},
    };
    for (const DateCase& c : dates) {
        SCOPED_TRACE(c.typed);
        dialogs().Clear();
        form.JvSg->setFocus();
        // Row 1 is movement 2, as rows count from 0 and movements from 1; column 1 is the date.
        form.JvSg->setCurrentCell(1, 1);
        test::RealKeyClick(form.JvSg, Qt::Key_F2);
        // F2 opens the cell with its old text. Selecting it all makes the typed date replace it,
        // and the keys go to the focused widget because that is now the cell's editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        test::RealKeyClicks(form.JvSg, QString::fromLatin1(c.typed));
        test::RealKeyClick(form.JvSg, Qt::Key_Return);
        const REC_PNOT2v stored = record(2);
        EXPECT_EQ((std::array{int(stored.PNG), int(stored.PNM), int(stored.PNA)}), c.stored);
        EXPECT_EQ(dialogs().texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
    }
    REC_PNOT2v m = record(2);
    EXPECT_EQ(m.CodArt3, QStringLiteral("A2"));

    // A code looked up in the articles replaces code and description; a quantity is written again.
    form.JvSg->setCurrentCell(1, 2);
    // Typed in small letters, the code still finds the fixture's article, and the capitals and
    // description come from the archive.
    test::RealKeyClicks(form.JvSg, QStringLiteral("b7"));
    test::RealKeyClick(form.JvSg, Qt::Key_Return);
    EXPECT_EQ(form.JvSg->item(1, 2)->text(), QStringLiteral("B7"));
    EXPECT_EQ(form.JvSg->item(1, 3)->text(), QStringLiteral("Bullone da 7"));
    form.JvSg->setCurrentCell(1, 5);
    // The comma is the decimal sign: the text is stored as 12.5.
    test::RealKeyClicks(form.JvSg, QStringLiteral("12,5"));
    test::RealKeyClick(form.JvSg, Qt::Key_Return);
    EXPECT_EQ(form.JvSg->item(1, 5)->text(), FormatNumber(QuantityFormatCode, true, 12.5));
    m = record(2);
    EXPECT_EQ(m.CodArt3, QStringLiteral("B7"));
    EXPECT_EQ(m.Descr3, QStringLiteral("Bullone da 7"));
    EXPECT_DOUBLE_EQ(m.QTA, 12.5);
    // The amount is kept only for sale types (movement 2 is a manual load).
    EXPECT_DOUBLE_EQ(m.PnImporto, 0);

    // "Cancella riga" blanks the row: a movement without code for the next rewrite to drop.
    form.JvSg->setCurrentCell(2, 3);
    test::RealClick(form.BitBtn2);
    m = record(3);
    EXPECT_TRUE(m.CodArt3.isEmpty());
    // The movement is blanked at its place: it keeps its number and the file still counts three,
    // so the other movements are not renumbered.
    EXPECT_EQ(m.NumPN, 3);
    EXPECT_EQ(CountStockMovements(kViewerYear, false), 3);
}

TEST_F(StockLedgerViewerTest, TheQuantityEditorMarksTheDescriptionWithOneStar)
{
    writeLedger(2, true);
    // The second save starts from a description that already has its star, and would show a
    // doubled one.
    for (int save = 0; save < 2; ++save) {
        // Registered before the editor is opened, because the call that opens it returns only when
        // the form closes.
        test::ScriptModalForm<TFormPnMqmd>([](TFormPnMqmd& form) {
            form.show();
            EXPECT_EQ(form.Edit2->text(), QStringLiteral("Articolo 2"));  // shown without the star
            test::RealClick(form.BitBtn1);
            return form.result();
        });
        ShowQuantityMovementEditor(2, kViewerYear);
        EXPECT_EQ(record(2, kViewerYear, true).Descr3, QStringLiteral("*Articolo 2"));
    }
    EXPECT_EQ(record(1, kViewerYear, true).Descr3, QStringLiteral("Articolo 1"));
}

TEST_F(StockLedgerViewerTest, TheLedgerEditorKeepsAMovedEntryInItsFileAndDeletesToABlankMovement)
{
    writeLedger(3);
    test::ScriptModalForm<TFormPnMmod>([](TFormPnMmod& form) {
        form.show();
        EXPECT_EQ(form.Edit1->text(), QStringLiteral("A2"));
        // The group's index is the movement type itself, 2 for movement 2.
        EXPECT_EQ(form.RadioGroup1->itemIndex(), 2);
        // A date of another year, which the viewer's grid refuses, is accepted here. The entry
        // keeps its place in the 2026 file, and no 2025 movement is made.
        form.DateTimePicker1->setDate(QDate(2025, 12, 30));
        form.Edit5->setText(QStringLiteral("abc"));  // saved as 0 and reported
        test::RealClick(form.BitBtn1);
        return form.result();
    });
    EXPECT_TRUE(ShowLedgerEntryEditor(2, kViewerYear));
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("nei dati P.N.")));
    const REC_PNOT2v moved = record(2);
    EXPECT_EQ(moved.CodArt3, QStringLiteral("A2"));
    EXPECT_EQ((std::array{int(moved.PNG), int(moved.PNM), int(moved.PNA)}), (std::array{30, 12, 2025}));
    EXPECT_EQ(moved.PnImporto, 0);
    EXPECT_EQ(CountStockMovements(2025, false), 0);

    test::ScriptModalForm<TFormPnMmod>([](TFormPnMmod& form) {
        form.show();
        test::RealClick(form.JvXPButton1);
        return form.result();
    });
    // Queued before the editor opens, since the question is asked while the form is still up.
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(ShowLedgerEntryEditor(2, kViewerYear));
    EXPECT_EQ(dialogs().last().request.text,
              QStringLiteral("Confermi la cancellazione della presente registrazione di prima nota"));
    const REC_PNOT2v blank = record(2);
    EXPECT_TRUE(blank.CodArt3.isEmpty());
    EXPECT_EQ(blank.TpMovPN, 0);
    // The blank movement goes back to the ledger's own year, although the entry had just been
    // moved to 2025, and it keeps its number 2.
    EXPECT_EQ(blank.PNA, kViewerYear);
    EXPECT_EQ(blank.NumPN, 2);

    // A record beyond the file: an empty movement shown, nothing written.
    test::ScriptModalForm<TFormPnMmod>([](TFormPnMmod& form) {
        EXPECT_TRUE(form.Edit1->text().isEmpty());
        form.Edit1->setText(QStringLiteral("X"));
        form.BitBtn1Click();
        return form.result();
    });
    // The file has three movements, so 9 does not exist. Even with a code typed and the save
    // pressed, the editor returns false and the count stays at 3.
    EXPECT_FALSE(ShowLedgerEntryEditor(9, kViewerYear));
    EXPECT_EQ(CountStockMovements(kViewerYear, false), 3);
}

// Moved at its first opening, then closed five times with Esc and five times with the title bar's
// close button: the viewer comes back where it was moved.
TEST_F(StockLedgerViewerTest, ComesBackWhereItWasMovedAfterEscAndTheCloseButton)
{
    writeLedger(10);
    const QRect moved(120, 90, 700, 480);
    for (const auto& [how, close] :
         {std::pair{"Esc", test::PressEscape()}, std::pair{"title bar", test::CloseFromTitleBar()}}) {
        SCOPED_TRACE(how);
        // Builds and prepares a new form for every opening, so the position can come back only
        // from what was kept when an earlier one closed.
        const auto open = [] {
            auto form = std::make_unique<TFormPnotaM>();
            form->Prepare(kViewerYear);
            return std::unique_ptr<QWidget>(std::move(form));
        };
        const std::vector<QRect> frames = test::FramesOverReopenings({open, close}, 5, moved);
        // Fatal on a wrong size, as the loop below indexes five frames.
        ASSERT_EQ(frames.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(frames[i], moved) << "opening " << i + 1;
    }
}

}  // namespace
}  // namespace zel
