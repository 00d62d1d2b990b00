// A quarter of a small wholesaler put through the program's own routines, then every book checked
// against the others and against sums made here from the documents' rows: articles, customers (one
// of them exempt) and suppliers; sales invoices with row discounts at three VAT rates, credit notes
// and invoices made from delivery notes, posted by the print dialog's "Contabilizza"; purchase
// invoices with more than one rate (some dated December of the year before and registered in
// January, one of an earlier year registered in February, their goods in the working year's stock
// ledger), posted by the detail editor's "Contabilizza doc."; collections and payments, some of
// them partial. ZEL_BOOKS_SIZE scales the quarter (scripts/books-long runs a big one) and
// ZEL_BOOKS_KILLS kills the posting process at random moments before it is run again to its end.

#include "accounting/due_date_books.h"
#include "accounting/due_date_posting.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/journal_sheets.h"
#include "accounting/standard_chart.h"
#include "accounting/statement_archive.h"
#include "accounting/tests/journal_totals_check.h"
#include "documents/vat_registers.h"
#include "analyses/turnover_variation_form.h"
#include "analyses/variation_grid.h"
#include "archive/archive_load.h"
#include "archive/default_tables.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/standard_archives.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/warehouse_hooks.h"
#include "docflow/collection_posting.h"
#include "docflow/document_summary.h"
#include "docflow/document_transfer.h"
#include "documents/document_refs.h"
#include "documents/article_lookup.h"
#include "documents/detail_form.h"
#include "documents/detail_totals.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "documents/document_session.h"
#include "documents/document_storage.h"
#include "documents/document_totals.h"
#include "documents/header_form.h"
#include "printing/dispatch_runs.h"
#include "printing/document_dispatch.h"
#include "printing/document_dispatch_dialog.h"
#include "documents/document_parameters.h"
#include "testsupport/child_process.h"
#include "testsupport/form_check.h"
#include "testsupport/kill_trials.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/stock_ledger_rewrite_form.h"
#include "warehouse/stock_posting.h"
#include "warehouse/warehouse_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QThread>

#include <cmath>
#include <map>
#include <set>

