// Undoing the postings of a delivery note or an invoice: the stock taken back in the articles and
// the ledger files, the accounting areas undone only where ticked, the question before undoing a
// document that is not marked posted, the flags cleared and saved, the deletion, and a stock undo
// that cannot run leaving the document posted and in place.

#include "accounting/due_date_posting.h"
#include "accounting/statement_operations.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "core/number_parsing.h"
#include "core/warehouse_hooks.h"
#include "documents/article_lookup.h"
#include "documents/ddt_deletion_form.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_posting.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "documents/invoice_deletion_form.h"
#include "documents/number_dialog.h"
#include "documents/document_storage.h"
#include "documents/posting_reversal.h"
#include "documents/document_parameters.h"
#include "testsupport/crash_states.h"
#include "testsupport/form_check.h"
#include "testsupport/lock_holder_process.h"
#include "testsupport/modal_script.h"
#include "testsupport/planted_links.h"
#include "testsupport/posting_asks.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_rewrite.h"
#include "warehouse/stock_ledger_rewrite_form.h"
#include "warehouse/stock_posting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <iostream>
#include <optional>
#include <vector>

namespace zel {
namespace {

// The stock posting of the current document's rows, with statistics, as the program's postings ask it.
bool postCurrentRowsToStock(const QString& party, const QString& reference, int type, int day, int month, int year,
                            bool quantity, bool value, bool reverse, bool deferred)
{
    StockPostingRequest request;
    request.rows = CurrentDocumentRows.head();
    request.partyName = party;
    request.documentReference = reference;
    request.movementType = type;
    request.day = day;
    request.month = month;
    request.year = year;
    request.quantity = quantity;
    request.value = value;
    request.reverse = reverse;
    request.deferred = deferred;
    request.statistics = true;
    return PostDocumentRowsToStock(request);
}

constexpr int kArticleCodeField = 1;
constexpr int kQuantity = 4;
constexpr int kPartyCode = 4;

struct StatementRemoval {
    ELEM* party;
    int day, month, year, documentYear;
    QString description, reference;
    int number, book;
};
struct DueDateRemoval {
    QString party, number;
    int day, month, year, book;
};
struct JournalRemoval {
    int day, month, year, account;
    QString code, annotation;
};

std::string lines(const QStringList& texts)
{
    return texts.join(u'\n').toStdString();
}

class PostingReversalTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        ArticlesArchive = test::MakeTestArchive(
            {{"Codice", 10}, {"Descrizione", 30}, {"UM", 4}, {"Quantità Attuale", 12, 1, QuantityFormatCode}},
            AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        a->DAT.CorrCampiDef3[1] = kArticleCodeField;
        a->DAT.CorrCampiDef3[3] = 2;
        a->DAT.CorrCampiDef3[4] = 3;
        a->DAT.CorrCampiDef3[22] = kQuantity;
        test::WriteRecordFile(a, GetRecordClassOfLength(56), {});
        addArticle("A", "10");
        addArticle("B", "5");
        for (auto* descriptor : {&CustomersArchive, &SuppliersArchive}) {
            const bool customers = descriptor == &CustomersArchive;
            *descriptor = test::MakeTestArchive({{"Nome", 30}}, customers ? AClienti7 : AFornitori7,
                                                customers ? QStringLiteral("CLIENTI") : QStringLiteral("FORNITOR"));
            (*descriptor)->DAT.CorrCampiDef3[1] = 1;
            // The cursor stands on another party: the undo must take the document's own.
            (customers ? customer : supplier) =
                test::AppendTestElement(**descriptor, kPartyCode, test::MakeTestRecord(**descriptor, {{1, "Rossi"}}));
            (*descriptor)->PElemtr =
                test::AppendTestElement(**descriptor, 9, test::MakeTestRecord(**descriptor, {{1, "Altro"}}));
        }
        InstallDocumentServices();
        WarehouseServiceHooks& w = WarehouseServices();
        w.PostDocumentRowsToStock = PostDocumentRowsToStock;
        w.PresetDocumentStockLedgerRewrite = PresetDocumentStockLedgerRewrite;
        w.RewriteStockLedger = RewriteStockLedger;
        w.RewriteStockLedgerBoth = RewriteStockLedgerBoth;
        w.CountDocumentStockMovements = CountDocumentStockMovements;
        w.StockLedgerFileDamage = StockLedgerFileDamage;
        PostingReversalServiceSet& s = PostingReversalServices();
        s.RemoveStatementOperation = [this](RecArchivio*, ELEM* party, int day, int month, int year, int documentYear,
                                            const QString& description, const QString& reference, int number,
                                            int book, PostingTransaction*) {
            statement.push_back({party, day, month, year, documentYear, description, reference, number, book});
            return found;
        };
        s.RemoveDocumentDueDates = [this](const QString& party, const QString& number, int day, int month, int year,
                                          int book, PostingTransaction*) {
            dueDates.push_back({party, number, day, month, year, book});
            return found;
        };
        s.FindJournalRegistration = [this](DocumentPostingRecord::JournalLine& line,
                                           const std::vector<JournalPlacement>& taken, PostingTransaction*) {
            journal.push_back({line.day, line.month, line.year, line.accountNumber, line.code, line.description});
            if (!found)
                return JournalRowOutcome::Missing;
            // A place of its own: lines alike are told apart by where their rows are.
            JournalPlacement placement;
            placement.accountNumber = line.accountNumber;
            placement.offset = qint64(taken.size());
            line.placements = {placement};
            return JournalRowOutcome::Done;
        };
        s.RemoveJournalRegistration = [this](const DocumentPostingRecord::JournalLine& line, PostingTransaction&,
                                             bool, JournalTotalsLater*) {
            removedRows.push_back(line.placements.front().offset);
            return JournalRowOutcome::Done;
        };
        TodayDay = 20;
        TodayMonth = 5;
        TodayYear = 2024;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        ResetDocumentParameters();
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(CustomersArchive);
        FreeArchiveDescriptor(SuppliersArchive);
        test::ArchiveFolderTest::TearDown();
    }

    static void addArticle(const char* code, const char* stock)
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(
            *a, {{kArticleCodeField, QString::fromUtf8(code)}, {2, QString::fromUtf8(code)}, {kQuantity, QString::fromUtf8(stock)}});
        ELEM element;
        element.STR_ELEM.set(text);
        std::int32_t number = NextInternalCode(a);
        element.CodiceInt = number;
        element.NUM_REC = AppendRecordToArchive(a, text, number);
        a->Elements.append(element);
    }

