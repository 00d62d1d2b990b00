/*
 * Drives the price list window over a small articles archive, from ticking prices to the request
 * handed to the grid print dialog. The fixture builds the archive, ties its fields to article
 * roles and fills it with selected articles, which PrepareList then turns into a table with a
 * title row. Some tests open TFormStList directly; others go through ShowPriceListPrint, where the
 * search window runs first and its confirmed choice becomes the list. Scripts for these windows
 * must be registered before that call.
 */
#include "masterdata/price_list_print.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/program_folders.h"
#include "masterdata/search_window.h"
#include "masterdata/tests/search_test_archive.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace zel {
namespace price_list_print_tests {

class PriceListTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        test::BuildSearchArchive(ArticlesArchive, AArticoli78,
                                 {{"Codice", 8, 0},
                                  {"Descrizione", 20, 0},
                                  {"UM", 3, 0},
                                  {"Listino", 8, 1},
                                  {"Rivenditori", 8, 1},
                                  {"Ingrosso", 8, 1},
                                  {"P4", 8, 1},
                                  {"P5", 8, 1}});
        auto& roles = ArticlesArchive->DAT.CorrCampiDef3;
        // Roles hold field numbers counted from 1 in the order of the list above, so a new field
        // in the middle shifts the numbers after it.
        roles[FieldRole::ArticleCode] = 1;
        roles[FieldRole::ArticleDescription] = 2;
        roles[FieldRole::ArticleUnit] = 3;
        // Relies on the five sale price roles having consecutive values: k from 0 to 4 maps them
        // to fields 4 to 8.
        for (int k = 0; k < 5; ++k)
            roles[FieldRole::ArticleSalePrice1 + k] = 4 + k;
    }

    // Fills the archive with numbered articles, leaving the third price of the first one blank.
    // All are marked as selected and the current element is the first, ready for a list opened
    // without a search.
    void addArticles(int count)
    {
        for (int i = 1; i <= count; ++i)
            test::AddSearchElement(*ArticlesArchive, {QStringLiteral("A%1").arg(i), QStringLiteral("Articolo %1").arg(i),
                                                      "PZ", "10,00", "9,00", i == 1 ? "" : "8,00", "7,00", "6,00"});
        SetAllSelectedFlags(ArticlesArchive->PE(), true);
        ArticlesArchive->PElemtr = ArticlesArchive->PE();
    }

    static QStringList row(const QTableWidget* grid, int r)
    {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells.append(GridCellText(grid, r, c));
        return cells;
    }
};

TEST_F(PriceListTest, ChosenPricesBecomeColumnsAtOnce)
{
    addArticles(2);
    TFormStList form(ArticlesArchive.get());
    form.PrepareList();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Stampa Listini"));
    EXPECT_EQ(form.LabelCount->text(), QStringLiteral("N. art. 2"));
    // isHidden is used because the form is not shown yet: isVisible would be false for any child
    // at this point, hidden on purpose or not.
    EXPECT_TRUE(form.ButtonRefresh->isHidden());
    EXPECT_EQ(row(form.StringGrid1, 0), (QStringList{"N.", "Codice", "Descrizione", "UM", "Prezzo 1"}));

    form.show();
    // The check boxes count from 0, so index 2 adds the column Prezzo 3.
    test::RealClick(form.CheckPrice[2]);
    EXPECT_EQ(row(form.StringGrid1, 0), (QStringList{"N.", "Codice", "Descrizione", "UM", "Prezzo 1", "Prezzo 3"}));
    // An empty price field gives an empty cell.
    EXPECT_EQ(row(form.StringGrid1, 1), (QStringList{"1", "A1", "Articolo 1", "PZ", "10,00", ""}));
    EXPECT_EQ(row(form.StringGrid1, 2), (QStringList{"2", "A2", "Articolo 2", "PZ", "10,00", "8,00"}));
    // Price 1 was ticked from the start, so this click removes it and Prezzo 3 moves into its
    // column.
    test::RealClick(form.CheckPrice[0]);
    EXPECT_EQ(row(form.StringGrid1, 0), (QStringList{"N.", "Codice", "Descrizione", "UM", "Prezzo 3"}));
    EXPECT_TRUE(form.ButtonRefresh->isHidden());
}

TEST_F(PriceListTest, ManyArticlesWaitForAggiorna)
{
    addArticles(1500);
    TFormStList form(ArticlesArchive.get());
    form.PrepareList();
    EXPECT_EQ(form.StringGrid1->rowCount(), 1501);
    form.show();
    test::RealClick(form.CheckPrice[1]);
    // With 1500 articles the tick does not rebuild the table. It still has its four fixed columns
    // and Prezzo 1, and the refresh button appears instead.
    EXPECT_EQ(form.StringGrid1->columnCount(), 5);
    EXPECT_FALSE(form.ButtonRefresh->isHidden());
    EXPECT_EQ(form.ButtonRefresh->toolTip(),
              QStringLiteral("Aggiorna la tabella del listino visualizzando le colonne con i prezzi selezionati"));
    test::RealClick(form.ButtonRefresh);
    EXPECT_EQ(GridCellText(form.StringGrid1, 0, 5), QStringLiteral("Prezzo 2"));
    EXPECT_EQ(GridCellText(form.StringGrid1, 1500, 5), QStringLiteral("9,00"));
}

TEST_F(PriceListTest, SearchedArticlesArePrintedUpToTheLastCode)
{
    addArticles(3);
    // With the selection cleared, the three articles in the list can come only from the search.
    SetAllSelectedFlags(ArticlesArchive->PE(), false);
    QString searchCaption;
    GridPrintRequest printed;
    // The request is copied because the checks read it after the window has closed.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) { printed = request; };
    QDir().mkpath(TempFolder);
    PriceListPrintNote = QStringLiteral("Prezzi IVA esclusa");
    // The two windows open one after the other: the search takes the whole archive, then the list
    // prints.
    test::ScriptModalForms(test::On<TFormRicer>([&](TFormRicer& search) {
                               searchCaption = search.windowTitle();
                               search.ButtonWholeArchiveClick();
                           }),
                           test::On<TFormStList>([](TFormStList& list) {
                               EXPECT_EQ(list.ArticleCount(), 3);
                               list.ButtonPrintClick();
                           }));
    ShowPriceListPrint(ArticlesArchive.get());
    EXPECT_EQ(searchCaption, QStringLiteral("Articoli di cui stampare il Listino"));
    EXPECT_EQ(printed.title, QStringLiteral("Listino Prezzi"));
    EXPECT_EQ(printed.settingsName.left(5), QStringLiteral("Ds_47"));
    // The range includes the title in row 0, so three articles end at row 3, and the four fixed
    // columns plus one price end at column 4.
    EXPECT_EQ(printed.firstRow, 0);
    EXPECT_EQ(printed.lastRow, 3);
    EXPECT_EQ(printed.lastColumn, 4);
    EXPECT_TRUE(printed.extraNote);
}

TEST_F(PriceListTest, NothingOpensWithoutArticlesOrAConfirmedSearch)
{
    int shown = 0;
    test::ScriptModalForm<TFormRicer>([&](TFormRicer&) {
        ++shown;
        return QDialog::Rejected;
    });
    // Without an archive the function returns before the search opens, so the counter stays at 0.
    ShowPriceListPrint(nullptr);
    EXPECT_EQ(shown, 0);
    addArticles(2);
    ShowPriceListPrint(ArticlesArchive.get());
    EXPECT_EQ(shown, 1);  // the search, cancelled
}

}  // namespace price_list_print_tests
}  // namespace zel
