// Posting document rows to stock: article quantities and statistics, the quantity and ledger
// movements of the year, the bill-of-materials explosion, the limits and the merging of rows.

#include "archive/archive_load.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/held_slots.h"
#include "core/number_parsing.h"
#include "core/posting_file_guard.h"
#include "core/posting_transaction.h"
#include "core/record_frames.h"
#include "core/shared_names.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"
#include "documents/goods/bill_of_materials.h"
#include "core/warehouse_hooks.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_posting.h"
#include "warehouse/stock_posting_record.h"
#include "accounting/record_set_aside.h"
#include "warehouse/tests/warehouse_test_helpers.h"
#include "testsupport/earlier_record_frames.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

#include <map>
#include <optional>
#include <vector>

namespace zel {
namespace {

// The article fields the posting touches, one per role.
enum ArticleField : int {
    fCode = 1, fDescription, fUnit, fQuantity, fWarehouse1, fSuppliers, fLastSupplyDate, fSecondCostDate,
    fThirdCostDate, fLastSupplyQuantity, fLastCost, fSecondCost, fThirdCost, fHistoricalAverage, fLoadedQuantity,
    fLoadedValue, fSoldQuantity, fSoldValue, fAverageSalePrice, fDailyAverage, fFirstSale, fLastSale,
    fCustomers, fCurrentAverage, fListCost, fConversion,
};

struct Bill {
    QString code;
    double quantity;
    double waste;
    double cost;
};

// The posting flags after the movement type.
struct Flags {
    bool quantity = true;
    bool value = true;
    bool reverse = false;
    bool deferred = false;
    bool statistics = true;
};

// A record as the previous release wrote it: no frame, no internal codes nor stored records.
QByteArray previousReleaseRecord(const StockPostingRecord& record)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    const quint32 magic = 0x5A505354;
    out << magic << quint16(2) << qint32(record.year) << record.ledgerStart << record.quantitiesStart << record.ledger
        << record.quantities << quint32(record.articles.size());
    for (const StockPostingRecord::Article& a : record.articles)
        out << a.record << a.before << a.after << a.final;
    out << magic;
    return bytes;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray stockRecordBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StockPostingTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        const int q = QuantityFormatCode;
        const int c = PurchaseCostFormatCode;
        const int t = DocumentTotalsFormatCode;
        ArticlesArchive = test::MakeTestArchive(
            {{"Codice", 10}, {"Descrizione", 30}, {"UM", 4}, {"Quantità Attuale", 12, 1, q},
             {"Magazzino 1", 12, 1, q}, {"Fornitori", 30}, {"Data Ultima Fornitura", 20},
             {"Data Penultimo Costo", 10}, {"Data Terzultimo Costo", 10}, {"Qta Ultima Fornitura", 12, 1, q},
             {"Costo Ultimo", 12, 1, c}, {"Costo Penultimo", 12, 1, c}, {"Costo Terzultimo", 12, 1, c},
             {"Costo Medio Storico", 12, 1, c}, {"Carico Quantità", 12, 1, q}, {"Carico Valore", 12, 1, t},
             {"Venduto Quantità", 12, 1, q}, {"Venduto Valore", 12, 1, t}, {"Prezzo Medio Vendita", 12, 1, c},
             {"Venduto medio giornaliero", 12, 1, 11}, {"Data Prima Vendita", 10}, {"Data Ultima Vendita", 10},
             {"Ultimi Clienti", 30}, {"Costo Medio Attuale", 12, 1, c}, {"Costo senza Sconto", 12, 1, c},
             {"Fattore di Conversione", 8, 1, q}},
            AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        const std::pair<int, int> roles[] = {
            {1, fCode}, {3, fDescription}, {4, fUnit}, {22, fQuantity}, {23, fSuppliers}, {24, fLastSupplyDate},
            {25, fSecondCostDate}, {26, fThirdCostDate}, {27, fLastSupplyQuantity}, {28, fLastCost},
            {29, fSecondCost}, {30, fThirdCost}, {31, fHistoricalAverage}, {32, fLoadedQuantity},
            {33, fLoadedValue}, {34, fSoldQuantity}, {35, fSoldValue}, {36, fAverageSalePrice},
            {37, fDailyAverage}, {38, fFirstSale}, {39, fLastSale}, {46, fCustomers}, {52, fCurrentAverage},
            {60, fListCost}, {69, fConversion}};
        for (const auto& [role, field] : roles)
            a->DAT.CorrCampiDef3[role] = field;
        a->DAT.NumMagazzini = 1;
        test::WriteEmptyArticlesFile();
        ClearDocumentHeader();
        CurrentDocumentKind = 1;
        SalesPricesIncludeVat = false;
        PurchaseCostsIncludeVat = false;
        LinkLastCostsToSuppliers = false;
        LastSupplierMaxChars = 0;
    }
    void TearDown() override
    {
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    static void addArticle(const char* code, const char* stock, std::initializer_list<std::pair<int, QString>> more = {})
    {
        RecArchivio* a = ArticlesArchive.get();
        QString text = test::MakeTestRecord(*a, {{fCode, QString::fromUtf8(code)},
                                                 {fDescription, QStringLiteral("Articolo ") + QString::fromUtf8(code)},
                                                 {fUnit, QStringLiteral("pz")},
                                                 {fQuantity, QString::fromUtf8(stock)}});
        for (const auto& [n, value] : more)
            SetArchiveFieldText(a, text, value, n);
        test::AppendTestArticle(text);
    }

    // The field as stored in the record file.
    static QString storedText(const char* code, int n)
    {
        RecArchivio* a = ArticlesArchive.get();
        const ELEM* element = FindArticle(QString::fromUtf8(code), 1);
        EXPECT_NE(element, nullptr);
        if (!element)
            return {};
        EXPECT_TRUE(ApriArchivio(a, true, true));
        REC_254 record;
        ReadArchiveRecord(a, element->NUM_REC, record);
        EXPECT_TRUE(CHIUDI_ARC_REC(a));
        return GetArchiveFieldValue(a, record.s, n);
    }
    static double stored(const char* code, int n)
    {
        double value = 0;
        EXPECT_TRUE(ParseNumber(storedText(code, n), value, ArticlesArchive->DatiCampi[n].ARRNM));
        return value;
    }

    static ARTC row(const char* code, double quantity, double price, double vat = 22)
    {
        ARTC r;
        InitDetailRow(r);
        r.REC.CODART = QString::fromUtf8(code);
        r.REC.DSCR = QStringLiteral("Articolo ") + QString::fromUtf8(code);
        r.REC.UM3 = QStringLiteral("pz");
        r.REC.QTA1 = quantity;
        r.REC.PRZ = price;
        r.REC.IVA3 = vat;
        return r;
    }

    // The record the posting's caller keeps; empty, the station's own.
    QString recordPath;

    bool post(int type, Flags f = {}, const QString& party = QStringLiteral("Rossi"), int day = 12) const
    {
        StockPostingRequest request;
        request.rows = CurrentDocumentRows.head();
        request.partyName = party;
        request.documentReference = QStringLiteral("F 7/A");
        request.movementType = type;
        request.day = day;
        request.month = 5;
        request.year = 2026;
        request.partyCategory1 = 1;
        request.partyCategory2 = 2;
        request.partyCategory3 = 3;
        request.province = QStringLiteral("BO");
        request.postalCode = QStringLiteral("40100");
        request.zone = QStringLiteral("N");
        request.city = QStringLiteral("Bologna");
        request.quantity = f.quantity;
        request.value = f.value;
        request.reverse = f.reverse;
        request.deferred = f.deferred;
        request.statistics = f.statistics;
        request.recordPath = recordPath;
        return PostDocumentRowsToStock(request);
    }

    static std::vector<REC_PNOT2v> movements(bool quantityFile)
    {
        return test::ReadLedgerMovements(2026, quantityFile);
    }

    // The composed article "KIT" of two "VITE" (no waste, cost 1) and one "DADO" with 50% waste
    // (cost 2).
    void installKit()
    {
        addArticle("VITE", "100");
        addArticle("DADO", "100");
        StockPostingBomServices().hasBill
            = [](int code) { return code == FindArticle(QStringLiteral("KIT"), 1)->CodiceInt; };
        StockPostingBomServices().load = [](const ARTC& r) {
            FreeBomList();
            if (r.REC.CODART.trimmed() != QStringLiteral("KIT"))
                return;
            for (const Bill& b : {Bill{"VITE", 2, 0, 1}, Bill{"DADO", 1, 50, 2}}) {
                ArtcDbase node;
                node.Rec.CodArt = b.code;
                node.Rec.UM3 = QStringLiteral("pz");
                node.Rec.Qta = b.quantity;
                node.Rec.Sfrido = b.waste;
                node.Rec.Costo = b.cost;
                node.PArtc = FindArticle(b.code, 1);
                LoadedBom.push_back(node);
            }
        };
    }
};

TEST_F(StockPostingTest, PurchaseLoadOfTwoArticlesAndItsReversal)
{
    addArticle("A", "");
    addArticle("B", "3");
    AppendDetailRow(row("A", 10, 2.5));
    ARTC discounted = row("B", 4, 100);
    discounted.REC.SC1 = 10;
    AppendDetailRow(discounted);

    ASSERT_TRUE(post(kMovementLoadImmediate));
    EXPECT_EQ(CountStockMovements(2026, false), 2);
    EXPECT_EQ(CountStockMovements(2026, true), 2);
    EXPECT_TRUE(QFile::exists(path("Dati/Archivi/PnotaMag_.a26")));
    EXPECT_EQ(stored("A", fQuantity), 10);
    EXPECT_EQ(stored("B", fQuantity), 7);
    EXPECT_EQ(stored("A", fLastCost), 2.5);
    EXPECT_EQ(stored("B", fLastCost), 90);
    EXPECT_EQ(stored("B", fListCost), 100);
    EXPECT_EQ(stored("B", fLastSupplyQuantity), 4);
    EXPECT_EQ(storedText("B", fSuppliers), QStringLiteral("Rossi"));
    EXPECT_EQ(storedText("B", fLastSupplyDate), QStringLiteral("12/05/2026-F 7/A"));
    EXPECT_EQ(stored("B", fLoadedQuantity), 4);
    EXPECT_EQ(stored("B", fLoadedValue), 360);
    EXPECT_EQ(stored("B", fHistoricalAverage), 90);
    // Three in stock at no recorded cost, four loaded at 90.
    EXPECT_NEAR(stored("B", fCurrentAverage), 360.0 / 7, 0.01);

    const std::vector<REC_PNOT2v> ledger = movements(false);
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[1].NumPN, 2);
    EXPECT_EQ(ledger[1].TpMovPN, kMovementLoadImmediate);
    EXPECT_EQ(ledger[1].QTA, 4);
    EXPECT_EQ(ledger[1].PnCosto, 90);
    EXPECT_EQ(ledger[1].PnImporto, 0);
    EXPECT_NEAR(ledger[1].PnSconto, 10, 1e-9);
    EXPECT_EQ(ledger[1].PnIva, 22);
    EXPECT_EQ(ledger[1].PnCodProd3, 99);
    EXPECT_EQ(ledger[1].ForCli, QStringLiteral("Rossi"));
    EXPECT_EQ(ledger[1].nBolFat, QStringLiteral("F 7/A"));
    EXPECT_EQ(ledger[1].PnCitta, QStringLiteral("Bologna"));
    EXPECT_EQ(ledger[1].PnCodCli3, 3);
    const std::vector<REC_PNOT2v> changes = movements(true);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].QTA, 4);
    EXPECT_EQ(changes[1].PnImporto, 3);  // before
    EXPECT_EQ(changes[1].PnCosto, 7);    // after

    // The list itself is as it was.
    EXPECT_EQ(CurrentDocumentRows.head()->REC.QTA1, 10);
    EXPECT_EQ(CurrentDocumentRows.head()->REC.CodProd3, 0);

    ASSERT_TRUE(post(kMovementLoadImmediate, {.reverse = true, .statistics = false}));
    EXPECT_EQ(stored("A", fQuantity), 0);
    EXPECT_EQ(stored("B", fQuantity), 3);
    EXPECT_EQ(stored("B", fLoadedQuantity), 4);
    const std::vector<REC_PNOT2v> after = movements(false);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[3].QTA, -4);
    EXPECT_EQ(movements(true).size(), 4u);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(StockPostingTest, SalesMoveStatisticsAndTheirReversalOnlyTheStock)
{
    addArticle("A", "10", {{fFirstSale, QStringLiteral("02/05/2026")}, {fCustomers, QStringLiteral("Bianchi")}});
    AppendDetailRow(row("A", 3, 12.2));
    SalesPricesIncludeVat = true;
    LastSupplierMaxChars = 10;
    ASSERT_TRUE(post(kMovementSaleImmediate, {.deferred = true}));
    EXPECT_EQ(stored("A", fQuantity), 7);
    EXPECT_EQ(stored("A", fSoldQuantity), 3);
    EXPECT_EQ(stored("A", fSoldValue), 30);
    EXPECT_EQ(stored("A", fAverageSalePrice), 12.2);
    EXPECT_EQ(storedText("A", fLastSale), QStringLiteral("12/05/2026"));
    EXPECT_EQ(storedText("A", fFirstSale), QStringLiteral("02/05/2026"));
    EXPECT_NEAR(stored("A", fDailyAverage), 0.3, 1e-9);
    EXPECT_EQ(storedText("A", fCustomers), QStringLiteral("Rossi/Bianchi"));
    std::vector<REC_PNOT2v> ledger = movements(false);
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger[0].TpMovPN, kMovementSaleDeferred);  // a deferred invoice's sale
    EXPECT_EQ(ledger[0].QTA, 3);
    EXPECT_NEAR(ledger[0].PnImporto, 10, 1e-9);

    ASSERT_TRUE(post(kMovementSaleImmediate, {.reverse = true, .statistics = false}));
    EXPECT_EQ(stored("A", fQuantity), 10);
    EXPECT_EQ(stored("A", fSoldQuantity), 3);
    ledger = movements(false);
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[1].TpMovPN, kMovementSaleImmediate);
    EXPECT_EQ(ledger[1].QTA, -3);
    EXPECT_EQ(movements(true).back().QTA, 3);
}

