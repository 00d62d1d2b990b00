#include "documents/document_services.h"

#include "core/document_hooks.h"
#include "core/startup_forms.h"
#include "documents/detail_columns.h"
#include "documents/document_editors.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"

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
    RegisterStartupForm(30, QStringLiteral("TFormMfat1"), CreateDocumentHeaderEditor);
    RegisterStartupForm(50, QStringLiteral("TFormMfat3"), CreateDocumentDetailEditor);
}

}  // namespace zel