namespace zel::books_test {
namespace {

constexpr int kYear = 2024;
constexpr int kSupplierBook = 2;
const double kRates[3] = {22, 10, 4};
constexpr double kExemptCode = -31;  // non-taxable export, Natura N3.1
const char* const kPurchaseAccounts[3] = {"04  Imponibile Fatture", "05  IVA", "07  Fatture Fornitori"};

// Half a cent up, as money is rounded: 0.855 (held as 0.85499...) is 0.86.
double Cents(double x)
{
    return std::round(x * 100 + (x < 0 ? -1e-6 : 1e-6)) / 100;
}

int Size()
{
    const int size = qEnvironmentVariableIntValue("ZEL_BOOKS_SIZE");
    return size > 0 ? size : 1;
}

// The globals of the quarter's folder, in the test and in its posting processes alike.
void UseBooksFolder(const QString& base)
{
    test::UseProgramFolder(base);
    ArchiveRootFolder = DataFolder + "Archivi/";
    JournalFolder = ArchiveRootFolder;
    ExchangeFolder = DataFolder + "Scambio/";
    DocumentPostingDefaults = BuildDocumentPostingDefaults();
    TodayDay = 5;
    TodayMonth = 4;
    TodayYear = kYear;
    WorkingYear = kYear;
    CurrentDocumentKind = 1;
    CurrentDocumentYear = kYear;
    SetCurrentSeriesIndex(0);
    SetWaitSecondsHandler([](double) {});
    // The transferred invoices of unposted delivery notes are immediate, and carry the stock.
    WarnOnDeferredInvoicePosting = false;
}

bool OpenBooksArchives()
{
    if (!test::OpenStandardArchivesAfresh())
        return false;
    CustomersArchive->DAT.CreatoEC_Ok = true;
    SuppliersArchive->DAT.CreatoEC_Ok = true;
    InstallDocumentServices();
    InstallWarehouseServices();
    DispatchServices().PrintDocumentWithLayout = [](const QString&, bool, bool, int, bool) { return true; };
    return true;
}

// --- The quarter -----------------------------------------------------------------------------------

struct Row {
    int article = 0;
    double quantity = 0;
    double price = 0;
    double discount = 0;
    double code = 22;
};

struct Document {
    int kind = 1;
    int year = kYear;
    int number = 0;
    int party = 0;  // internal code, from 1
    int day = 1, month = 1, documentYear = kYear;
    int registrationMonth = 1;  // purchases of December are registered in January
    int registrationYear = 0;   // 0: the document's year, or the next for December registered in January
    bool creditNote = false;
    int paymentCode = 0;
    std::vector<Row> rows;
    double collected = 0;  // collections or payments made
    bool fullPayment = false;
    int collectionDay = 0, collectionMonth = 0;
};

struct Party {
    QString name;
    int paymentCode = 0;
    bool exempt = false;
};

struct Article {
    QString code;
    double code_vat = 22;
    double price = 0;
};

// The quarter's data, drawn from a seed: articles, parties and documents.
struct Quarter {
    std::vector<Article> articles;
    std::vector<Party> customers, suppliers;
    std::vector<Document> sales;       // kind 1: invoices and credit notes
    std::vector<Document> deliveries;  // kind 2, transferred into invoices
    std::vector<Document> purchases;   // kind 5
};

Quarter MakeQuarter(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    Quarter q;
    const int articles = 12 * size;
    for (int i = 0; i < articles; ++i)
        q.articles.push_back({QStringLiteral("ART%1").arg(i + 1, 4, 10, QLatin1Char('0')), kRates[i % 3],
                              Cents(0.5 + random.bounded(4000) / 100.0)});
    // Payment terms: 0 one instalment at the date, 2 two instalments, 101 one at the month's end.
    const int terms[] = {0, 2, 101};
    for (int i = 0; i < 4 + size; ++i)
        q.customers.push_back({QStringLiteral("Cliente %1 Srl").arg(i + 1), terms[i % 3], i == 1});
    for (int i = 0; i < 2 + size; ++i)
        q.suppliers.push_back({QStringLiteral("Fornitore %1 Spa").arg(i + 1), terms[(i + 1) % 3], false});

    const auto rows = [&](int count, bool exempt, bool purchase) {
        std::vector<Row> list;
        for (int r = 0; r < count; ++r) {
            Row row;
            row.article = int(random.bounded(quint32(q.articles.size())));
            const Article& a = q.articles[size_t(row.article)];
            row.quantity = 1 + random.bounded(purchase ? 40 : 12);
            row.price = purchase ? Cents(a.price * 0.6 + random.bounded(100) / 100.0) : a.price;
            const double discounts[] = {0, 0, 5, 10, 12.5};
            row.discount = discounts[random.bounded(5)];
            row.code = exempt ? kExemptCode : a.code_vat;
            list.push_back(row);
        }
        return list;
    };
    // Purchases first: the goods come in before they go out.
    int number = 0;
    for (int i = 0; i < 9 * size; ++i) {
        Document d;
        d.kind = 5;
        d.party = 1 + int(random.bounded(quint32(q.suppliers.size())));
        d.paymentCode = q.suppliers[size_t(d.party - 1)].paymentCode;
        d.rows = rows(3 + int(random.bounded(4)), false, true);
        if (i % 3 == 0) {
            // Dated December of the year before, registered in January.
            d.year = d.documentYear = kYear - 1;
            d.day = 10 + i % 18;
            d.month = 12;
            d.registrationMonth = 1;
        } else if (i == 1) {
            // An invoice of an earlier year with goods, received late and registered in February.
            d.documentYear = kYear - 4;
            d.day = 6;
            d.month = 10;
            d.registrationMonth = 2;
            d.registrationYear = kYear;
        } else {
            d.day = 1 + i % 27;
            d.month = 1 + i % 3;
            d.registrationMonth = d.month;
        }
        d.number = d.year == kYear ? ++number : 0;
        q.purchases.push_back(d);
    }
    int previous = 0;
    for (Document& d : q.purchases)
        if (d.year != kYear)
            d.number = ++previous;
    for (int i = 0; i < 24 * size; ++i) {
        Document d;
        d.kind = 1;
        d.number = i + 1;
        d.party = 1 + int(random.bounded(quint32(q.customers.size())));
        d.paymentCode = q.customers[size_t(d.party - 1)].paymentCode;
        d.creditNote = i % 8 == 7;
        d.rows = rows(d.creditNote ? 1 : 1 + int(random.bounded(5)), q.customers[size_t(d.party - 1)].exempt, false);
        if (d.creditNote)
            d.rows.front().quantity = 1;
        d.month = 1 + i * 3 / (24 * size);
        d.day = 1 + (i * 7) % 27;
        d.registrationMonth = d.month;
        q.sales.push_back(d);
    }
    for (int i = 0; i < 6 * size; ++i) {
        Document d;
        d.kind = 2;
        d.number = i + 1;
        d.party = 1 + int(random.bounded(quint32(q.customers.size())));
        d.paymentCode = q.customers[size_t(d.party - 1)].paymentCode;
        d.rows = rows(1 + int(random.bounded(3)), q.customers[size_t(d.party - 1)].exempt, false);
        d.month = 3;
        d.day = 1 + i % 20;
        d.registrationMonth = 3;
        q.deliveries.push_back(d);
    }
    return q;
}

// What the test makes of a document's rows: the taxable of each VAT code as the sum of the rows
// rounded to the cent, its tax rounded once per code.
struct Amounts {
    std::map<double, double> taxable, tax;
    double total() const
    {
        double t = 0;
        for (const auto& [code, x] : taxable)
            t += x;
        for (const auto& [code, x] : tax)
            t += x;
        return Cents(t);
    }
    double vat() const
    {
        double t = 0;
        for (const auto& [code, x] : tax)
            t += x;
        return Cents(t);
    }
};

Amounts AmountsOf(const std::vector<Row>& rows)
{
    Amounts a;
    for (const Row& r : rows)
        a.taxable[r.code] += Cents(r.quantity * r.price * (1 - r.discount / 100));
    for (auto& [code, x] : a.taxable) {
        x = Cents(x);
        a.tax[code] = code > 0 ? Cents(x * code / 100) : 0;
    }
    return a;
}

// --- Writing the master data and the documents -------------------------------------------------------

void WriteElements(ArchiveDescriptor& archive, const std::vector<std::map<int, QString>>& elements)
{
    std::vector<test::RecordSpec> records;
    std::int32_t code = 0;
    for (const auto& values : elements) {
        QString record;
        for (const auto& [role, value] : values)
            SetArchiveFieldText(archive.get(), record, value, GetPredefinedFieldNumber(archive.get(), role));
        records.push_back({++code, record});
    }
    test::WriteRecordFile(archive.get(), archive->TP_ARC, records);
}

QString Number(double x, int decimals = 2)
{
    return QLocale(QLocale::Italian).toString(x, 'f', decimals).remove(u'.');
}

void WriteMasterData(const Quarter& q)
{
    ArchiveDescriptor articles, customers, suppliers;
    NewArchiveDescriptor(articles, AArticoli78, QStringLiteral("ARTICOLI"));
    NewArchiveDescriptor(customers, AClienti7, QStringLiteral("CLIENTI"));
    NewArchiveDescriptor(suppliers, AFornitori7, QStringLiteral("FORNITOR"));
    ASSERT_TRUE(LoadArchive(articles.get(), QStringLiteral("ARTICOLI"), false, true));
    ASSERT_TRUE(LoadArchive(customers.get(), QStringLiteral("CLIENTI"), false, true));
    ASSERT_TRUE(LoadArchive(suppliers.get(), QStringLiteral("FORNITOR"), false, true));
    std::vector<std::map<int, QString>> rows;
    for (const Article& a : q.articles)
        rows.push_back({{FieldRole::ArticleCode, a.code},
                        {FieldRole::ArticleDescription, QStringLiteral("Articolo ") + a.code},
                        {FieldRole::ArticleVat, Number(a.code_vat, 0)},
                        {FieldRole::ArticleSalePrice1, Number(a.price)},
                        {FieldRole::ArticleCurrentQuantity, QStringLiteral("0")}});
    WriteElements(articles, rows);
    for (auto [archive, parties] : {std::pair{&customers, &q.customers}, {&suppliers, &q.suppliers}}) {
        rows.clear();
        for (const Party& p : *parties)
            rows.push_back({{FieldRole::PartyName, p.name},
                            {FieldRole::PartyPaymentTerms, QString::number(p.paymentCode)}});
        WriteElements(*archive, rows);
    }
}

void WriteDocumentParameters()
{
    for (int kind : {1, 2, 5}) {
        CurrentDocumentKind = kind;
        DocumentParameters = DocumentParameterRecord();
        DocumentParameters.PostStockOnPrint = true;
        DocumentParameters.PostStatementOnPrint = true;
        DocumentParameters.PostDueDatesOnPrint = true;
        DocumentParameters.PostJournalOnPrint = true;
        ASSERT_TRUE(WriteDocumentParameterFile(GetDocumentParamsFileName(kind)));
    }
}

// A document of the quarter stored as the editing session stores one: its totals computed by the
// program, its instalments split from its total.
void SaveDocument(const Quarter& q, const Document& d)
{
    CurrentDocumentKind = d.kind;
    CurrentDocumentYear = d.year;
    SetCurrentSeriesIndex(0);
    LoadCurrentDocumentParameters();
    CurrentDocumentNumber = d.number;
    ClearDocumentHeader();
    ClearDocumentKey();
    FreeDetailRows();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const Party& party = d.kind == 5 ? q.suppliers[size_t(d.party - 1)] : q.customers[size_t(d.party - 1)];
    h.NOMECLIFATT = d.party;
    h.DestFattNom1 = party.name;
    h.NumDoc = d.number;
    // The supplier's own numbers of the year before differ from this year's.
    h.NUM_FATT = d.year == kYear ? d.number : 900 + d.number;
    h.ALFN_FATT2 = QString::number(h.NUM_FATT);
    h.DGG = std::uint16_t(d.day);
    h.DMM = std::uint16_t(d.month);
    h.DAA = std::uint16_t(d.documentYear);
    const int registrationYear = d.registrationYear     ? d.registrationYear
                                 : d.registrationMonth < d.month ? d.documentYear + 1
                                                                 : d.documentYear;
    const int registrationDay = d.registrationMonth < d.month ? 8 : d.day;
    h.RgG = h.CpG = std::uint16_t(registrationDay);
    h.RgM = h.CpM = std::uint16_t(d.registrationMonth);
    h.RgA = h.CpA = std::uint16_t(registrationYear);
    h.COPASC9 = d.paymentCode;
    h.NotaCreditoOk = d.creditNote;
    h.TipoDocForn2 = d.kind == 5 ? 3 : 11;
    for (const Row& r : d.rows) {
        const Article& a = q.articles[size_t(r.article)];
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = a.code;
        row.REC.DSCR = QStringLiteral("Articolo ") + a.code;
        row.REC.QTA1 = r.quantity;
        row.REC.PRZ = r.price;
        row.REC.SC1 = r.discount;
        row.REC.IVA3 = r.code;
        ComputeRowAmount(row);
        AppendDetailRow(std::move(row));
    }
    RecomputeDocumentTotals();
    if (d.kind != 2)
        h.sScadDoc = BuildInstalmentsText(h.DGG, h.DMM, h.DAA, h.COPASC9, h.TOT_FATTURA);
    CurrentDocumentKey.NOMECLIFATT = h.NOMECLIFATT;
    ASSERT_TRUE(SaveCurrentDocument(true));
    ASSERT_TRUE(WriteLastDocumentNumber());
}

// --- Posting ---------------------------------------------------------------------------------------------

// The print dialog over the range of sales invoices, "Contabilizza" with every area ticked.
void RunContabilizza(int first, int last)
{
    CurrentDocumentKind = 1;
    CurrentDocumentYear = kYear;
    test::ScriptModalForm<TFormFattSt>([&](TFormFattSt& form) {
        form.show();
        form.CheckBox13->setChecked(true);
        for (QCheckBox* box : {form.CheckBox1_Mag, form.CheckBox2_Eco, form.CheckBox4_Sca, form.CheckBox5_Pno})
            box->setChecked(true);
        test::RealClick(form.RadioButton4);
        form.SpinEdit1->setValue(first);
        form.SpinEdit2->setValue(last);
        test::RealClick(form.BitBtn6);
        form.hide();
        return int(QDialog::Rejected);
    });
    ShowDocumentDispatchDialog(1, last, 1);
    InstallModalFormRunner(nullptr);
}

// The detail editor of a purchase invoice: every area ticked, the journal lines A to C on the
// purchase accounts, then "Contabilizza doc."; a second showing (posted already) leaves.
void ScriptPurchaseEditor()
{
    test::ScriptModalForms(test::On<TFormMfat3>([](TFormMfat3& editor) {
                               TFormMfat3* f = &editor;
                               f->show();
                               if (!f->JvXPButton_Contab->isEnabled()) {
                                   f->BitBtn1Click();
                                   f->hide();
                                   return QDialog::Rejected;
                               }
                               f->CheckBox_ConfContab->setChecked(false);
                               for (QCheckBox* b : {f->CheckBox_Mag, f->CheckBox_EstC, f->CheckBox_Pnota, f->CheckBox_Scad})
                                   b->setChecked(true);
                               f->SpinEdit5->setValue(kSupplierBook);
                               TFrameDatPnco& frame = *f->FrameDatPnco1;
                               for (int i = 0; i < 4; ++i) {
                                   frame.CheckBox[size_t(i)]->setChecked(i < 3);
                                   frame.ComboBox[size_t(i)]->setEditable(true);
                                   frame.ComboBox[size_t(i)]->setEditText(
                                       QString::fromLatin1(kPurchaseAccounts[std::min(i, 2)]));
                                   frame.Edit[size_t(i)]->setText(QStringLiteral("UPF01"));
                               }
                               test::RealClick(f->JvXPButton_Contab);
                               f->hide();
                               return QDialog::Accepted;
                           }),
                           test::OnIfShown<TFormMfat1>([](TFormMfat1& f) {
                               f.BitBtn4Click();
                               return QDialog::Accepted;
                           }));
}

// Every document of the quarter posted, as a user posts them: the sales invoices (with the ones made
// from the delivery notes) through the print dialog, each purchase invoice not yet posted in its own
// editing session. Run again after a kill, it completes what was cut short.
void PostQuarterDocuments(int lastSalesInvoice, int purchases2023, int purchases2024)
{
    RunContabilizza(1, lastSalesInvoice);
    ScriptPurchaseEditor();
    for (const auto& [year, count] : {std::pair{kYear - 1, purchases2023}, {kYear, purchases2024}}) {
        for (int n = 1; n <= count; ++n) {
            CurrentDocumentKind = 5;
            CurrentDocumentYear = year;
            SetCurrentSeriesIndex(0);
            CurrentDocumentNumber = n;
            if (!ReadCurrentDocument())
                continue;
            if ((CurrentDocumentHeader.REC.ScaricatoMag & 15) == 15)
                continue;
            CurrentDocumentYear = year;
            RunDocumentEditSession(5, kStateDetail, n, 1, 1, 0, 1, 0);
        }
    }
    InstallModalFormRunner(nullptr);
    CurrentDocumentYear = kYear;
}

test::ScriptedDialogHost* postingHost = nullptr;

int PostingRun(const QStringList& arguments)
{
    ResetRegisteredState();
    postingHost = &test::InstallScriptedDialogHost();
    postingHost->SetDefaultAnswer(kAnswerNo);
    UseBooksFolder(arguments.value(0));
    if (!OpenBooksArchives())
        return 2;
    test::ChildReport(QStringLiteral("started"));
    PostQuarterDocuments(arguments.value(1).toInt(), arguments.value(2).toInt(), arguments.value(3).toInt());
    for (const QString& text : postingHost->texts())
        test::ChildReport(text);
    test::ChildReport(QStringLiteral("done"));
    return 0;
}

test::ChildRoutineRegistration g_postingRun("books-posting-run", PostingRun);

// --- The test --------------------------------------------------------------------------------------------

class BooksTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        UseBooksFolder(base());
        ASSERT_TRUE(QDir().mkpath(ExchangeFolder));
        ASSERT_EQ(CreateMissingStandardArchives(), 4);
        InstallDefaultTables();
        InstallStandardChart();
        dialogs().SetDefaultAnswer(kAnswerNo);
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        SetWaitSecondsHandler(nullptr);
        test::ArchiveFolderTest::TearDown();
    }