TEST_F(StockPostingTest, LoadsConvertPackagesAndKeepTheCostHistory)
{
    addArticle("A", "1",
               {{fConversion, QStringLiteral("12")}, {fLastCost, QStringLiteral("4")}, {fSecondCost, QStringLiteral("3")},
                {fLastSupplyDate, QStringLiteral("01/04/2026")}, {fSuppliers, QStringLiteral("Verdi/Rossi Srl")}});
    AppendDetailRow(row("A", 2, 60));
    LastSupplierMaxChars = 5;
    ASSERT_TRUE(post(kMovementLoadDeferred));
    EXPECT_EQ(stored("A", fQuantity), 25);
    EXPECT_EQ(stored("A", fLastCost), 5);
    EXPECT_EQ(stored("A", fSecondCost), 4);
    EXPECT_EQ(stored("A", fThirdCost), 3);
    EXPECT_EQ(storedText("A", fSecondCostDate), QStringLiteral("01/04/2026"));
    EXPECT_EQ(stored("A", fLastSupplyQuantity), 24);
    // "Rossi" is in the list already.
    EXPECT_EQ(storedText("A", fSuppliers), QStringLiteral("Verdi/Rossi Srl"));
    const std::vector<REC_PNOT2v> ledger = movements(false);
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger[0].QTA, 24);
    EXPECT_EQ(ledger[0].PnCosto, 5);

    // Linked suppliers: the new supplier first, the others move back with the costs.
    FreeDetailRows();
    AppendDetailRow(row("A", 1, 72));
    LinkLastCostsToSuppliers = true;
    LastSupplierMaxChars = 0;
    ASSERT_TRUE(post(kMovementLoadDeferred, {}, QStringLiteral("Neri")));
    EXPECT_EQ(stored("A", fLastCost), 6);
    EXPECT_EQ(storedText("A", fSuppliers), QStringLiteral("Neri/Verdi/Rossi Srl"));
}

