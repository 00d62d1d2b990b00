// The detail grid's rows: the last used row, its size and numbers, the protected cost column, the
// column colours, the touch keys and the row commands that work on the grid alone.

#include "archive/archive_model.h"
#include "core/shared_names.h"
#include "core/users_rights.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_kinds.h"
#include "documents/document_totals.h"
#include "core/format_codes.h"
#include "documents/document_parameters.h"
#include "testsupport/program_folder_fixture.h"

#include <QAction>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

namespace zel {
namespace {

// Each test starts from document kind 1, reset parameters and the default column order, on a grid
// built anew. The helpers name a column by the number of its letter (1 is A, the code; 2 is B, the
// description) and turn it into a position through DetailColumnPosition, so the tests read the
// same when the columns are reordered.
class DetailGridTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        ResetDocumentParameters();
        DetailColumnOrderOn = false;
        // Rebuilds the position table from the flag, so it has to come after the flag is set; the
        // helpers below go by that table.
        ResetDetailColumnOrder();
        // Row 0 holds the headings. Cutting the grid down to it drops the cells of the other rows,
        // and EnsureDetailGridRows then creates those rows empty.
        grid()->setRowCount(1);
        EnsureDetailGridRows(0);
    }
    QTableWidget* grid() { return DetailFormInstance().JvSg; }
    void set(int row, int letter, const QString& text)
    {
        grid()->setItem(row, DetailColumnPosition(letter), new QTableWidgetItem(text));
    }
    QString get(int row, int letter)
    {
        // A cell that was never given an item reads as empty text, so a missing cell and a blank
        // one compare alike.
        const QTableWidgetItem* item = grid()->item(row, DetailColumnPosition(letter));
        return item ? item->text() : QString();
    }
};

TEST_F(DetailGridTest, LastUsedRowAndGridSize)
{
    // The heading row plus 100 detail rows, even though 0 rows were asked for.
    EXPECT_EQ(grid()->rowCount(), 101);
    EXPECT_EQ(CountDetailGridRows(), 0);
    set(5, 2, QStringLiteral("solo descrizione"));
    set(3, 1, QStringLiteral("  "));
    // The result is the number of the last used row, not a count of filled ones: rows 1, 2 and 4
    // are empty, and a description without a code is enough to make row 5 used.
    EXPECT_EQ(CountDetailGridRows(), 5);
    EXPECT_EQ(grid()->item(5, 0)->text(), "5");

    DocumentParameters.MoreInitialDetailRows = true;
    EnsureDetailGridRows(150);
    EXPECT_EQ(grid()->rowCount(), 751);
    EXPECT_FALSE(DetailGridHasFewRows());
    grid()->item(7, 0)->setText(QStringLiteral("New"));
    grid()->item(8, 0)->setText(QStringLiteral("x"));
    // "New" in the number column of row 7 gives way to the row number, while another text such as
    // the "x" of row 8 survives.
    RenumberDetailRows(false);
    EXPECT_EQ(grid()->item(7, 0)->text(), "7");
    EXPECT_EQ(grid()->item(8, 0)->text(), "x");

    ClearDetailGrid();
    EXPECT_EQ(CountDetailGridRows(), 0);
    // Clearing empties the rows but leaves their numbers in column 0.
    EXPECT_EQ(grid()->item(5, 0)->text(), "5");
}