    // The documents of the quarter stored, and the delivery notes transferred into invoices.
    void StoreQuarter()
    {
        WriteMasterData(quarter);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(OpenBooksArchives());
        WriteDocumentParameters();
        for (const Document& d : quarter.purchases)
            SaveDocument(quarter, d);
        for (const Document& d : quarter.sales)
            SaveDocument(quarter, d);
        for (const Document& d : quarter.deliveries)
            SaveDocument(quarter, d);
        ASSERT_FALSE(HasFailure());
        // "Trasferisci nelle Fatture": each delivery note into an invoice of its own, dated the
        // last of March.
        TransferRunOptions o;
        o.Operation = 5;
        o.Year = kYear;
        o.FromNumber = 1;
        o.ToNumber = int(quarter.deliveries.size());
        o.FirstNumber = int(quarter.sales.size()) + 1;
        o.TargetDate = QDate(kYear, 3, 31);
        CurrentDocumentKind = 2;
        CurrentDocumentYear = kYear;
        dialogs().SetDefaultAnswer(kAnswerYes);
        ASSERT_TRUE(TransferDocuments(o, false)) << dialogs().texts().join(u'\n').toStdString();
        dialogs().SetDefaultAnswer(kAnswerNo);
        int number = int(quarter.sales.size());
        for (Document d : quarter.deliveries) {
            d.kind = 1;
            d.number = ++number;
            d.day = 31;
            d.month = 3;
            d.registrationMonth = 3;
            quarter.sales.push_back(d);
        }
        counts();
    }