TEST_F(StockPostingTest, CodedRowsWithoutQuantityStillWriteTheirLedgerMovement)
{
    addArticle("A", "5");
    AppendDetailRow(row("A", 0, 0));
    AppendDetailRow(row("", 0, 9));    // no code, no quantity: not posted
    AppendDetailRow(row("", 2, 0));    // no code, no price: not posted
    ASSERT_TRUE(post(kMovementSaleManual));
    EXPECT_EQ(stored("A", fQuantity), 5);
    ASSERT_EQ(movements(false).size(), 1u);
    EXPECT_EQ(movements(false)[0].QTA, 0);
    EXPECT_EQ(CountStockMovements(2026, true), 0);
}

// A negative stock is warned of and a statistics field that is no number named, after the posting.
TEST_F(StockPostingTest, WarehouseQuantityBadFieldsAndNegativeStock)
{
    addArticle("A", "1", {{fWarehouse1, QStringLiteral("1")}, {fSoldQuantity, QStringLiteral("molti")}});
    ARTC r = row("A", 3, 10);
    r.REC.CodProd3 = 1;
    AppendDetailRow(r);
    DocumentParameters.StockCheckWarning = true;
    {
        // Posted as a caller does, holding the articles and the year's ledger: the negative stock and
        // the field that is no number are told once they are let go, never while other stations wait.
        HeldMultiUserSlots held;
        ASSERT_TRUE(TakeStockPostingSlots(held, {2026}));
        ASSERT_TRUE(post(kMovementSaleManual));
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    }
    EXPECT_EQ(stored("A", fQuantity), -2);
    EXPECT_EQ(stored("A", fWarehouse1), -2);
    EXPECT_EQ(storedText("A", fSoldQuantity), QStringLiteral("molti"));
    const QStringList texts = dialogs().texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("\"Articolo A\" ha la Giacenza < 0 (-2")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("\"Articolo A\" ha il Venduto Qta errato")));
    // The sale itself is in the ledger.
    EXPECT_EQ(movements(false).size(), 1u);
}

struct ExplosionCase {
    const char* name;
    const char* stock;
    int type;
    double quantity;
    double kitAfter;
    double screwsAfter;
    double nutsAfter;
    std::vector<std::pair<int, double>> ledger;  // type and quantity
    bool reverse = false;
};

TEST_F(StockPostingTest, ComposedArticlesWithoutEnoughStockAreExploded)
{
    const ExplosionCase cases[] = {
        {"stock 4: split", "4", 3, 10, 0, 88, 91, {{3, 4}, {6, 6}, {3, 6}, {7, 12}, {7, 9}}},
        {"stock 0: all exploded", "0", 3, 10, 0, 80, 85, {{6, 10}, {3, 10}, {7, 20}, {7, 15}}},
        {"stock 12: taken from stock", "12", 3, 10, 2, 100, 100, {{3, 10}}},
        // A negative stock is sold as a negative part, which brings it back to zero, and the rest
        // is produced.
        {"stock -4: split", "-4", 3, 10, 0, 72, 79, {{3, -4}, {6, 14}, {3, 14}, {7, 28}, {7, 21}}},
        // A negative load takes stock out: the stock covers it, or a negative stock is split off
        // and nothing is exploded.
        {"purchase return, stock 3", "3", 1, -5, -2, 100, 100, {{1, -5}}},
        {"purchase return, stock -20", "-20", 1, -5, -25, 100, 100, {{1, -20}, {1, 15}}},
        {"reversed load, stock -20", "-20", 1, 5, -25, 100, 100, {{1, -20}, {1, 15}}, true},
        {"reversed sale, stock -20", "-20", 3, 5, -15, 100, 100, {{3, -5}}, true},
        {"top-level unload: components only", "12", 7, 2, 12, 96, 97, {{7, 4}, {7, 3}}},
    };
    for (const ExplosionCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreeArchiveElements(ArticlesArchive.get());
        test::WriteRecordFile(ArticlesArchive.get(), ArticlesArchive->TP_ARC, {});
        {
            const PostingFileWritesOutsideTransaction testData("the previous case's ledgers cleared");
            DeleteStockLedgerFile(2026, false);
            DeleteStockLedgerFile(2026, true);
        }
        FreeDetailRows();
        addArticle("KIT", c.stock);
        installKit();
        AppendDetailRow(row("KIT", c.quantity, 10));
        ASSERT_TRUE(post(c.type, {.reverse = c.reverse, .statistics = false}));
        EXPECT_EQ(stored("KIT", fQuantity), c.kitAfter);
        EXPECT_EQ(stored("VITE", fQuantity), c.screwsAfter);
        EXPECT_EQ(stored("DADO", fQuantity), c.nutsAfter);
        std::vector<std::pair<int, double>> ledger;
        for (const REC_PNOT2v& m : movements(false))
            ledger.emplace_back(m.TpMovPN, m.QTA);
        EXPECT_EQ(ledger, c.ledger);
    }
    // The components are valued at the composed row's price, shared by their costs (2 × 1 and
    // 1.5 × 2: 2/5 and 3/5 of 10).
    const std::vector<REC_PNOT2v> last = movements(false);
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(last[0].CodArt3, QStringLiteral("VITE"));
    EXPECT_EQ(last[0].Descr3, QStringLiteral("Articolo VITE"));
}

TEST_F(StockPostingTest, AComposedArticleWhoseStockIsNoNumberIsTakenOutAsItIs)
{
    addArticle("KIT", "molti");
    installKit();
    AppendDetailRow(row("KIT", 10, 10));
    ASSERT_TRUE(post(kMovementSaleManual, {.statistics = false}));
    EXPECT_EQ(storedText("KIT", fQuantity), QStringLiteral("molti"));
    EXPECT_EQ(stored("VITE", fQuantity), 100);
    ASSERT_EQ(movements(false).size(), 1u);
    EXPECT_EQ(movements(false)[0].QTA, 10);
    // Told once, not once per production load.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("ha la quantità attuale errata")));
}

