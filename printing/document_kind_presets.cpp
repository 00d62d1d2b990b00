/*
 * Changes selected settings in the parameter file of one document kind and series, as a read,
 * change and write cycle. The cycle works on program-wide state (kind, series index and parameter
 * record), so it runs between a save and a restore of the document context.
 */
#include "printing/document_kind_presets.h"

#include "core/document_hooks.h"
#include "documents/document_kinds.h"
#include "documents/document_parameters.h"

namespace zel {

bool ApplyDocumentKindPreset(int documentKind, int seriesIndex, const DocumentKindPreset& preset)
{
    RecDocContext saved;
    SaveDocumentContext(saved);
    // Kind and series are made current before the file name is asked for, because that call
    // receives the kind alone.
    CurrentDocumentKind = documentKind;
    SetCurrentSeriesIndex(seriesIndex);
    const QString path = GetDocumentParamsFileName(documentKind);
    ReadDocumentParameterFile(path);
    DocumentParameterRecord& r = DocumentParameters;
    if (preset.firstLayoutName)
        r.PrintModuleName[0] = *preset.firstLayoutName;
    if (preset.selectFirstLayout)
        r.DefaultPrintModule = 1;
    if (preset.batchManagement)
        r.AskLotInDescription = *preset.batchManagement;
    if (preset.warnStockBelowZero)
        r.StockCheckWarning = *preset.warnStockBelowZero;
    if (preset.additionalDataCaptions) {
        // The captions fill questions 0 to 2; later questions keep their text.
        for (std::size_t i = 0; i < preset.additionalDataCaptions->size(); ++i)
            r.ExtraDataQuestion[i] = (*preset.additionalDataCaptions)[i];
    }
    if (preset.withholdingTax)
        r.WithholdingEnabled = *preset.withholdingTax;
    if (preset.contributionVatPercent)
        r.ContributionVatRate = *preset.contributionVatPercent;
    if (preset.kindName)
        r.DocumentTitle = *preset.kindName;
    const bool written = WriteDocumentParameterFile(path);
    RestoreDocumentContext(saved);
    return written;
}

}  // namespace zel
