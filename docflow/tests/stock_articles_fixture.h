#pragma once

// The articles archive of the article and under-stock summaries' tests: code, description, unit,
// VAT, minimum stock, quantity, suppliers, last cost, committed, incoming and available quantities,
// each field bound to its role.

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/tests/archive_test_helpers.h"

namespace zel::test {

inline ArchiveDescriptor MakeStockArticlesArchive()
{
    ArchiveDescriptor archive = MakeTestArchive(
        {{"Codice", 10}, {"Descrizione", 20}, {"UM", 3}, {"IVA", 5, 1, 14}, {"Scorta", 8, 1, 14},
         {"Quantita", 8, 1, 14}, {"Fornitori", 10}, {"Costo", 10, 1, 30}, {"Impegnata", 8, 1, 14},
         {"Arrivo", 8, 1, 14}, {"Disponibile", 8, 1, 14}},
        AArticoli78, QStringLiteral("ARTICOLI"));
    const int roles[] = {FieldRole::ArticleCode,         FieldRole::ArticleDescription,
                         FieldRole::ArticleUnit,         FieldRole::ArticleVat,
                         FieldRole::ArticleMinimumStock, FieldRole::ArticleCurrentQuantity,
                         FieldRole::ArticleSuppliers,    FieldRole::ArticleLastCost,
                         FieldRole::ArticleCommittedQuantity, FieldRole::ArticleIncomingQuantity,
                         FieldRole::ArticleAvailableQuantity};
    for (int i = 0; i < 11; ++i)
        archive->DAT.CorrCampiDef3[std::size_t(roles[i])] = i + 1;
    return archive;
}

}  // namespace zel::test