TEST_F(StockPostingTest, PostingsBeyondTheExplosionLimitAreToldNotLost)
{
    addArticle("KIT", "0");
    installKit();
    for (int i = 0; i < 101; ++i)
        AppendDetailRow(row("KIT", 1, 10));
    ASSERT_TRUE(post(kMovementSaleManual, {.value = false, .statistics = false}));
    // Ninety-nine rows exploded; the calls of the hundredth and the last row were not posted, and
    // the error says so.
    EXPECT_EQ(stored("VITE", fQuantity), 100 - 99 * 2);
    EXPECT_EQ(stored("KIT", fQuantity), 0);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("non eseguiti")));
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral("articoli: KIT, VITE, DADO")));
}

TEST_F(StockPostingTest, RefusedPostingsPostNothing)
{
    addArticle("A", "5");
    AppendDetailRow(row("A", 1, 1));
    // A posting asked for while another one is under way.
    StockPostingBomServices().hasBill = [this](int) {
        EXPECT_FALSE(post(kMovementSaleManual));
        return false;
    };
    ASSERT_TRUE(post(kMovementSaleManual));
    EXPECT_EQ(stored("A", fQuantity), 4);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("già in corso")));

    // No articles archive to open.
    QFile::remove(path("Dati/Archivi/ARTICOLI.A1R"));
    EXPECT_FALSE(post(kMovementSaleManual));
    EXPECT_EQ(movements(false).size(), 1u);
}

// A figure is checked on the characters that will be stored: its thousands separators give up first.
// A posting that takes an article to a figure whose digits do not fit is refused whole, before it
// writes anything, naming the article, the field and the value once its locks are let go.
TEST_F(StockPostingTest, AFigureTheFieldCannotHoldRefusesThePostingBeforeAnyWrite)
{
    addArticle("A", "100000000");
    addArticle("B", "5");
    AppendDetailRow(row("A", 900000000, 1));
    ASSERT_TRUE(post(kMovementLoadManual));
    EXPECT_EQ(storedText("A", fQuantity).trimmed(), "1000000000");  // "1 000 000 000" in 12 characters
    EXPECT_EQ(stored("A", fQuantity), 1e9);
    ASSERT_EQ(movements(true).size(), 1u);
    const std::size_t ledger = movements(false).size();
    const QString before = storedText("A", fLoadedQuantity);

    FreeDetailRows();
    AppendDetailRow(row("B", 1, 1));
    AppendDetailRow(row("A", 999000000000.0, 1));
    dialogs().Clear();
    {
        // Posted as a caller does, holding the articles and the year's ledger: nothing is said until
        // they are let go, so that no message stands while other stations wait on them.
        HeldMultiUserSlots held;
        ASSERT_TRUE(TakeStockPostingSlots(held, {2026}));
        EXPECT_FALSE(post(kMovementLoadManual));
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    }
    EXPECT_EQ(stored("A", fQuantity), 1e9);
    EXPECT_EQ(storedText("A", fLoadedQuantity), before);
    EXPECT_EQ(stored("B", fQuantity), 5);
    EXPECT_EQ(movements(true).size(), 1u);
    EXPECT_EQ(movements(false).size(), ledger);
    const QString told = dialogs().texts().join(u'|');
    EXPECT_TRUE(told.contains(QStringLiteral("Movimenti di Magazzino di F 7/A non eseguiti")));
    EXPECT_TRUE(told.contains(QStringLiteral("articolo A, campo \"Quantità Attuale\" (12 caratteri): "
                                             "\"1 000 000 000 000\""))) << told.toStdString();
}

// A ledger that cannot be written leaves the whole document unposted, quantities included, so that
// posting it again later does it once; the loss is told once the posting's locks are let go.
TEST_F(StockPostingTest, LostLedgerMovementsAreReportedOnceAndNothingIsPosted)
{
    addArticle("A", "5");
    addArticle("B", "5");
    AppendDetailRow(row("A", 1, 1));
    AppendDetailRow(row("B", 1, 1));
    // A folder where the year's ledger file should be: it cannot be opened nor created.
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi/PnotaMag_.a26")));
    {
        // Posted holding the articles and the year's ledger, as a caller does: the loss is told once
        // they are let go, never while other stations wait on them.
        HeldMultiUserSlots held;
        ASSERT_TRUE(TakeStockPostingSlots(held, {2026}));
        EXPECT_FALSE(post(kMovementSaleManual));
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    }
    EXPECT_EQ(stored("A", fQuantity), 5);
    EXPECT_EQ(stored("B", fQuantity), 5);
    EXPECT_EQ(movements(true).size(), 0u);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    const QString text = dialogs().last().request.text;
    EXPECT_TRUE(text.contains(QStringLiteral("Movimenti di Magazzino non registrati (anno 2026), documento F 7/A, "
                                             "articoli: A, B")));
}