    static double stock(const char* code)
    {
        RecArchivio* a = ArticlesArchive.get();
        const ELEM* element = FindArticle(QString::fromUtf8(code), 1);
        double value = 0;
        if (!element || !ApriArchivio(a, true, true))
            return -1;
        REC_254 record;
        ReadArchiveRecord(a, element->NUM_REC, record);
        CHIUDI_ARC_REC(a);
        EXPECT_TRUE(ParseNumber(GetArchiveFieldValue(a, record.s, kQuantity), value, QuantityFormatCode));
        return value;
    }

    // The movements of the year's file with that reference.
    static std::vector<REC_PNOT2v> movements(bool quantityFile, const QString& reference, int year = 2024)
    {
        std::vector<REC_PNOT2v> list;
        if (!OpenStockLedger(year, true, quantityFile))
            return list;
        REC_PNOT2v m;
        for (int n = 1; ReadStockMovement(m, n); ++n) {
            if (m.nBolFat.trimmed() == reference)
                list.push_back(m);
        }
        ChiudiPnot(year);
        return list;
    }

    // A stored document of the kind with rows A x3 and B x2, the last of its series, posted as flagged.
    void saveDocument(int kind, int number, int subType, int posted, const QDate& date = QDate(2024, 5, 12),
                      const QDate& registration = QDate())
    {
        CurrentDocumentKind = kind;
        // A new document never replaces a stored one: the stored one is saved again instead.
        const bool isNew = !stored(number);
        CurrentDocumentNumber = number;
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.DestFattNom1 = QStringLiteral("Rossi");
        h.NOMECLIFATT = kPartyCode;
        h.NumDoc = number;
        h.NUM_FATT = number;
        h.ALFN_FATT2 = FormatTwoDigitNumber(number);
        if (kind == 1 || kind == 5)
            h.NomeDoc = QStringLiteral("Fattura");
        h.DGG = std::uint16_t(date.day());
        h.DMM = std::uint16_t(date.month());
        h.DAA = std::uint16_t(date.year());
        if (registration.isValid()) {
            h.RgG = h.CpG = std::uint8_t(registration.day());
            h.RgM = h.CpM = std::uint8_t(registration.month());
            h.RgA = h.CpA = std::uint16_t(registration.year());
        }
        h.TipoDocForn2 = std::uint8_t(subType);
        h.ScaricatoMag = std::uint8_t(posted);
        for (const auto& [code, quantity] : {std::pair{"A", 3}, std::pair{"B", 2}}) {
            ARTC row;
            InitDetailRow(row);
            row.REC.CODART = QString::fromLatin1(code);
            row.REC.DSCR = row.REC.CODART;
            row.REC.QTA1 = quantity;
            row.REC.PRZ = 10;
            AppendDetailRow(std::move(row));
        }
        CurrentDocumentKey.NOMECLIFATT = kPartyCode;
        ASSERT_TRUE(SaveCurrentDocument(isNew));
        ASSERT_TRUE(WriteLastDocumentNumber());
    }

    // The stock posting of the stored document as the program's posting makes it.
    static void postStock(int type, bool quantity, bool value, bool deferred)
    {
        ASSERT_TRUE(ReadDocumentWithRecovery());
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        ASSERT_TRUE(postCurrentRowsToStock(h.DestFattNom1, FormatDocumentNumberWithSeries(), type, h.DGG, h.DMM, h.DAA,
                                           quantity, value, h.NotaCreditoOk, deferred));
    }

    static Rec_TestFatt2v storedHeader(int number)
    {
        CurrentDocumentNumber = number;
        ReadCurrentDocument();
        return CurrentDocumentHeader.REC;
    }
    static bool stored(int number)
    {
        CurrentDocumentNumber = number;
        return ReadCurrentDocument() && CurrentDocumentKey.STATO1 != 'A';
    }
    int lastNumber() const
    {
        return readFile(BuildDocumentFileName(QStringLiteral("NID"), false).mid(base().size())).trimmed().toInt();
    }

    static InvoiceReversalChoice everything(bool updatesOnly)
    {
        InvoiceReversalChoice c;
        c.stock = c.statement = c.journal = c.dueDates = true;
        c.lines = {InvoiceJournalLine{true, QStringLiteral("04 Clienti"), QStringLiteral("EIF01")},
                   InvoiceJournalLine{true, QStringLiteral("05 IVA"), QStringLiteral("EIF01")},
                   InvoiceJournalLine{true, QStringLiteral("06 Ricavi"), QStringLiteral("EIF01")}};
        c.updatesOnly = updatesOnly;
        return c;
    }

    ELEM* customer = nullptr;
    ELEM* supplier = nullptr;
    bool found = true;
    std::vector<StatementRemoval> statement;
    std::vector<DueDateRemoval> dueDates;
    std::vector<JournalRemoval> journal;
    std::vector<qint64> removedRows;
};

TEST_F(PostingReversalTest, PostedDeliveryNotesGiveTheirStockBack)
{
    struct Case {
        int kind;
        int type;
        bool valueLikeInvoice;
        bool updatesOnly;
    };
    const Case cases[] = {
        {2, 3, false, false},  // sales note deleted: the last number goes back
        {6, 0, true, true},    // purchase note posted with ledger movements, kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QFile::remove(path("Dati/Archivi/PnotaMag_.q24"));
        QFile::remove(path("Dati/Archivi/PnotaMag_.a24"));
        const double a = stock("A");
        const double b = stock("B");
        saveDocument(c.kind, 1, 11, 0);
        postStock(c.type, true, false, false);
        saveDocument(c.kind, 2, 11, kPostedStock);
        DocumentParameters.StockDdtAsInvoice = c.valueLikeInvoice;
        ASSERT_TRUE(WriteDocumentParameterFile(GetDocumentParamsFileName(c.kind)));
        postStock(c.type, true, c.valueLikeInvoice, false);
        const double sign = c.kind == 2 ? -1 : 1;
        ASSERT_EQ(stock("A"), a + sign * 6);
        ResetDocumentParameters();
        dialogs().Clear();

        CurrentDocumentNumber = 2;
        UndoDdtUpdates(c.updatesOnly);

        EXPECT_EQ(stock("A"), a + sign * 3);
        EXPECT_EQ(stock("B"), b + sign * 2);
        // The note's quantity movements and those of the reversal are gone; the other note's stay.
        EXPECT_TRUE(movements(true, QStringLiteral("02")).empty());
        EXPECT_EQ(movements(true, QStringLiteral("01")).size(), 2u);
        // The ledger keeps the posting and its opposite.
        double ledger = 0;
        for (const REC_PNOT2v& m : movements(false, QStringLiteral("02"))) {
            EXPECT_EQ(m.TpMovPN, c.type);
            ledger += m.QTA;
        }
        EXPECT_EQ(ledger, 0);
        EXPECT_EQ(movements(false, QStringLiteral("02")).size(), c.valueLikeInvoice ? 4u : 0u);
        if (c.updatesOnly) {
            EXPECT_EQ(lines(dialogs().texts()), lines(QStringList({QStringLiteral("Cancellazione degli aggiornamenti terminata")})));
            EXPECT_TRUE(stored(2));
            EXPECT_EQ(storedHeader(2).ScaricatoMag, 0);
        } else {
            EXPECT_FALSE(stored(2));
            EXPECT_EQ(lastNumber(), 1);
        }
    }
}

