// The document analysis over documents saved in their files: whole documents and rows, the measures,
// the groupings by period, place and article, the lire conversion, the word and category filters,
// the books, summing into the previous run after a kind change, the rights and the document context
// the program finds again after the window.

#include "analyses/document_analysis_form.h"

#include "analyses/analysis_forms.h"
#include "analyses/document_movements.h"
#include "analyses/tests/settings_file_lines.h"
#include "archive/archive_model.h"
#include "archive/masterdata_hooks.h"
#include "archive/named_configurations.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/users_rights.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "documents/document_storage.h"
#include "masterdata/tests/category_file.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace zel {
namespace {

// The list is sorted by party and city in code order, the newest first among equal keys, the first
// to come of each key marked, also when it is read between two runs of insertions.
TEST(DocumentMovementListTest, SortsByKeyNewestFirstAndMarksTheFirstToCome)
{
    // PNG serves as the name tag of each insertion: the days rise from 1 to 8, so the expected
    // lists below show exactly which movement sits in which node.
    DocumentMovementList list;
    auto insert = [&](const char* name, const char* city, int day, double amount = 1) {
        REC_PNOTs m;
        m.FORCLI = QString::fromUtf8(name);
        m.PnCitta = QString::fromUtf8(city);
        m.PNG = std::uint16_t(day);
        m.PnImporto2 = amount;
        list.Insert(m, false);
    };
    // Key, day and mark are read together, so one comparison checks the order and the marking at
    // once. It is called between insertions too, because reading must not stop later movements
    // from being sorted in.
    auto read = [&] {
        std::vector<std::tuple<QString, int, bool>> nodes;
        for (const RecListaCli& node : list.nodes())
            nodes.emplace_back(list.key(node), list.header(node).PNG, node.PrimoCliOk);
        return nodes;
    };
    // Names meet in one key whatever their case and trailing blank: "rossi" and "ROSSI " both
    // become ROSSI. The city keeps its case, so Roma and roma are two keys, and in code order the
    // capital R comes first.
    insert("rossi", "Roma", 1);
    insert("Bianchi", "Milano", 2);
    insert("ROSSI ", "Roma", 3);
    insert("rossi", "roma", 4);
    insert("Verdi", "", 5, 0);  // no amount: counted, not kept
    using Nodes = std::vector<std::tuple<QString, int, bool>>;
    EXPECT_EQ(read(), (Nodes{{"BIANCHI*Milano", 2, true},
                             {"ROSSI*Roma", 3, false},
                             {"ROSSI*Roma", 1, true},
                             {"ROSSI*roma", 4, true}}));
    // The three parties are BIANCHI*Milano, ROSSI*Roma and ROSSI*roma. Verdi has no amount and so
    // opens no key.
    EXPECT_EQ(list.parties(), 3);
    // The second run of insertions brings one new key, Azzurri, and two movements for a key that
    // exists. The mark has to stay on day 1, the first ROSSI*Roma to come, although days 8, 6 and
    // 3 now stand before it.
    insert("Rossi", "Roma", 6);
    insert("Azzurri", "Roma", 7);
    insert("Rossi", "Roma", 8);
    list.Number();
    EXPECT_EQ(read(), (Nodes{{"AZZURRI*Roma", 7, true},
                             {"BIANCHI*Milano", 2, true},
                             {"ROSSI*Roma", 8, false},
                             {"ROSSI*Roma", 6, false},
                             {"ROSSI*Roma", 3, false},
                             {"ROSSI*Roma", 1, true},
                             {"ROSSI*roma", 4, true}}));
    EXPECT_EQ(list.parties(), 4);
    // All eight insertions count, Verdi included, while the nodes are seven.
    EXPECT_EQ(list.movements(), 8);
    std::vector<int> numbers;
    for (const RecListaCli& node : list.nodes())
        numbers.push_back(node.NumProg);
    // The numbers follow the sorted order rather than the order of arrival: AZZURRI, inserted
    // seventh, gets 1.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    list.Clear();
    EXPECT_TRUE(list.nodes().empty());
    EXPECT_EQ(list.parties(), 0);
}

// A detail row as a test writes it. Cost and VAT have defaults so that a test names them just
// where its measure depends on them.
struct Row {
    Row(const char* code_, double quantity_, double price_, double cost_ = 0, double vat_ = 22)
        : code(code_), quantity(quantity_), price(price_), cost(cost_), vat(vat_)
    {
    }
    // The pointer is kept as it is, not copied, so it must outlive the row; the tests pass string
    // literals.
    const char* code;
    double quantity;
    double price;
    double cost;
    // A percentage: with 20, a taxable amount of 20 gives a total of 24.
    double vat;
};

// A document to be saved, reduced to the header fields the analysis groups, filters or sums.
// Taxable amount and total are given by hand and not worked out from the rows, so a test can make
// them disagree and see which one was read.
struct Doc {
    Doc(QDate date_, const char* name_, const char* city_, const char* province_, double taxable_,
        double total_ = 0, bool credit_ = false, int category_ = 0, std::vector<Row> rows_ = {}, int party_ = 1)
        : date(date_), name(name_), city(city_), province(province_), taxable(taxable_), total(total_),
          credit(credit_), category(category_), rows(std::move(rows_)), party(party_)
    {
    }
    QDate date;
    const char* name;
    const char* city;
    const char* province;
    double taxable;
    double total;
    bool credit;
    int category;  // the party's first category
    // Taken by value and moved in, so a test can pass a braced list. An empty list saves a
    // document without rows.
    std::vector<Row> rows;
    // The party's number in its archive. The default 1 is the customer that SetUp creates,
    // whatever name the document itself carries.
    int party;
    // Creator and region are not constructor arguments: a test sets them on the finished object.
    // The default 2 is the user that logIn() logs in, so these documents are his own.
    int creator = 2;  // the user who wrote it
    const char* region = "";
};

// The usual course of a test is save(), open(), then group() and measure(), run(), and last
// column() or labels() to read the grid. The program keeps its archives, rights and current
// document in globals, so SetUp fills them and TearDown puts them back for the next test.
class DocumentAnalysisTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        InstallDocumentServices();
        // A fixed today makes the period proposed by the window predictable: the whole of 2024.
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        // The archive holds just party 1. Any other party number therefore stands for a customer
        // who is no longer there.
        CustomersArchive = test::MakeTestArchive({{"Nome", 30}}, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
        CustomersArchive->DAT.CorrCampiDef3[1] = 1;
        test::AppendTestElement(*CustomersArchive, 1, test::MakeTestRecord(*CustomersArchive, {{1, "Rossi S.p.A."}}));
        SuppliersArchive = test::MakeTestArchive({{"Nome", 30}}, AFornitori7, QStringLiteral("FORNITOR"));
        SuppliersArchive->NUMARCH = 2;
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}}, AArticoli78,
                                                QStringLiteral("ARTICOLI"));
        ArticlesArchive->DAT.CorrCampiDef3[1] = 1;
        // The archive's second field is the description; the grouping by article shows "Vite
        // zincata" from it instead of the code VITE.
        ArticlesArchive->DAT.CorrCampiDef3[3] = 2;
        test::AppendTestElement(*ArticlesArchive, 4,
                                test::MakeTestRecord(*ArticlesArchive, {{1, "VITE"}, {2, "Vite zincata"}}));
        // Starting context: kind 1, year 2024, first book. save() returns to the same one, and
        // patch() relies on it.
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
    }
    void TearDown() override
    {
        // The window goes first, because it refers to the archives freed further down.
        form.reset();
        InstallModalFormRunner(nullptr);
        // Rights and user are globals that logIn() changes; left on, they would restrict the tests
        // that follow.
        AccessControlOn = false;
        UserAccounts[2] = RecUserAccount();
        LoggedUserName.clear();
        RestoreDefaultDocumentServices();
        RestoreDefaultMasterDataServices();
        // Some tests write category names straight into this table or load them from a file. Names
        // left behind would make category groups appear in windows that expect none.
        for (auto& names : CategoryNames)
            for (QString& name : names)
                name.clear();
        FreeArchiveDescriptor(CustomersArchive);
        FreeArchiveDescriptor(SuppliersArchive);
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // Saves the documents, in date order, as new documents of the kind's book.
    void save(int kind, const std::vector<Doc>& docs, int series = 0)
    {
        // Each document goes through the program's own saving routine, so the analysis reads files
        // written as in real use. Kind, year and book are set anew for each one, since the
        // documents of one call may fall in different years.
        for (const Doc& d : docs) {
            CurrentDocumentKind = kind;
            CurrentDocumentYear = d.date.year();
            SetCurrentSeriesIndex(series);
            // Numbering runs separately for each kind, year and book. A new entry starts at 0, so
            // its first document is number 1, and a second call of save() goes on from where the
            // first stopped.
            int& number = numbers_[{kind, d.date.year(), series}];
            CurrentDocumentNumber = ++number;
            // Header, key and rows are globals too. Without the clearing, a document would inherit
            // what the one before it had set, its rows above all.
            ClearDocumentHeader();
            ClearDocumentKey();
            FreeDetailRows();
            Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            h.NUM_FATT = number;
            h.DGG = std::uint16_t(d.date.day());
            h.DMM = std::uint16_t(d.date.month());
            h.DAA = std::uint16_t(d.date.year());
            h.DestFattNom1 = QString::fromLatin1(d.name);
            h.DestFattCit = QString::fromLatin1(d.city);
            h.Prov = QString::fromLatin1(d.province);
            h.Zona = QString::fromLatin1(d.region);
            h.TOT_IMPONIBILE = d.taxable;
            h.TOT_FATTURA = d.total;
            h.NotaCreditoOk = d.credit;
            // The first category code of the party, the one that the filter and grouping of
            // category kind 0 look at.
            h.CodCli1 = d.category;
            h.NOMECLIFATT = d.party;
            h.NumUtenteIns5 = std::uint8_t(d.creator);
            // The party is written in the header and in the key. The key matters by itself: a
            // document whose key holds -1 is skipped by the analysis.
            CurrentDocumentKey.NOMECLIFATT = d.party;
            for (const Row& r : d.rows) {
                ARTC row;
                // Initialised before filling, so that the fields not set here have the values of a
                // new row.
                InitDetailRow(row);
                row.REC.CODART = QString::fromLatin1(r.code);
                row.REC.DSCR = QString::fromLatin1(r.code);
                row.REC.QTA1 = r.quantity;
                row.REC.PRZ = r.price;
                row.REC.CstUlt = r.cost;
                row.REC.IVA3 = r.vat;
                AppendDetailRow(std::move(row));
            }
            // A failed assertion leaves this helper but not the calling test, which would go on
            // with fewer documents; the failure is still reported.
            ASSERT_TRUE(SaveCurrentDocument(true));
        }
        // Back to the starting context, so that patch() finds the invoices of 2024 and a window
        // opened next does not depend on what was saved last.
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
    }

    // Rewrites a record of the invoices' file of 2024 in place.
    template <typename Record>
    void patch(const char* extension, int record, int size, Record (*decode)(const QByteArray&),
               QByteArray (*encode)(const Record&, bool*), const std::function<void(Record&)>& change)
    {
        // The name is built from the current kind, year and book, so this must be called while the
        // context is the one that save() leaves.
        QFile f(BuildDocumentFileName(QString::fromLatin1(extension), false));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Records have a fixed size and follow one another from the start of the file, so record n
        // begins at n times the size. The size must belong to the same record type as the two
        // conversion functions.
        f.seek(qint64(record) * size);
        Record r = decode(f.read(size));
        change(r);
        // Reading has moved the position to the following record; without going back, the write
        // would overwrite the neighbour.
        f.seek(qint64(record) * size);
        f.write(encode(r, nullptr));
    }
    // Gives the key encoder the same signature as the row encoder, so that one template serves
    // both files.
    static QByteArray encodeKey(const FILEKEY_TESTFATT2f& key, bool*) { return EncodeKeyRecord(key); }
    // The document's number is also its record number in the key file.
    void patchKey(int number, const std::function<void(FILEKEY_TESTFATT2f&)>& change)
    {
        patch<FILEKEY_TESTFATT2f>("KEY", number, DocumentKeyRecordSize, DecodeKeyRecordBytes, encodeKey, change);
    }
    FILEKEY_TESTFATT2f keyOf(int number)
    {
        FILEKEY_TESTFATT2f key;
        // Reading is done as a change that changes nothing: the function copies the record out,
        // and patch() writes it back.
        patchKey(number, [&key](FILEKEY_TESTFATT2f& k) { key = k; });
        return key;
    }
    // The number is the row's place in the file, not its position in the document. It comes from
    // NUMRECDETT3 in the key for the first row and from NREC_SUCC in each row for the next.
    void patchRow(int record, const std::function<void(FileRec_DettFatt2v&)>& change)
    {
        patch<FileRec_DettFatt2v>("DTT", record, DocumentDetailRecordSize, DecodeDetailFileRecord,
                                  EncodeDetailFileRecord, change);
    }

    // User 2 logged in with every right.
    static void logIn(const QString& partialAccess = QString())
    {
        AccessControlOn = true;
        LoggedUserName = QStringLiteral("ROSSI");
        // The same number as the default creator of Doc, so a user limited to his own documents
        // still sees those.
        CurrentUserNumber = 2;
        UserAccounts[2].Name = QStringLiteral("ROSSI");
        UserAccounts[2].Active = true;
        // One letter for each module, at the module's number minus one. Tests take a single right
        // away by writing X in its place.
        UserAccounts[2].Rights = QString(60, u'L');
        UserAccounts[2].PartialAccess = partialAccess;
    }

    void open(int kind = 1)
    {
        // The new window is built before the old one is destroyed, as the assignment comes last. A
        // test can call this again to start from a window with fresh controls.
        form = std::make_unique<DocumentAnalysisForm>(kind);
        form->show();
        // The period is set explicitly because the window may propose that of an earlier run.
        form->DateTimePicker1->setDate(QDate(2024, 1, 1));
        form->DateTimePicker2->setDate(QDate(2024, 12, 31));
    }
    // In a list that cannot be edited, a caption that is not among the items changes nothing, so a
    // wrong one would leave the previous grouping in force.
    void group(const QString& caption) { form->ComboBoxRaggr->setCurrentText(caption); }
    void measure(DocumentMeasure m, DocumentCalculation c = DocumentCalculation::Taxable)
    {
        // The order counts: the measure decides which calculations are offered, two for whole
        // documents and four for rows, so the calculation can be chosen only after the controls
        // have been updated.
        form->RadioGroup3->setItemIndex(int(m));
        form->UpdateMeasureControls();
        form->RadioGroupCalc->setItemIndex(int(c));
    }
    // A click on the button rather than a direct call, so that its connection to the analysis is
    // tested as well.
    void run() { test::RealClick(form->ButtonElabora); }

    QStringList column(int c) const
    {
        QStringList texts;
        // Row 0 holds the captions and the last row the totals; both are left out. With two
        // months, the data are rows 1 and 2 and the totals row 3.
        for (int r = 1; r < AnalysisGridLastRow(form->StringGrid1); ++r)
            texts << GridCellText(form->StringGrid1, r, c);
        return texts;
    }
    QStringList labels() const { return column(0); }
    // Expected texts go through the program's own formatting, so the tests compare amounts without
    // fixing decimals or separators.
    static QString amount(double v) { return FormatNumber(DocumentTotalsFormatCode, true, v); }
    static QString count(double v) { return FormatNumber(1, true, v); }

    std::unique_ptr<DocumentAnalysisForm> form;
    // The last number given in each book, by kind, year and series.
    std::map<std::tuple<int, int, int>, int> numbers_;
};