// A posting killed at any point of its writes: the record it kept lets the next call complete it,
// each file at the state the kill left, and every movement and quantity ends up there once.
TEST_F(StockPostingTest, APostingCutShortByAKillIsCompletedOnceByTheNextCall)
{
    const QString files[] = {path("Dati/Archivi/PnotaMag_.q26"), path("Dati/Archivi/PnotaMag_.a26"),
                             path("Dati/Archivi/ARTICOLI.A1R")};
    using Snapshot = std::vector<std::optional<QByteArray>>;
    const auto take = [&] {
        Snapshot shot;
        for (const QString& file : files) {
            QFile f(file);
            shot.push_back(f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(f.readAll()) : std::nullopt);
        }
        return shot;
    };
    const auto put = [](const QString& file, const std::optional<QByteArray>& bytes) {
        QFile::remove(file);
        if (!bytes)
            return;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(*bytes);
    };
    // Each article starts with its insertion movement, as the record editor writes it.
    addArticle("A", "5");
    addArticle("B", "5");
    {
        const PostingFileWritesOutsideTransaction testData("the test's own movements");
        for (const char* code : {"A", "B"})
            ASSERT_TRUE(AppendQuantityMovement(kMovementArticleInserted, 1, 1, 2026, 5, 0, 5, QString::fromUtf8(code),
                                               QString(), QString(), QString(), QString(), 0, 0, 0, 0));
    }
    AppendDetailRow(row("A", 1, 10));
    AppendDetailRow(row("B", 2, 10));
    recordPath = path("Dati/Archivi/Fattura.pst");
    const Snapshot before = take();
    ASSERT_TRUE(post(kMovementSaleImmediate));
    ASSERT_TRUE(QFile::exists(recordPath));
    const Snapshot after = take();
    const int recordSize = kStockMovementRecordSize;

    // Another station's change of one field of an article.
    const auto setArticleField = [](const char* code, int field, const QString& value) {
        RecArchivio* a = ArticlesArchive.get();
        ELEM* element = FindArticle(QString::fromUtf8(code), 1);
        ASSERT_NE(element, nullptr);
        ASSERT_TRUE(ApriArchivio(a, true, false));
        REC_254 record;
        ReadArchiveRecord(a, element->NUM_REC, record);
        QString text = record.s;
        SetArchiveFieldText(a, text, value, field);
        UpdateElementRecord(a, element, text);
        ASSERT_TRUE(CHIUDI_ARC_REC(a));
    };
    enum Part { kQuantities, kLedger, kArticles };
    struct Case {
        const char* what;
        std::function<void()> leave;  // the files as the kill left them
        double quantityA;
        int ledgerMovements;
    };
    const auto state = [&](bool quantities, bool ledger, bool articles) {
        put(files[kQuantities], quantities ? after[kQuantities] : before[kQuantities]);
        put(files[kLedger], ledger ? after[kLedger] : before[kLedger]);
        put(files[kArticles], articles ? after[kArticles] : before[kArticles]);
    };
    const Case cases[] = {
        {"only the record", [&] { state(false, false, false); }, 4, 2},
        {"the quantity movements", [&] { state(true, false, false); }, 4, 2},
        {"both files", [&] { state(true, true, false); }, 4, 2},
        {"everything", [&] { state(true, true, true); }, 4, 2},
        {"the ledger cut inside its second movement",
         [&] {
             state(true, false, false);
             QByteArray torn = *after[kLedger];
             torn.chop(recordSize / 2);
             put(files[kLedger], torn);
         },
         4, 2},
        {"one article of two",
         [&] {
             state(true, true, false);
             // B as posted, A as it was.
             QByteArray mixed = *after[kArticles];
             const QByteArray old = *before[kArticles];
             const ELEM* a = FindArticle(QStringLiteral("A"), 1);
             const qsizetype length = old.size() / 3;  // header and two records of one length
             mixed.replace(length * a->NUM_REC, length, old.mid(length * a->NUM_REC, length));
             put(files[kArticles], mixed);
         },
         4, 2},
        {"another station's movement after the kill",
         [&] {
             state(true, false, false);
             REC_PNOT2v other;
             other.TpMovPN = kMovementSaleManual;
             other.PNA = 2026;
             other.CodArt3 = QStringLiteral("Z");
             other.QTA = 1;
             const PostingFileWritesOutsideTransaction testData("the test's own movements");
             ASSERT_TRUE(AppendStockMovement(other, false));
         },
         4, 3},
        {"only the record, cut short while it was written",
         [&] {
             state(false, false, false);
             QFile record(recordPath);
             ASSERT_TRUE(record.resize(record.size() / 2));
         },
         4, 2},
        {"another station's change of an article after the kill",
         [&] {
             state(true, true, false);
             setArticleField("A", fQuantity, QStringLiteral("50"));
             const PostingFileWritesOutsideTransaction testData("the test's own movements");
             ASSERT_TRUE(AppendQuantityMovement(kMovementArticleModified, 2, 6, 2026, 45, 5, 50, QStringLiteral("A"),
                                                QString(), QString(), QString(), QString(), 0, 0, 0, 0));
         },
         49, 2},
        {"another station's change of another field after the articles were written",
         [&] {
             state(true, true, true);
             setArticleField("A", fDescription, QStringLiteral("Articolo A rinominato"));
         },
         4, 2},
        {"another station's change after the kill, completed once already, then run again",
         [&] {
             state(true, true, false);
             setArticleField("A", fQuantity, QStringLiteral("50"));
             // The first completion writes the posting's change on top; a kill keeps its record.
             ASSERT_TRUE(post(kMovementSaleImmediate));
             ASSERT_EQ(stored("A", fQuantity), 49);
         },
         49, 2},
        {"a record of the previous release, without its frame",
         [&] {
             // The ledger as the posting made it, with its header record only.
             state(true, false, false);
             put(files[kLedger], after[kLedger]->left(recordSize));
             StockPostingRecord record;
             ASSERT_EQ(ReadStockPostingRecord(recordPath, record), StockRecordState::Whole);
             writeBytes(recordPath, previousReleaseRecord(record));
         },
         4, 2},
        {"a record of the previous release in its frame, not masked",
         [&] {
             state(true, false, false);
             QFile file(recordPath);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             const QByteArray bytes = file.readAll();
             file.close();
             const RecordFrames frames = ReadRecordFrames(bytes);
             ASSERT_EQ(frames.whole.size(), 1u);
             writeBytes(recordPath, test::EarlierFormFrame(frames.lastState(bytes)));
         },
         4, 2},
        {"the ledger's last movement kept with zeros in its place",
         [&] {
             state(true, true, false);
             QByteArray zeroed = *after[kLedger];
             zeroed.replace(zeroed.size() - recordSize / 2, recordSize / 2, QByteArray(recordSize / 2, '\0'));
             put(files[kLedger], zeroed);
         },
         4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::copy(recordPath, recordPath + ".keep");
        c.leave();
        ASSERT_TRUE(post(kMovementSaleImmediate));
        EXPECT_EQ(stored("A", fQuantity), c.quantityA);
        EXPECT_EQ(stored("B", fQuantity), 3);
        const std::vector<REC_PNOT2v> ledger = movements(false);
        ASSERT_EQ(int(ledger.size()), c.ledgerMovements);
        std::map<QString, int> sales;
        for (std::size_t i = 0; i < ledger.size(); ++i) {
            EXPECT_EQ(ledger[i].NumPN, int(i) + 1);
            sales[ledger[i].CodArt3.trimmed()] += ledger[i].nBolFat == "F 7/A";
        }
        EXPECT_EQ(sales["A"], 1);
        EXPECT_EQ(sales["B"], 1);
        int quantityMovements = 0;
        for (const REC_PNOT2v& m : movements(true))
            quantityMovements += m.nBolFat == "F 7/A";
        EXPECT_EQ(quantityMovements, 2);
        QFile::remove(recordPath);
        QFile::rename(recordPath + ".keep", recordPath);
    }
}

// The articles' write kept by a power cut only up to a boundary (the next sectors still as they
// were): the completion writes the whole new record from the posting's record at its place. The
// quantities (100, carried over from an earlier year, with no movement of this one) are never worked
// out again from the year's movements.
TEST_F(StockPostingTest, AnArticleWriteTornByAPowerCutIsMendedFromTheRecordsBytes)
{
    addArticle("A", "100");
    addArticle("B", "100");
    AppendDetailRow(row("A", 1, 10));
    AppendDetailRow(row("B", 2, 10));
    recordPath = path("Dati/Archivi/Fattura.pst");
    const QString articles = path("Dati/Archivi/ARTICOLI.A1R");
    const auto read = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = read(articles);
    ASSERT_TRUE(post(kMovementSaleImmediate));
    const QByteArray after = read(articles);
    const QByteArray record = read(recordPath);
    ASSERT_EQ(before.size(), after.size());
    int torn = 0;
    // Every 128 bytes, finer than a sector, so that the small records here are torn inside as well.
    for (qsizetype cut = 128; cut < after.size(); cut += 128) {
        if (before.left(cut) == after.left(cut) || before.mid(cut) == after.mid(cut))
            continue;
        SCOPED_TRACE(cut);
        ++torn;
        writeBytes(articles, after.left(cut) + before.mid(cut));
        writeBytes(recordPath, record);
        ASSERT_TRUE(post(kMovementSaleImmediate));
        EXPECT_EQ(stored("A", fQuantity), 99);
        EXPECT_EQ(stored("B", fQuantity), 98);
        EXPECT_EQ(read(articles), after);
        EXPECT_EQ(movements(false).size(), 2u);
    }
    EXPECT_GE(torn, 3);
}

// A record of a posting that wrote, found damaged (cut at several lengths, zeroed, one byte changed
// at several places, a year out of range): nothing of it is read and nothing is posted again, no
// ledger of another year is made, the record stays and the user is told the record and the document.
TEST_F(StockPostingTest, ADamagedRecordOfAPostingThatWroteIsNeverTrustedNorPostedAgain)
{
    addArticle("A", "5");
    addArticle("B", "5");
    AppendDetailRow(row("A", 1, 10));
    AppendDetailRow(row("B", 2, 10));
    recordPath = path("Dati/Archivi/Fattura.pst");
    ASSERT_TRUE(post(kMovementSaleImmediate));
    QFile file(recordPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    StockPostingRecord record;
    ASSERT_TRUE(DecodeStockPostingRecord(whole, record));
    const qsizetype n = whole.size();

    struct Case {
        QString what;
        QByteArray bytes;
    };
    std::vector<Case> cases;
    for (const qsizetype length : {qsizetype(3), qsizetype(8), qsizetype(20), n / 2, n - 8, n - 1})
        cases.push_back({QStringLiteral("cut at %1 of %2").arg(length).arg(n), whole.left(length)});
    cases.push_back({QStringLiteral("zeroed"), QByteArray(n, '\0')});
    for (const qsizetype at : {qsizetype(0), qsizetype(5), qsizetype(13), n / 3, n / 2, n - 12, n - 1}) {
        QByteArray changed = whole;
        changed[at] = char(changed[at] ^ 0x10);
        cases.push_back({QStringLiteral("byte %1 changed").arg(at), changed});
    }
    StockPostingRecord garbage = record;
    garbage.year = 15;
    cases.push_back({QStringLiteral("a year out of range, framed"), EncodeStockPostingRecord(garbage)});
    cases.push_back({QStringLiteral("a year out of range, previous release"), previousReleaseRecord(garbage)});
    cases.push_back({QStringLiteral("whole and followed by more"), whole + QByteArray(16, 'x')});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        writeBytes(recordPath, c.bytes);
        dialogs().Clear();
        EXPECT_FALSE(post(kMovementSaleImmediate));
        EXPECT_EQ(stored("A", fQuantity), 4);
        EXPECT_EQ(stored("B", fQuantity), 3);
        EXPECT_EQ(movements(false).size(), 2u);
        EXPECT_EQ(movements(true).size(), 2u);
        EXPECT_FALSE(QFile::exists(path("Dati/Archivi/PnotaMag_.a15")));
        EXPECT_FALSE(QFile::exists(path("Dati/Archivi/PnotaMag_.q15")));
        EXPECT_TRUE(QFile::exists(recordPath));
        // Told on screen (the same error again within seconds is not repeated) and in the error list.
        ASSERT_LE(dialogs().shown().size(), 1u);
        QFile log(TempFolder + QStringLiteral("ErrArch.txt"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll()).section(QLatin1Char('\n'), -2).trimmed();
        for (const QString& text : dialogs().shown().empty() ? QStringList{logged}
                                                               : QStringList{logged, dialogs().last().request.text}) {
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(recordPath))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("F 7/A"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("danneggiato"))) << text.toStdString();
        }
    }
}

