/*
 * Keeps the two tables through which the master data reaches code above it: an array of handlers
 * indexed by command identifier, and one struct of hooks. The struct is built with its defaults on
 * first access, and owners then overwrite its fields through the returned reference. Both tables
 * are process-wide, and the reset callback registered here restores the default hooks and empties
 * the handlers together.
 */
#include "masterdata/masterdata_calls.h"

#include "core/global_state.h"
#include "core/hook_defaults.h"

#include <array>

namespace zel {

namespace {

// Indexed by the numeric value of RecordEditorCommand without a bounds check, so
// kRecordEditorCommandCount must grow with the enum.
std::array<RecordEditorHandler, kRecordEditorCommandCount> editorRows;

MasterDataOwnerServiceHooks DefaultCalls()
{
    MasterDataOwnerServiceHooks hooks;
    SetHookBaseDefault(hooks.FindArticleByCode, "MasterDataOwnerServices()", "FindArticleByCode",
                       [](const QString&) -> ELEM* { return nullptr; });
    SetHookBaseDefault(hooks.HasBillOfMaterials, "MasterDataOwnerServices()", "HasBillOfMaterials",
                       [](int) { return false; });
    SetHookDefault(hooks.AskNewBatchName, "MasterDataOwnerServices()", "AskNewBatchName",
                   [](const QString&, QString&) { return false; });
    SetHookDefault(hooks.ShowGoodsDestinations, "MasterDataOwnerServices()", "ShowGoodsDestinations",
                   [](const QString&, const QString&, const QString&, QString&, bool&) { return false; });
    SetHookDefault(hooks.ChooseReceiptPaymentType, "MasterDataOwnerServices()", "ChooseReceiptPaymentType",
                   [](const QString&, const QString&, const QString&, QString&, bool, QString&) { return false; });
    SetHookDefault(hooks.OpenSearchGroups, "MasterDataOwnerServices()", "OpenSearchGroups",
                   [](int, int, int, int, QString&) { return -3; });
    SetHookBaseDefault(hooks.HasArchiveSearchGroups, "MasterDataOwnerServices()", "HasArchiveSearchGroups",
                       [](int) { return false; });
    SetHookDefault(hooks.ChooseSupplierJournalEntries, "MasterDataOwnerServices()", "ChooseSupplierJournalEntries",
                   [](RecArchivio*, const QString&, const QString&, QString&) { return false; });
    SetHookDefault(hooks.AppendQuantityChangeMovement, "MasterDataOwnerServices()", "AppendQuantityChangeMovement",
                   [](int, int, int, int, const QString&, const QString&, const QString&, const QString&,
                      const QString&, const QString&, const QString&, const QString&) {});
    return hooks;
}

MasterDataOwnerServiceHooks& installed()
{
    // A function-local static is built on the first call, so start-up code in another source file
    // can reach the hooks whatever the initialisation order.
    static MasterDataOwnerServiceHooks hooks = DefaultCalls();
    return hooks;
}

const HookTableRegistration registerMasterDataOwnerServices("MasterDataOwnerServices()", MasterDataOwnerServices);
const StateResetRegistration resetCalls([] {
    RestoreDefaultMasterDataOwnerServices();
    editorRows = {};
});

}  // namespace

void AddRecordEditorCommand(RecordEditorCommand id, RecordEditorHandler run)
{
    editorRows[static_cast<std::size_t>(id)] = std::move(run);
}

bool HasRecordEditorCommand(RecordEditorCommand id)
{
    return bool(editorRows[static_cast<std::size_t>(id)]);
}

void RunRecordEditorCommand(RecordEditorCommand id)
{
    // Calling an empty std::function would throw std::bad_function_call; this test is what makes a
    // command without an owner do nothing.
    if (const RecordEditorHandler& run = editorRows[static_cast<std::size_t>(id)])
        run();
}

MasterDataOwnerServiceHooks& MasterDataOwnerServices()
{
    return installed();
}

void RestoreDefaultMasterDataOwnerServices()
{
    // Assigns into the same object, so references already handed out stay valid but see the
    // defaults again.
    installed() = DefaultCalls();
}

}  // namespace zel