    void counts()
    {
        purchases2023 = purchases2024 = 0;
        for (const Document& d : quarter.purchases)
            (d.year == kYear ? purchases2024 : purchases2023)++;
    }

    // Collections of most sales invoices and payments of most purchase invoices, some in part.
    void CollectAndPay()
    {
        int i = 0;
        for (auto* list : {&quarter.sales, &quarter.purchases}) {
            for (Document& d : *list) {
                ++i;
                if (d.creditNote || i % 4 == 0)
                    continue;
                const Amounts a = AmountsOf(d.rows);
                d.fullPayment = i % 3 != 0;
                d.collected = d.fullPayment ? a.total() : Cents(a.total() / 3);
                d.collectionMonth = std::min(3, (d.year == kYear ? d.month : 1) + 1);
                d.collectionDay = 20;
                CurrentDocumentKind = d.kind;
                CurrentDocumentYear = d.year;
                SetCurrentSeriesIndex(0);
                CurrentDocumentNumber = d.number;
                ASSERT_TRUE(ReadCurrentDocument());
                CollectionPostingInput in;
                in.reference = QString::number(d.number);
                in.day = d.collectionDay;
                in.month = d.collectionMonth;
                in.year = kYear;
                in.amountText = Number(d.collected);
                in.fullPayment = d.fullPayment;
                in.typeText = d.kind == 1 ? QStringLiteral("Contanti") : QStringLiteral("Bonifico");
                in.documentNumberField = in.reference;
                in.documentDateText = FormatDateText(d.day, d.month, d.documentYear);
                in.partyLabel = (d.kind == 1 ? QStringLiteral("Cl: ") : QStringLiteral("For: "))
                                + CurrentDocumentHeader.REC.DestFattNom1;
                in.account1Name = d.kind == 1 ? QStringLiteral("01  Cassa") : QStringLiteral("02  Banca");
                in.account1Code = d.kind == 1 ? QStringLiteral("EIF01") : QStringLiteral("UPF01");
                in.account1AmountText = in.amountText;
                in.updateJournal = true;
                in.updateStatement = true;
                RunCollectionPosting(in);
            }
        }
        CurrentDocumentKind = 1;
        CurrentDocumentYear = kYear;
    }