// A damaged record of a posting that wrote, and the document's rows changed since (a quantity, an
// article replaced): the movements the rows make now are not in the files, but the posting's own
// movements of the document are. Nothing is posted again, and the user is told which posting and
// which record file need attention.
// A damaged record whose posting's movement a cut left damaged in the year's files (zeroed where the
// files grew before the data reached the disk, or cut short) may have written: it is not posted
// again, and the damaged movement is named with its file and place.
TEST_F(StockPostingTest, ADamagedMovementOfADamagedRecordsPostingIsNamedAndNotPostedAgain)
{
    addArticle("A", "5");
    AppendDetailRow(row("A", 1, 10));
    // Each file: another movement, then the posting's own, the last.
    for (const bool quantityFile : {true, false}) {
        REC_PNOT2v other;
        other.TpMovPN = kMovementLoadManual;
        other.CodArt3 = QStringLiteral("Z");
        other.PNG = 1;
        other.PNM = 1;
        other.PNA = 2026;
        other.QTA = 1;
        const PostingFileWritesOutsideTransaction testData("the test's own movements");
        ASSERT_TRUE(AppendStockMovement(other, quantityFile));
    }
    recordPath = path("Dati/Archivi/Fattura.pst");
    ASSERT_TRUE(post(kMovementSaleImmediate));
    QFile file(recordPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray cut = file.readAll().chopped(8);
    file.close();
    const QByteArray quantities = test::LedgerFileBytes(2026, true);
    const QByteArray ledger = test::LedgerFileBytes(2026, false);
    for (const test::LedgerDamageCase& c : test::kLedgerDamageCases) {
        SCOPED_TRACE(c.name);
        int place = 0;
        for (const bool quantityFile : {true, false})
            place = test::DamageLedgerFile(2026, quantityFile, quantityFile ? quantities : ledger, c);
        writeBytes(recordPath, cut);
        dialogs().Clear();
        EXPECT_FALSE(post(kMovementSaleImmediate));
        EXPECT_EQ(stored("A", fQuantity), 4);
        const QString told = dialogs().texts().join(u'|');
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(recordPath))) << told.toStdString();
        EXPECT_TRUE(told.contains(test::LedgerDamageText(2026, true, place, c))) << told.toStdString();
        EXPECT_TRUE(QFile::exists(recordPath));
    }
}

TEST_F(StockPostingTest, ADamagedRecordOfADocumentEditedSinceIsNotPostedAgain)
{
    addArticle("A", "5");
    addArticle("B", "5");
    addArticle("C", "5");
    AppendDetailRow(row("A", 1, 10));
    AppendDetailRow(row("B", 2, 10));
    recordPath = path("Dati/Archivi/Fattura.pst");
    ASSERT_TRUE(post(kMovementSaleImmediate));
    QFile file(recordPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const qsizetype n = whole.size();
    QByteArray changedByte = whole;
    changedByte[n / 2] = char(changedByte[n / 2] ^ 0x10);
    struct Damage {
        const char* what;
        QByteArray bytes;
    };
    const Damage damages[] = {{"cut in half", whole.left(n / 2)}, {"zeroed", QByteArray(n, '\0')},
                              {"a byte changed", changedByte}};
    struct Edit {
        const char* what;
        std::vector<std::pair<const char*, double>> rows;
    };
    const Edit edits[] = {{"every quantity changed", {{"A", 3}, {"B", 1}}}, {"the articles replaced", {{"C", 2}}}};
    for (const Edit& e : edits) {
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(e.what) + ", record " + d.what);
            FreeDetailRows();
            for (const auto& [code, quantity] : e.rows)
                AppendDetailRow(row(code, quantity, 10));
            writeBytes(recordPath, d.bytes);
            dialogs().Clear();
            EXPECT_FALSE(post(kMovementSaleImmediate));
            EXPECT_EQ(stored("A", fQuantity), 4);
            EXPECT_EQ(stored("B", fQuantity), 3);
            EXPECT_EQ(stored("C", fQuantity), 5);
            EXPECT_EQ(movements(false).size(), 2u);
            EXPECT_EQ(movements(true).size(), 2u);
            EXPECT_TRUE(QFile::exists(recordPath));
            // Told in the error list (on screen once: the same error again within seconds is not
            // repeated).
            QFile log(TempFolder + QStringLiteral("ErrArch.txt"));
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            const QString told = QString::fromUtf8(log.readAll()).section(QLatin1Char('\n'), -2).trimmed();
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(recordPath))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("F 7/A"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("danneggiato"))) << told.toStdString();
        }
    }
}