// The commands that follow the last used row: those of a used row, and those that also need the
// document to be editable.
TEST_F(DetailGridTest, TheUsedRowsEnableTheRowCommands)
{
    using Find = QObject* (*)(TFormMfat3&);
#define MEMBER(m) [](TFormMfat3& f) -> QObject* { return f.m; }
// Finds a control by its Qt object name and gives null when there is none; the ASSERT_NE in the
// loop stops on that before the state is read.
#define NAMED(n) [](TFormMfat3& f) -> QObject* { return f.findChild<QObject*>(QStringLiteral(n)); }
    struct Command {
        const char* caption;
        bool editing;
        Find find;
    };
    const Command commands[] = {
        {"Copia", false, MEMBER(ToolButton_Copia)},
        {"Stampa", false, NAMED("ToolButton_Stampa")},
        {"Etc", false, NAMED("ToolButton_Etc")},
        {"Costi", false, MEMBER(ToolButton_Costi)},
        {"Copia tutte le righe su", false, MEMBER(Copiasu1)},
        {"Copia tutte le righe su (pop-up)", false, MEMBER(Copiasu2)},
        {"Aggiungi tutte le righe su", false, MEMBER(Aggiungisu1)},
        {"Aggiungi tutte le righe su (pop-up)", false, MEMBER(Aggiungisu2)},
        {"Crea Elenco", false, MEMBER(Crea1)},
        {"Crea Lista", false, MEMBER(Crea2)},
        {"Passa a Vendita al Dettaglio", false, MEMBER(PassaVenditaDettaglio1)},
        {"Analisi dei Costi", false, MEMBER(AnalisiCosti1)},
        {"Stampa Etichette", false, NAMED("StampaEtichette1")},
        {"Salva ed Esci", false, NAMED("SalvaedEsci1")},
        {"Scelta Magazzini", false, MEMBER(SceltaMagazzini1)},
        {"Sposta Merce fra Magazzini", false, NAMED("SpostaMerce1")},
        {"Crea tutti in Successione", false, NAMED("CreatuttiinSuccessione1")},
        {"Crea tutti in Modo Automatico", false, NAMED("CreatuttiinModoAutomatico1")},
        {"Prezzi x Quantità", false, MEMBER(PrezziQuantita1)},
        {"Colonna \"Costo\"", false, MEMBER(AggiornaColonnaCosto1)},
        {"Tot", true, NAMED("ToolButton_at")},
        {"Omg", true, MEMBER(ToolButton_Omg)},
        {"Riga", true, MEMBER(ToolButton_Riga)},
        {"Sposta (righe)", true, MEMBER(SpinEdit_NumR)},
        {"Assegna il totale uguale a ...", true, MEMBER(AssegnaTotale1)},
        {"Inserisci riga", true, MEMBER(Inserisciriga1)},
        {"Inserisci riga (pop-up)", true, MEMBER(Inserisciriga2)},
        {"Segna / Togli Omaggio", true, MEMBER(SegnaTogliOmaggio1)},
        {"Inverti Quantità", true, NAMED("InvertiQuantit1")},
        {"Modifica dati colonna", true, NAMED("Modificadaticolonna1")},
        {"Dati del dettaglio", true, MEMBER(DatiDettaglio1)},
    };
#undef MEMBER
#undef NAMED
    TFormMfat3& f = DetailFormInstance();
    // An action is no widget, so the two kinds need separate casts; null or another type counts as
    // disabled.
    const auto enabled = [&f](const Command& c) {
        QObject* o = c.find(f);
        if (auto* a = qobject_cast<QAction*>(o))
            return a->isEnabled();
        auto* w = qobject_cast<QWidget*>(o);
        return w && w->isEnabled();
    };
    struct State {
        bool used;
        bool editable;
    };
    // Successive states switch commands off as well as on: Copia goes off, on, on, off and Riga
    // off, off, on, off.
    for (const State state : {State{false, true}, State{true, false}, State{true, true}, State{false, false}}) {
        DetailFormState.EditPermission = state.editable;
        set(4, 1, state.used ? QStringLiteral("A1") : QString());
        // Called for its side effect: the count also enables or disables the commands, so the
        // permission and the cell must be set first.
        CountDetailGridRows();
        for (const Command& c : commands) {
            ASSERT_NE(c.find(f), nullptr) << c.caption;
            EXPECT_EQ(enabled(c), state.used && (state.editable || !c.editing))
                << c.caption << " used " << state.used << " editable " << state.editable;
        }
        // The move buttons besides need a row to move to.
        grid()->setCurrentCell(2, 1);
        EXPECT_EQ(f.JvXPButton_su->isEnabled(), state.used && state.editable);
    }
}

TEST_F(DetailGridTest, CostTextIsProtectedForUsersWithoutTheRight)
{
    EXPECT_EQ(ProtectCostText(QStringLiteral("1,50")), "1,50");
    EXPECT_EQ(GetDetailGridFontColor(DetailColumnPosition(14)), 0x000000);
    AccessControlOn = true;
    LoggedUserName = QStringLiteral("MARIO");
    UserAccounts[1].Name = QStringLiteral("MARIO");
    // The N in place 24 of the rights is what withholds the costs; the assertion below confirms
    // it.
    UserAccounts[1].Rights = QString(23, QLatin1Char('L')) + QLatin1Char('N') + QString(2, QLatin1Char('L'));
    ASSERT_FALSE(CanSeePurchaseCosts());
    for (const QString& plain : {QStringLiteral("1,50"), QStringLiteral("1.234,5678")}) {
        const QString hidden = ProtectCostText(plain);
        EXPECT_EQ(hidden, ScrambleUserFileLine(plain));
        // Protecting twice gives the plain text back, which lets one routine both hide and reveal.
        EXPECT_EQ(ProtectCostText(hidden), plain);
    }
    EXPECT_EQ(GetDetailGridFontColor(DetailColumnPosition(14)), 0xFFFFFF);
}

