/*
 * Connects the document functions to the hook table through which other modules reach them, and
 * registers the creators of the two document editors. The local functions adapt signatures or
 * combine several calls over the current document, which is global state: a hook that reads a
 * document replaces the one in memory. KeepDocumentContext is the wrapper for work that must leave
 * the caller's document in place.
 */
#include "documents/document_services.h"

#include "core/document_hooks.h"
#include "core/startup_forms.h"
#include "core/users_rights.h"
#include "documents/detail_columns.h"
#include "documents/detail_rows_grid.h"
#include "documents/document_editors.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_session.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"

namespace zel {

namespace {

bool IsCurrentDocumentStored()
{
    return CurrentDocumentHeader.Stato2 != 'A';
}

int GetCurrentDocumentCreator()
{
    return CurrentDocumentHeader.REC.NumUtenteIns5;
}

// The read comes first because the later tests look at the document it loads. Series, year and
// number stay on the requested document even when the answer is false.
bool ReadPartyDocument(int seriesIndex, int year, int number, int party)
{
    SetCurrentSeriesIndex(seriesIndex);
    CurrentDocumentYear = year;
    CurrentDocumentNumber = number;
    return ReadCurrentDocument() && IsDocumentStored() && IsDocumentOwnerSilent()
           && CurrentDocumentHeader.REC.NOMECLIFATT == party;
}

void ReadDocumentRows(bool keep)
{
    QString error;
    ReadDocumentDetail(!keep, true, false, false, error);
}

// The saved context holds header and key but no rows, so the row list is empty afterwards. The
// restore runs only if work returns normally.
void KeepDocumentContext(const std::function<void()>& work)
{
    RecParamDocAus context;
    SaveDocumentContextWithData(context);
    work();
    FreeDetailRows();
    RestoreDocumentContextWithData(context);
}

}  // namespace

void InstallDocumentServices()
{
    DocumentServiceHooks& hooks = DocumentServices();
    hooks.BuildDocumentFileName = BuildDocumentFileName;
    hooks.DecodeKeyRecord = DescribeDocumentKeyRecord;
    hooks.ReadHeaderRecord = DescribeDocumentHeaderRecord;
    hooks.ReadDetailRecord = DescribeDocumentDetailRecord;
    hooks.IsDocumentStored = IsCurrentDocumentStored;
    hooks.SetCurrentSeriesIndex = SetCurrentSeriesIndex;
    hooks.GetCurrentSeriesIndex = GetCurrentSeriesIndex;
    hooks.SaveDocumentContext = SaveDocumentContext;
    hooks.RestoreDocumentContext = RestoreDocumentContext;
    hooks.HasSingleSeries = HasSingleSeries;
    hooks.GetLastSeriesIndex = GetLastSeriesIndex;
    hooks.GetSeriesCaption = GetSeriesCaptionInto;
    hooks.GetCurrentDocumentCreator = GetCurrentDocumentCreator;
    hooks.ResetDetailColumnOrder = ResetDetailColumnOrder;
    hooks.ReadPartyDocument = ReadPartyDocument;
    hooks.ReadDocumentRows = ReadDocumentRows;
    hooks.FreeDocumentRows = FreeDetailRows;
    hooks.FillDocumentRowsGrid = [](QTableWidget* grid, bool all) {
        FillDetailRowsGrid(grid, all, IsSalesDocument(), false);
    };
    hooks.EditStoredDocument = [](int kind, int number, bool partyButton) {
        // Modify and number-chosen are both 1, so the number dialog is skipped; insert chain 0
        // makes the loop run a single session.
        EditDocumentsLoop(kind, kStateDetail, number, 1, 1, 0, partyButton ? 1 : 0, 0);
    };
    hooks.KeepDocumentContext = KeepDocumentContext;
    RegisterStartupForm(30, QStringLiteral("TFormMfat1"), CreateDocumentHeaderEditor);
    RegisterStartupForm(50, QStringLiteral("TFormMfat3"), CreateDocumentDetailEditor);
}

}  // namespace zel
