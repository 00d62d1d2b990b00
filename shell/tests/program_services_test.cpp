#include "core/hook_defaults.h"
#include "core/printing_hooks.h"
#include "core/shell_hooks.h"
#include "masterdata/masterdata_calls.h"
#include "shell/program_services.h"
#include "testsupport/program_folder_fixture.h"

namespace zel {
namespace {

using ProgramServicesTest = test::ProgramFolderTest;

// The program's installation leaves no hook of any table holding its default: every table of
// core/, archive/ and masterdata/ registers itself, and each default knows its hook's name.
TEST_F(ProgramServicesTest, NoHookHoldsItsDefaultAfterTheInstallation)
{
    EXPECT_GE(RegisteredHookTableCount(), 11);
    const QStringList before = HooksHoldingTheirDefault();
    EXPECT_TRUE(before.contains("ShellServices().ShowSystemSettings")) << before.join(", ").toStdString();
    EXPECT_TRUE(before.contains("MasterDataOwnerServices().HasBillOfMaterials")) << before.join(", ").toStdString();

    InstallProgramServices();
    const QStringList after = HooksHoldingTheirDefault();
    EXPECT_TRUE(after.isEmpty()) << after.join("\n").toStdString();
}

// A stand-in that runs names its hook to the reporter and still does its least; a base default
// (what the base does without the owner) runs without a word.
TEST_F(ProgramServicesTest, AStandInThatRunsNamesItsHookAndABaseDefaultRunsQuietly)
{
    QStringList reported;
    UnsetHookReporter before = SetUnsetHookReporter([&](const QString& hook) { reported << hook; });
    const bool picked = PrintingServices().ShowPhotoCatalogue(nullptr, false);
    const QString mask = ShellServices().EnabledTransferMask();
    SetUnsetHookReporter(std::move(before));
    EXPECT_FALSE(picked);
    EXPECT_TRUE(mask.isEmpty());
    EXPECT_EQ(reported, QStringList{"PrintingServices().ShowPhotoCatalogue"});
}

// The master data lies below the subsystems whose windows its editor opens: the program's start
// gives every one of the editor's rows its owner's routine.
TEST_F(ProgramServicesTest, TheMasterDataReachesItsOwnersThroughTheirRowsAndHooks)
{
    for (int id = 0; id < kRecordEditorCommandCount; ++id)
        EXPECT_FALSE(HasRecordEditorCommand(RecordEditorCommand(id))) << id;  // none before the start
    InstallProgramServices();
    for (int id = 0; id < kRecordEditorCommandCount; ++id)
        EXPECT_TRUE(HasRecordEditorCommand(RecordEditorCommand(id))) << id;
}

}  // namespace
}  // namespace zel