TEST_F(DetailGridTest, ColumnColoursFollowTheColumnOrder)
{
    DetailColumnOrderOn = true;
    // The letter in place n names the column shown at n: B first puts the description at 1 and the
    // code at 2, while the rest keep their places.
    DetailColumnOrder = QStringLiteral("BACDEFGHIJKLMNOPQRST");
    ResetDetailColumnOrder();
    EXPECT_EQ(GetDetailGridFontColor(1), 0x800000);   // description, now first
    EXPECT_EQ(GetDetailGridFontColor(5), 0x000080);   // price
    EXPECT_EQ(GetDetailGridFontColor(4), 0x0000FF);   // discount
    EXPECT_EQ(GetDetailGridFontColor(8), 0x000000);   // unit
    EXPECT_EQ(GetDetailGridFontColor(kMarkerColumn), 0xFFFFFF);
    EXPECT_TRUE(IsDetailGridNumericColumn(3));
    EXPECT_FALSE(IsDetailGridNumericColumn(1));
    EXPECT_TRUE(IsDetailGridNumericColumn(14));
}

TEST_F(DetailGridTest, TouchKeysAppendOrReplace)
{
    grid()->setCurrentCell(2, DetailColumnPosition(3));
    TouchKeyInput(QStringLiteral("1"));
    TouchKeyInput(QStringLiteral("2"));
    EXPECT_EQ(get(2, 3), "12");
    TouchKeyBackspace();
    EXPECT_EQ(get(2, 3), "1");
    // After this call the next key starts the cell afresh: 7 replaces the 1 instead of making 17.
    NoteDetailCellChanged();
    TouchKeyInput(QStringLiteral("7"));
    EXPECT_EQ(get(2, 3), "7");
    TouchKeyClear();
    EXPECT_EQ(get(2, 3), "");
    // The heading row must not take keys.
    grid()->setCurrentCell(0, DetailColumnPosition(3));
    TouchKeyInput(QStringLiteral("9"));
    EXPECT_NE(grid()->item(0, DetailColumnPosition(3)) ? grid()->item(0, DetailColumnPosition(3))->text() : QString(),
              "9");
}

TEST_F(DetailGridTest, QuantitiesTotalledByExactCode)
{
    const char* rows[][2] = {{"A1", "2"}, {"a1", "3"}, {"A1", "4"}, {"", "5"}, {"A1", "1"}};
    for (int i = 0; i < 5; ++i) {
        set(i + 1, 1, QString::fromLatin1(rows[i][0]));
        set(i + 1, 2, QStringLiteral("riga"));
        set(i + 1, 3, QString::fromLatin1(rows[i][1]));
    }
    TotalQuantitiesByArticle(false);
    // The total goes to the first row of each code: 2 + 4 + 1 = 7 in row 1, and 3 for a1 in row 2.
    // The repeats and the row without a code stay blank.
    EXPECT_EQ(get(1, 15).trimmed(), "7");
    EXPECT_EQ(get(2, 15).trimmed(), "3");
    EXPECT_EQ(get(3, 15), "");
    EXPECT_EQ(get(4, 15), "");
    EXPECT_EQ(get(5, 15), "");
}

TEST_F(DetailGridTest, DuplicateArticlesAreComparedExactly)
{
    set(1, 1, QStringLiteral("A1"));
    set(2, 1, QStringLiteral("a1"));
    CheckDuplicateArticles();
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.startsWith("Nessun ")) << dialogs().last().request.text.toStdString();
    EXPECT_TRUE(dialogs().last().request.text.endsWith(" Duplicato"));
    set(3, 1, QStringLiteral("a1"));
    // Only now do two rows share a code to the letter, a1 in rows 2 and 3.
    CheckDuplicateArticles();
    EXPECT_TRUE(dialogs().last().request.text.endsWith(" (a1) duplicato")) << dialogs().last().request.text.toStdString();
}

TEST_F(DetailGridTest, PercentRowsTakeTheirBaseFromTheRowsAbove)
{
    set(1, 6, QStringLiteral("100,00"));
    set(2, 8, QStringLiteral("%"));
    set(2, 6, QStringLiteral("5,00"));
    // The % row above is skipped: the base is the 100,00 of row 1, not 105,00. Row 1 has nothing
    // above it and gets no base.
    EXPECT_EQ(GetPercentRowBaseAmount(3), "100,00");
    EXPECT_EQ(GetPercentRowBaseAmount(1), "");
    set(1, 4, QStringLiteral("10"));
    set(1, 3, QStringLiteral("2"));
    set(1, 5, QStringLiteral("60"));
    // Once quantity and price are filled they decide: 2 x 60 = 120 before discount, not the 100,00
    // still in the amount column. The same call copies the discount 10 of row 1 to row 3.
    EXPECT_EQ(GetPercentRowBaseAmount(3), FormatNumber(GetPriceFormatCode(), false, 120.0));
    EXPECT_EQ(get(3, 4), "10");
}

}  // namespace
}  // namespace zel