// A year of invoices: January with a credit note, nothing in February, March with a document
// without province and one whose totals are zero.
std::vector<Doc> YearOfInvoices()
{
    // The dates rise because save() numbers the documents in list order. All have party 1, so the
    // different names, not the party number, tell the parties apart in the movement count.
    return {
        {QDate(2024, 1, 10), "ROSSI", "MILANO", "MI", 100, 122},
        {QDate(2024, 1, 20), "BIANCHI", "ROMA", "RM", 50, 61},
        {QDate(2024, 1, 25), "ROSSI", "MILANO", "MI", 30, 36.6, true},
        {QDate(2024, 3, 10), "VERDI", "TORINO", "", 200, 244},
        {QDate(2024, 3, 15), "NERI", "MILANO", "MI", 0, 0},
    };
}

TEST_F(DocumentAnalysisTest, InvoicesByMonthWithACreditNoteAndTheCounters)
{
    save(1, YearOfInvoices());
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Analisi"));
    // "crea " starts checked: the run writes its title for the charts and the prints.
    EXPECT_TRUE(form->CheckBoxCrea->isChecked());
    EXPECT_FALSE(form->CheckBoxUsaCat->isHidden());
    run();
    EXPECT_FALSE(form->EditTitolo->text().isEmpty());
    EXPECT_TRUE(form->EditTitolo->text().endsWith(QStringLiteral("dal 01/01/2024 al 31/12/2024")))
        << form->EditTitolo->text().toStdString();
    // February has no documents and its row is removed, since null rows are dropped at first.
    EXPECT_EQ(labels(), (QStringList{"Gen.2024", "Mar.2024"}));
    // The credit note is subtracted: January is 100 + 50 - 30 = 120, March 200 + 0.
    EXPECT_EQ(column(1), (QStringList{amount(120), amount(200)}));
    EXPECT_EQ(GridCellText(form->StringGrid1, 0, 1), QStringLiteral("Totale imponibile doc."));
    EXPECT_EQ(GridCellText(form->StringGrid1, 3, 1), amount(320));
    // Every document is a movement; the zero one adds no party.
    EXPECT_EQ(form->movements().movements(), 5);
    // Rossi, Bianchi and Verdi. Rossi's invoice and credit note share name and city and count as
    // one party.
    EXPECT_EQ(form->movements().parties(), 3);
    EXPECT_TRUE(form->LabelStato->text().startsWith(QStringLiteral("Analizzati: ")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Analisi \"") + GetInvoiceNamePlural()
                                       + QStringLiteral("\" dal 01/01/2024 al 31/12/2024"));
    EXPECT_EQ(form->PrintNote(), QStringLiteral("Clienti: 3  Movimenti: 5"));

    // Without removing the null rows February stays, blank and out of the charts.
    form->CheckBoxNulle->setChecked(false);
    run();
    EXPECT_EQ(labels(), (QStringList{"Gen.2024", "", "Mar.2024"}));
    // February is now row 2, between the two months with amounts.
    EXPECT_EQ(GridCellText(form->StringGrid1, 2, 3), QStringLiteral("No"));

    // "il totale" takes the documents' totals.
    measure(DocumentMeasure::DocumentTotal, DocumentCalculation::Total);
    run();
    // The totals follow the same rule: 122 + 61 - 36.6 = 146.4 for January. February is blank
    // rather than zero.
    EXPECT_EQ(column(1), (QStringList{amount(146.4), "", amount(244)}));
    EXPECT_EQ(GridCellText(form->StringGrid1, 0, 1), QStringLiteral("Totale doc."));
}

