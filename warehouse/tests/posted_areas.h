#pragma once

// What the ledgers hold of an invoice's posting, as the posting kill tests count it: its stock
// movements, statement operations, due dates and journal registrations, and the areas its header
// marks as posted.

#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"

#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace zel::test {

struct PostedAreas {
    int stock = 0, statement = 0, dueDates = 0, journal = 0, marks = 0;
    bool operator==(const PostedAreas&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PostedAreas& p)
{
    return out << "{stock " << p.stock << ", statement " << p.statement << ", due dates " << p.dueDates
               << ", journal " << p.journal << ", marks " << p.marks << '}';
}

// The document of the kind and number in 2024, first book, read as the current one; its header.
inline Rec_TestFatt2v StoredDocument(int kind, int number)
{
    CurrentDocumentKind = kind;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    CurrentDocumentNumber = number;
    EXPECT_TRUE(ReadCurrentDocument());
    return CurrentDocumentHeader.REC;
}

// The stock movements of 2024, counted by the document reference they carry.
inline std::map<QString, int> StockMovementsByReference()
{
    std::map<QString, int> result;
    if (OpenStockLedger(2024, true, false)) {
        REC_PNOT2v m;
        for (int i = 1; ReadStockMovement(m, i); ++i)
            ++result[m.nBolFat.trimmed()];
        ChiudiPnot(2024);
    }
    return result;
}

}  // namespace zel::test