// Every state a kill or a power cut may leave while the undo of a posted delivery note runs: the
// undo's file operations recorded, the folder built for each state and the undo completed as the
// next opening completes it: the stock is given back once with the note unmarked, or not at all
// with the note still posted.
TEST_F(PostingReversalTest, AnUndoIsWholeOnceOrNotBegunInEveryStateAKillOrPowerCutLeaves)
{
    saveDocument(2, 1, 11, 0);
    postStock(3, true, false, false);
    saveDocument(2, 1, 11, kPostedStock);
    const auto found = [&] {
        return QStringLiteral("A %1 B %2, %3 quantity moves, marks %4")
            .arg(stock("A"))
            .arg(stock("B"))
            .arg(movements(true, QStringLiteral("01")).size())
            .arg(int(storedHeader(1).ScaricatoMag));
    };
    const QString none = found();
    ASSERT_EQ(none, QStringLiteral("A 7 B 3, 2 quantity moves, marks 1"));
    // The notes' settings as a program in use has them saved: their first load writes the defaults.
    LoadCurrentDocumentParameters();
    const QString data = path("Dati");
    const test::FolderFiles before = test::ReadFolderFiles(data);
    test::FileOperationLog log;
    CurrentDocumentNumber = 1;
    UndoDdtUpdates(true);
    log.Stop();
    const QString whole = found();
    ASSERT_EQ(whole, QStringLiteral("A 10 B 5, 0 quantity moves, marks 0"));
    // At most two waits for the disk: the record with the stock posting's own, then everything the
    // undo wrote. A record or a rewrite saved durably on its own would show here.
    const int waits = test::CountFlushWaits(log.operations());
    std::cout << "posting undo: " << waits << " disk waits" << std::endl;
    EXPECT_LE(waits, 2);

    const quint64 seed = test::CrashSeed();
    // Renames kept out of order too (a share may keep a later one and lose an earlier one): the
    // posting's records are written in place and carry what it saves whole.
    test::CrashStateKinds kinds;
    kinds.renamesReorderedAlways = true;
    // The stock reversal's record torn before its flush: the undo had written nothing it protects.
    kinds.tornWrites = true;
    kinds.tornFiles = {QStringLiteral("*.PsM")};
    const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed, 24, {}, kinds);
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 24);
    test::PrintCrashStates("posting undo", crash, checked, seed);
    int failures = 0;
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        SCOPED_TRACE("state " + std::to_string(checked[k]) + " of " + std::to_string(crash.states.size()));
        test::WriteFolderFiles(data, crash.states[checked[k]]);
        CurrentDocumentKind = 2;
        CompleteInterruptedPostingUndo();
        const QString state = found();
        if (state != whole && state != none) {
            ++failures;
            ADD_FAILURE() << state.toStdString();
        }
    }
}

TEST_F(PostingReversalTest, UnpostedNoteIsOnlyDeleted)
{
    saveDocument(2, 1, 11, 0);
    UndoDdtUpdates(false);
    EXPECT_FALSE(stored(1));
    EXPECT_EQ(stock("A"), 10);
    EXPECT_FALSE(fileExists(QStringLiteral("Dati/Archivi/PnotaMag_.q24")));
    EXPECT_EQ(lines(dialogs().texts()), lines(QStringList({QStringLiteral("Cancellato Documento N. 1")})));
}

TEST_F(PostingReversalTest, InvoiceStockUndoTakesThePostingsTypeAndFlags)
{
    struct StockCall {
        int type;
        bool quantity, value, reverse, deferred, statistics;
    };
    std::vector<StockCall> calls;
    std::vector<std::pair<int, QString>> presets;
    std::vector<bool> alsoQuantity;
    WarehouseServiceHooks& w = WarehouseServices();
    w.PostDocumentRowsToStock = [&](const StockPostingRequest& q) {
        calls.push_back({q.movementType, q.quantity, q.value, q.reverse, q.deferred, q.statistics});
        return true;
    };
    w.PresetDocumentStockLedgerRewrite = [&](int year, int type, const QString& reference) {
        presets.emplace_back(type, QString::number(year) + u' ' + reference);
    };
    w.RewriteStockLedgerBoth = [&](bool documentMode, bool quantityFile, const QString& party, PostingTransaction*) {
        EXPECT_TRUE(documentMode);
        EXPECT_EQ(party, QStringLiteral("Rossi"));
        alsoQuantity.push_back(quantityFile);
    };
    struct Case {
        int kind, subType;
        bool onlyImmediate;
        int type;
        bool quantity, value, deferred;
    };
    const Case cases[] = {
        {1, 11, false, 4, true, true, false},
        {1, 10, false, 3, false, true, true},
        {1, 10, true, 3, false, false, true},
        {5, 3, false, 1, true, true, false},
        {5, 10, false, 0, false, true, true},
        // Posted with type 0: the undo takes type 0 back, or the load would stay in the ledger.
        {5, 2, false, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.subType) + "/" + std::to_string(c.onlyImmediate));
        calls.clear();
        presets.clear();
        alsoQuantity.clear();
        saveDocument(c.kind, 7, c.subType, kPostedStock);
        DocumentParameters.StockOnlyImmediateInvoices = c.onlyImmediate;
        ASSERT_TRUE(WriteDocumentParameterFile(GetDocumentParamsFileName(c.kind)));
        InvoiceReversalChoice choice;
        choice.stock = true;
        choice.updatesOnly = true;
        CurrentDocumentNumber = 7;
        ReverseInvoicePostings(choice);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].type, c.type);
        EXPECT_EQ(calls[0].quantity, c.quantity);
        EXPECT_EQ(calls[0].value, c.value);
        EXPECT_TRUE(calls[0].reverse);
        EXPECT_EQ(calls[0].deferred, c.deferred);
        EXPECT_FALSE(calls[0].statistics);
        ASSERT_EQ(presets.size(), 1u);
        EXPECT_EQ(presets[0], std::make_pair(c.type, QStringLiteral("2024 07")));
        EXPECT_EQ(alsoQuantity, std::vector<bool>{c.quantity});
        EXPECT_TRUE(statement.empty() && dueDates.empty() && journal.empty());
        ResetDocumentParameters();
    }
    CurrentDocumentKind = 2;
    dialogs().Clear();
    ReverseInvoicePostings(everything(false));
    EXPECT_EQ(lines(dialogs().texts()), lines(QStringList({QStringLiteral("Errore: Non si tratta di un documento fattura (2)")})));
}