TEST_F(DocumentAnalysisTest, CountingDocumentsCountsTheZeroOne)
{
    save(1, YearOfInvoices());
    open();
    measure(DocumentMeasure::DocumentCount);
    run();
    // A count has no taxable amount or total to choose from.
    EXPECT_FALSE(form->RadioGroupCalc->isEnabled());
    // The credit note adds one like any other document instead of taking one away: three in
    // January, two in March.
    EXPECT_EQ(column(1), (QStringList{count(3), count(2)}));
    EXPECT_EQ(GridCellText(form->StringGrid1, 0, 1), QStringLiteral("Totale N. doc. emessi"));
    // Neri joins the parties here: counted as one document, his zero invoice has a value.
    EXPECT_EQ(form->movements().parties(), 4);
}

TEST_F(DocumentAnalysisTest, PlaceGroupingsGatherBlankPlacesUnderOther)
{
    save(1, YearOfInvoices());
    open();
    group(QStringLiteral("Provincia"));
    run();
    EXPECT_EQ(labels(), (QStringList{"RM", "MI", "- ALTRO"}));
    // MI gathers 100 - 30 + 0 = 70, the zero invoice included. Verdi's invoice has no province and
    // goes under the last label with its 200.
    EXPECT_EQ(column(1), (QStringList{amount(50), amount(70), amount(200)}));
    EXPECT_EQ(GridCellText(form->StringGrid1, 0, 0), QStringLiteral("Provincia"));
}