// A posting's record still there after its articles were written, and another station's change of
// every field the posting changes: whether the posting's change is in cannot be told from the
// article, so nothing is changed in silence: the record stays and the user is told, run after run.
TEST_F(StockPostingTest, AnArticleChangedSinceInEveryFieldThePostingChangesIsNotGuessed)
{
    addArticle("A", "5");
    AppendDetailRow(row("A", 1, 10));
    recordPath = path("Dati/Archivi/Fattura.pst");
    RecArchivio* a = ArticlesArchive.get();
    const ELEM* element = FindArticle(QStringLiteral("A"), 1);
    ASSERT_NE(element, nullptr);
    const auto readA = [&] {
        EXPECT_TRUE(ApriArchivio(a, true, true));
        REC_254 record;
        ReadArchiveRecord(a, element->NUM_REC, record);
        EXPECT_TRUE(CHIUDI_ARC_REC(a));
        return record.s;
    };
    const QString before = readA();
    ASSERT_TRUE(post(kMovementSaleImmediate));
    ASSERT_TRUE(QFile::exists(recordPath));
    QString other = readA();
    int changed = 0;
    for (int n = 1; n <= a->Arita && n <= kMaxArchiveFields; ++n) {
        if (GetArchiveFieldText(a, before, n) != GetArchiveFieldText(a, other, n)) {
            SetArchiveFieldText(a, other, QStringLiteral("77"), n);
            ++changed;
        }
    }
    ASSERT_GE(changed, 1);
    ASSERT_TRUE(ApriArchivio(a, true, false));
    UpdateElementRecord(a, FindArticle(QStringLiteral("A"), 1), other);
    ASSERT_TRUE(CHIUDI_ARC_REC(a));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        dialogs().Clear();
        EXPECT_FALSE(post(kMovementSaleImmediate));
        EXPECT_EQ(stored("A", fQuantity), 77);
        EXPECT_EQ(readA(), other);
        EXPECT_EQ(movements(true).size(), 1u);
        EXPECT_TRUE(QFile::exists(recordPath));
        // Told on screen the first time (the same error again within seconds is not repeated).
        if (run == 0) {
            ASSERT_EQ(dialogs().shown().size(), 1u);
        }
        if (!dialogs().shown().empty()) {
            EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("un'altra postazione")))
                << dialogs().last().request.text.toStdString();
        }
    }
}

// Receipt numbers that start over give a reference again: a damaged record of a posting that never
// wrote is told from the earlier posting of the same reference by its movements' date and party, and
// posts; the same movements found in the year's files refuse it.
TEST_F(StockPostingTest, AReferenceGivenAgainIsNotTakenForTheDamagedRecordsPosting)
{
    addArticle("A", "5");
    AppendDetailRow(row("A", 1, 10));
    recordPath = path("Dati/Archivi/Fattura.pst");
    ASSERT_TRUE(post(kMovementSaleImmediate));
    QFile::remove(recordPath);
    struct Case {
        const char* what;
        int day;
        QString party;
        bool posts;
    };
    const Case cases[] = {
        {"the same movements", 12, QStringLiteral("Rossi"), false},
        {"the same reference another day", 13, QStringLiteral("Rossi"), true},
        {"the same reference for another party", 12, QStringLiteral("Bianchi"), true},
    };
    double quantity = 4;
    std::size_t count = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(recordPath, QByteArrayLiteral("a record no posting wrote like this"));
        dialogs().Clear();
        EXPECT_EQ(post(kMovementSaleImmediate, {}, c.party, c.day), c.posts);
        if (c.posts) {
            --quantity;
            ++count;
        }
        EXPECT_EQ(stored("A", fQuantity), quantity);
        EXPECT_EQ(movements(false).size(), count);
        EXPECT_EQ(movements(true).size(), count);
        EXPECT_EQ(dialogs().texts().join(u'|').contains(QStringLiteral("danneggiato")), !c.posts)
            << dialogs().texts().join(u'|').toStdString();
        QFile::remove(recordPath);
    }
}

// The station's own record found damaged is put aside, never completed as read, and the user is
// told; the station's next posting goes on. One put aside before is kept beside it. A station record
// that stays (it cannot be put aside, or whole it cannot be completed) is never written over: the
// station's next posting is not made, and the user is told which record keeps it.
TEST_F(StockPostingTest, ADamagedStationRecordIsPutAsideAndTheNextPostingGoesOn)
{
    addArticle("A", "5");
    AppendDetailRow(row("A", 1, 10));
    const QString record = StationStockPostingRecordPath();
    const QString aside = SetAsideRecordPath(record);
    StockPostingRecord notFound;
    notFound.year = 2026;
    notFound.reference = QStringLiteral("F 3/A");
    notFound.articles.push_back({999, QStringLiteral("x"), QStringLiteral("y"), QString(), 7, QStringLiteral("x")});
    struct Case {
        const char* what;
        QByteArray bytes;
        bool earlierAside;  // a record put aside before holds the name
        bool asideBlocked;  // a folder holds the name it would take
        bool posts;
    };
    const Case cases[] = {
        {"damaged", QByteArray(40, '\0'), false, false, true},
        {"damaged, another put aside before", QByteArray(40, '\0'), true, false, true},
        {"damaged, not to be put aside", QByteArray(40, '\0'), false, true, false},
        {"whole, an article not found", EncodeStockPostingRecord(notFound), false, false, false},
    };
    double quantity = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(record, c.bytes);
        if (c.earlierAside)
            writeBytes(aside, "earlier");
        if (c.asideBlocked) {
            ASSERT_TRUE(QDir().mkpath(aside));
        }
        dialogs().Clear();
        EXPECT_EQ(post(kMovementSaleImmediate), c.posts);
        quantity -= c.posts ? 1 : 0;
        EXPECT_EQ(stored("A", fQuantity), quantity);
        const QString told = dialogs().texts().join(u'|');
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(record))) << told.toStdString();
        if (c.posts) {
            EXPECT_FALSE(QFile::exists(record));
            const QString kept = c.earlierAside ? record + QStringLiteral(".2.Rifiutata") : aside;
            EXPECT_EQ(stockRecordBytes(kept), c.bytes);
            if (c.earlierAside) {
                EXPECT_EQ(stockRecordBytes(aside), QByteArray("earlier"));
            }
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(kept))) << told.toStdString();
        } else {
            // Kept as found, and the posting said not made.
            EXPECT_EQ(stockRecordBytes(record), c.bytes);
            EXPECT_TRUE(told.contains(QStringLiteral("non eseguiti"))) << told.toStdString();
        }
        QFile::remove(record);
        QFile::remove(record + QStringLiteral(".2.Rifiutata"));
        if (c.asideBlocked)
            QDir().rmdir(aside);
        else
            QFile::remove(aside);
    }
}