    // --- The books read back ----------------------------------------------------------------------------

    // Each article's quantity: in minus out of the working year's stock ledger. The goods of a
    // purchase invoice move in the year it is registered in, whatever its date: no ledger of another
    // year is made.
    std::map<QString, double> ledgerStock()
    {
        const bool quantityFile = false;
        std::map<QString, double> stock;
        for (int year = kYear - 5; year < kYear; ++year) {
            QString other;
            BuildStockLedgerFileName(year, quantityFile, other);
            EXPECT_FALSE(QFile::exists(other)) << other.toStdString();
        }
        if (!OpenStockLedger(kYear, true, quantityFile))
            return stock;
        REC_PNOT2v m;
        for (int i = 1; ReadStockMovement(m, i); ++i) {
            const double sign = m.TpMovPN <= 2 || m.TpMovPN == 6 ? 1 : -1;
            stock[m.CodArt3.trimmed()] += sign * m.QTA;
            // A purchase moved on its registration day names the supplier's number and date.
            if (m.nBolFat.contains(QStringLiteral(" del ")))
                ++movedOnRegistration;
        }
        ChiudiPnot(kYear);
        return stock;
    }
    int movedOnRegistration = 0;

    struct JournalLine {
        int month = 0;
        QString code;
        QString annotation;
        double amount = 0;
    };
    std::vector<JournalLine> sheet(int account, int year, int month)
    {
        std::vector<JournalLine> lines;
        ActiveAccountNumber = TwoDigitNumber(account);
        SetActiveAccountType(GetAccountTypeByNumber(account));
        LoadJournalSheet(GetJournalSheetPath(month, year), true);
        for (const RecJournalRow& row : JournalSheetRows)
            lines.push_back({row.month, row.code, row.annotation, row.amount});
        FreeJournalSheet();
        return lines;
    }

    double statementBalance(RecArchivio* archive, int code)
    {
        LoadStatementKeys(archive, false, false);
        ELEM* party = FindPartyForDocument(archive, code, false);
        EXPECT_NE(party, nullptr);
        if (!party || !LoadPartyStatement(archive, party))
            return 0;
        double balance = 0;
        for (const RecStatementOperation& o : StatementOperations)
            balance += archive == CustomersArchive.get() ? o.Dare - o.Avere : o.Avere - o.Dare;
        return Cents(balance);
    }

    int dueDatesOf(const Document& d, int book)
    {
        CurrentDocumentKind = d.kind;
        CurrentDocumentYear = d.year;
        SetCurrentSeriesIndex(0);
        CurrentDocumentNumber = d.number;
        const QString name = (d.kind == 5 ? quarter.suppliers : quarter.customers)[size_t(d.party - 1)].name;
        return CountDocumentDueDates(name, FormatDocumentNumberWithSeries(), d.day, d.month, d.documentYear, book);
    }

    void CheckBooks();

    Quarter quarter;
    int purchases2023 = 0, purchases2024 = 0;
};