// A region is grouped and shown whole, however long: two regions that share their first letters stay
// apart.
TEST_F(DocumentAnalysisTest, RegionsAreGroupedAndShownWhole)
{
    std::vector<Doc> docs = YearOfInvoices();
    // One region for each invoice of YearOfInvoices(), in the same order; the two lists must keep
    // the same length, as the loop below runs over the documents.
    const char* const regions[] = {"EMILIA ROMAGNA", "FRIULI VENEZIA GIULIA", "EMILIA ROMAGNA", "EMILIA",
                                    "EMILIA ROMAGNA"};
    for (std::size_t i = 0; i < docs.size(); ++i)
        docs[i].region = regions[i];
    save(1, docs);
    open();
    group(QStringLiteral("Zona"));
    run();
    QStringList shown = labels();
    // Sorted before comparing, because this test is about the names being whole and separate, not
    // about the order of the rows.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"EMILIA", "EMILIA ROMAGNA", "FRIULI VENEZIA GIULIA"}));
}

TEST_F(DocumentAnalysisTest, GroupingByArticleReadsTheRowsAndNamesTheArticles)
{
    // The 999 of both headers matches nothing in the rows, so it would show up at once if whole
    // documents were summed instead.
    save(1, {{QDate(2024, 2, 1), "ROSSI", "MILANO", "MI", 999, 999, false, 0,
              {{"VITE", 2, 10}, {"IGNOTO", 1, 5}, {"GRATIS", 3, 0}}},
             {QDate(2024, 2, 2), "ROSSI", "MILANO", "MI", 999, 999, true, 0, {{"VITE", 1, 4}}}});
    open();
    // Whole documents are asked for on purpose: choosing the articles must move the measure to the
    // rows, since a document as a whole has no single article.
    measure(DocumentMeasure::DocumentTotal);
    group(GetArticleNamePlural());
    run();
    EXPECT_EQ(form->measure(), DocumentMeasure::Detail);
    // The rows of the newest document come first; an article not in the archive is "0".
    EXPECT_EQ(labels(), (QStringList{"0", "Vite zincata"}));
    // IGNOTO gives 1 x 5 = 5. VITE gives 2 x 10 from the invoice less 1 x 4 from the credit note,
    // 16.
    EXPECT_EQ(column(1), (QStringList{amount(5), amount(16)}));
    // Rows without a price are no movements.
    EXPECT_EQ(form->movements().movements(), 3);
}

TEST_F(DocumentAnalysisTest, RowMeasuresAndTheCostsIncludingVat)
{
    // One row for all the cases: quantity 2, price 10, cost 6, VAT 20 per cent. The header amounts
    // are zero, so every result must come from the row.
    save(1, {{QDate(2024, 4, 1), "ROSSI", "MILANO", "MI", 0, 0, false, 0, {{"VITE", 2, 10, 6, 20}}}});
    open();
    group(QStringLiteral("Anno"));
    struct Case {
        DocumentCalculation calculation;
        bool costsIncludeVat;
        bool pricesIncludeVat;
        double expected;
    };
    // Margin is 2 x (10 - 6) = 8. If costs include VAT, 6 becomes 6 / 1.2 = 5 and the margin 2 x
    // (10 - 5) = 10. The taxable amount is 20 and the total 20 x 1.2 = 24; if prices include VAT,
    // the taxable amount is 20 / 1.2. The quantity is untouched by either setting.
    const Case cases[] = {
        {DocumentCalculation::Margin, false, false, 8},
        {DocumentCalculation::Margin, true, false, 10},
        {DocumentCalculation::Taxable, false, false, 20},
        {DocumentCalculation::Total, false, false, 24},
        {DocumentCalculation::Taxable, false, true, 20 / 1.2},
        {DocumentCalculation::Quantity, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.calculation));
        PurchaseCostsIncludeVat = c.costsIncludeVat;
        SalesPricesIncludeVat = c.pricesIncludeVat;
        measure(DocumentMeasure::Detail, c.calculation);
        run();
        // Quantities have their own number format, so the expected text must be built with the
        // same code.
        const int code = c.calculation == DocumentCalculation::Quantity ? QuantityFormatCode : DocumentTotalsFormatCode;
        EXPECT_EQ(column(1), (QStringList{FormatNumber(code, true, c.expected)}));
    }
}

TEST_F(DocumentAnalysisTest, LireAboveTheThresholdAreConvertedRowsNever)
{
    // One amount above the threshold of 1000000 and one just below it, in two months so that each
    // has its own row. The detail rows repeat the same amounts for the second half of the test.
    save(1, {{QDate(2024, 1, 5), "ROSSI", "MILANO", "MI", 2000000, 0, false, 0, {{"VITE", 1, 2000000}}},
             {QDate(2024, 2, 5), "ROSSI", "MILANO", "MI", 999999, 0, false, 0, {{"VITE", 1, 999999}}}});
    open();
    form->CheckBox_Conv->setChecked(true);
    // Converting and dividing share this edit. While converting it holds the threshold, not a
    // divisor, and the box for dividing is hidden.
    EXPECT_TRUE(form->EditDivisore->isVisible());
    EXPECT_FALSE(form->CheckBoxDividi->isVisible());
    form->EditDivisore->setText(QStringLiteral("1000000"));
    run();
    // The first amount is divided by the fixed rate of lire to the euro; 999999 is taken as being
    // in euro already.
    EXPECT_EQ(column(1), (QStringList{amount(2000000 / kLirePerEuro), amount(999999)}));
    measure(DocumentMeasure::Detail);
    run();
    // With the rows as measure the box is still checked, yet both amounts come out as they were
    // saved.
    EXPECT_EQ(column(1), (QStringList{amount(2000000), amount(999999)}));
}

