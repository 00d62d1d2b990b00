#pragma once
// The large invoice to a retail chain that the benchmarks of the chains' exchange files write: the
// folders, the thousand articles with their barcodes, and the header and article rows they share.
#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/document_hooks.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"
#include "documents/filconad_settings.h"

#include <QString>

#include <utility>

namespace zel::bench {

// Invoice 128 of 2026, numbered without letters, its files in base (one file per invoice).
inline void UseChainInvoiceFolder(const QString& base)
{
    DataFolder = base;
    ArchiveRootFolder = base;
    ExchangeFolder = base;
    EdiExportFolder = base;
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2026;
    CurrentDocumentNumber = 128;
    DocumentParameters.AlphanumericNumbering = false;
    FilconadSettings.SingleFile = false;
}

// A thousand articles ART00000... with barcode, supplier code and pieces per package.
inline void LoadChainArticles()
{
    ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Barre", 13}, {"Fornitore", 10}, {"Pezzi", 6, 1, 14}},
                                            AArticoli78, "ARTICOLI");
    for (auto [role, field] : {std::pair{1, 1}, {2, 2}, {14, 3}, {42, 4}})
        ArticlesArchive->DAT.CorrCampiDef3[size_t(role)] = field;
    for (int i = 0; i < 1000; ++i)
        test::AppendTestElement(
            *ArticlesArchive, i + 1,
            test::MakeTestRecord(*ArticlesArchive, {{1, QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'))},
                                                    {2, QStringLiteral("800%1").arg(i, 10, 10, QLatin1Char('0'))},
                                                    {3, QStringLiteral("F-%1").arg(i)},
                                                    {4, QString::number(6 + i % 20)}}));
}

// No rows and a cleared header numbered 128, dated 31/03/2026.
inline void StartChainInvoice()
{
    FreeDetailRows();
    ClearDocumentHeader();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.NUM_FATT = 128;
    h.DGG = 31;
    h.DMM = 3;
    h.DAA = 2026;
}

// Row i as a row of an article among the thousand, at two VAT rates, with discounts on some.
inline void SetChainArticleRow(ARTC& row, int i, const QString& description)
{
    row.REC.CODART = QStringLiteral("ART%1").arg(i % 1000, 5, 10, QLatin1Char('0'));
    row.REC.DSCR = description;
    row.REC.UM3 = i % 7 == 0 ? "KG" : "PZ";
    row.REC.QTA1 = 1 + i % 17;
    row.REC.PRZ = 3.25 + (i % 50) * 1.5;
    row.REC.IVA3 = i % 3 == 0 ? 10 : 22;
    row.REC.SC1 = i % 4 == 0 ? 10 : 0;
    row.REC.SC2 = i % 8 == 0 ? 5 : 0;
}

}  // namespace zel::bench