void BooksTest::CheckBooks()
{
    ASSERT_TRUE(OpenBooksArchives());

    // Every document stored with the totals made here from its rows, and posted in every area.
    for (const auto* list : {&quarter.sales, &quarter.purchases}) {
        for (const Document& d : *list) {
            CurrentDocumentKind = d.kind;
            CurrentDocumentYear = d.year;
            SetCurrentSeriesIndex(0);
            CurrentDocumentNumber = d.number;
            ASSERT_TRUE(ReadCurrentDocument()) << d.kind << "/" << d.number;
            const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            const Amounts a = AmountsOf(d.rows);
            EXPECT_NEAR(h.TOT_FATTURA, a.total(), 0.001) << d.kind << "/" << d.year << "/" << d.number;
            EXPECT_NEAR(h.TOT_IMPOSTA, a.vat(), 0.001) << d.kind << "/" << d.year << "/" << d.number;
            EXPECT_EQ(h.ScaricatoMag & 15, 15) << d.kind << "/" << d.year << "/" << d.number;
            // Every invoice with instalments has its due dates, one per instalment.
            const int instalments = ParseIntegerOrZero(h.sScadDoc.section(u'|', 0, 0));
            EXPECT_GE(instalments, 1) << d.kind << "/" << d.year << "/" << d.number;
            EXPECT_EQ(dueDatesOf(d, d.kind == 5 ? kSupplierBook : 1), instalments)
                << d.kind << "/" << d.year << "/" << d.number;
        }
    }

    // Stock per article: the ledgers, the article's quantity field, and loads less sales.
    std::map<QString, double> expectedStock;
    for (const Document& d : quarter.purchases)
        for (const Row& r : d.rows)
            expectedStock[quarter.articles[size_t(r.article)].code] += r.quantity;
    for (const Document& d : quarter.sales)
        for (const Row& r : d.rows)
            expectedStock[quarter.articles[size_t(r.article)].code] -= d.creditNote ? -r.quantity : r.quantity;
    movedOnRegistration = 0;
    const std::map<QString, double> ledger = ledgerStock();
    int rowsOfLateInvoices = 0;
    for (const Document& d : quarter.purchases)
        rowsOfLateInvoices += d.documentYear != kYear ? int(d.rows.size()) : 0;
    EXPECT_EQ(movedOnRegistration, rowsOfLateInvoices);
    for (const Article& a : quarter.articles) {
        const double expected = expectedStock[a.code];
        EXPECT_NEAR(ledger.count(a.code) ? ledger.at(a.code) : 0, expected, 1e-6) << a.code.toStdString();
        ELEM* e = FindArticleByCode(a.code);
        ASSERT_NE(e, nullptr) << a.code.toStdString();
        double field = 0;
        GetElementFieldAsNumber(ArticlesArchive.get(), field, e,
                                GetPredefinedFieldNumber(ArticlesArchive.get(), FieldRole::ArticleCurrentQuantity));
        EXPECT_NEAR(field, expected, 1e-6) << a.code.toStdString();
    }

    // VAT registers by registration date, per rate and month; the settlement of each month is the
    // sales VAT less the purchase VAT; the quarter is the sum of its months (no invoice twice).
    std::map<int, std::map<int, Amounts>> expectedVat;  // month -> side -> amounts
    for (const auto* list : {&quarter.sales, &quarter.purchases}) {
        for (const Document& d : *list) {
            const Amounts a = AmountsOf(d.rows);
            Amounts& m = expectedVat[d.registrationMonth][d.kind == 1 ? VatSales : VatPurchases];
            const double sign = d.creditNote ? -1 : 1;
            for (const auto& [code, x] : a.taxable)
                m.taxable[code] += sign * x;
            for (const auto& [code, x] : a.tax)
                m.tax[code] += sign * x;
        }
    }
    double quarterSales = 0, quarterPurchases = 0;
    for (int month = 1; month <= 3; ++month) {
        SCOPED_TRACE(month);
        VatRegisters registers;
        VatRegisterChoice choice;
        choice.Sales = choice.Purchases = choice.Settlement = true;
        choice.SalesBooks = choice.PurchaseBooks = QStringLiteral("A");
        choice.DateKind = 1;
        choice.Period = month;
        choice.Year = kYear;
        ASSERT_TRUE(registers.ComputeVatRegisters(choice));
        const VatCodeTotals& totals = registers.Totals();
        double vat[2] = {0, 0};
        for (int side : {VatPurchases, VatSales}) {
            const Amounts& expected = expectedVat[month][side];
            for (const auto& [code, taxable] : expected.taxable) {
                if (code == 0)
                    continue;
                const auto slot = std::find_if(totals.Slots.begin(), totals.Slots.end(),
                                               [code = code](const VatCodeSlot& s) { return s.Code == code; });
                ASSERT_NE(slot, totals.Slots.end()) << "code " << code << " side " << side;
                EXPECT_NEAR(slot->Taxable[size_t(side)], taxable, 0.001) << "code " << code << " side " << side;
                EXPECT_NEAR(slot->Tax[size_t(side)], expected.tax.at(code), 0.001) << "code " << code << " side " << side;
            }
            for (const auto& [code, tax] : expected.tax)
                vat[side] += tax;
        }
        const double debit = Cents(vat[VatSales] - vat[VatPurchases]);
        const int row = registers.FindRow(debit > 0 ? QStringLiteral("Totale IVA a Debito")
                                                    : QStringLiteral("Totale IVA a Credito"));
        ASSERT_GE(row, 0);
        double shown = 0;
        ASSERT_TRUE(ParseNumber(registers.cell(row, registers.Columns().Tax), shown, DocumentTotalsFormatCode));
        EXPECT_NEAR(shown, std::fabs(debit), 0.001);
        quarterSales += vat[VatSales];
        quarterPurchases += vat[VatPurchases];

        // The journal's VAT account holds the month's VAT of both registers.
        double journalSales = 0, journalPurchases = 0;
        for (const JournalLine& l : sheet(5, kYear, month))
            (l.code == QLatin1String("EIF01") ? journalSales : journalPurchases) += l.amount;
        EXPECT_NEAR(journalSales, vat[VatSales], 0.001);
        EXPECT_NEAR(journalPurchases, vat[VatPurchases], 0.001);
    }
    {
        VatRegisters registers;
        VatRegisterChoice choice;
        choice.Settlement = true;
        choice.SalesBooks = choice.PurchaseBooks = QStringLiteral("A");
        choice.DateKind = 1;
        choice.Period = 13;
        choice.Year = kYear;
        ASSERT_TRUE(registers.ComputeVatRegisters(choice));
        double sales = 0, purchases = 0;
        for (const VatCodeSlot& s : registers.Totals().Slots) {
            sales += s.Tax[VatSales];
            purchases += s.Tax[VatPurchases];
        }
        EXPECT_NEAR(sales, quarterSales, 0.001);
        EXPECT_NEAR(purchases, quarterPurchases, 0.001);
        // December of the year before, by registration date, holds none of the invoices registered
        // in January.
        choice.Period = 12;
        choice.Year = kYear - 1;
        ASSERT_TRUE(registers.ComputeVatRegisters(choice));
        for (const VatCodeSlot& s : registers.Totals().Slots)
            EXPECT_NEAR(s.Tax[VatPurchases], 0, 0.001) << s.Code;
    }

    // Statements: invoices less credit notes less collections (payments for the suppliers).
    std::map<int, double> customers, suppliers;
    for (const Document& d : quarter.sales)
        customers[d.party] += (d.creditNote ? -1 : 1) * AmountsOf(d.rows).total() - d.collected;
    for (const Document& d : quarter.purchases)
        suppliers[d.party] += AmountsOf(d.rows).total() - d.collected;
    for (const auto& [code, expected] : customers)
        EXPECT_NEAR(statementBalance(CustomersArchive.get(), code), Cents(expected), 0.001) << "customer " << code;
    for (const auto& [code, expected] : suppliers)
        EXPECT_NEAR(statementBalance(SuppliersArchive.get(), code), Cents(expected), 0.001) << "supplier " << code;

    // The journal: every document's registration balanced (taxable + VAT = total), each month's
    // totals equal to its lines, the collections and payments equal to their mirror.
    for (int month = 1; month <= 3; ++month) {
        SCOPED_TRACE(month);
        std::map<QString, double> balance;
        const auto add = [&](int account, const char* suffix, double sign) {
            for (const JournalLine& l : sheet(account, kYear, month)) {
                const qsizetype at = l.annotation.indexOf(QLatin1String(suffix));
                if (at >= 0)
                    balance[l.annotation.left(at)] += sign * l.amount;
            }
        };
        add(4, "(Imp)", 1);
        add(5, "***IVA***", 1);
        add(6, "(Tot)", -1);
        add(7, "(Tot)", -1);
        int registrations = 0;
        for (const auto& [reference, rest] : balance) {
            EXPECT_NEAR(rest, 0, 0.001) << reference.toStdString();
            ++registrations;
        }
        int documents = 0;
        for (const auto* list : {&quarter.sales, &quarter.purchases})
            for (const Document& d : *list)
                documents += d.registrationMonth == month ? 1 : 0;
        EXPECT_EQ(registrations, documents);
        double moved = 0, mirrored = 0, expected = 0;
        for (int account : {1, 2})
            for (const JournalLine& l : sheet(account, kYear, month))
                moved += l.amount;
        for (const JournalLine& l : sheet(8, kYear, month))
            mirrored += l.amount;
        for (const auto* list : {&quarter.sales, &quarter.purchases})
            for (const Document& d : *list)
                expected += d.collectionMonth == month ? d.collected : 0;
        EXPECT_NEAR(moved, Cents(expected), 0.001);
        EXPECT_NEAR(mirrored, Cents(expected), 0.001);
    }
    test::ExpectMonthTotalsFollowTheSheets({"01", "02", "04", "05", "06", "07", "08"}, kYear, 1, 3);

    // The document summary and the turnover analysis of the year's sales and purchase invoices: their
    // totals and months are the invoices'.
    for (int kind : {1, 5}) {
        SCOPED_TRACE(kind);
        DocumentSummary summary;
        summary.Kind = kind;
        summary.Mode = 1;
        CurrentDocumentKind = kind;
        CurrentDocumentYear = kYear;
        summary.Selection.FirstYear = summary.Selection.LastYear = kYear;
        summary.Selection.Series = QStringLiteral("A");
        DocumentRefFilter filter;
        filter.FirstYear = filter.LastYear = kYear;
        CollectDocumentRefs(summary.Documents, filter, summary.Selection.Series, true);
        summary.Layout = BuildSummaryColumns(CurrentSummaryColumnFlags(kind, 1, false));
        LoadSummaryRows(summary);
        const SummaryTotals totals = ComputeSummaryTotals(summary, false);
        double taxable = 0, tax = 0, total = 0;
        std::array<double, 3> months{};
        int documents = 0;
        for (const Document& d : kind == 1 ? quarter.sales : quarter.purchases) {
            if (d.year != kYear)
                continue;
            const Amounts a = AmountsOf(d.rows);
            const double sign = d.creditNote ? -1 : 1;
            taxable += sign * (a.total() - a.vat());
            tax += sign * a.vat();
            total += sign * a.total();
            // An invoice of an earlier year is in none of the quarter's months.
            if (d.documentYear == kYear)
                months[size_t(d.month - 1)] += sign * a.total();
            ++documents;
        }
        EXPECT_EQ(totals.Documents, documents);
        EXPECT_NEAR(totals.all().Taxable + totals.Exempt, Cents(taxable), 0.001);
        EXPECT_NEAR(totals.all().Tax, Cents(tax), 0.001);
        EXPECT_NEAR(totals.all().Total, Cents(total), 0.001);
        for (int month = 1; month <= 3; ++month)
            EXPECT_NEAR(totals.Months[size_t(month - 1)][2], Cents(months[size_t(month - 1)]), 0.001) << month;
        FreeDocumentRefs(summary.Documents);

        // "Analisi Variazione sui Documenti", by total: the same months.
        TurnoverVariationForm analysis;
        analysis.FillKindCombo();
        analysis.PrepareTurnover();
        analysis.show();
        // Two years at least; the quarter's is the second.
        analysis.SpinEdit_aa1->setValue(kYear - 1);
        analysis.SpinEdit_aa2->setValue(kYear);
        analysis.RadioGroup2->setItemIndex(1);
        test::RealClick(analysis.ButtonAnalizza);
        for (int month = 1; month <= 3; ++month)
            EXPECT_NEAR(VariationTable[2][size_t(month)], Cents(months[size_t(month - 1)]), 0.001) << month;
        analysis.hide();
    }
    CurrentDocumentKind = 1;
}