TEST_F(DocumentAnalysisTest, CityFiltersAndPartyCategories)
{
    // Each amount is double the one before, so any sum tells which documents were let through: 50
    // can only be 10 + 40.
    save(1, {{QDate(2024, 1, 1), "A", "MILANO", "MI", 10, 0, false, 1},
             {QDate(2024, 1, 2), "B", "ROMA", "RM", 20, 0, false, 3},
             {QDate(2024, 1, 3), "C", "CAMINO", "AL", 40, 0, false, 0},
             {QDate(2024, 1, 4), "D", "TORINO", "TO", 80, 0, false, 2}});
    open();
    group(QStringLiteral("Anno"));
    struct Case {
        bool partial, contained, different;
        double expected;
    };
    // With "MI", contained finds MILANO and CAMINO, 10 + 40. Partial looks at the beginning, so
    // MILANO alone, and it prevails when both are checked. Different turns the contained filter
    // round: ROMA and TORINO, 20 + 80. With no box checked the city must be exactly MI, and none
    // is.
    const Case cases[] = {
        {false, true, false, 50}, {true, false, false, 10}, {true, true, false, 10},
        {false, true, true, 100}, {false, false, false, 0},
    };
    // Typing turns the text to capitals, like the saved cities, and checks the filter's box.
    form->FilterEdits[FilterCity]->setText(QStringLiteral("mi"));
    EXPECT_EQ(form->FilterEdits[FilterCity]->text(), QStringLiteral("MI"));
    EXPECT_TRUE(form->FilterBoxes[FilterCity]->isChecked());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        form->CheckBox26->setChecked(c.partial);
        form->CheckBox27->setChecked(c.contained);
        form->CheckBoxDiverso->setChecked(c.different);
        run();
        // The totals are read because a run that finds nothing has no data row to look at; its
        // total is blank, not zero.
        EXPECT_EQ(GridCellText(form->StringGrid1, AnalysisGridLastRow(form->StringGrid1), 1),
                  c.expected == 0 ? QString() : amount(c.expected));
    }
    // Emptying the text unchecks the filter, so the runs below depend on the categories alone.
    form->FilterEdits[FilterCity]->clear();
    EXPECT_FALSE(form->FilterBoxes[FilterCity]->isChecked());

    VariationCategoryGroup& parties = form->Groups[0];
    parties.listed->setChecked(true);
    // Two-digit codes separated by a blank. Categories 1 and 3 give 10 + 20 = 30.
    parties.list->setText(QStringLiteral("01 03"));
    run();
    EXPECT_EQ(column(1), (QStringList{amount(30)}));
    // "diverso" takes the others, category 0 too.
    parties.different->setChecked(true);
    run();
    // The rest is category 0 with 40 and category 2 with 80.
    EXPECT_EQ(column(1), (QStringList{amount(120)}));
}

TEST_F(DocumentAnalysisTest, CheckedBooksAreReadAndSummingAfterAKindChangeKeepsTheGrouping)
{
    // Set before the window opens, since the window lists as many books as there are series.
    SetSeriesCount(2);
    save(1, {{QDate(2024, 1, 5), "A", "MILANO", "MI", 10}}, 0);
    save(1, {{QDate(2024, 1, 6), "B", "ROMA", "RM", 20}}, 1);
    save(2, {{QDate(2024, 1, 7), "C", "TORINO", "TO", 400}, {QDate(2024, 3, 7), "C", "TORINO", "TO", 800}});
    open();
    ASSERT_FALSE(form->GroupBoxBollettari->isHidden());
    ASSERT_EQ(form->CheckListBollettari->count(), 2);
    // The first book is checked from the start, so the sum becomes 10 + 20 = 30; unchecking it
    // next leaves the 20 of the second.
    form->CheckListBollettari->item(1)->setCheckState(Qt::Checked);
    run();
    EXPECT_EQ(column(1), (QStringList{amount(30)}));
    form->CheckListBollettari->item(0)->setCheckState(Qt::Unchecked);
    run();
    EXPECT_EQ(column(1), (QStringList{amount(20)}));

    // The delivery notes go into the months of the run that started the table.
    form->CheckBoxSomma->setChecked(true);
    // While summing, the period is locked to that of the table being added to.
    EXPECT_FALSE(form->DateTimePicker1->isEnabled());
    // A different grouping is chosen on purpose: the labels must still be months, as the table to
    // be summed into already has them.
    group(QStringLiteral("Città"));
    // The list starts at kind 1, so index 1 is kind 2.
    form->ComboBox_Tp12345->setCurrentIndex(1);
    EXPECT_EQ(CurrentDocumentKind, 2);
    run();
    EXPECT_EQ(labels(), (QStringList{"Gen.2024", "Mar.2024"}));
    // January is the 20 already in the table plus 400; March is a new row. The 400 lies in the
    // first book, unchecked a moment ago for the invoices, so that choice does not carry over to
    // the new kind.
    EXPECT_EQ(column(1), (QStringList{amount(420), amount(800)}));
}

TEST_F(DocumentAnalysisTest, MeasureControlsAndTheArticleFilters)
{
    // The document is worth 10 and its row 7, so the result tells which of the two was summed.
    save(1, {{QDate(2024, 1, 1), "A", "MILANO", "MI", 10, 0, false, 0, {{"VITE", 1, 7}}}});
    // Gives article category 5 a name.
    CategoryNames[3][5] = QStringLiteral("Ferramenta");
    open();
    measure(DocumentMeasure::Detail, DocumentCalculation::Margin);
    EXPECT_EQ(form->RadioGroupCalc->count(), 4);
    EXPECT_FALSE(form->FilterBoxes[FilterCode]->isHidden());
    // No saved row has this code and no category 05. If either filter were still at work on whole
    // documents, the run further down would find nothing.
    form->FilterEdits[FilterCode]->setText(QStringLiteral("ALTRO"));
    VariationCategoryGroup& articles = form->Groups[3];
    articles.listed->setChecked(true);
    articles.list->setText(QStringLiteral("05"));

    // Back to the whole documents: two items, the index kept modulo their count, the article
    // groups off and on "tutte", the article filters hidden and left out of the run.
    form->RadioGroup3->setItemIndex(int(DocumentMeasure::DocumentTotal));
    form->UpdateMeasureControls();
    EXPECT_EQ(form->RadioGroupCalc->count(), 2);
    // Margin is index 3 of four; with two items left it becomes 3 % 2 = 1, the total.
    EXPECT_EQ(form->calculation(), DocumentCalculation::Total);
    EXPECT_FALSE(articles.box->isEnabled());
    EXPECT_TRUE(articles.all->isChecked());
    EXPECT_TRUE(form->FilterBoxes[FilterCode]->isHidden());
    form->RadioGroupCalc->setItemIndex(0);
    run();
    // The run itself unchecks the hidden filter, so it does not come back into force unseen.
    EXPECT_FALSE(form->FilterBoxes[FilterCode]->isChecked());
    EXPECT_EQ(column(1), (QStringList{amount(10)}));

    measure(DocumentMeasure::DocumentCount);
    EXPECT_FALSE(form->RadioGroupCalc->isEnabled());

    // "Modifica" opens the article groups to the rows, once.
    form->PageControl1->setCurrentWidget(form->TabSheetProdotti);
    // The page has to be shown first for a real click to reach the box. The click aims at the left
    // end, over the tick, because the middle of a wide check box may lie outside the part that
    // reacts.
    test::RealClick(form->CheckBox_Mod, QPoint(6, form->CheckBox_Mod->height() / 2));
    EXPECT_EQ(form->measure(), DocumentMeasure::Detail);
    EXPECT_TRUE(articles.box->isEnabled());
    EXPECT_FALSE(form->CheckBox_Mod->isEnabled());

    // One value edit for dividing or converting.
    form->PageControl1->setCurrentWidget(form->TabSheetPar);
    // Dividing and converting exclude each other: checking one hides the other and shows the
    // shared edit, and unchecking brings both boxes back and hides the edit.
    form->CheckBoxDividi->setChecked(true);
    EXPECT_TRUE(form->CheckBox_Conv->isHidden());
    EXPECT_FALSE(form->EditDivisore->isHidden());
    form->CheckBoxDividi->setChecked(false);
    EXPECT_FALSE(form->CheckBox_Conv->isHidden());
    EXPECT_TRUE(form->EditDivisore->isHidden());
}