// A purchase invoice's goods are taken back where its posting put them: on the registration date in
// the year it is booked in, with the supplier's date in the reference; on the invoice's own date with
// its number alone when it was posted before goods moved on the registration date; and where they
// are when the registration date was changed after the posting. The articles and the ledgers agree
// again, and no movement of the invoice is left.
TEST_F(PostingReversalTest, APurchaseInvoicesGoodsAreTakenBackWhereTheyWerePosted)
{
    struct Case {
        const char* name;
        QDate date, registration;
        bool earlierForm;      // posted on the invoice's date with its number alone
        QDate changedTo;       // the registration date after the posting, when changed
        int ledger;            // the year of the ledger the movements are in
        const char* reference;
    };
    const Case cases[] = {
        {"on the registration date", {2024, 5, 12}, {2024, 5, 20}, false, {}, 2024, "02 del 12/05/2024"},
        {"posted in the earlier form", {2024, 5, 12}, {2024, 5, 20}, true, {}, 2024, "02"},
        {"the earlier form, dated the year before", {2023, 12, 20}, {2024, 1, 10}, true, {}, 2023, "02"},
        {"the registration moved within the year", {2024, 5, 12}, {2024, 5, 20}, false, {2024, 6, 3}, 2024,
         "02 del 12/05/2024"},
        {"the registration moved to the year before", {2023, 12, 20}, {2024, 1, 10}, false, {2023, 12, 28}, 2024,
         "02 del 20/12/2023"},
        {"the registration moved back to the invoice's date", {2024, 5, 12}, {2024, 5, 20}, false, {2024, 5, 12},
         2024, "02 del 12/05/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* file : {"PnotaMag_.a23", "PnotaMag_.q23", "PnotaMag_.a24", "PnotaMag_.q24"})
            QFile::remove(path(QStringLiteral("Dati/Archivi/") + QLatin1String(file)));
        const double a = stock("A");
        // Another invoice of the supplier, whose movements stay.
        saveDocument(5, 1, 3, 0);
        postStock(1, true, true, false);
        saveDocument(5, 1, 3, kPostedStock);
        saveDocument(5, 2, 3, 0, c.date, c.registration);
        ASSERT_TRUE(ReadDocumentWithRecovery());
        if (c.earlierForm) {
            postStock(1, true, true, false);
        } else {
            const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            int day = 0, month = 0, year = 0;
            GetDocumentStockDate(day, month, year);
            ASSERT_EQ(DocumentStockReference(), QString::fromLatin1(c.reference));
            ASSERT_TRUE(postCurrentRowsToStock(h.DestFattNom1, DocumentStockReference(), 1, day, month, year, true,
                                               true, false, false));
        }
        ASSERT_EQ(movements(false, QString::fromLatin1(c.reference), c.ledger).size(), 2u);
        saveDocument(5, 2, 3, kPostedStock, c.date, c.changedTo.isValid() ? c.changedTo : c.registration);
        ASSERT_EQ(stock("A"), a + 6);
        dialogs().Clear();

        InvoiceReversalChoice choice;
        choice.stock = true;
        choice.updatesOnly = true;
        CurrentDocumentNumber = 2;
        ReverseInvoicePostings(choice);

        EXPECT_EQ(stock("A"), a + 3);
        for (bool quantityFile : {false, true}) {
            EXPECT_TRUE(movements(quantityFile, QString::fromLatin1(c.reference), c.ledger).empty());
            EXPECT_EQ(movements(quantityFile, QStringLiteral("01")).size(), 2u);
        }
        EXPECT_EQ(storedHeader(2).ScaricatoMag, 0);
        EXPECT_EQ(lines(dialogs().texts()), lines(QStringList({QStringLiteral("Cancellazione degli aggiornamenti terminata")})));
        // The first invoice's goods go too, for the next case.
        CurrentDocumentNumber = 1;
        ReverseInvoicePostings(choice);
        ASSERT_EQ(stock("A"), a);
    }
}

// The number alone is also the same supplier's invoice of that number in another year's archive,
// posted on its own date in the ledger of the invoice's date: an undo that finds none of its own
// movements (taken out of the ledger by hand) leaves that invoice's goods where they are.
TEST_F(PostingReversalTest, AnUndoLeavesAnotherYearsInvoiceOfTheSameNumberAlone)
{
    // The other invoice: number 2 of the year before, dated and posted on 05/03/2023.
    saveDocument(5, 2, 3, 0, {2023, 12, 20}, {2024, 1, 10});
    ASSERT_TRUE(ReadDocumentWithRecovery());
    ASSERT_TRUE(postCurrentRowsToStock(QStringLiteral("Rossi"), QStringLiteral("02"), 1, 5, 3, 2023, true, true, false,
                                       false));
    ASSERT_EQ(movements(false, QStringLiteral("02"), 2023).size(), 2u);
    // This year's number 2, flagged posted, its movements gone.
    saveDocument(5, 2, 3, kPostedStock, {2023, 12, 20}, {2024, 1, 10});
    dialogs().Clear();

    InvoiceReversalChoice choice;
    choice.stock = true;
    choice.updatesOnly = true;
    CurrentDocumentNumber = 2;
    ReverseInvoicePostings(choice);

    for (bool quantityFile : {false, true})
        EXPECT_EQ(movements(quantityFile, QStringLiteral("02"), 2023).size(), 2u) << quantityFile;
    EXPECT_EQ(storedHeader(2).ScaricatoMag, 0);
}

TEST_F(PostingReversalTest, InvoiceAreasAreUndoneOnlyWhereTicked)
{
    struct Case {
        bool statement, journal, dueDates;
        bool splitPayment;
        int paymentCode;
    };
    const Case cases[] = {
        {true, true, true, true, 0},
        {false, true, false, false, 0},
        {true, false, true, false, 300},  // payment code 300 never had due dates
    };
    for (const Case& c : cases) {
        statement.clear();
        dueDates.clear();
        journal.clear();
        removedRows.clear();
        saveDocument(1, 7, 11, 15);
        CurrentDocumentHeader.REC.SplitPaymentOk = c.splitPayment;
        CurrentDocumentHeader.REC.COPASC9 = c.paymentCode;
        CurrentDocumentHeader.REC.CpG = 31;
        CurrentDocumentHeader.REC.CpM = 5;
        CurrentDocumentHeader.REC.CpA = 2024;
        ASSERT_TRUE(SaveDocumentHeaderAndKey());
        InvoiceReversalChoice choice = everything(true);
        choice.stock = false;
        choice.statement = c.statement;
        choice.journal = c.journal;
        choice.dueDates = c.dueDates;
        choice.lines[2].ticked = false;
        CurrentDocumentNumber = 7;
        ReverseInvoicePostings(choice);

        ASSERT_EQ(statement.size(), c.statement ? 1u : 0u);
        if (c.statement) {
            EXPECT_EQ(statement[0].party, customer);
            EXPECT_EQ(statement[0].description, QStringLiteral("Ns Fattura"));
            EXPECT_EQ(statement[0].reference, QStringLiteral("07"));
            EXPECT_EQ(statement[0].number, 7);
            EXPECT_EQ(statement[0].day, 12);
            EXPECT_EQ(statement[0].documentYear, 2024);
        }
        ASSERT_EQ(dueDates.size(), c.dueDates && c.paymentCode != 300 ? 1u : 0u);
        if (!dueDates.empty()) {
            EXPECT_EQ(dueDates[0].party, QStringLiteral("Rossi"));
            EXPECT_EQ(dueDates[0].number, QStringLiteral("07"));
            EXPECT_EQ(dueDates[0].book, 1);
        }
        QStringList removed;
        for (const JournalRemoval& j : journal) {
            EXPECT_EQ(j.code, QStringLiteral("EIF01"));
            removed << QString::number(j.day) + u'/' + QString::number(j.month) + u' ' + QString::number(j.account)
                           + u' ' + j.annotation;
        }
        QStringList expected;
        if (c.journal) {
            expected << QStringLiteral("31/5 4 F.07 di Rossi (Imp)") << QStringLiteral("31/5 5 F.07 di Rossi ***IVA***");
            if (c.splitPayment)
                expected << QStringLiteral("31/5 5 F.07 di Rossi ***IVA***");
        }
        EXPECT_EQ(lines(removed), lines(expected));
        // Each row found is taken back once, from its own place.
        std::vector<qint64> places;
        for (std::size_t i = 0; i < journal.size(); ++i)
            places.push_back(qint64(i));
        EXPECT_EQ(removedRows, places);
        // Every flag goes, the stock one too though its box was not ticked.
        EXPECT_EQ(storedHeader(7).ScaricatoMag, 0);
        EXPECT_TRUE(stored(7));
    }
}

// The due-date book another station holds is asked about before the undo is recorded or anything of
// it is held: while the user is asked the other station can take the statement and the book, no
// transaction is open and no undo record is on disk. "No" takes nothing back and leaves no record
// to complete; "Sì" takes the areas back once.
TEST_F(PostingReversalTest, ABusyBookIsAskedAboutHoldingNothing)
{
    saveDocument(1, 7, 11, 15);
    ASSERT_TRUE(test::BecomeServerOfFiveStations());
    const QStringList locks = {StatementPostingLockName(CustomersArchive.get(), customer), "GSCA0001.DAT"};
    for (const int answer : {kAnswerNo, kAnswerYes}) {
        SCOPED_TRACE(answer);
        const bool retried = answer == kAnswerYes;
        statement.clear();
        dueDates.clear();
        dialogs().Clear();
        StationNumber = 3;
        StationName = QStringLiteral("CASSA");
        ASSERT_TRUE(TakeNamedLock(QStringLiteral("GSCA0001.DAT")));
        StationNumber = 1;
        StationName = QStringLiteral("SERVER");
        test::SeenWhileAsked seen;
        dialogs().QueueScript(test::AnswerAfterLooking(
            answer, seen, locks, {PostingUndoRecordPath()}, QStringLiteral("GSCA0001.DAT")));
        InvoiceReversalChoice choice = everything(true);
        choice.stock = false;
        choice.journal = false;
        CurrentDocumentNumber = 7;
        ReverseInvoicePostings(choice);
        const QStringList texts = dialogs().texts();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.first(), "L'Archivio Scadenze risulta occupato dalla postazione N° 3 - CASSA. Riprovare");
        EXPECT_TRUE(seen.nothingHeld()) << seen.describe().toStdString();
        EXPECT_EQ(statement.size(), retried ? 1u : 0u);
        EXPECT_EQ(dueDates.size(), retried ? 1u : 0u);
        EXPECT_EQ(storedHeader(7).ScaricatoMag, retried ? 0 : 15);
        EXPECT_FALSE(QFile::exists(PostingUndoRecordPath()));
        EXPECT_TRUE(test::LookWhileAsked(locks, {}).heldLocks.isEmpty());
    }
}

