/*
 * Checks how the main form's menus, page headers, tool buttons and outlook bar follow archive
 * names, category tables, visible areas, operator slots and the current month. The tests put
 * values into the program's shared variables or files, call one refresh function on a live TForm1,
 * and read back captions, visibility and shortcuts. Changing a shared variable alone does nothing
 * on screen: the matching refresh function has to run afterwards, and several tests call it again
 * after each change.
 */
#include "shell/menus_by_rights.h"

#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "accounting/accounting_command_list.h"
#include "docflow/document_command_list.h"
#include "masterdata/masterdata_command_list.h"
#include "masterdata/masterdata_commands.h"
#include "masterdata/tests/category_file.h"
#include "retail/retail_command_list.h"
#include "warehouse/warehouse_command_list.h"
#include "retail/retail_services.h"
#include "shell/header_bar.h"
#include "shell/main_window.h"
#include "shell/outlook_bar.h"
#include "testsupport/program_folder_fixture.h"

#include <QTabWidget>

namespace zel {
namespace {

class MenusByRightsTest : public test::ProgramFolderTest {
protected:
    // The form is built last, so its constructor already finds the program folders and the default
    // parameters in place.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        form = std::make_unique<TForm1>();
    }

    // Undoes SetUp in reverse: the form goes while the program folder still exists. The customers
    // descriptor is shared by the whole program, so it is freed after every test, although only
    // the archive caption test creates it here.
    void TearDown() override
    {
        form.reset();
        FreeArchiveDescriptor(CustomersArchive);
        ProgramFolderTest::TearDown();
    }

    // Both indexes count from 0, and neither is checked here.
    QString OutlookCaption(int page, int index) const { return form->OutlookBar1->pages()[page].buttons[index].caption; }