// A kill between the creation of a year's file and the write of its header record leaves it empty or
// cut inside the header: the next posting and the next append put the header back first, so that no
// movement takes its place, where every reader skips it.
TEST_F(StockPostingTest, AYearFileLeftWithoutItsHeaderGetsItBeforeAnyMovement)
{
    addArticle("A", "5");
    addArticle("B", "5");
    AppendDetailRow(row("A", 1, 10));
    AppendDetailRow(row("B", 2, 10));
    for (const qsizetype left : {qsizetype(0), qsizetype(kStockMovementRecordSize / 2)}) {
        SCOPED_TRACE(left);
        for (const char* name : {"Dati/Archivi/PnotaMag_.a26", "Dati/Archivi/PnotaMag_.q26"}) {
            QFile f(path(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(left, '\0'));
        }
        ASSERT_TRUE(post(kMovementSaleImmediate));
        const std::vector<REC_PNOT2v> ledger = movements(false);
        ASSERT_EQ(ledger.size(), 2u);
        EXPECT_EQ(ledger[0].NumPN, 1);
        EXPECT_EQ(movements(true).size(), 2u);

        REC_PNOT2v other;
        other.TpMovPN = kMovementSaleManual;
        other.PNA = 2026;
        other.CodArt3 = QStringLiteral("Z");
        QFile(path("Dati/Archivi/PnotaMag_.a26")).resize(left);
        const PostingFileWritesOutsideTransaction testData("the test's own movements");
        ASSERT_TRUE(AppendStockMovement(other, false));
        ASSERT_EQ(movements(false).size(), 1u);
        EXPECT_EQ(movements(false)[0].CodArt3.trimmed(), QStringLiteral("Z"));
    }
}

// The stock files take a write only within a posting transaction: a stock write with none open (a
// posting that forgot its transaction) is refused by the file's name and leaves the ledger as it
// was; the stock posting, which opens its own, and a named exception write.
TEST_F(StockPostingTest, AStockWriteWithNoPostingTransactionOpenIsRefusedByTheFilesName)
{
    addArticle("A", "5");
    AppendDetailRow(row("A", 1, 10));
    QStringList refusals;
    struct HandlerBack {
        std::function<void(const QString&)> previous;
        ~HandlerBack() { RefusePostingFileWritesOutsideTransactions(std::move(previous)); }
    } back{RefusePostingFileWritesOutsideTransactions([&](const QString& text) { refusals << text; })};
    const auto appendOne = [] {
        REC_PNOT2v m;
        m.TpMovPN = kMovementSaleManual;
        m.PNA = 2026;
        m.CodArt3 = QStringLiteral("A");
        m.QTA = 1;
        return AppendStockMovement(m, false);
    };
    struct Case {
        const char* name;
        std::function<bool()> write;
        bool refused;
    };
    const Case cases[] = {
        {"a movement appended with no transaction", appendOne, true},
        {"a movement appended within a transaction",
         [&] {
             PostingTransaction transaction;
             return appendOne() && transaction.Finish();
         },
         false},
        {"a movement appended as a named exception",
         [&] {
             const PostingFileWritesOutsideTransaction exception("a test's own movement");
             return appendOne();
         },
         false},
        {"a stock posting", [&] { return post(kMovementSaleImmediate); }, false},
    };
    std::size_t ledger = movements(false).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refusals.clear();
        if (c.refused) {
            // Refused as a write the file does not take.
            try {
                c.write();
                ADD_FAILURE() << "the write was taken";
            } catch (const IoError& e) {
                EXPECT_TRUE(e.path().endsWith(QStringLiteral("PnotaMag_.a26"))) << e.path().toStdString();
            }
        } else {
            EXPECT_TRUE(c.write());
        }
        const std::size_t now = movements(false).size();
        EXPECT_EQ(now, c.refused ? ledger : ledger + 1);
        ledger = now;
        if (c.refused) {
            ASSERT_EQ(refusals.size(), 1);
            EXPECT_TRUE(refusals.first().contains(QStringLiteral("PnotaMag_.a26"))) << refusals.first().toStdString();
        } else {
            EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'\n').toStdString();
        }
    }
}

// A posting whose caller keeps no record leaves none behind.
TEST_F(StockPostingTest, APostingWithoutACallerRecordLeavesNoRecord)
{
    addArticle("A", "5");
    AppendDetailRow(row("A", 1, 10));
    ASSERT_TRUE(post(kMovementSaleImmediate));
    EXPECT_FALSE(QFile::exists(StationStockPostingRecordPath()));
    EXPECT_EQ(movements(false).size(), 1u);
}

TEST_F(StockPostingTest, RowsOfTheSameArticleMerge)
{
    struct Case {
        const char* name;
        bool strict;
        int prefix;
        ARTC second;
        bool merged;
    };
    ARTC otherPrice = row("A1", 2, 6);
    ARTC otherDiscount = row("A1", 2, 5);
    otherDiscount.REC.SC2 = 5;
    ARTC freeGoods = row("A1", 2, 5);
    freeGoods.REC.DSCR = QStringLiteral("Omaggio");
    FreeGoodsVatOn = true;
    const Case cases[] = {
        {"strict, same price", true, 0, row("A1", 2, 5), true},
        {"strict, other price", true, 0, otherPrice, false},
        {"strict, other discount", true, 0, otherDiscount, false},
        {"strict, other VAT", true, 0, row("A1", 2, 5, 10), false},
        {"strict, free goods", true, 0, freeGoods, false},
        {"strict, no quantity", true, 0, row("A1", 0, 9), true},
        {"not strict, other price", false, 0, otherPrice, true},
        {"other code", false, 0, row("A2", 2, 5), false},
        {"same prefix", false, 1, row("A2", 2, 5), true},
        {"prefix beyond 34", false, 35, row("A2", 2, 5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeDetailRows();
        AppendDetailRow(row("A1", 1, 5));
        AppendDetailRow(c.second);
        MergeDocumentRowsByArticle(c.strict, false, c.prefix);
        ASSERT_EQ(CountDetailRows(), c.merged ? 1 : 2);
        EXPECT_EQ(CurrentDocumentRows.head()->ArtcRaggrOk, c.merged);
        EXPECT_EQ(CurrentDocumentRows.head()->REC.QTA1, c.merged ? 1 + c.second.REC.QTA1 : 1);
        if (c.merged) {
            EXPECT_EQ(CurrentDocumentRows.head()->REC.PRZ, c.second.REC.PRZ);
        }
    }

    // Emptied rows go: coded ones always, uncoded ones with a blank description or when asked.
    FreeDetailRows();
    AppendDetailRow(row("A1", 2, 5));
    AppendDetailRow(row("A1", -2, 5));
    ARTC note = row("", 0, 0);
    note.REC.DSCR = QStringLiteral("Nota");
    AppendDetailRow(note);
    note.REC.DSCR.clear();
    AppendDetailRow(note);
    MergeDocumentRowsByArticle(true, false, 0);
    ASSERT_EQ(CountDetailRows(), 1);
    EXPECT_EQ(CurrentDocumentRows.head()->REC.DSCR, QStringLiteral("Nota"));
    MergeDocumentRowsByArticle(true, true, 0);
    EXPECT_EQ(CountDetailRows(), 0);

    double first = 1, quantity = 1, packages = 1;
    GetRowQuantityAndPackages(nullptr, first, quantity, packages);
    EXPECT_EQ(first + quantity + packages, 0);
}

}  // namespace
}  // namespace zel
