/*
 * Checks how the service hooks of the master data and of the accounting behave when nothing has
 * replaced them, and that ResetRegisteredState brings those defaults back after a test has put its
 * own functions in. The hooks are reached through shared service objects, so a replacement stays
 * in force until it is reset.
 */
#include "archive/archive_accounting_hooks.h"
#include "archive/masterdata_hooks.h"

#include "core/global_state.h"
#include "core/hook_defaults.h"
#include "testsupport/program_folder_fixture.h"

#include <QTableWidget>

namespace zel {
namespace {

using ArchiveHooksTest = test::ProgramFolderTest;

TEST_F(ArchiveHooksTest, MasterDataDefaultsDoTheLeast)
{
    // The windows' stand-ins say they ran; the data defaults are the base's own and run quietly.
    QStringList reported;
    // The lambda holds a reference to the local list, so the earlier reporter is kept here and put
    // back before the test ends.
    UnsetHookReporter before = SetUnsetHookReporter([&](const QString& hook) { reported << hook; });
    MasterDataServiceHooks& md = MasterDataServices();
    CategoryNames[0][1] = "Ingrosso";
    CategoryNames[6][250] = "*Nascosta";
    md.LoadCategoryTables(true);
    EXPECT_TRUE(CategoryNames[0][1].isEmpty());
    EXPECT_TRUE(CategoryNames[6][250].isEmpty());

    ArchiveDescriptor customers;
    NewArchiveDescriptor(customers, AClienti7, "CLIENTI");
    EXPECT_EQ(md.GetCategoryKindOfField(customers.get(), 3, true), -1);
    md.ShowCategoryEditor(2);

    QTableWidget grid(3, 1);
    grid.setItem(1, 0, new QTableWidgetItem("b"));
    grid.setItem(2, 0, new QTableWidgetItem("a"));
    GridSortRequest request;
    request.Silent = true;
    request.OrderIndex = 1;
    // The default leaves "b" above "a": it sorts nothing, though the call is still reported.
    md.SortStringGridDialog(&grid, request);
    EXPECT_EQ(grid.item(1, 0)->text(), "b");

    // The text starts as "x" so that an empty result proves the default wrote to it.
    QString out = "x";
    md.FormatCategoryEntry(1, 5, 0, out);
    EXPECT_EQ(out, "");
    out = "x";
    md.GetCategoryKindCaption(3, out);
    EXPECT_EQ(out, "");
    SetUnsetHookReporter(std::move(before));
    EXPECT_EQ(reported, QStringList({"MasterDataServices().ShowCategoryEditor",
                                     "MasterDataServices().SortStringGridDialog"}));
}

TEST_F(ArchiveHooksTest, StatementKeysDefaultUnlinksEveryElementAndResetRestoresIt)
{
    ArchiveDescriptor customers;
    NewArchiveDescriptor(customers, AClienti7, "CLIENTI");
    for (int i = 0; i < 3; ++i)
        customers->Elements.append()->NREC_FILE1 = i;
    ArchiveAccountingServices().LoadStatementKeys(customers.get(), true, false);
    for (ELEM* e = customers->PE(); e; e = e->Psucc)
        EXPECT_EQ(e->NREC_FILE1, kNoRecordLink);

    int calls = 0;
    ArchiveAccountingServices().LoadStatementKeys = [&](RecArchivio*, bool, bool) { ++calls; };
    MasterDataServices().GetCategoryKindOfField = [](const RecArchivio*, int, bool) { return 4; };
    // Both replacements go: the counter stays at 0, and the kind below is -1 again instead of 4.
    ResetRegisteredState();
    customers->PE()->NREC_FILE1 = 7;
    ArchiveAccountingServices().LoadStatementKeys(customers.get(), false, false);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(customers->PE()->NREC_FILE1, kNoRecordLink);
    EXPECT_EQ(MasterDataServices().GetCategoryKindOfField(nullptr, 0, false), -1);
}

}  // namespace
}  // namespace zel