// The quarter posted in this process, then every book against the others.
TEST_F(BooksTest, AQuarterOfBusinessLeavesEveryBookInAgreement)
{
    quarter = MakeQuarter(Size(), 20240331);
    StoreQuarter();
    ASSERT_FALSE(HasFailure());
    PostQuarterDocuments(int(quarter.sales.size()), purchases2023, purchases2024);
    CollectAndPay();
    ASSERT_FALSE(HasFailure());
    CheckBooks();
    // Nothing went wrong on the way, and no posting passed over an area in silence.
    const QStringList texts = dialogs().texts();
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("§§§")) || text.startsWith(QStringLiteral("Errore")))
            << text.toStdString();
}

// The same quarter with its posting process killed at random moments (the seed is recorded), then run
// again to its end: the books agree as if nothing had happened.
TEST_F(BooksTest, BooksAgreeAfterThePostingIsKilledAndRunAgain)
{
    const int kills = qEnvironmentVariableIntValue("ZEL_BOOKS_KILLS");
    if (kills <= 0)
        GTEST_SKIP() << "ZEL_BOOKS_KILLS sets the kills (scripts/books-long)";
    quarter = MakeQuarter(Size(), 20240331);
    StoreQuarter();
    ASSERT_FALSE(HasFailure());
    const QStringList arguments = {base(), QString::number(quarter.sales.size()), QString::number(purchases2023),
                                   QString::number(purchases2024)};
    const test::FolderSnapshot pristine(path("Dati"));
    const std::int64_t runMs = test::RunChildToItsEnd(QStringLiteral("books-posting-run"), arguments);
    test::KillMoments moments;
    int killedInside = 0;
    for (int trial = 0; trial < kills; ++trial) {
        SCOPED_TRACE(trial);
        pristine.Restore();
        for (int kill = 0; kill < 2; ++kill) {
            test::ChildProcess run;
            ASSERT_TRUE(run.Start(QStringLiteral("books-posting-run"), arguments));
            ASSERT_TRUE(run.WaitForReports(1, 60000));
            QThread::msleep(moments.Next(int(std::max<std::int64_t>(runMs, 2))));
            run.Kill();
            killedInside += run.Reports().contains(QStringLiteral("done")) ? 0 : 1;
        }
        test::ChildProcess rerun;
        ASSERT_TRUE(rerun.Start(QStringLiteral("books-posting-run"), arguments));
        ASSERT_EQ(rerun.Wait(600000), 0);
    }
    RecordProperty("killed_inside_the_run", killedInside);
    CollectAndPay();
    ASSERT_FALSE(HasFailure());
    CheckBooks();
}