TEST_F(DocumentAnalysisTest, PurchaseKindsTakeTheSuppliers)
{
    open();
    // Index 4 is kind 5, a purchase document, whose parties are suppliers.
    form->ComboBox_Tp12345->setCurrentIndex(4);
    EXPECT_EQ(CurrentDocumentKind, 5);
    EXPECT_EQ(form->partyArchive(), SuppliersArchive.get());
    // The grouping by party stays at the same place in the list; its caption changes with the
    // archive, and so it must be read again after a change of kind.
    EXPECT_EQ(form->ComboBoxRaggr->itemText(18), GetSupplierNamePlural());
    form->ComboBox_Tp12345->setCurrentIndex(0);
    EXPECT_EQ(form->partyArchive(), CustomersArchive.get());
    EXPECT_EQ(form->ComboBoxRaggr->itemText(18), GetCustomerNamePlural());
}

TEST_F(DocumentAnalysisTest, PartiesAreNamedFromTheirArchive)
{
    // Party 1 is in the archive, party 7 is not. The names in the documents differ from the
    // archive's, so the labels show where each name was taken from.
    save(1, {{QDate(2024, 1, 5), "ROSSI", "MILANO", "MI", 10, 0, false, 0, {}, 1},
             {QDate(2024, 1, 6), "ALTRO", "ROMA", "RM", 20, 0, false, 0, {}, 7}});
    open();
    group(GetCustomerNamePlural());
    run();
    // A party no longer in the archive keeps its code rather than losing its row.
    EXPECT_EQ(labels(), (QStringList{"7", "Rossi S.p.A."}));
}

TEST_F(DocumentAnalysisTest, PartyCategoriesGroupFilterAndTitleTheRun)
{
    QStringList captions;
    for (int kind = 0; kind <= kCategoryKindLast; ++kind)
        captions << QStringLiteral("Categoria ") + QString::number(kind);
    // Kind 0 gets code 1 Arredo, code 2 without a name and code 3 Edilizia. The gap tells a
    // category's code from its position among the named ones.
    ASSERT_TRUE(test::LoadTestCategories(captions, {{0, {"Arredo", "", "Edilizia"}}}));
    save(1, {{QDate(2024, 1, 1), "A", "MILANO", "MI", 10, 0, false, 1},
             {QDate(2024, 1, 2), "B", "ROMA", "RM", 20, 0, false, 3},
             {QDate(2024, 1, 3), "C", "CAMINO", "AL", 40, 0, false, 0}});
    open();
    VariationCategoryGroup& parties = form->Groups[0];
    EXPECT_FALSE(parties.box->isHidden());
    // A kind without categories has its group hidden.
    EXPECT_TRUE(form->Groups[1].box->isHidden());
    group(QStringLiteral("Categoria 0"));
    run();
    // Names are shown in capitals, and category 0, a party without category, goes under the label
    // for the rest.
    EXPECT_EQ(labels(), (QStringList{"ARREDO", "EDILIZIA", "- ALTRO"}));
    EXPECT_EQ(column(1), (QStringList{amount(10), amount(20), amount(40)}));
    form->CheckBoxCodCat->setChecked(true);
    run();
    EXPECT_EQ(labels(), (QStringList{"01 ARREDO", "03 EDILIZIA", "- ALTRO"}));

    // One category chosen: its code filters, its name goes into the title.
    form->CheckBoxCodCat->setChecked(false);
    parties.one->setChecked(true);
    // The unnamed code 2 is not offered, so index 1 is Edilizia with code 3. The filter must take
    // the code that belongs to the entry; a code worked out from the index would be 2 and find
    // nothing.
    parties.combo->setCurrentIndex(1);
    form->CheckBoxCrea->setChecked(true);
    form->CheckBoxUsaCat->setChecked(true);
    group(QStringLiteral("Anno"));
    run();
    EXPECT_EQ(column(1), (QStringList{amount(20)}));
    // The category's name follows the grouping after a slash, because the box for using the
    // category in the title is checked.
    EXPECT_EQ(form->EditTitolo->text(),
              QStringLiteral("Totale imponibile doc. Analisi x Anno/Edilizia [Totale imponibile doc.] dal 01/01/2024 al "
                             "31/12/2024"));
}

TEST_F(DocumentAnalysisTest, SkippedDocumentsAndABrokenRowChainGoWithoutMessage)
{
    std::vector<Doc> docs;
    // Each document has its own power of ten and two rows, worth 1 and 5 times that power. The
    // digits of the sum therefore show which rows of which documents were read.
    const double prices[6] = {10, 100, 1000, 10000, 100000, 1000000};
    for (int i = 0; i < 6; ++i)
        docs.emplace_back(QDate(2024, 1, 1 + i), "A", "MILANO", "MI", 0, 0, false, 0,
                          std::vector<Row>{{"VITE", 1, prices[i]}, {"IGNOTO", 1, 5 * prices[i]}});
    // Index 4 is document 5, as numbering starts at 1.
    docs[4].creator = 3;
    save(1, docs);
    // Document 1: its second row belongs to another document. 2 and 3 deleted, 4 without party.
    const std::int32_t first = keyOf(1).NUMRECDETT3;
    std::int32_t second = 0;
    // The second row can be found only through the link in the first, so that link is read before
    // the second row is changed.
    patchRow(first, [&second](FileRec_DettFatt2v& r) { second = r.NREC_SUCC; });
    // The row now claims document 99, so the chain of document 1 must stop before it.
    patchRow(second, [](FileRec_DettFatt2v& r) { r.NumDoc = 99; });
    patchKey(2, [](FILEKEY_TESTFATT2f& k) { k.STATO1 = 'A'; });
    patchKey(3, [](FILEKEY_TESTFATT2f& k) { k.STATO1 = 'V'; });
    patchKey(4, [](FILEKEY_TESTFATT2f& k) { k.NOMECLIFATT = -1; });
    // A user restricted to his own documents does not see document 5.
    logIn(QStringLiteral("DOC"));

    open();
    // 2023 has no files at all.
    form->DateTimePicker1->setDate(QDate(2023, 1, 1));
    measure(DocumentMeasure::Detail);
    group(QStringLiteral("Anno"));
    dialogs().Clear();
    run();
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(u'|').toStdString();
    // Document 1 gives its first row, 10, and document 6 both of its rows, 1000000 + 5000000.
    EXPECT_EQ(column(1), (QStringList{amount(1000010 + 5000000)}));
    EXPECT_EQ(form->movements().movements(), 3);
    // The chain ends for good at the last row of its own document.
    std::int32_t link = 0;
    // The run itself has written the end of the chain into the file: this link pointed to the
    // second row before.
    patchRow(first, [&link](FileRec_DettFatt2v& r) { link = r.NREC_SUCC; });
    EXPECT_EQ(link, kNoDocumentRecord);
}

