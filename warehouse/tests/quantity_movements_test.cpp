// The viewer of the changes of the articles' current quantity: the search over the quantity-change
// files, the sums by cause and the unloaded average, grouping, the form's settings file and its
// command on one movement.

#include "archive/tests/archive_folder_helpers.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "core/posting_file_guard.h"
#include "core/typed_date_edit.h"
#include "core/text_preview.h"
#include "testsupport/modal_script.h"
#include "testsupport/form_check.h"
#include "warehouse/stock_movement_editors.h"
#include "warehouse/quantity_movements_form.h"
#include "warehouse/quantity_movements_search.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/tests/ledger_browser_test_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {
namespace {

// Writes stock movements into the quantity-change files of a temporary archive folder and checks
// what the search, the totals, the viewer form and the movement editor make of them. The search
// tests go from write() through RunQuantitySearch to its rows and totals, and ShowQuantityTotals
// turns the totals into texts. The form tests drive the same search through real clicks and keys,
// then print, edit or save settings. Movements, search period and editor share this one year, so a
// movement must be written before the search or editor that reads it.
constexpr int kQuantityYear = 2026;

// One movement as a test writes it. The quantity after it is not given but derived as before +
// change, so a run of changes must chain by hand: 0 + 10, then 10 + 5, then 15 - 3.
struct Change {
    const char* code;
    int cause;
    double before, change;
    int day, month;
};

class QuantityMovementsTest : public test::ArchiveFolderTest {
protected:
    // Appends the changes in the order given, so the first one becomes entry 1 of an empty file. A
    // failed assertion leaves only this helper, which must return void for ASSERT_TRUE to compile.
    static void write(const std::vector<Change>& changes)
    {
        for (const Change& c : changes) {
            REC_PNOT2v m;
            m.CodArt3 = QString::fromLatin1(c.code);
            m.Descr3 = QStringLiteral("Articolo ") + m.CodArt3;
            m.TpMovPN = std::uint16_t(c.cause);
            m.QTA = c.change;
            // The amount and cost fields carry the quantities before and after the change in this
            // kind of movement.
            m.PnImporto = c.before;
            m.PnCosto = c.before + c.change;
            m.PNG = std::uint16_t(c.day);
            m.PNM = std::uint16_t(c.month);
            m.PNA = kQuantityYear;
            // Lets the append write outside a transaction. It lasts for one pass of the loop, so
            // it must be declared before the append.
            const PostingFileWritesOutsideTransaction testData("the test's own movements");
            ASSERT_TRUE(AppendStockMovement(m, true));
        }
    }

    // Covers the whole year with the other choices at their defaults, so a test changes only the
    // option it is about.
    static QuantitySearchOptions year()
    {
        QuantitySearchOptions o;
        o.from = QDate(kQuantityYear, 1, 1);
        o.to = QDate(kQuantityYear, 12, 31);
        return o;
    }