// Invoices whose payment terms give no instalments: both postings mark their due-date area done,
// and say so, naming the documents.
TEST_F(BooksTest, APostingWithNothingForTheDueDatesNamesItsDocuments)
{
    quarter = MakeQuarter(1, 20240331);
    quarter.sales[0].paymentCode = quarter.sales[1].paymentCode = 400;
    quarter.purchases[1].paymentCode = 400;
    StoreQuarter();
    ASSERT_FALSE(HasFailure());
    dialogs().Clear();
    RunContabilizza(1, 3);
    EXPECT_TRUE(dialogs().texts().contains(
        QStringLiteral("Attenzione: Scadenze non registrate per i documenti senza rate: 1, 2")))
        << dialogs().texts().join(u'\n').toStdString();
    dialogs().Clear();
    ScriptPurchaseEditor();
    CurrentDocumentKind = 5;
    CurrentDocumentYear = kYear;
    ASSERT_EQ(quarter.purchases[1].number, 1);
    RunDocumentEditSession(5, kStateDetail, 1, 1, 1, 0, 1, 0);
    InstallModalFormRunner(nullptr);
    const QString name = quarter.suppliers[size_t(quarter.purchases[1].party - 1)].name;
    EXPECT_TRUE(dialogs().texts().contains(
        QStringLiteral("Attenzione: Scadenze non registrate per il documento senza rate: N.1 di ") + name))
        << dialogs().texts().join(u'\n').toStdString();
    for (int kind : {1, 5}) {
        CurrentDocumentKind = kind;
        CurrentDocumentNumber = 1;
        ASSERT_TRUE(ReadCurrentDocument());
        EXPECT_EQ(CurrentDocumentHeader.REC.ScaricatoMag & 15, 15) << kind;
    }
}

// A chart whose collections account number holds another kind of account: the collections are
// still mirrored where the setting says, and the user is warned once, by account and setting.
TEST_F(BooksTest, AMirrorOnAnAccountOfAnotherKindWarnsOnce)
{
    std::vector<JournalAccountEntry> accounts = ReadJournalAccountList();
    ASSERT_GE(accounts.size(), 8u);
    accounts[7].name = QStringLiteral("IVA acquisti");
    ASSERT_TRUE(SaveAccountList(accounts));
    QString note;
    for (int i = 0; i < 3; ++i)
        PostJournalRegistration(10, 2, kYear, 0, QStringLiteral("EIF01"), QStringLiteral("Inc. F 1"),
                                QStringLiteral("01  Cassa"), 100, true, true, false, false, note);
    const QStringList warned = dialogs().texts().filter(QStringLiteral("Incassi/Pagamenti"));
    EXPECT_EQ(warned, QStringList{QStringLiteral(
                          "Attenzione: Gli incassi e i pagamenti sono riportati anche sul conto 08 IVA acquisti, che "
                          "non è un conto Incassi/Pagamenti: controllare l'impostazione \"Conto Incassi/Pagamenti\" "
                          "(Prima Nota Contabile -> Incassi/Pagamenti...)")});
    EXPECT_EQ(sheet(8, kYear, 2).size(), 3u);
    // The chart as installed says nothing.
    dialogs().Clear();
    accounts[7].name = QStringLiteral("Incassi / Pagamenti");
    ASSERT_TRUE(SaveAccountList(accounts));
    PostJournalRegistration(10, 2, kYear, 0, QStringLiteral("EIF01"), QStringLiteral("Inc. F 2"),
                            QStringLiteral("01  Cassa"), 100, true, true, false, false, note);
    EXPECT_EQ(dialogs().texts(), QStringList());
}

}  // namespace
}  // namespace zel::books_test