    std::unique_ptr<TForm1> form;
};

TEST_F(MenusByRightsTest, CustomQuoteNamesAreSpreadOnTheOutlookBarOnlyUpTo14Characters)
{
    // Each character is put in capitals and followed by a blank, the last one too, so 7 letters
    // give a caption of 14 characters.
    QuotesModuleTitle = QStringLiteral("Offerte");  // 7
    RefreshArchiveMenus(*form);
    EXPECT_EQ(OutlookCaption(PageVendite, 2), "O F F E R T E ");
    // Spreading belongs to the outlook bar alone; the menu, the page header and the parameters
    // item take the name as typed.
    EXPECT_EQ(form->MenuOf("pre")->title(), "Offerte");
    EXPECT_EQ(form->ToolPages[PageVendite].header->sectionTitle(1), "Offerte");
    EXPECT_EQ(form->Item(Cmd(DocumentCommand::SeriesParameters, DocumentKind::Quotes))->text(), "Offerte");

    QuotesModuleTitle = QStringLiteral("Preventivi Web");  // 14: still spread
    RefreshArchiveMenus(*form);
    EXPECT_EQ(OutlookCaption(PageVendite, 2), "P R E V E N T I V I   W E B ");

    // One character over the limit: the name is put in capitals but not spread.
    QuotesModuleTitle = QStringLiteral("Offerte Clienti");  // 15
    RefreshArchiveMenus(*form);
    EXPECT_EQ(OutlookCaption(PageVendite, 2), "OFFERTE CLIENTI");
}

TEST_F(MenusByRightsTest, TransferItemsNameTheTargetKind)
{
    RefreshArchiveMenus(*form);
    // The Italian preposition changes with the target (negli, nei, nelle), so the whole text
    // depends on the kind. Entries 1 and 3 lead to the same target and must read alike.
    EXPECT_EQ(form->TransferCommands[0]->text(), "Trasferisci negli Ordini");
    EXPECT_EQ(form->TransferCommands[1]->text(), "Trasferisci nei DdT");
    EXPECT_EQ(form->TransferCommands[3]->text(), form->TransferCommands[1]->text());
    EXPECT_EQ(form->TransferCommands[5]->text(), "Trasferisci nelle Fatture");
}

TEST_F(MenusByRightsTest, ArchiveCaptionsAreCutAtABlankAndShortCaptionsGoToHeadersAndAnalyses)
{
    NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
    // The name has 37 characters. Its first 30 end with "di", the last blank among them is the
    // 28th, so 27 characters stay and the dots follow.
    CustomersArchive->DAT.NomeFArchivio7 = QStringLiteral("Clienti della sede centrale di Milano");
    RefreshArchiveMenus(*form);
    const QString longCaption = form->MenuOf("cli")->title();
    // Cut at the last blank within 30 characters of the name.
    EXPECT_EQ(longCaption, "  Clienti della sede centrale...");
    EXPECT_EQ(form->MenuOf("arc.cli")->title(), longCaption);
    EXPECT_EQ(form->MenuOf("tab.cli")->title(), longCaption);
    // The expected text comes from the same shortening function, so these checks pin the limit of
    // 14 and the places that use it, not the exact wording.
    const QString shortCaption = ShortenWithEllipsis(QStringLiteral("Clienti della sede centrale di Milano"), 14);
    EXPECT_EQ(form->Item(Cmd(ArchiveCommand::Analysis, MasterArchive::Customers))->text(), "Archivio " + shortCaption);
    EXPECT_EQ(form->ToolPages[PageAnagrafica].header->sectionTitle(1), shortCaption);
    EXPECT_EQ(form->ToolPages[PageEConto].header->sectionTitle(1), shortCaption);
    // With its two leading blanks and the dots the caption has 32 characters, too many to be
    // spread, so it only turns to capitals.
    EXPECT_EQ(OutlookCaption(PageAnagrafica, 0), longCaption.toUpper());

    // A missing archive takes the default name, spread out on the outlook bar.
    RefreshArchiveMenus(*form);
    EXPECT_EQ(form->MenuOf("for")->title(), "  Fornitori");
    // The two leading blanks of the menu title count as characters: 11 in all, within the limit,
    // and spreading turns them into four.
    EXPECT_EQ(OutlookCaption(PageAnagrafica, 5), "    F O R N I T O R I ");
}

TEST_F(MenusByRightsTest, CategoryCaptionsChangeOncePerVersion)
{
    // Gives every kind its own name, such as Zona0 and Zona6, so that a caption landing on the
    // wrong kind shows up.
    const auto captions = [](const QString& name) {
        QStringList list;
        for (int kind = 0; kind <= kCategoryKindLast; ++kind)
            list << name + QString::number(kind);
        return list;
    };
    ASSERT_TRUE(test::LoadTestCategories(captions(QStringLiteral("Zona"))));
    UpdateCategoryMenuCaptions(*form);
    EXPECT_EQ(form->Item(Cmd(MasterDataCommand::Category, 0))->text(), "Zona0");
    EXPECT_EQ(form->Named("tab.cat.0")->text(), "Zona0");
    EXPECT_EQ(form->Item(Cmd(MasterDataCommand::Category, 6))->text(), "Zona6");

    // The tables now hold new names, but the version has not moved, so the update leaves the old
    // captions standing.
    ASSERT_TRUE(test::LoadTestCategories(captions(QStringLiteral("Agente"))));
    UpdateCategoryMenuCaptions(*form);
    EXPECT_EQ(form->Item(Cmd(MasterDataCommand::Category, 0))->text(), "Zona0");

    // Code that changes category names has to raise this counter, or the menus go on showing the
    // previous ones.
    ++CategoryTablesVersion;
    UpdateCategoryMenuCaptions(*form);
    EXPECT_EQ(form->Item(Cmd(MasterDataCommand::Category, 0))->text(), "Agente0");
    EXPECT_EQ(form->Named("tab.cat.5")->text(), "Agente5");
}

TEST_F(MenusByRightsTest, AllTenAreasOffLeaveOnlyUtilitiesAndHelp)
{
    VisibleAreas.fill(false);
    EXPECT_FALSE(ApplyUserRightsToMenus(*form));
    for (int area = 0; area < kVisibleAreaCount; ++area)
        EXPECT_FALSE(form->AreaMenus[area]->menuAction()->isVisible()) << area;
    // A hidden page loses its tab, and its outlook page is both emptied and disabled.
    for (int page = 0; page < kMainPageCount; ++page) {
        EXPECT_FALSE(form->PageControl1->isTabVisible(page)) << page;
        EXPECT_TRUE(form->OutlookBar1->pages()[page].caption.isEmpty()) << page;
        EXPECT_FALSE(form->OutlookBar1->pages()[page].enabled) << page;
    }
    EXPECT_TRUE(form->MenuOf("utilita")->menuAction()->isVisible());
    EXPECT_TRUE(form->MenuOf("help")->menuAction()->isVisible());

    // Starts from the blanked state above, so the call must also bring captions back, not just
    // remove them. Page captions carry no blank after the last letter, unlike the button captions.
    VisibleAreas.fill(true);
    VisibleAreas[3] = false;
    ApplyUserRightsToMenus(*form);
    EXPECT_TRUE(form->AreaMenus[2]->menuAction()->isVisible());
    EXPECT_FALSE(form->AreaMenus[3]->menuAction()->isVisible());
    EXPECT_EQ(form->OutlookBar1->pages()[2].caption, "A c q u i s t i");
    EXPECT_TRUE(form->OutlookBar1->pages()[3].caption.isEmpty());
}

TEST_F(MenusByRightsTest, OnlyOneOfTheRetailCommandsKeepsItsKey)
{
    // The last member is the expected result; the others are the settings of operator slot 2.
    struct Case {
        bool asks;
        bool active;
        QString name;
        bool submenu;
    };
    const Case cases[] = {
        {true, true, "Anna", true},
        {true, true, "   ", false},  // a blank name hides the slot
        {true, false, "Anna", false},
        {false, true, "Anna", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + (c.asks ? " asks" : "") + (c.active ? " active" : ""));
        CurrentCounterParameters.SeveralOperators = c.asks;
        // Both lists are emptied first, so slot 2 is the only one that can show and nothing
        // carries over from the previous case.
        CurrentCounterParameters.OperatorName = {};
        CurrentCounterParameters.OperatorActive = {};
        CurrentCounterParameters.OperatorName[2] = c.name;
        CurrentCounterParameters.OperatorActive[2] = c.active;
        // The menus read the retail and the product-load sets from their files.
        ArchiveRootFolder = base();
        // Both sets are saved with the same values, which is why the sales and the purchase
        // submenu are expected to agree in each case.
        ASSERT_TRUE(SaveCounterParameters(1));
        ASSERT_TRUE(SaveCounterParameters(0));
        UpdateUserSlotMenus(*form, 2);
        EXPECT_EQ(form->MenuOf("ven.utenti")->menuAction()->isVisible(), c.submenu);
        EXPECT_EQ(form->MenuOf("acq.utenti")->menuAction()->isVisible(), c.submenu);
        const QKeySequence none;
        // F8 moves from the direct sale to the operator choice. Qt triggers neither action when
        // two active ones share a shortcut, so exactly one may hold it.
        EXPECT_EQ(form->Item(Cmd(RetailCommand::CounterSale))->shortcut(), c.submenu ? none : QKeySequence(Qt::Key_F8));
        EXPECT_EQ(form->Item(Cmd(RetailCommand::ChooseCounterSaleOperator))->shortcut(), c.submenu ? QKeySequence(Qt::Key_F8) : none);
        // Loading differs from the sale: the direct command uses Shift+F10, the operator choice
        // plain F10.
        EXPECT_EQ(form->Item(Cmd(WarehouseCommand::GoodsLoading))->shortcut(), c.submenu ? none : QKeySequence(Qt::SHIFT | Qt::Key_F10));
        EXPECT_EQ(form->Item(Cmd(WarehouseCommand::ChooseLoadingOperator))->shortcut(), c.submenu ? QKeySequence(Qt::Key_F10) : none);
        if (c.submenu) {
            EXPECT_EQ(form->RetailUserItems[2]->text(), c.name);
            EXPECT_TRUE(form->RetailUserItems[2]->isVisible());
            EXPECT_FALSE(form->RetailUserItems[3]->isVisible());
        }
    }
}

TEST_F(MenusByRightsTest, JournalMonthCaptions)
{
    // January is the edge case: the month before 1 has to wrap to 12.
    TodayMonth = 1;
    UpdateJournalMonthCaptions(*form);
    EXPECT_EQ(form->Item(Cmd(AccountingCommand::CurrentMonth))->text(), "P.N. di Gennaio");
    EXPECT_EQ(form->Item(Cmd(AccountingCommand::PreviousMonth))->text(), "P.N. di Dicembre");
    // The tool button has room for 7 characters, so Dicembre loses its last letter; the tooltip
    // and the outlook bar keep the full name.
    EXPECT_EQ(form->ToolButton(Cmd(AccountingCommand::PreviousMonth))->text(), "Dicembr");
    EXPECT_EQ(form->ToolButton(Cmd(AccountingCommand::PreviousMonth))->toolTip(), "Visualizza la scheda di Prima Nota del mese di Dicembre");
    EXPECT_EQ(OutlookCaption(PagePNota, 4), "Gennaio");
    EXPECT_EQ(OutlookCaption(PagePNota, 3), "Dicembre");
}

}  // namespace
}  // namespace zel
