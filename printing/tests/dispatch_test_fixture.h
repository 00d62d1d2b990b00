#pragma once

// What the tests of the print and dispatch dialog share: the four master archives with one record,
// a data folder ready for sales invoices on the working date 10/05/2024, and the invoices they run
// over.

#include "archive/archive_load.h"
#include "archive/file_dialogs.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/modal_forms.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "documents/document_storage.h"

#include <QDir>

#include <functional>
#include <vector>

namespace zel::test {

class MasterArchivesTest : public ArchiveFolderTest {
protected:
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        SetWaitSecondsHandler(nullptr);
        ArchiveFolderTest::TearDown();
    }

    // The articles, customers, suppliers and contacts archives of the fields, each with record 1,
    // loaded.
    void writeMasterArchives(const std::vector<FieldSpec>& fields, const char* record)
    {
        for (const char* name : {"ARTICOLI", "CLIENTI", "FORNITOR", "CONTATTI"}) {
            writeStructure(QString::fromLatin1(name), fields, 3, 2);
            writeRecords(QString::fromLatin1(name), 2, {{1, record}});
        }
        NewArchiveDescriptor(ArticlesArchive, AArticoli78, QStringLiteral("ARTICOLI"));
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        NewArchiveDescriptor(SuppliersArchive, AFornitori7, QStringLiteral("FORNITOR"));
        NewArchiveDescriptor(ContactsArchive, APersonale78, QString());
        UserArchiveName = QStringLiteral("CONTATTI");
        // Loaded first: the document files carry the customers archive's number.
        ASSERT_TRUE(EnsureArchivesLoaded(AArtCliFor7));
    }
};

class DispatchFolderTest : public MasterArchivesTest {
protected:
    void SetUp() override
    {
        MasterArchivesTest::SetUp();
        writeMasterArchives({{"Codice", 1, 10}, {"Descrizione", 11, 30}}, "uno");
        ExchangeFolder = path("Dati/Scambio/");
        ASSERT_TRUE(QDir().mkpath(ExchangeFolder));
        InstallDocumentServices();
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        WorkingYear = 2024;
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
    }

    // Document n of the kind, of customer 1, dated the n-th of April 2024 and filled further by
    // fill; with its row of one article "A" at 100 + 22 % VAT when withRow. Saved, its number
    // kept as the last one.
    void saveInvoice(int kind, int number, const std::function<void(Rec_TestFatt2v&)>& fill, bool withRow = true)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        CurrentDocumentNumber = number;
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NOMECLIFATT = 1;
        h.NUM_FATT = number;
        h.ALFN_FATT2 = QString::number(number);
        h.DGG = std::uint16_t(number);
        h.DMM = 4;
        h.DAA = 2024;
        if (fill)
            fill(h);
        if (withRow) {
            ARTC row;
            InitDetailRow(row);
            row.REC.CODART = QStringLiteral("A");
            row.REC.QTA1 = 1;
            row.REC.PRZ = 100;
            row.REC.IVA3 = 22;
            AppendDetailRow(std::move(row));
        }
        CurrentDocumentKey.NOMECLIFATT = h.NOMECLIFATT;
        ASSERT_TRUE(SaveCurrentDocument(true));
        ASSERT_TRUE(WriteLastDocumentNumber());
    }

    // 100 taxable at 22 % VAT: 122 in all.
    static void SetVatTotals(Rec_TestFatt2v& h)
    {
        h.TOTALI_IMP[0] = 100;
        h.ALQ_IVA[0] = 22;
        h.TOT_IMPONIBILE = 100;
        h.TOT_IMPOSTA = 22;
        h.TOT_FATTURA = 122;
    }
};

}  // namespace zel::test