TEST_F(DocumentAnalysisTest, RightsOfTheWindowAndOfTheKind)
{
    save(1, YearOfInvoices());
    logIn();
    UserAccounts[2].Rights[ModuleAnalyses - 1] = u'X';
    // Set before the opening, so that a window shown in spite of the missing right fails the test.
    // The single message is all the user should get.
    test::ExpectNoModalForm();
    dialogs().Clear();
    OpenDocumentAnalysisForm(1);
    EXPECT_EQ(dialogs().shown().size(), 1u);

    UserAccounts[2].Rights[ModuleAnalyses - 1] = u'L';
    // The window's right is back, but that of the invoices is gone: the window opens, and the
    // refusal comes when the analysis starts.
    UserAccounts[2].Rights[ModuleForDocumentType(1) - 1] = u'X';
    open();
    dialogs().Clear();
    // Called directly, since a click would not give back the result. The run must stop with one
    // message naming the kind, before any movement is read.
    EXPECT_FALSE(form->RunDocumentAnalysis());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("Fatture"))) << dialogs().texts()[0].toStdString();
    EXPECT_EQ(form->movements().movements(), 0);
}

TEST_F(DocumentAnalysisTest, TheDocumentContextIsTheSameAfterTheWindow)
{
    save(1, YearOfInvoices());
    save(3, {{QDate(2023, 6, 1), "ROSSI", "MILANO", "MI", 1}});
    // A context unlike the window's in kind and year, with a number that no saved document has, so
    // that a value left over from the window could not pass for the right one.
    CurrentDocumentKind = 3;
    CurrentDocumentYear = 2023;
    SetCurrentSeriesIndex(0);
    CurrentDocumentNumber = 7;
    RecDocContext before;
    SaveDocumentContext(before);
    int shown = 0;
    // The script plays the user while the window is open and must be in place before the opening
    // below, which returns when the window closes.
    test::ScriptModalForm<DocumentAnalysisForm>([&shown](DocumentAnalysisForm& f) {
        ++shown;
        // Inside the window the current kind is the one analysed; it is this change that has to be
        // undone afterwards.
        EXPECT_EQ(CurrentDocumentKind, 1);
        f.DateTimePicker1->setDate(QDate(2024, 1, 1));
        f.DateTimePicker2->setDate(QDate(2024, 12, 31));
        EXPECT_TRUE(f.RunDocumentAnalysis());
        EXPECT_EQ(f.movements().movements(), 5);
        return 0;
    });
    OpenDocumentAnalysisForm(1);
    // Shows that the script did run; otherwise its checks would be missed without a failure.
    EXPECT_EQ(shown, 1);
    RecDocContext after;
    SaveDocumentContext(after);
    EXPECT_EQ(after.Kind, 3);
    EXPECT_EQ(after.Year, 2023);
    EXPECT_EQ(after.SeriesIndex, before.SeriesIndex);
    EXPECT_EQ(after.Number, 7);
}

TEST_F(DocumentAnalysisTest, TheFirstOpeningProposesTheYearLaterOnesTheLastRun)
{
    // Built directly and not with open(), which would overwrite the proposed dates.
    form = std::make_unique<DocumentAnalysisForm>(1);
    EXPECT_EQ(form->DateTimePicker1->date(), QDate(2024, 1, 1));
    EXPECT_EQ(form->DateTimePicker2->date(), QDate(2024, 12, 31));
    form->DateTimePicker1->setDate(QDate(2023, 3, 1));
    form->DateTimePicker2->setDate(QDate(2023, 9, 30));
    // There are no documents to read; the run matters because it is what records the period.
    form->RunDocumentAnalysis();
    form.reset();
    // The period outlives the window that used it and is offered for another kind as well.
    form = std::make_unique<DocumentAnalysisForm>(2);
    EXPECT_EQ(form->DateTimePicker1->date(), QDate(2023, 3, 1));
    EXPECT_EQ(form->DateTimePicker2->date(), QDate(2023, 9, 30));
    EXPECT_EQ(form->ComboBox_Tp12345->currentIndex(), 1);
}

// --- Saved configurations -------------------------------------------------------------------------

QString BookFlags(const QListWidget* list)
{
    // One letter for each book in list order, S for checked and N for the others, the same form in
    // which the configuration file keeps them.
    QString flags;
    for (int i = 0; i < list->count(); ++i)
        flags += list->item(i)->checkState() == Qt::Checked ? u'S' : u'N';
    return flags;
}

