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
#include "printing/document_parameters.h"
#include "testsupport/program_folder_fixture.h"

#include <QTableWidget>

namespace zel {
namespace {

class DetailGridTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        ResetDocumentParameters();
        DetailColumnOrderOn = false;
        ResetDetailColumnOrder();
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
        const QTableWidgetItem* item = grid()->item(row, DetailColumnPosition(letter));
        return item ? item->text() : QString();
    }
};

TEST_F(DetailGridTest, LastUsedRowAndGridSize)
{
    EXPECT_EQ(grid()->rowCount(), 101);
    EXPECT_EQ(CountDetailGridRows(), 0);
    set(5, 2, QStringLiteral("solo descrizione"));
    set(3, 1, QStringLiteral("  "));
    EXPECT_EQ(CountDetailGridRows(), 5);
    EXPECT_EQ(grid()->item(5, 0)->text(), "5");

    DocumentParameters.MoreInitialDetailRows = true;
    EnsureDetailGridRows(150);
    EXPECT_EQ(grid()->rowCount(), 751);
    EXPECT_FALSE(DetailGridHasFewRows());
    grid()->item(7, 0)->setText(QStringLiteral("New"));
    grid()->item(8, 0)->setText(QStringLiteral("x"));
    RenumberDetailRows(false);
    EXPECT_EQ(grid()->item(7, 0)->text(), "7");
    EXPECT_EQ(grid()->item(8, 0)->text(), "x");

    ClearDetailGrid();
    EXPECT_EQ(CountDetailGridRows(), 0);
    EXPECT_EQ(grid()->item(5, 0)->text(), "5");
}

TEST_F(DetailGridTest, CostTextIsProtectedForUsersWithoutTheRight)
{
    EXPECT_EQ(ProtectCostText(QStringLiteral("1,50")), "1,50");
    EXPECT_EQ(GetDetailGridFontColor(DetailColumnPosition(14)), 0x000000);
    AccessControlOn = true;
    LoggedUserName = QStringLiteral("MARIO");
    UserAccounts[1].Name = QStringLiteral("MARIO");
    UserAccounts[1].Rights = QString(23, QLatin1Char('L')) + QLatin1Char('N') + QString(2, QLatin1Char('L'));
    ASSERT_FALSE(CanSeePurchaseCosts());
    for (const QString plain : {QStringLiteral("1,50"), QStringLiteral("1.234,5678")}) {
        const QString hidden = ProtectCostText(plain);
        EXPECT_EQ(hidden, ScrambleUserFileLine(plain));
        EXPECT_EQ(ProtectCostText(hidden), plain);
    }
    EXPECT_EQ(GetDetailGridFontColor(DetailColumnPosition(14)), 0xFFFFFF);
}

TEST_F(DetailGridTest, ColumnColoursFollowTheColumnOrder)
{
    DetailColumnOrderOn = true;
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
    NoteDetailCellChanged();
    TouchKeyInput(QStringLiteral("7"));
    EXPECT_EQ(get(2, 3), "7");
    TouchKeyClear();
    EXPECT_EQ(get(2, 3), "");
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
    CheckDuplicateArticles();
    EXPECT_TRUE(dialogs().last().request.text.endsWith(" (a1) duplicato")) << dialogs().last().request.text.toStdString();
}

TEST_F(DetailGridTest, PercentRowsTakeTheirBaseFromTheRowsAbove)
{
    set(1, 6, QStringLiteral("100,00"));
    set(2, 8, QStringLiteral("%"));
    set(2, 6, QStringLiteral("5,00"));
    EXPECT_EQ(GetPercentRowBaseAmount(3), "100,00");
    EXPECT_EQ(GetPercentRowBaseAmount(1), "");
    set(1, 4, QStringLiteral("10"));
    set(1, 3, QStringLiteral("2"));
    set(1, 5, QStringLiteral("60"));
    EXPECT_EQ(GetPercentRowBaseAmount(3), FormatNumber(GetPriceFormatCode(), false, 120.0));
    EXPECT_EQ(get(3, 4), "10");
}

}  // namespace
}  // namespace zel