    // Formats expected figures as the viewer does, so the tests do not depend on the separators or
    // decimals of the format. With blankZero the format may leave a zero empty.
    static QString q(double value, bool blankZero = false)
    {
        return FormatNumber(QuantityFormatCode, blankZero, value);
    }
};

TEST_F(QuantityMovementsTest, ListsEachChangeWithBeforeAfterAndARunningSumEndingAtTheCurrentQuantity)
{
    write({{"A", 8, 0, 10, 2, 3}, {"A", 2, 10, 5, 3, 3}, {"A", 4, 15, -3, 4, 3}});
    const QuantitySearchResult r = RunQuantitySearch(year());
    ASSERT_EQ(r.rows.size(), 3u);
    // In a result row, column 4 is the cause, 9 the quantity before, 10 the signed change, 11 the
    // quantity after and 12 the running sum.
    EXPECT_EQ(r.rows[0][4], QStringLiteral("8 Ins-Articolo"));
    EXPECT_EQ(r.rows[0][9], q(0));
    // An increase gets an explicit plus sign, while a decrease already carries its minus.
    EXPECT_EQ(r.rows[0][10], u'+' + q(10, true));
    EXPECT_EQ(r.rows[2][10], q(-3, true));
    EXPECT_EQ(r.rows[2][11], q(12));
    // 0 + 10 = 10, 10 + 5 = 15, 15 - 3 = 12: the last sum equals the quantity after the last
    // movement.
    const QStringList running{r.rows[0][12], r.rows[1][12], r.rows[2][12]};
    EXPECT_EQ(running, (QStringList{q(10), q(15), q(12)}));
    EXPECT_EQ(QuantitySearchCountText(int(r.rows.size())), QStringLiteral("Trovati 3 mov."));
    EXPECT_EQ(QuantitySearchCountText(1), QStringLiteral("Trovato un solo movimento"));
    EXPECT_EQ(QuantitySearchCountText(0), QStringLiteral("Nessun movimento trovato"));
}

TEST_F(QuantityMovementsTest, OnlySalesCountAsUnloadedAndTheAverageFollowsTheSpan)
{
    // A sale of 5 recorded as -5 and a recalculation lowering the quantity by 5.
    write({{"A", 4, 20, -5, 1, 3}, {"A", 11, 15, -5, 14, 3}});
    QuantitySearchResult r = RunQuantitySearch(year());
    // The unloaded quantity is the sale with its sign turned, 5 and not 10, while the sums by
    // cause keep the recorded sign. Both movements count in the net: -5 - 5 = -10.
    EXPECT_EQ(r.totals.UnloadedQty, 5);
    EXPECT_EQ(r.totals.QtyByCause[11], -5);
    const QuantityTotalsTexts t = ShowQuantityTotals(r.totals, r.span);
    EXPECT_EQ(t.sales, q(-5));
    EXPECT_EQ(t.net, q(-10));
    // The span runs from the first movement found to the last, not over the year searched, and
    // counts both ends: 1 to 14 March is 14 days.
    EXPECT_EQ(t.periodLine, QStringLiteral("Nel periodo 01/03/2026-14/03/2026 in 14 gg"));
    EXPECT_TRUE(t.averageLine.startsWith(QStringLiteral("Quantità Media Scaricata:      giornaliera ")));
    EXPECT_TRUE(t.spanBoxShown);

    // Without sales: the zero line and no period.
    QuantitySearchOptions noSales = year();
    // Cause 4 is the sale, so only the recalculation remains. It lowers the quantity but unloads
    // nothing, which leaves no average to spread over a period.
    noSales.causes[4] = false;
    r = RunQuantitySearch(noSales);
    const QuantityTotalsTexts none = ShowQuantityTotals(r.totals, r.span);
    EXPECT_EQ(none.averageLine, QStringLiteral("Quantità Media Scaricata = 0"));
    EXPECT_TRUE(none.periodLine.isEmpty());
    EXPECT_FALSE(none.spanBoxShown);
}

TEST_F(QuantityMovementsTest, GroupingByCodeEmptiesTheBeforeAndAfterColumns)
{
    // Code A has two loads and one sale, and B a single load, so grouping with and without
    // separate types gives different row counts.
    write({{"A", 2, 0, 5, 1, 3}, {"A", 2, 5, 4, 2, 3}, {"A", 4, 9, -2, 3, 3}, {"B", 2, 0, 1, 4, 3}});
    QuantitySearchOptions o = year();
    o.grouping = true;
    // With separate types A splits into 5 + 4 = 9 and -2, and B adds a third row. Before and after
    // mean nothing for a group, so they hold a star, or nothing when the grouped movements are
    // listed.
    const struct {
        bool separate;
        bool list;
        std::vector<QString> quantities;
        QString before;
    } cases[] = {{true, false, {q(9, true), q(-2, true), q(1, true)}, QStringLiteral("*")},
                 {true, true, {q(9, true), q(-2, true), q(1, true)}, QString()},
                 // The signed changes add up as they are: 5 + 4 - 2.
                 {false, false, {q(7, true), q(1, true)}, QStringLiteral("*")}};
    for (const auto& c : cases) {
        o.separateTypes = c.separate;
        o.listGrouped = c.list;
        const QuantitySearchResult r = RunQuantitySearch(o);
        std::vector<QString> quantities;
        for (const QStringList& row : r.rows)
            quantities.push_back(row[5]);
        EXPECT_EQ(quantities, c.quantities);
        EXPECT_EQ(r.rows[0][9], c.before);
        EXPECT_EQ(r.rows[0][11], c.before);
        EXPECT_EQ(r.rows[0][2], QStringLiteral("A"));
    }
}

TEST_F(QuantityMovementsTest, TheFilterIsUsedAsTyped)
{
    // The filter's own case decides. Capitals match a lower-case text in the first and third
    // calls, while the lower-case filter of the second is refused although the text begins with
    // those very letters.
    EXPECT_TRUE(MatchQuantityFilterText(QStringLiteral("AB"), QStringLiteral("abc"), true, false, true));
    EXPECT_FALSE(MatchQuantityFilterText(QStringLiteral("ab"), QStringLiteral("abc"), false, false, true));
    EXPECT_TRUE(MatchQuantityFilterText(QStringLiteral("AB"), QStringLiteral("XAB"), true, true, true));
    const QuantityTotalsTexts texts;
    // With the first flag off no lines come back. With it on the table keeps its ten lines even
    // when its texts are all empty.
    EXPECT_TRUE(QuantityTotalsPrintLines(texts, false, false, 13, 20).isEmpty());
    EXPECT_EQ(QuantityTotalsPrintLines(texts, true, false, 13, 20).size(), 10);
}

TEST_F(QuantityMovementsTest, PrintedTotalsAreNeverCutNorRunTogether)
{
    struct Case {
        QString figure;
        int width;  // of the first table's columns, 10 when the figure fits
    };
    // The expected width is the figure's length plus one separating blank, but at least the 10
    // asked for: 13 characters need 14, while 9 characters fit in 10.
    const Case cases[] = {{"12 345 678,25", 14}, {"-987 654,125", 13}, {"999 999,5", 10}, {"9 999 999,5", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figure.toStdString());
        QuantityTotalsTexts t;
        t.quantities = {c.figure, c.figure, {}, {}, {}, {}};
        t.loads = c.figure;
        t.sales = c.figure;
        const QStringList lines = QuantityTotalsPrintLines(t, true, false, 10, 10);
        ASSERT_EQ(lines.size(), 10);
        // Both columns are filled with the same figure, so a cut digit or a missing blank between
        // them breaks the comparison. The other table row checked must widen in the same way.
        EXPECT_EQ(lines[3].left(2 * c.width), c.figure.rightJustified(c.width).repeated(2));
        EXPECT_EQ(lines[9].left(2 * c.width), c.figure.rightJustified(c.width).repeated(2));
    }
}

TEST_F(QuantityMovementsTest, TheFormSearchesAndOpensTheEditorOnlyOnAMovementRow)
{
    write({{"A", 8, 0, 10, 2, 3}, {"A", 4, 10, -3, 4, 3}});
    TFormPnMqta form;
    form.PrepareQuantityViewerForm(QString(), QString(), false);
    test::SetYearPeriod(form, kQuantityYear);
    form.show();
    test::RealClick(form.BitBtn2);
    EXPECT_EQ(form.Label45->text(), QStringLiteral("Trovati 2 mov."));
    // Row 0 of the grid is the header, so row 2 is the second movement, and its running sum is 0 +
    // 10 - 3 = 7.
    EXPECT_EQ(form.Cell(2, 12), q(7));
    EXPECT_EQ(form.TotalsTexts().averageLine.left(25), QStringLiteral("Quantità Media Scaricata:"));

    int opened = 0;
    // Stands in for the user in the editor: it counts the opening and cancels, so the movement
    // stays as written.
    test::ScriptModalForm<TFormPnMqmd>([&opened](TFormPnMqmd&) {
        ++opened;
        return int(QDialog::Rejected);
    });
    form.JvSg->setCurrentCell(1, 2);
    ASSERT_FALSE(form.Button_Mod->isHidden());
    test::RealClick(form.Button_Mod);
    EXPECT_EQ(opened, 1);
    // A row whose date is empty has no command.
    form.JvSg->item(1, 1)->setText(QString());
    // Selecting the cell that is already current raises no change signal, so the selection leaves
    // the row and returns to have the command evaluated again.
    form.JvSg->setCurrentCell(2, 2);
    form.JvSg->setCurrentCell(1, 2);
    EXPECT_TRUE(form.Button_Mod->isHidden());
    test::ExpectNoModalForm();
    // Calling the command directly goes past the hidden button, and it must still open nothing on
    // a row without a date.
    form.ModifyQuantityMovement();
    EXPECT_EQ(opened, 1);
}

// The movement's editor rewrites it on the day typed: a day that is no day is refused by name, the
// focus back in the field, and the file keeps the movement as it was; the day typed over it is kept.
TEST_F(QuantityMovementsTest, TheEditorRefusesADayThatIsNoDayAndRewritesNothing)
{
    write({{"A", 8, 0, 10, 2, 3}});
    TFormPnMqmd form;
    form.LoadEntry(1, kQuantityYear);
    // Drops any earlier messages, so the comparison below sees only those raised by the refused
    // day.
    dialogs().Clear();
    // April has 30 days, so the text looks like a date but names no day.
    test::TypeOverDateField(form.DateTimePicker1, QStringLiteral("31/04/2026"));
    test::RealClick(form.BitBtn1);
    EXPECT_EQ(dialogs().texts(), QStringList({"Attenzione: Data: la data \"31/04/2026\" non esiste, correggerla per continuare"}));
    EXPECT_EQ(QApplication::focusWidget(), form.DateTimePicker1);
    EXPECT_FALSE(form.changed());
    REC_PNOT2v stored = LoadStockMovementForEdit(1, kQuantityYear, true);
    // The entry is read again from the file: it must still hold 2 March, not a neighbouring day
    // put in place of the typed one.
    EXPECT_EQ(QDate(stored.PNA, stored.PNM, stored.PNG), QDate(kQuantityYear, 3, 2));

    // The day and month are accepted without leading zeros, and the same form can save after a
    // refusal.
    test::TypeOverDateField(form.DateTimePicker1, QStringLiteral("1/4/2026"));
    test::RealClick(form.BitBtn1);
    EXPECT_TRUE(form.changed());
    stored = LoadStockMovementForEdit(1, kQuantityYear, true);
    EXPECT_EQ(QDate(stored.PNA, stored.PNM, stored.PNG), QDate(kQuantityYear, 4, 1));
}

TEST_F(QuantityMovementsTest, PrintsTheRowsAsTypedWithItsTotalsLines)
{
    write({{"A", 8, 0, 10, 2, 3}, {"B", 4, 10, -3, 4, 3}});
    TFormPnMqta form;
    form.PrepareQuantityViewerForm(QString(), QString(), false);
    test::SetYearPeriod(form, kQuantityYear);
    form.show();
    form.ExecuteQuantitySearch();
    // The grid takes typing: a description corrected by hand is what prints.
    form.JvSg->setCurrentCell(1, 3);
    form.JvSg->setFocus();
    test::RealKeyClicks(form.JvSg, QStringLiteral("Vite"));
    // Return closes the cell's editor and commits the text. Until then the typing is not in the
    // cell.
    test::RealKeyClick(form.JvSg, Qt::Key_Return);
    EXPECT_EQ(form.Cell(1, 3), QStringLiteral("Vite"));

    PreviewModeFlags = QStringLiteral("SSSSN");
    QString preview;
    // The catcher must be in place before the print button is clicked, since the click is what
    // opens the preview.
    test::CatchTextPreview(preview);
    // The print button sits on this page, which must be the current one to receive a real click.
    form.PageControl1->setCurrentWidget(form.TabStampa);
    test::RealClick(form.BitBtn4);
    EXPECT_TRUE(preview.contains(QStringLiteral("Vite")));
    EXPECT_TRUE(preview.contains(QStringLiteral("Totali: ")));
    // Neither movement is a recalculation, so this label comes from the totals lines and not from
    // a printed row.
    EXPECT_TRUE(preview.contains(QStringLiteral("Ricalcolo in P.N.Mag.")));
    EXPECT_TRUE(preview.contains(QStringLiteral("Nel periodo ")));

    // After a grouped search only the key column prints, without the totals.
    form.CheckBox21->setChecked(true);
    form.ExecuteQuantitySearch();
    // The mask has one letter per column, S to print and N to leave out. Column 2 is the code, the
    // key of the grouping.
    QString grouped(kQuantitySearchColumns, u'N');
    grouped[2] = u'S';
    EXPECT_EQ(form.MaskFromColumnList(), grouped);
    EXPECT_FALSE(form.CheckBox14->isChecked());
}

TEST_F(QuantityMovementsTest, SettingsRoundTripWritesTheInsertionFlagTwice)
{
    const QString file = path(QStringLiteral("movimenti.~20"));
    TFormPnMqta saved;
    saved.PrepareQuantityViewerForm(QStringLiteral("A1"), QString(), false);
    // Every box is turned away from its starting state, so a box that is not saved or not loaded
    // shows up as a difference.
    const QList<QCheckBox*> boxes = test::TurnOverEveryBox(saved);
    saved.FilterColumn[1]->setCurrentIndex(6);
    saved.ComboBox4->setCurrentIndex(14);
    saved.DateTimePicker1->setDate(QDate(2025, 4, 1));
    saved.DateTimePicker2->setDate(QDate(2026, 3, 31));
    saved.FilterEdit[2]->setText(QStringLiteral("rossi"));
    saved.SpinEdit3->setValue(500);
    saved.SalvaIn(file);

    const QStringList lines = test::SettingsFileLines(file);
    // Stops the test before the fixed positions below are read from a list that is too short.
    ASSERT_GE(lines.size(), 171);
    EXPECT_EQ(lines[170], QStringLiteral("ScNfilVx9Ukj"));
    // The same flag stands at both positions, so a change to the order of the written lines must
    // keep the two in step.
    EXPECT_EQ(lines[15], lines[44]);

    TFormPnMqta loaded;
    // Prepared with empty filters, so the code A1 checked below can only have come from the file.
    // Loading follows the preparation, which sets the filter fields itself.
    loaded.PrepareQuantityViewerForm(QString(), QString(), false);
    loaded.CaricaDa(file);
    test::ExpectBoxesAsSaved(loaded, boxes);
    EXPECT_EQ(loaded.FilterColumn[1]->currentIndex(), 6);
    EXPECT_EQ(loaded.ComboBox4->currentIndex(), 14);
    EXPECT_EQ(loaded.DateTimePicker1->date(), QDate(2025, 4, 1));
    EXPECT_EQ(loaded.DateTimePicker2->date(), QDate(2026, 3, 31));
    EXPECT_EQ(loaded.FilterEdit[0]->text(), QStringLiteral("A1"));
    EXPECT_EQ(loaded.FilterEdit[2]->text(), QStringLiteral("rossi"));
    EXPECT_EQ(loaded.SpinEdit3->value(), 500);
}

}  // namespace
}  // namespace zel