// An undo cut short after its statement removal is completed at the next opening while another
// station holds the due-date book: nothing is asked, nothing written and nothing of ours held when
// the user is told it was not completed; the record stays, and the opening after the book is free
// completes it once.
TEST_F(PostingReversalTest, ACompletionAtTheOpeningAsksNothingWhileABookIsBusy)
{
    saveDocument(1, 7, 11, 15);
    ASSERT_TRUE(test::BecomeServerOfFiveStations());
    const QStringList locks = {StatementPostingLockName(CustomersArchive.get(), customer), "GSCA0001.DAT"};
    // The record as a kill after the statement's removal leaves it.
    QByteArray cutShort;
    PostingReversalServiceSet& s = PostingReversalServices();
    const auto removeStatement = s.RemoveStatementOperation;
    s.RemoveStatementOperation = [&](RecArchivio* archive, ELEM* party, int day, int month, int year,
                                     int documentYear, const QString& description, const QString& reference,
                                     int number, int book, PostingTransaction* posting) {
        QFile record(PostingUndoRecordPath());
        EXPECT_TRUE(record.open(QIODevice::ReadOnly));
        cutShort = record.readAll();
        return removeStatement(archive, party, day, month, year, documentYear, description, reference, number,
                               book, posting);
    };
    InvoiceReversalChoice choice = everything(true);
    choice.stock = false;
    choice.journal = false;
    CurrentDocumentNumber = 7;
    ReverseInvoicePostings(choice);
    ASSERT_FALSE(cutShort.isEmpty());
    ASSERT_EQ(storedHeader(7).ScaricatoMag, 0);
    {
        QFile record(PostingUndoRecordPath());
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write(cutShort);
    }
    statement.clear();
    dueDates.clear();

    struct Case {
        bool bookBusy;
        bool bookLinked;  // a link planted in place of the due-date book
        bool completed;
    };
    ASSERT_TRUE(QDir().mkpath(path("Fuori")));
    for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}}) {
        SCOPED_TRACE(std::to_string(c.bookBusy) + std::to_string(c.bookLinked));
        dialogs().Clear();
        const QString book = DocumentDueDateBookPath(false, 1);
        std::optional<test::PlantedLink> link;
        if (c.bookLinked)
            link.emplace(book, path("Fuori"), true);
        if (c.bookBusy) {
            StationNumber = 3;
            StationName = QStringLiteral("CASSA");
            ASSERT_TRUE(TakeNamedLock(QStringLiteral("GSCA0001.DAT")));
            StationNumber = 1;
            StationName = QStringLiteral("SERVER");
        }
        test::SeenWhileAsked seen;
        dialogs().QueueScript(test::AnswerAfterLooking(
            kAnswerYes, seen, locks, {}, c.bookBusy ? QStringLiteral("GSCA0001.DAT") : QString()));
        CurrentDocumentKind = 1;
        EXPECT_EQ(CompleteInterruptedPostingUndo(), c.completed);
        const QString subject = QStringLiteral("La cancellazione degli aggiornamenti di ") + GetDocumentKindTitle()
                                + QStringLiteral(" N.7/") + GetCurrentSeriesLetter()
                                + QStringLiteral("-2024, rimasta interrotta, ");
        const QString outcome = c.completed ? subject + QStringLiteral("è stata completata")
                                            : QStringLiteral("Errore: ") + subject
                                                  + QStringLiteral("non è stata completata. Riprovare");
        if (c.bookLinked) {
            // The link is named in the window that tried the completion, nothing written through it.
            const QStringList told = dialogs().texts();
            ASSERT_EQ(told.size(), 2) << lines(told);
            EXPECT_TRUE(told[0].contains("Il file " + book + " è un collegamento a ")) << lines(told);
            EXPECT_EQ(told[1], outcome);
            link->ExpectNothingWrittenThrough();
        } else {
            EXPECT_EQ(lines(dialogs().texts()), outcome.toStdString());
        }
        EXPECT_TRUE(seen.nothingHeld()) << seen.describe().toStdString();
        // Nothing taken back nor written while the book was busy: the record stays as it was.
        if (!c.completed) {
            EXPECT_TRUE(statement.empty() && dueDates.empty());
            QFile record(PostingUndoRecordPath());
            ASSERT_TRUE(record.open(QIODevice::ReadOnly));
            EXPECT_EQ(record.readAll(), cutShort);
        }
        EXPECT_EQ(QFile::exists(PostingUndoRecordPath()), !c.completed);
        EXPECT_EQ(storedHeader(7).ScaricatoMag, 0);
    }
}

