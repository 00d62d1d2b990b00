// The article summary and the goods to order: rows grouped by article under "Sommano" with the
// article's figures, the quantity to order, the totals-only view, the checks before creating, the
// "Merce da ordinare" lists split by supplier and read back as documents read them, the supplier
// orders numbered from the next free number, the final messages, and the window's options.

#include "docflow/article_summary.h"
#include "docflow/article_summary_form.h"

#include "archive/field_roles.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "docflow/tests/qstring_print.h"
#include "docflow/tests/stock_articles_fixture.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <vector>

namespace zel {
namespace {

// An article: code, stock, incoming, minimum stock, supplier; the unit is "pz", the VAT 22, the
// last cost 1,50.
struct AsArticle {
    // The figures are texts, as the archive record keeps them, which lets a test give a stock that
    // is no number, such as "molti".
    QString code;
    QString stock;
    QString incoming;
    QString minimum;
    QString supplier;
};

struct AsRow {
    QString code;
    double quantity;
    // Optional in the braces: {"A", 10} has nothing delivered, {"A", 10, 4} has 4 delivered of 10.
    double delivered = 0;
};

QString AsQty(double x)
{
    // Expected quantities go through the program's own number format, so the tests do not depend
    // on its decimals. Stock, incoming and minimum stock are compared as plain text instead,
    // because the summary shows them as the article has them.
    return FormatNumber(QuantityFormatCode, true, x);
}

// Fixture that saves real documents to a temporary program folder and summarises them. The usual
// path is articles(), then order(), then build(), then CreateGoodsToOrder with refs(). These
// helpers work through the global "current document", so each call changes its kind, and order()
// its number too; a test that depends on them sets them again.
class ArticleSummaryTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        // A fixed day, with the year matching the one order() saves under and refs() filters by.
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        WorkingYear = 2024;
        CurrentDocumentYear = 2024;
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        ArticlesArchive = test::MakeStockArticlesArchive();
        SuppliersArchive = test::MakeTestArchive({{"Ragione Sociale", 20}, {"Citta", 20}, {"Codice Scadenze", 5, 1, 0}},
                                                 AFornitori7, QStringLiteral("FORNITOR"));
        // The roles tell the program which field is the name, the town and the payment terms. The
        // supplier order test reads all three back from the order created: ALFA, Roma and 7.
        SuppliersArchive->DAT.CorrCampiDef3[FieldRole::PartyName] = 1;
        SuppliersArchive->DAT.CorrCampiDef3[FieldRole::PartyTown] = 2;
        SuppliersArchive->DAT.CorrCampiDef3[FieldRole::PartyPaymentTerms] = 3;
        // The codes follow the list from 1, so ALFA is 1 and BETA is 2. S1 to S8 serve the test
        // with eight lists. GAMMA is not among them, and one test needs it to be missing.
        int code = 0;
        for (const char* name : {"ALFA", "BETA", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"})
            test::AppendTestElement(*SuppliersArchive, ++code,
                                    record(*SuppliersArchive, {QString::fromLatin1(name), "Roma", "7"}));
        CommittedIncomingQuantitiesOn = true;
        // Off here, so an order row counts in full; the test of the columns switches it on for
        // itself.
        DeliveredQuantityOn = false;
        // The platform's file dialogs, which the tests answer through their chooser.
        PersonalisationFlag(381) = true;
    }

    void TearDown() override
    {
        // The choosers installed by the tests capture local variables or the fixture, so none may
        // stay behind.
        InstallFileDialogChooser(nullptr);
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(SuppliersArchive);
        FreeArchiveDescriptor(CustomersArchive);
        test::ProgramFolderTest::TearDown();
    }

    static QString record(const RecArchivio& a, const std::vector<QString>& values)
    {
        return test::MakeTestRecordInOrder(a, values);
    }

    static void articles(const std::vector<AsArticle>& list)
    {
        // Numbering goes on from the elements already there, so a test can call this twice, as the
        // one on the quantity to order does for article C.
        int code = int(ArticlesArchive->Elements.size());
        // The record has the minimum stock before the stock, while AsArticle has the stock first.
        // Keep this in mind when adding a field: the values are matched by order, not by name.
        for (const AsArticle& a : list)
            test::AppendTestElement(*ArticlesArchive, ++code,
                                    record(*ArticlesArchive, {a.code, "Art " + a.code, "pz", "22", a.minimum, a.stock,
                                                              a.supplier, "1,50", "", a.incoming, ""}));
    }

    // A customer order of 2024, book A.
    static void order(int number, const QString& party, const std::vector<AsRow>& rows, int kind = 3)
    {
        // Kind, year, series and number select the document to be saved. They are globals and stay
        // set afterwards, so a call with kind 7 leaves supplier orders as the current kind.
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        CurrentDocumentNumber = number;
        // Header, key and rows are emptied first, or the order would be saved with what the
        // previous document left in them.
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NumDoc = h.NUM_FATT = number;
        h.ALFN_FATT2 = QString::number(number);
        h.NOMECLIFATT = number;
        h.DestFattNom1 = party;
        h.DGG = 3;
        h.DMM = 4;
        h.DAA = 2024;
        // The party code is written to the key as well as the header, so that the two agree.
        CurrentDocumentKey.NOMECLIFATT = number;
        for (const AsRow& r : rows) {
            ARTC row;
            InitDetailRow(row);
            row.REC.CODART = r.code;
            row.REC.DSCR = "Riga " + r.code;
            row.REC.QTA1 = r.quantity;
            // The delivered quantity travels in Ncolli, the field the summary shows under
            // "N.Colli" or, with delivered quantities on, "Consegnato".
            row.REC.Ncolli = r.delivered;
            AppendDetailRow(std::move(row));
        }
        ASSERT_TRUE(SaveCurrentDocument(true));
    }

    static DocumentRefList refs(int kind = 3)
    {
        // CollectDocumentRefs has no parameter for the kind, so the global has to be set before
        // the call.
        CurrentDocumentKind = kind;
        DocumentRefFilter filter;
        filter.FirstYear = filter.LastYear = 2024;
        DocumentRefList list;
        CollectDocumentRefs(list, filter, QStringLiteral("A"), true);
        return list;
    }

    static ArticleSummary build(const ArticleSummaryOptions& options, int kind = 3)
    {
        ArticleSummary s;
        s.Kind = kind;
        s.Options = options;
        // The layout must come from the same kind and the same AllQuantities as the summary,
        // because the columns move with both. The tests therefore take their column numbers from
        // s.Layout.
        s.Layout = MakeArticleSummaryLayout(kind, options.AllQuantities);
        const DocumentRefList list = refs(kind);
        BuildArticleSummaryGrid(s, list, SummarySelection());
        return s;
    }

    static QStringList cells(const ArticleSummary& s, int row, std::initializer_list<int> columns)
    {
        QStringList out;
        for (int c : columns)
            out << s.at(row, c);
        return out;
    }

    // The rows of a ".Laa" list as a document loads them: code and quantity.
    static QStringList listRows(const QString& file)
    {
        // The rows load into the global list of the current document. It is freed before, so that
        // only the rows of the file are read, and after, so that none pass to the next document.
        FreeDetailRows();
        EXPECT_TRUE(LoadRowsFromFile(file));
        QStringList rows;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            rows << r->REC.CODART + u' ' + QString::number(r->REC.QTA1);
        FreeDetailRows();
        return rows;
    }

    static QStringList exportedLists()
    {
        return QDir(GetExportFolder()).entryList({QStringLiteral("*.Laa")}, QDir::Files, QDir::Name);
    }
};

TEST_F(ArticleSummaryTest, RowsOfOneArticleGroupUnderSommanoWithTheArticlesFigures)
{
    articles({{"VITE10", "4", "3", "5", "ALFA"}});
    // The same article written with blanks and in lower case, and a code the archive lacks.
    order(1, "Rossi", {{"vite 10", 2}, {"NOART", 1}});
    // The row without a code is left out of the summary: its 9 appears in neither sum and no line
    // stands for it.
    order(2, "Bianchi", {{"VITE10", 3}, {"", 9}});
    order(3, "Verdi", {{" Vite10", 5}});
    ArticleSummaryOptions o;
    // Only the stock is used, so the incoming 3 and the minimum 5 do not enter the quantity to
    // order, although the minimum is shown.
    o.UseStock = true;
    const ArticleSummary s = build(o);
    const ArticleSummaryLayout& l = s.Layout;
    ASSERT_EQ(l.ToOrder, 11);
    ASSERT_EQ(l.Supplier, 12);
    EXPECT_EQ(s.at(0, l.Key()), "Rif.");
    EXPECT_EQ(s.at(0, kAsParty), "Cliente");
    // NOART sorts first: its row, "Sommano" with the sum alone, an empty row.
    EXPECT_EQ(cells(s, 1, {kAsNumber, kAsCode, kAsDocument, kAsParty, kAsQuantity}),
              (QStringList{"1", "NOART", "1/A", "Rossi", AsQty(1)}));
    // An article the archive lacks has no stock, quantity to order or supplier, just its sum.
    EXPECT_EQ(cells(s, 2, {kAsDescription, kAsQuantity, kAsStock, l.ToOrder, l.Supplier}),
              (QStringList{"Sommano", AsQty(1), "", "", ""}));
    EXPECT_TRUE(s.Rows[3].join(QString()).isEmpty());
    // The three rows of VITE10 in document order, then their sum 10: 10 - 4 in stock = 6 to order.
    for (int r : {4, 5, 6})
        EXPECT_EQ(s.at(r, l.Key()), "VITE10") << r;
    // The code column shows "VITE 10" with its blank, while the hidden key is "VITE10", which
    // groups the three spellings. The number is 2 because NOART took 1; "Sommano" and empty rows
    // take no number.
    EXPECT_EQ(cells(s, 4, {kAsNumber, kAsCode, kAsProgressive, kAsDate, kAsParty}),
              (QStringList{"2", "VITE 10", "1", "03/04/2024", "Rossi"}));
    EXPECT_EQ(cells(s, 6, {kAsNumber, kAsParty, kAsQuantity}), (QStringList{"4", "Verdi", AsQty(5)}));
    EXPECT_EQ(cells(s, 7, {kAsDescription, kAsQuantity, kAsStock, kAsUnit, kAsMinimumStock, l.ToOrder, l.Supplier}),
              (QStringList{"Sommano", AsQty(10), "4", "pz", "5", AsQty(6), "ALFA"}));
    EXPECT_TRUE(s.Rows[8].join(QString()).isEmpty());
    // LastRow is the last "Sommano" row, not the empty row 8 after it.
    EXPECT_EQ(s.LastRow, 7);
    EXPECT_FALSE(s.NumericError);
}

TEST_F(ArticleSummaryTest, ColumnsFollowTheKindAndOrdersShowWhatIsStillToDeliver)
{
    const ArticleSummaryLayout supplierOrders = MakeArticleSummaryLayout(7, true);
    const std::vector<QString> titles = ArticleSummaryTitles(supplierOrders, false);
    EXPECT_EQ(QStringList(titles.begin() + 6, titles.begin() + 16),
              (QStringList{"Fornitore", "Q.tà Doc", "Sc. Min", "U.M.", "in Magaz.", "Impegnata", "in Arrivo",
                           "Disponibile", "Fornitore", "N.Colli"}));
    EXPECT_EQ(titles.back(), "Rif.");
    // Invoices are asked for all quantities too, yet "N.Colli" stands at 11 and not at 15 as for
    // supplier orders, and there is no supplier column. Code that uses Supplier has to allow for
    // -1.
    const ArticleSummaryLayout invoices = MakeArticleSummaryLayout(5, true);
    EXPECT_EQ(invoices.Supplier, -1);
    EXPECT_EQ(ArticleSummaryTitles(invoices, false)[11], "N.Colli");
    EXPECT_EQ(ArticleSummaryTitles(invoices, true)[kAsParty], "");

    // With the delivered quantities, an order row counts what is still to deliver.
    DeliveredQuantityOn = true;
    articles({{"A", "0", "", "", "ALFA"}});
    order(1, "Rossi", {{"A", 10, 4}});
    // 10 ordered less 4 delivered leaves 6. With no stock, the same 6 is the quantity to order.
    const ArticleSummary s = build(ArticleSummaryOptions());
    EXPECT_EQ(s.at(0, s.Layout.Packages()), "Consegnato");
    EXPECT_EQ(cells(s, 1, {kAsQuantity, s.Layout.Packages()}), (QStringList{AsQty(6), "4"}));
    EXPECT_EQ(cells(s, 2, {kAsQuantity, s.Layout.ToOrder}), (QStringList{AsQty(6), AsQty(6)}));
}

struct ToOrderCase {
    const char* name;
    bool useStock, allQuantities, subtractIncoming, addMinimum;
    double multiplier;
    double sum;
    QString expected;
};

TEST_F(ArticleSummaryTest, TheQuantityToOrderTakesStockIncomingAndMinimumStockAsAsked)
{
    articles({{"A", "4", "3", "5", "ALFA"}, {"B", "5", "", "", "ALFA"}});
    order(1, "Rossi", {{"A", 10}, {"B", 2}});
    // Article A has 10 ordered, 4 in stock, 3 incoming and a minimum of 5. The first case gives 10
    // - 4 - 3 + 5 = 8. The multiplier acts on the minimum stock, not on the sum: 10 - 4 + 2 x 5 =
    // 16. In the third case the incoming 3 is ignored because its column is not shown, so 10 - 4 =
    // 6. Without stock it is 10 - 3 = 7.
    const std::vector<ToOrderCase> cases{
        {"all of them, multiplier 0 read as 1", true, true, true, true, 0, 10, AsQty(8)},
        {"multiplier 2", true, false, false, true, 2, 10, AsQty(16)},
        {"incoming only with its column", true, false, true, false, 1, 10, AsQty(6)},
        {"stock not used", false, true, true, false, 1, 10, AsQty(7)},
        {"nothing taken", false, false, false, false, 1, 10, AsQty(10)},
    };
    for (const ToOrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleSummaryOptions o;
        o.UseStock = c.useStock;
        o.AllQuantities = c.allQuantities;
        o.SubtractIncoming = c.subtractIncoming;
        o.AddMinimumStock = c.addMinimum;
        o.Multiplier = c.multiplier;
        const ArticleSummary s = build(o);
        // Row 1 is the order row of A, row 2 its sum and row 3 is empty; B follows in the same
        // way, with its sum in row 5.
        EXPECT_EQ(s.at(2, kAsDescription), "Sommano");
        EXPECT_EQ(s.at(2, s.Layout.ToOrder), c.expected);
        if (c.allQuantities) {
            // The incoming column exists only with all quantities, so it is looked up only in
            // those cases.
            EXPECT_EQ(s.at(2, s.Layout.Incoming), "3");
        }
    }
    // 2 ordered, 5 in stock: nothing to order.
    ArticleSummaryOptions o;
    const ArticleSummary s = build(o);
    EXPECT_EQ(s.at(5, kAsDescription), "Sommano");
    // A result below zero, here 2 - 5, leaves the cell empty; the tests that create lists show
    // that such an article is skipped.
    EXPECT_EQ(s.at(5, s.Layout.ToOrder), "");
    EXPECT_FALSE(s.NumericError);

    // A stock that is no number counts 0 and is reported.
    articles({{"C", "molti", "", "", "ALFA"}});
    order(2, "Rossi", {{"C", 4}});
    const ArticleSummary bad = build(o);
    EXPECT_EQ(bad.at(8, kAsDescription), "Sommano");
    EXPECT_EQ(bad.at(8, bad.Layout.ToOrder), AsQty(4));
    EXPECT_TRUE(bad.NumericError);
}

TEST_F(ArticleSummaryTest, TotalsOnlyKeepsOneNumberedRowPerArticleSortedBySupplier)
{
    articles({{"A", "0", "", "", "BETA"}, {"B", "9", "", "", "ALFA"}, {"C", "0", "", "", "ALFA"}});
    order(1, "Rossi", {{"A", 2}, {"B", 1}, {"C", 3}});
    order(2, "Bianchi", {{"A", 1}});
    ArticleSummaryOptions o;
    o.TotalsOnly = true;
    ArticleSummary s = build(o);
    const ArticleSummaryLayout& l = s.Layout;
    EXPECT_EQ(s.at(0, kAsProgressive), "");
    // One row for each of the three articles, with no "Sommano" and no empty rows between them.
    EXPECT_EQ(s.LastRow, 3);
    EXPECT_EQ(cells(s, 1, {kAsNumber, kAsCode, kAsDescription, kAsQuantity, l.ToOrder}),
              (QStringList{"1", "A", "Riga A", AsQty(3), AsQty(3)}));
    // B has 9 in stock for 1 ordered. It keeps its row with an empty quantity until OnlyToOrder
    // drops it.
    EXPECT_EQ(cells(s, 2, {kAsNumber, kAsCode, l.ToOrder}), (QStringList{"2", "B", ""}));

    o.OnlyToOrder = true;
    o.SplitBySupplier = true;
    s = build(o);
    ASSERT_EQ(s.LastRow, 2);
    // B is gone, and the supplier order puts C of ALFA before A of BETA. The numbers are given
    // after the sort, so they run 1, 2 again.
    EXPECT_EQ(cells(s, 1, {kAsNumber, kAsCode, l.Supplier}), (QStringList{"1", "C", "ALFA"}));
    EXPECT_EQ(cells(s, 2, {kAsNumber, kAsCode, l.Supplier}), (QStringList{"2", "A", "BETA"}));
    EXPECT_EQ(GoodsToOrderRows(s), (std::vector<int>{1, 2}));
}

TEST_F(ArticleSummaryTest, ListsSplitBySupplierGoOneFilePerSupplierWithoutAsking)
{
    articles({{"A", "0", "", "", "ALFA"}, {"B", "0", "", "", "BETA"}, {"C", "0", "", "", "alfa"},
              {"D", "9", "", "", "BETA"}});
    order(1, "Rossi", {{"A", 2}, {"B", 1}, {"C", 3}, {"D", 1}});
    ArticleSummary s = build(ArticleSummaryOptions());
    GoodsToOrderChoice c;
    c.SplitBySupplier = true;
    c.WithoutConfirmation = true;
    // The result is the number of lists created, not of articles: three articles to order go into
    // two files.
    EXPECT_EQ(CreateGoodsToOrder(s, c, refs()), 2);
    const QStringList files = exportedLists();
    ASSERT_EQ(files.size(), 2);
    const QString prefix = CapitaliseWords(QStringLiteral("Merce da ordinare"));
    const QString stamp = CapitaliseWords(KeepFileNameChars(QStringLiteral("Merce da ordinare ") + FormatTodayStamp()));
    for (const QString& f : files)
        EXPECT_TRUE(f.startsWith(stamp)) << f.toStdString();
    // A and C (the same supplier in another case) in the first list, B in the second; D has
    // nothing to order.
    const QString alfa = files.filter(QStringLiteral("Alfa")).value(0);
    const QString beta = files.filter(QStringLiteral("Beta")).value(0);
    EXPECT_EQ(listRows(GetExportFolder() + alfa), (QStringList{"A 2", "C 3"}));
    EXPECT_EQ(listRows(GetExportFolder() + beta), (QStringList{"B 1"}));
    ASSERT_EQ(dialogs().texts().size(), 1);
    const QString message = dialogs().texts().front();
    EXPECT_TRUE(message.startsWith("Sono state create 2 liste della \"Merce da Ordinare\":\r\n")) << message.toStdString();
    // Each name without the prefix, one a line.
    const QStringList lines = message.split(QStringLiteral("\r\n"));
    // The heading and one line for each of the two lists.
    ASSERT_EQ(lines.size(), 3);
    // The second word of each line must be the end of today's stamp, which shows that the prefix
    // was cut off and the rest of the name kept.
    for (const QString& line : lines.mid(1))
        EXPECT_TRUE(!line.startsWith(prefix) && FormatTodayStamp().endsWith(line.section(u' ', 1, 1)))
            << line.toStdString();
    // The markers are gone from the grid.
    EXPECT_EQ(s.at(2, s.Layout.Supplier), "ALFA");
}

TEST_F(ArticleSummaryTest, AListWithNothingToOrderOrACancelledDialogWritesNothing)
{
    // Only A is ordered at first, and its stock of 9 covers the 2 asked, so the run stops before a
    // file dialog opens.
    articles({{"A", "9", "", "", "ALFA"}, {"B", "0", "", "", "ALFA"}});
    order(1, "Rossi", {{"A", 2}});
    ArticleSummary s = build(ArticleSummaryOptions());
    GoodsToOrderChoice c;
    EXPECT_EQ(CreateGoodsToOrder(s, c, refs()), 0);
    EXPECT_EQ(dialogs().texts(), QStringList{"Non vi sono articoli da ordinare"});

    order(2, "Rossi", {{"B", 4}});
    // The summary is a snapshot, so the new order for B counts only after building it again.
    s = build(ArticleSummaryOptions());
    int asked = 0;
    InstallFileDialogChooser([&asked](const FileDialogRequest& request) -> std::optional<QString> {
        ++asked;
        EXPECT_EQ(request.title, "Salvare su:");
        // Returning no name plays a cancelled dialog. The run then ends with the same message as
        // when there is nothing to order.
        return std::nullopt;
    });
    dialogs().Clear();
    EXPECT_EQ(CreateGoodsToOrder(s, c, refs()), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(exportedLists().isEmpty());
    EXPECT_EQ(dialogs().texts(), QStringList{"Non vi sono articoli da ordinare"});
}

TEST_F(ArticleSummaryTest, MoreThanSevenListsAreNamedSevenAndDotted)
{
    std::vector<AsArticle> list;
    std::vector<AsRow> rows;
    for (int i = 1; i <= 8; ++i) {
        // Each article has a supplier of its own, S1 to S8, so the split gives eight lists.
        list.push_back({QStringLiteral("ART%1").arg(i), "0", "", "", QStringLiteral("S%1").arg(i)});
        rows.push_back({QStringLiteral("ART%1").arg(i), 1});
    }
    articles(list);
    order(1, "Rossi", rows);
    ArticleSummary s = build(ArticleSummaryOptions());
    GoodsToOrderChoice c;
    c.SplitBySupplier = true;
    c.WithoutConfirmation = true;
    EXPECT_EQ(CreateGoodsToOrder(s, c, refs()), 8);
    EXPECT_EQ(exportedLists().size(), 8);
    const QStringList lines = dialogs().texts().value(0).split(QStringLiteral("\r\n"));
    // The heading, seven names and the line of dots make nine. Only the message is shortened; all
    // eight files are written.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines.front(), "Sono state create 8 liste della \"Merce da Ordinare\":");
    EXPECT_TRUE(lines[7].endsWith("S7"));
    EXPECT_EQ(lines.back(), "...");
}

TEST_F(ArticleSummaryTest, SupplierOrdersAreNumberedFromTheNextFreeNumberAndMarkTheOrders)
{
    articles({{"A", "0", "", "", "ALFA"}, {"B", "0", "", "", "BETA"}, {"C", "0", "", "", "ALFA"}});
    // Kind 7 is a supplier order. Number 4 is taken by this one, so the new orders start at 5.
    order(4, "Fornitura vecchia", {{"A", 1}}, 7);
    order(1, "Rossi", {{"A", 2}, {"B", 1}});
    order(2, "Bianchi", {{"C", 3}});
    ArticleSummary s = build(ArticleSummaryOptions());
    GoodsToOrderChoice c;
    c.Orders = true;
    c.MarkDocuments = true;
    // Differs from the fixed day of SetUp, 10/05/2024, so the check on the date shows that the
    // chosen one is used.
    c.OrderDate = QDate(2024, 6, 15);
    CurrentDocumentKind = 3;
    EXPECT_EQ(CreateGoodsToOrder(s, c, refs()), 2);
    EXPECT_EQ(dialogs().texts(), QStringList{"Sono stati creati 2 \"Ordini a Fornitore\" N.doc: 5 - 6"});
    // Creating the orders works on documents of kind 7; the kind that was current before has to be
    // put back.
    EXPECT_EQ(CurrentDocumentKind, 3);

    const auto readOrder = [](int number) {
        // Reading replaces the global current document. Only the rows are freed at the end, so the
        // header and key of the order just read can still be checked after the call.
        CurrentDocumentKind = 7;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        CurrentDocumentNumber = number;
        EXPECT_TRUE(ReadDocumentWithRecovery());
        QStringList rows;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            rows << r->REC.CODART + u' ' + QString::number(r->REC.QTA1) + u' ' + QString::number(r->REC.PRZ);
        FreeDetailRows();
        return rows;
    };
    // A and C share ALFA and go into one order. The price is the last cost of the article, "1,50"
    // in the archive.
    EXPECT_EQ(readOrder(5), (QStringList{"A 2 1.5", "C 3 1.5"}));
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    EXPECT_EQ(h.DestFattNom1, "ALFA");
    EXPECT_EQ(h.DestFattCit, "Roma");
    // 1 is the code of ALFA in the suppliers archive.
    EXPECT_EQ(h.NOMECLIFATT, 1);
    EXPECT_EQ(h.COPASC9, 7);
    EXPECT_EQ(FormatDateText(h.DGG, h.DMM, h.DAA), "15/06/2024");
    EXPECT_EQ(CurrentDocumentKey.DataDoc, MakeDateKey31(15, 6, 2024));
    // The number as text is padded to two digits, so 5 becomes "05".
    EXPECT_EQ(h.ALFN_FATT2, "05");
    EXPECT_EQ(readOrder(6), QStringList{"B 1 1.5"});
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "BETA");
    CurrentDocumentKind = 7;
    GetNextDocumentNumber();
    // After 5 and 6 the next free number is 7; the call leaves it in CurrentDocumentNumber.
    EXPECT_EQ(CurrentDocumentNumber, 7);

    // Both summarised orders are now fulfilled.
    for (int number : {1, 2}) {
        // Year and series are still those readOrder set, so kind and number are enough to find the
        // customer orders.
        CurrentDocumentKind = 3;
        CurrentDocumentNumber = number;
        ASSERT_TRUE(ReadCurrentDocument());
        EXPECT_TRUE(CurrentDocumentHeader.REC.TrasfIncass) << number;
    }
}

TEST_F(ArticleSummaryTest, ARowWithoutKnownSupplierStopsOrdersAndAsksForLists)
{
    articles({{"A", "0", "", "", ""}, {"B", "0", "", "", "GAMMA"}});
    order(1, "Rossi", {{"A", 2}});
    ArticleSummary s = build(ArticleSummaryOptions());
    GoodsToOrderChoice c;
    c.Orders = true;
    // For orders a missing supplier stops the whole run with 0, without a question, since an order
    // needs someone to be addressed to.
    EXPECT_EQ(CreateGoodsToOrder(s, c, refs()), 0);
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Sull'Articolo Riga A - N.P. 1 manca il Fornitore"});

    order(2, "Rossi", {{"B", 2}});
    s = build(ArticleSummaryOptions());
    dialogs().Clear();
    c.Orders = false;
    // The same error again so soon is not shown twice; the question is closed without Yes.
    EXPECT_EQ(CreateGoodsToOrder(s, c, refs()), 0);
    EXPECT_EQ(dialogs().texts().last(), "Confermi ugualmente la creazione delle Liste");
    EXPECT_TRUE(exportedLists().isEmpty());

    // A supplier missing from the archive, with Yes: the list is made all the same.
    s = build(ArticleSummaryOptions());
    // Row 2 is the "Sommano" row of A, the one that holds the supplier. Only the grid changes, not
    // the article, which leaves GAMMA on B as the remaining error.
    s.Rows[2][s.Layout.Supplier] = QStringLiteral("ALFA");  // A has one now
    dialogs().Clear();
    dialogs().SetDefaultAnswer(kAnswerYes);
    c.WithoutConfirmation = true;
    c.SplitBySupplier = false;
    // A single list takes its file name from the chooser even with WithoutConfirmation set. Both
    // articles end up in that one file.
    InstallFileDialogChooser([this](const FileDialogRequest&) { return std::optional<QString>(path("lista.Laa")); });
    EXPECT_EQ(CreateGoodsToOrder(s, c, refs()), 1);
    EXPECT_EQ(dialogs().texts().value(0), "Errore: Fornitore \"GAMMA\" non presente nell'archivio Fornitori");
    EXPECT_EQ(listRows(path("lista.Laa")), (QStringList{"A 2", "B 2"}));
}

TEST_F(ArticleSummaryTest, TheWindowShowsTheBoxesOfItsKindAndKeepsOnlyTheVisibleOnes)
{
    articles({{"A", "0", "", "", "ALFA"}});
    order(1, "Rossi", {{"A", 2}});
    PersonalisationFlag(ArticleSummaryOptionLines::SplitBySupplier) = true;
    PersonalisationFlag(ArticleSummaryOptionLines::AddMinimumStock) = true;
    PersonalisationReal(ArticleSummaryOptionLines::Multiplier) = 1;
    // The saved order is of kind 3, so this list for kind 1 is empty; the first window is only
    // about its boxes.
    const DocumentRefList list = refs(1);
    {
        CurrentDocumentKind = 1;
        TFormRpOrdn form(1, list, SummarySelection());
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Riepilogo Articoli (") + GetDocumentKindTitle() + u')');
        EXPECT_TRUE(form.GroupBox2->isHidden());
        EXPECT_TRUE(form.CheckBox_Mag->isHidden());
        // The stored option is on, but its box is hidden for this kind, so it must not take
        // effect.
        EXPECT_FALSE(form.EffectiveOptions().AddMinimumStock);
        form.show();
        test::RealClick(form.BitBtn1);
    }
    // Hidden boxes are not written back.
    EXPECT_TRUE(PersonalisationFlag(ArticleSummaryOptionLines::SplitBySupplier));
    EXPECT_TRUE(PersonalisationFlag(ArticleSummaryOptionLines::AddMinimumStock));

    const DocumentRefList orders = refs(3);
    CurrentDocumentKind = 3;
    TFormRpOrdn form(3, orders, SummarySelection());
    form.show();
    EXPECT_EQ(form.Button1_Agg->text(), "Ricalcola");
    // The stored value is still on after the first window closed, and here the box is visible and
    // shows it.
    EXPECT_TRUE(form.CheckBox_DivFor->isChecked());
    EXPECT_FALSE(form.CheckBox_auto->isHidden());
    EXPECT_FALSE(form.Edit1->isHidden());
    EXPECT_EQ(form.JvSg->item(2, kAsDescription)->text(), "Sommano");
    // The key column is there for grouping and stays hidden from the user.
    EXPECT_TRUE(form.JvSg->isColumnHidden(form.Summary().Layout.Key()));

    // "Ordini": split and without confirmation, fixed; the order group shows.
    QAbstractButton* ordersButton = form.RadioGroup1->buttons()->button(1);
    test::RealClick(ordersButton, QPoint(6, ordersButton->height() / 2));
    EXPECT_EQ(form.Button_CopiaSu->text(), "Crea Ordini");
    EXPECT_FALSE(form.CheckBox_DivFor->isEnabled());
    EXPECT_TRUE(form.CheckBox_auto->isChecked());
    EXPECT_FALSE(form.GroupBox_OrFo->isHidden());
    // No supplier order has been saved in this test, so the numbering would start at 1.
    EXPECT_EQ(form.Label4->text(), "iniziando dal N. 1");

    // Totals only, rebuilt on "Ricalcola".
    test::RealClick(form.CheckBox_SoloTot, QPoint(6, form.CheckBox_SoloTot->height() / 2));
    // Ticking the box shows this button at once, while the grid keeps its old rows until the
    // recalculation below.
    EXPECT_FALSE(form.Button_Ordina->isHidden());
    test::RealClick(form.Button1_Agg);
    EXPECT_EQ(form.JvSg->item(1, kAsCode)->text(), "A");
    EXPECT_EQ(form.JvSg->item(1, kAsNumber)->text(), "1");
    test::RealClick(form.CheckBox_AggScMin, QPoint(6, form.CheckBox_AggScMin->height() / 2));
    // The option was stored as on, so one click turns it off. As the box is visible for this kind,
    // closing the window writes the new value.
    EXPECT_FALSE(form.CheckBox_AggScMin->isChecked());
    test::RealClick(form.BitBtn1);
    EXPECT_FALSE(PersonalisationFlag(ArticleSummaryOptionLines::AddMinimumStock));
    EXPECT_TRUE(PersonalisationFlag(ArticleSummaryOptionLines::TotalsOnly));
}

}  // namespace
}  // namespace zel
