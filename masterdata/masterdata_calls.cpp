#include "masterdata/masterdata_calls.h"

#include "core/global_state.h"

#include <array>

namespace zel {

namespace {

std::array<RecordEditorHandler, kRecordEditorCommandCount> editorRows;

MasterDataCallHooks DefaultCalls()
{
    MasterDataCallHooks hooks;
    hooks.FindArticleByCode = [](const QString&) -> ELEM* { return nullptr; };
    hooks.HasBillOfMaterials = [](int) { return false; };
    hooks.AskNewBatchName = [](const QString&, QString&) { return false; };
    hooks.ShowGoodsDestinations = [](const QString&, const QString&, const QString&, QString&, bool&) { return false; };
    hooks.ChooseReceiptPaymentType = [](const QString&, const QString&, const QString&, QString&, bool, QString&) {
        return false;
    };
    hooks.OpenSearchGroups = [](int, int, int, int, QString&) { return -3; };
    hooks.HasArchiveSearchGroups = [](int) { return false; };
    hooks.ChooseSupplierJournalEntries = [](RecArchivio*, const QString&, const QString&, QString&) { return false; };
    hooks.ShowPhotoCatalogue = [](RecArchivio*, bool) { return false; };
    hooks.AppendQuantityChangeMovement = [](int, int, int, int, const QString&, const QString&, const QString&,
                                            const QString&, const QString&, const QString&, const QString&,
                                            const QString&) {};
    return hooks;
}

MasterDataCallHooks& installed()
{
    static MasterDataCallHooks hooks = DefaultCalls();
    return hooks;
}

const StateResetRegistration resetCalls([] {
    RestoreDefaultMasterDataCalls();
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
    if (const RecordEditorHandler& run = editorRows[static_cast<std::size_t>(id)])
        run();
}

MasterDataCallHooks& MasterDataCalls()
{
    return installed();
}

void RestoreDefaultMasterDataCalls()
{
    installed() = DefaultCalls();
}

}  // namespace zel