TEST_F(PostingReversalTest, AreasNotFoundAreEachReportedAndTheInvoiceStillGoes)
{
    found = false;
    saveDocument(5, 3, 3, 15);
    CurrentDocumentHeader.REC.SplitPaymentOk = true;
    ASSERT_TRUE(SaveDocumentHeaderAndKey());
    InvoiceReversalChoice choice = everything(false);
    choice.stock = false;
    choice.lines[1].account = QStringLiteral("xx IVA");
    CurrentDocumentNumber = 3;
    ReverseInvoicePostings(choice);
    EXPECT_EQ(lines(dialogs().texts()), lines(QStringList({QStringLiteral("Errore: E/C non trovato"), QStringLiteral("Errore: Scadenze non trovate"),
                           QStringLiteral("Errore: Reg. sul conto \"04 Clienti\" non trovata"),
                           // "xx" is no account number: told, and taken as 0.
                           QStringLiteral("Errore: Valore numerico errato (xx)"),
                           QStringLiteral("Errore: Reg. sul conto \"xx IVA\" non trovata"),
                           QStringLiteral("Errore: Valore numerico errato (xx)"),
                           QStringLiteral("Errore: Reg. Split Payment -> sul conto \"xx IVA\" non trovata"),
                           QStringLiteral("Errore: Reg. sul conto \"06 Ricavi\" non trovata"),
                           QStringLiteral("Cancellato Documento N. 3")})));
    // The supplier's own book and statement.
    EXPECT_EQ(statement[0].party, supplier);
    EXPECT_EQ(dueDates[0].book, 2);
    EXPECT_EQ(journal[1].account, 0);
    EXPECT_FALSE(stored(3));
}

TEST_F(PostingReversalTest, AnUnpostedInvoiceIsUndoneOnlyWhenConfirmed)
{
    const QString question =
        QStringLiteral("Documento:\"Rossi\" non contabilizzato. Confermi l\u2019eliminazione della contabilizzazione");
    for (const int answer : {kAnswerNo, kAnswerYes}) {
        statement.clear();
        dialogs().Clear();
        saveDocument(1, 5, 11, 0);
        dialogs().QueueAnswer(answer);
        CurrentDocumentNumber = 5;
        InvoiceReversalChoice choice = everything(true);
        choice.stock = false;
        ReverseInvoicePostings(choice);
        EXPECT_EQ(dialogs().texts().value(0), question);
        EXPECT_EQ(statement.size(), answer == kAnswerYes ? 1u : 0u);
        EXPECT_EQ(journal.empty(), answer == kAnswerNo);
        // The end is told either way, and the invoice stays.
        EXPECT_EQ(dialogs().texts().last(), QStringLiteral("Cancellazione degli aggiornamenti terminata"));
        EXPECT_TRUE(stored(5));
        journal.clear();
    }
    // Nothing ticked: no question, nothing undone.
    dialogs().Clear();
    CurrentDocumentNumber = 5;
    InvoiceReversalChoice nothing;
    nothing.updatesOnly = true;
    ReverseInvoicePostings(nothing);
    EXPECT_EQ(lines(dialogs().texts()), lines(QStringList({QStringLiteral("Cancellazione degli aggiornamenti terminata")})));
    EXPECT_TRUE(journal.empty());
}

