#pragma once

// The data of the transfer tests: a data folder in May 2024 with two customers, source documents of
// one row each (code, one piece at 10) and the invoices they go into.

#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/program_folders.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "testsupport/program_folder_fixture.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>

namespace zel::test {

// The program and data folders at base, on 10 May 2024, with customers 1 and 2 in memory.
inline void UseTransferFolder(const QString& base)
{
    UseProgramFolder(base);
    ArchiveRootFolder = DataFolder + "Archivi/";
    TodayDay = 10;
    TodayMonth = 5;
    TodayYear = 2024;
    WarnOnDeferredInvoicePosting = false;
    NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
    CustomersArchive->NUMARCH = 1;
    CustomersArchive->Elements.append()->CodiceInt = 1;
    CustomersArchive->Elements.append()->CodiceInt = 2;
}

// The document of 2024, series 0, as the current one: true when it exists and is not deleted.
inline bool ReadTransferDocument(int kind, int number)
{
    CurrentDocumentKind = kind;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    CurrentDocumentNumber = number;
    return ReadDocumentWithRecovery() && CurrentDocumentKey.NOMECLIFATT >= 0 && CurrentDocumentKey.STATO1 == 'N';
}

struct TransferSource {
    int kind = 2;
    int number = 1;
    int party = 1;
    QString code;
    int day = 1;
    double total = 0;
};

// Saves a source document of one row: the code, one piece at 10.
inline void SaveTransferSource(const TransferSource& source, bool asNew)
{
    CurrentDocumentKind = source.kind;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    CurrentDocumentNumber = source.number;
    ClearDocumentHeader();
    ClearDocumentKey();
    FreeDetailRows();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.NumDoc = h.NUM_FATT = source.number;
    h.ALFN_FATT2 = QString::number(source.number);
    h.NOMECLIFATT = source.party;
    h.DestFattNom1 = QStringLiteral("Cliente %1").arg(source.party);
    h.DGG = std::uint16_t(source.day);
    h.DMM = 5;
    h.DAA = 2024;
    h.COPASC9 = 300;
    h.TOT_FATTURA = source.total;
    CurrentDocumentKey.NOMECLIFATT = source.party;
    ARTC row;
    InitDetailRow(row);
    row.REC.CODART = source.code;
    row.REC.DSCR = source.code;
    row.REC.QTA1 = 1;
    row.REC.PRZ = 10;
    AppendDetailRow(std::move(row));
    EXPECT_TRUE(SaveCurrentDocument(asNew)) << source.kind << '/' << source.number;
    FreeDetailRows();
}

// The invoice (kind 1) that holds each row code, among invoices 1..lastInvoice; a code in two
// invoices fails. Counts the invoices found when asked.
inline std::map<QString, int> InvoiceOfEachCode(int lastInvoice, int* invoices = nullptr)
{
    std::map<QString, int> invoiceOfCode;
    if (invoices)
        *invoices = 0;
    for (int n = 1; n <= lastInvoice; ++n) {
        if (!ReadTransferDocument(1, n))
            continue;
        if (invoices)
            ++*invoices;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc) {
            if (!r->REC.CODART.isEmpty()) {
                EXPECT_TRUE(invoiceOfCode.emplace(r->REC.CODART, n).second)
                    << r->REC.CODART.toStdString() << " in two invoices";
            }
        }
    }
    return invoiceOfCode;
}

}  // namespace zel::test