TEST_F(DocumentAnalysisTest, ASavedConfigurationKeepsTheBooksByPositionAndTheControls)
{
    SetSeriesCount(3);
    open();
    ASSERT_EQ(form->CheckListBollettari->count(), 3);
    for (int i = 0; i < 3; ++i)
        form->CheckListBollettari->item(i)->setCheckState(i < 2 ? Qt::Checked : Qt::Unchecked);
    form->EditTitolo->setText(QStringLiteral("Fatturato"));
    form->FilterEdits[FilterCity]->setText(QStringLiteral("MILANO"));
    group(QStringLiteral("Provincia"));
    form->Groups[0].one->setChecked(true);
    form->CheckBoxAnno->setChecked(true);
    form->DateTimePickerAnno1->setDate(QDate(2024, 2, 3));
    const QString file = path("fatturato.~07");
    ASSERT_TRUE(form->SalvaIn(file));
    QStringList lines = test::SettingsFileLines(file);
    // The length is part of the format: settings are found by line number, so one line more or
    // less would shift those that follow.
    ASSERT_EQ(lines.size(), 89 + 60 + 1);
    EXPECT_EQ(lines[12], QStringLiteral("1"));  // "Città"
    EXPECT_EQ(lines[29], QStringLiteral("SSN"));
    EXPECT_EQ(lines[49], QStringLiteral("Fatturato"));
    EXPECT_EQ(lines[51], QStringLiteral("MILANO"));
    EXPECT_EQ(lines[62], QStringLiteral("1"));  // kind 0, "una sola cat. "
    EXPECT_EQ(lines.mid(82, 4)[0], QStringLiteral("3"));
    EXPECT_EQ(lines.mid(82, 4)[2], QStringLiteral("2"));
    EXPECT_EQ(lines.last(), QStringLiteral("ScNfilVx9Ukj"));

    // A lower-case "s" checks its book too; books beyond the line are unchecked.
    lines[29] = QStringLiteral("sN");
    test::WriteSettingsFileLines(file, lines);
    // A new window, so that what is checked after loading cannot be left over from the one that
    // saved.
    open();
    // All books are checked beforehand; an unchecked one after loading was therefore unchecked by
    // the file, or by the lack of a letter for it.
    for (int i = 0; i < 3; ++i)
        form->CheckListBollettari->item(i)->setCheckState(Qt::Checked);
    dialogs().Clear();
    ASSERT_TRUE(form->CaricaDa(file));
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join('\n').toStdString();
    EXPECT_EQ(BookFlags(form->CheckListBollettari), QStringLiteral("SNN"));
    EXPECT_EQ(form->EditTitolo->text(), QStringLiteral("Fatturato"));
    EXPECT_TRUE(form->FilterBoxes[FilterCity]->isChecked());
    EXPECT_EQ(form->ComboBoxRaggr->currentText(), QStringLiteral("Provincia"));
    EXPECT_TRUE(form->Groups[0].one->isChecked());
    // Loading must also bring the dependent controls into line, as a click on the button would.
    EXPECT_TRUE(form->Groups[0].combo->isEnabled());
    EXPECT_EQ(form->DateTimePickerAnno1->date().day(), 3);
    EXPECT_EQ(form->DateTimePickerAnno1->date().month(), 2);
}

TEST_F(DocumentAnalysisTest, AConfigurationOfTwentyNineLinesEmptiesTheRest)
{
    SetSeriesCount(2);
    open();
    const QString file = path("corta.~07");
    ASSERT_TRUE(form->SalvaIn(file));
    test::WriteSettingsFileLines(file, test::SettingsFileLines(file).mid(0, 29));
    // These controls are moved away from their empty state first, so that the load has something
    // to clear.
    group(QStringLiteral("Provincia"));
    form->EditTitolo->setText(QStringLiteral("Titolo"));
    form->ComboBoxNuovi->setCurrentIndex(2);
    dialogs().Clear();
    ASSERT_TRUE(form->CaricaDa(file));
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join('\n').toStdString();
    EXPECT_EQ(form->ComboBoxRaggr->currentIndex(), 0);
    EXPECT_EQ(form->ComboBoxNuovi->currentIndex(), 0);
    // A missing date counts as zero, and day zero of serial dates is 30 December 1899.
    EXPECT_EQ(form->DateTimePicker1->date(), QDate(1899, 12, 30));
    EXPECT_TRUE(form->EditTitolo->text().isEmpty());
    EXPECT_EQ(BookFlags(form->CheckListBollettari), QStringLiteral("NN"));
    EXPECT_EQ(form->SpinEditLunghezza->value(), 0);
    // The category groups keep their buttons.
    EXPECT_TRUE(form->Groups[0].all->isChecked());
    EXPECT_EQ(CurrentDocumentKind, 1);
    // Indexes beyond their lists leave them without a choice; a run then groups by month.
    QStringList lines = test::SettingsFileLines(file);
    // The short file is filled up with empty lines so that the two places changed below exist.
    while (lines.size() < 89)
        lines << QString();
    lines[37] = QStringLiteral("99");  // "Risultati raggruppati per:"
    lines[79] = QStringLiteral("9");   // " Grafico "
    test::WriteSettingsFileLines(file, lines);
    ASSERT_TRUE(form->CaricaDa(file));
    EXPECT_EQ(form->ComboBoxRaggr->currentIndex(), -1);
    EXPECT_EQ(form->RadioGroupGrafico->itemIndex(), -1);
    save(1, {{QDate(2024, 1, 10), "ROSSI", "MILANO", "MI", 100, 122}});
    // The load has emptied the period and unchecked the books, so both are set again before the
    // run; the grouping is left without a choice, as that is the case under test.
    form->DateTimePicker1->setDate(QDate(2024, 1, 1));
    form->DateTimePicker2->setDate(QDate(2024, 12, 31));
    measure(DocumentMeasure::DocumentTotal);
    form->CheckListBollettari->item(0)->setCheckState(Qt::Checked);
    form->ComboBoxNuovi->setCurrentIndex(2);
    run();
    EXPECT_EQ(labels(), QStringList{"Gen.2024"});
}

TEST_F(DocumentAnalysisTest, LoadingAnotherKindAnalysesThatKindWithTheSavedBooks)
{
    SetSeriesCount(2);
    open(1);
    form->ComboBox_Tp12345->setCurrentIndex(1);
    ASSERT_EQ(CurrentDocumentKind, 2);
    // The books are chosen after the kind, and differently from the start, where the first one is
    // checked.
    form->CheckListBollettari->item(0)->setCheckState(Qt::Unchecked);
    form->CheckListBollettari->item(1)->setCheckState(Qt::Checked);
    const QString file = path("ddt.~07");
    ASSERT_TRUE(form->SalvaIn(file));

    open(1);
    ASSERT_EQ(CurrentDocumentKind, 1);
    ASSERT_TRUE(form->CaricaDa(file));
    EXPECT_EQ(CurrentDocumentKind, 2);
    EXPECT_EQ(form->ComboBox_Tp12345->currentIndex(), 1);
    // The letters must survive the change of kind that the load itself brings about: the second
    // book is checked, the first is not.
    EXPECT_EQ(BookFlags(form->CheckListBollettari), QStringLiteral("NS"));

    // Through the buttons: the configuration dialog with the window's id.
    test::ScriptModalForm<TFormScNfil>([&](TFormScNfil& chooser) {
        // The script answers the dialog opened by the click below, so it has to be registered
        // first.
        chooser.NameEdit->setText(QStringLiteral("Ddt"));
        chooser.ConfirmButtonClick();
        return chooser.result();
    });
    ASSERT_TRUE(form->ButtonMemorizza->isEnabled());
    test::RealClick(form->ButtonMemorizza);
    // The chosen name becomes the file's name in the data folder, followed by the ending that
    // marks this window's configurations.
    EXPECT_TRUE(QFile::exists(DataFolder + QStringLiteral("Ddt.~07")));
}

}  // namespace
}  // namespace zel