TEST_F(PostingReversalTest, StockThatCannotBeTakenBackKeepsTheDocumentPosted)
{
    saveDocument(1, 4, 11, kPostedStock | kPostedStatement);
    postStock(4, true, true, false);
    const double a = stock("A");
    {
        test::LockHolderProcess holder(ArchiveRecordFilePath(QStringLiteral("ARTICOLI")));
        ASSERT_TRUE(holder.locked());
        InvoiceReversalChoice choice = everything(false);
        CurrentDocumentNumber = 4;
        ReverseInvoicePostings(choice);
    }
    EXPECT_EQ(stock("A"), a);
    EXPECT_TRUE(stored(4));
    EXPECT_EQ(storedHeader(4).ScaricatoMag, kPostedStock);
    EXPECT_EQ(movements(false, QStringLiteral("04")).size(), 2u);
    EXPECT_TRUE(dialogs().texts().contains(
        QStringLiteral("Errore: §§§ Nell'aggiornamento del Magazzino [ ND=4/2024 - Rossi] Esegui successivamente "
                       "l'aggiornamento")))
        << dialogs().texts().join(u'\n').toStdString();
    // The other areas were still undone.
    EXPECT_EQ(statement.size(), 1u);

    // A delivery note the same way, in updates-only mode.
    saveDocument(2, 1, 11, kPostedStock);
    {
        test::LockHolderProcess holder(ArchiveRecordFilePath(QStringLiteral("ARTICOLI")));
        CurrentDocumentNumber = 1;
        UndoDdtUpdates(false);
    }
    EXPECT_TRUE(stored(1));
    EXPECT_EQ(storedHeader(1).ScaricatoMag, kPostedStock);
}

// A ledger the rewrite refuses (a movement a cut left damaged) keeps the undo from taking the stock
// back: the document stays posted with its movements and its stock, the damaged movement is named,
// and the other areas are still undone.
TEST_F(PostingReversalTest, ADamagedLedgerKeepsTheDocumentsStockPostedAndIsNamed)
{
    struct Case {
        const char* name;
        bool cutShort;  // the last movement cut short, else the first one's state zeroed
        const char* damage;  // none: an append a cut stopped, no movement, and the undo goes on
    };
    const Case cases[] = {
        {"last cut short", true, nullptr},
        {"state zeroed", false, "il movimento 1 del file %1 è danneggiato (azzerato)"},
    };
    QString ledger;
    BuildStockLedgerFileName(2024, false, ledger);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ledger);
        statement.clear();
        dialogs().Clear();
        saveDocument(1, 4, 11, kPostedStock | kPostedStatement);
        postStock(4, true, true, false);
        const double a = stock("A");
        QByteArray bytes;
        {
            QFile file(ledger);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            bytes = file.readAll();
            ASSERT_EQ(bytes.size(), 3 * kStockMovementRecordSize);
            if (c.cutShort)
                bytes += bytes.mid(2 * kStockMovementRecordSize, 100);
            else
                bytes[2 * kStockMovementRecordSize - 1] = '\0';
            file.seek(0);
            file.write(bytes);
        }

        CurrentDocumentNumber = 4;
        ReverseInvoicePostings(everything(false));

        if (!c.damage) {
            EXPECT_NE(stock("A"), a);
            EXPECT_FALSE(stored(4));
            QFile file(ledger);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.size() % kStockMovementRecordSize, 0);
            EXPECT_FALSE(dialogs().texts().join(u'\n').contains(QStringLiteral("danneggiato")))
                << lines(dialogs().texts());
            continue;
        }
        EXPECT_EQ(stock("A"), a);
        EXPECT_TRUE(stored(4));
        EXPECT_EQ(storedHeader(4).ScaricatoMag, kPostedStock);
        QFile file(ledger);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        const QString named = QString::fromUtf8(c.damage).arg(QDir::toNativeSeparators(FindExistingPath(ledger)));
        EXPECT_TRUE(dialogs().texts().join(u'\n').contains(named)) << lines(dialogs().texts());
        EXPECT_EQ(statement.size(), 1u);
    }
}

TEST_F(PostingReversalTest, DeliveryNoteDialogShowsThePostedStateByMode)
{
    saveDocument(2, 1, 11, 0);
    saveDocument(2, 2, 11, kPostedStock);
    {
        TFormDdtCan form(2, false);
        form.Reload(false);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Cancella ") + GetDocumentSubtypeName(-1));
        EXPECT_EQ(form.SpinEdit4->value(), 2);
        EXPECT_EQ(form.Label17->text(), QStringLiteral("Rossi"));
        EXPECT_EQ(form.Label1->text(), QStringLiteral("Documento già SCARICATO"));
        EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("Cancella Documento e Aggiornamenti"));
        EXPECT_TRUE(form.Label1_att->isHidden());
        EXPECT_TRUE(form.BitBtn6->isHidden());
        form.SpinEdit4->setValue(1);
        EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("Cancella Documento"));
        EXPECT_EQ(form.Label2_att->text(), QStringLiteral("perché il documento non è stato ancora scaricato"));
        EXPECT_FALSE(form.Label1_att->isHidden());
        EXPECT_EQ(form.helpPage(), QStringLiteral("vendite\\cancella_ddt.html"));
    }
    // Updates only on the note that is not posted: offered only with "Visualizza" unticked, and then
    // the run just says it is done.
    test::ScriptModalForm<TFormDdtCan>([](TFormDdtCan& form) {
        form.show();
        form.SpinEdit4->setValue(1);
        EXPECT_FALSE(form.BitBtn6->isEnabled());
        EXPECT_EQ(form.Label1_att->text(), QStringLiteral("Attenzione! Il documento non è stato ancora scaricato quindi"));
        test::RealClick(form.CheckBox8, QPoint(8, form.CheckBox8->height() / 2));
        EXPECT_TRUE(form.BitBtn6->isEnabled());
        test::RealClick(form.BitBtn6);
        return form.result();
    });
    ShowDdtDeletionDialog(2, true, false, 0, 0, 0);
    EXPECT_EQ(lines(dialogs().texts()), "Cancellazione degli aggiornamenti terminata");
    EXPECT_TRUE(stored(1));
    EXPECT_EQ(CurrentDocumentKind, 2);
}

TEST_F(PostingReversalTest, InvoiceDialogTicksThePostedAreasAndTheirJournalLines)
{
    writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nPosta\r\nCS004\r\nClienti\r\n"
                                        "CS005\r\nIVA\r\nCS006\r\nRicavi\r\nCS007\r\nFornitori\r\n");
    JournalFolder = ArchiveRootFolder;
    saveDocument(5, 1, 3, kPostedStock | kPostedJournal);
    CurrentDocumentHeader.REC.sRegPnotaDoc = QStringLiteral("S|05|UPF09|n|04|UPF01|S|07|UPF01|");
    ASSERT_TRUE(SaveDocumentHeaderAndKey());
    saveDocument(5, 2, 3, 0);

    TFormFtCanc form(5, true);
    form.Reload(false);
    EXPECT_EQ(form.SpinEdit4->value(), 2);
    EXPECT_FALSE(form.CheckBox2_mg->isChecked());
    // Nothing ticked: the updates cannot be undone.
    EXPECT_TRUE(form.BitBtn6->isHidden());
    EXPECT_TRUE(form.BitBtn1->isHidden());
    EXPECT_TRUE(form.GroupBox2->isHidden());
    // A purchase invoice without its own settings takes the purchase defaults.
    EXPECT_EQ(form.ComboBoxLine[2]->currentText().left(2), QStringLiteral("07"));
    EXPECT_EQ(form.EditLine[0]->text(), QStringLiteral("UPF01"));

    form.SpinEdit4->setValue(1);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Documento già SCARICATO"));
    const QCheckBox* areas[] = {form.CheckBox2_mg, form.CheckBox1_ec, form.CheckBox5_pn, form.CheckBox4_sc};
    EXPECT_EQ(std::vector<bool>({areas[0]->isChecked(), areas[1]->isChecked(), areas[2]->isChecked(), areas[3]->isChecked()}),
              std::vector<bool>({true, false, true, false}));
    EXPECT_FALSE(form.CheckBox2_mg->isEnabled());
    EXPECT_FALSE(form.BitBtn6->isHidden());
    EXPECT_FALSE(form.GroupBox2->isHidden());
    // The invoice's own journal settings: flag, account and code.
    EXPECT_EQ(form.ComboBoxLine[0]->currentText().left(2), QStringLiteral("05"));
    EXPECT_EQ(form.EditLine[0]->text(), QStringLiteral("UPF09"));
    EXPECT_FALSE(form.CheckBoxLine[1]->isChecked());
    EXPECT_TRUE(form.ComboBoxLine[1]->isHidden());

    form.show();
    // On the box itself: a check box takes clicks on its box and caption only.
    const auto box = [](QCheckBox* b) { test::RealClick(b, QPoint(8, b->height() / 2)); };
    box(form.CheckBox1);
    EXPECT_TRUE(form.CheckBox2_mg->isEnabled());
    box(form.CheckBox5_pn);
    EXPECT_TRUE(form.GroupBox2->isHidden());
    const InvoiceReversalChoice choice = form.Choice();
    EXPECT_TRUE(choice.stock && !choice.journal && choice.updatesOnly);

    // "Default": every line back to the purchase defaults, after the question.
    box(form.CheckBox5_pn);
    dialogs().QueueAnswer(kAnswerYes);
    test::RealClick(form.Button5);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Confermi impostazionidi default"));
    EXPECT_TRUE(form.CheckBoxLine[1]->isChecked());
    EXPECT_EQ(form.EditLine[0]->text(), QStringLiteral("UPF01"));
    EXPECT_EQ(form.ComboBoxLine[0]->currentText().left(2), QStringLiteral("04"));

    // A ticked line without its code asks before the undo; no keeps the dialog open.
    form.EditLine[2]->clear();
    dialogs().QueueAnswer(kAnswerNo);
    test::RealClick(form.BitBtn6);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Conti Prima Nota non definiti. Continuo"));
    EXPECT_FALSE(form.confirmed());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(PostingReversalTest, NumberChooserOpensTheUndoOnItsNumber)
{
    saveDocument(1, 1, 11, kPostedStock);
    saveDocument(1, 2, 11, 0);
    // From the menu: the last invoice of the series.
    int shown = -1;
    test::ScriptModalForm<TFormFtCanc>([&](TFormFtCanc& form) {
        shown = form.SpinEdit4->value();
        return int(QDialog::Rejected);
    });
    ShowInvoiceDeletionDialog(1, false, false, 0, 0, 0);
    EXPECT_EQ(shown, 2);

    // From the number chooser on a posted invoice.
    CurrentDocumentKind = 1;
    CurrentDocumentNumber = 1;
    TFormNumFat chooser(true, false, 0);
    chooser.FillNumberDialog(true, false);
    chooser.UpdateNumberDialogState();
    chooser.show();
    ASSERT_FALSE(chooser.Button_CancAgg->isHidden());
    ASSERT_TRUE(chooser.Button_CancAgg->isEnabled());
    EXPECT_FALSE(chooser.Label_agg->isHidden());
    EXPECT_EQ(chooser.BitBtn1->text(), QStringLiteral("Visualizza"));
    test::ScriptModalForm<TFormFtCanc>([&](TFormFtCanc& form) {
        shown = form.SpinEdit4->value();
        EXPECT_TRUE(form.updatesOnly());
        form.BitBtn6Click();
        return form.result();
    });
    test::RealClick(chooser.Button_CancAgg);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(storedHeader(1).ScaricatoMag, 0);
    // The chooser shows the invoice as it is now, no longer posted.
    chooser.UpdateNumberDialogState();
    EXPECT_FALSE(chooser.Button_CancAgg->isEnabled());
    EXPECT_EQ(chooser.BitBtn1->text(), QStringLiteral("Modifica"));
}

}  // namespace
}  // namespace zel
