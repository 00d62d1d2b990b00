// "Aggiorna Costi di Produzione": the cost and weight of composed articles from their bills of
// materials, the refreshed component costs of the bills and the "composed" flag.

#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "documents/article_lookup.h"
#include "documents/goods/bill_of_materials.h"
#include "testsupport/form_check.h"
#include "warehouse/production_cost_form.h"
#include "warehouse/production_cost_update.h"
#include "warehouse/tests/warehouse_test_helpers.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTextBrowser>

#include <map>

namespace zel {
namespace production_cost_test {
namespace {

// Runs the production cost update on a small articles archive with in-memory bills of materials,
// then checks the stored fields, the returned report and the dialogs. A test adds articles, gives
// some a bill keyed by internal code, and passes run() to UpdateProductionCosts or its two
// callbacks to the form. Loading replaces the shared LoadedBom list with the wanted bill, while
// saving only records the code. Archive and list are global, so the fixture frees both after each
// test. These enumerators count the archive's fields from 1, in the order SetUp defines them.
enum Field : int { fCode = 1, fDescription, fLastCost, fWeight, fComposed };

// One line of a bill as a test writes it. The waste is a percentage that raises the cost: 2 pieces
// at 5 with waste 10 cost 2 * 5 * 1.10 = 11. The stored cost is the bill's own copy, which may
// differ from the article's.
struct Component {
    const char* code;
    double quantity;
    double waste;
    double storedCost;
};

class ProductionCostTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        // The order must match the Field enumerators, and the widths must add up to the record
        // length given below: 10 + 20 + 10 + 10 + 1 = 51.
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 20}, {"Costo Ultimo", 10, 1, 0},
                                                 {"Peso", 10, 1, 0}, {"Composto", 1}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // Points each role number at the field that plays it here, so a lookup by role lands on
        // this archive's own position.
        for (auto [role, field] : {std::pair{1, fCode}, {3, fDescription}, {28, fLastCost}, {48, fWeight},
                                   {59, fComposed}})
            a->DAT.CorrCampiDef3[size_t(role)] = field;
        test::WriteRecordFile(a, GetRecordClassOfLength(51), {});
    }
    void TearDown() override
    {
        // Released before the base class tears down, so that no bill or article carries over into
        // the next test.
        FreeBomList();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }
    // The composed flag is left out, so it starts empty and a later S or N can only come from the
    // update. Numbers are text with a decimal comma, as the archive stores them.
    static ELEM* add(const char* code, const char* cost, const char* weight = "")
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(
            *a, {{fCode, code}, {fDescription, QStringLiteral("Art. ") + code}, {fLastCost, cost}, {fWeight, weight}});
        return test::AppendTestArticle(text, true);
    }
    static QString stored(const ELEM* element, int field)
    {
        return test::StoredArticleField(element, field).trimmed();
    }
    // The bills by internal code, loaded into the shared list as the bill files would.
    void bill(const ELEM* owner, std::vector<Component> components) { bills[owner->CodiceInt] = std::move(components); }
    // The callbacks capture the fixture, so the result must not outlive the test. The choice of
    // what to update stays at its defaults, which cover cost, weight, bill costs and flag; a test
    // switches off what it does not want.
    ProductionCostRun run()
    {
        ProductionCostRun r;
        r.loadBom = [this](int code) {
            ++loads;
            // Without this the components of the article handled before would be added to this
            // one's bill.
            FreeBomList();
            // An article that was given no bill gets an empty one from the map, so it loads no
            // components instead of failing.
            for (const Component& c : bills[code]) {
                ArtcDbase node;
                node.Rec.CodArt = QString::fromLatin1(c.code);
                node.Rec.Qta = c.quantity;
                node.Rec.Sfrido = c.waste;
                node.Rec.Costo = c.storedCost;
                LoadedBom.push_back(node);
            }
        };
        r.saveBom = [this](int code) {
            saved.push_back(code);
            return true;
        };
        return r;
    }
    bool shown(const QString& text) const
    {
        for (const auto& s : dialogs().shown())
            if (s.request.text.contains(text))
                return true;
        return false;
    }
    static QString cost(double x) { return FormatNumber(PurchaseCostFormatCode, false, x); }

    std::map<int, std::vector<Component>> bills;
    std::vector<int> saved;
    int loads = 0;
};

TEST_F(ProductionCostTest, TheWorkedExampleTheRefreshedBillAndTheComposedFlag)
{
    add("A", "5", "0,5");
    add("B", "3", "1");
    add("A", "99", "7");  // a second article of the code: the first one counts
    ELEM* product = add("P", "1");
    ELEM* plain = add("N", "2");
    // Codes are compared as the article search compares them: trimmed and upper-cased.
    bill(product, {{" a", 2, 10, 4}, {"B", 1, 0, 3}, {"GONE", 1, 0, 0}});
    const QStringList report = UpdateProductionCosts(ArticlesArchive.get(), run());

    // A gives 2 * 5 * 1.10 = 11 and B gives 1 * 3 = 3. GONE has no article and adds nothing, and
    // the second A at 99 is not used.
    EXPECT_DOUBLE_EQ(ParseNumberOrZero(stored(product, fLastCost), 17), 14.0);
    EXPECT_TRUE(report.contains(QStringLiteral("Costo - ") + cost(14)));
    // Only A's stored cost differs from its article's; the bill is saved once.
    EXPECT_TRUE(report.contains(QStringLiteral("D.base -  a: ") + cost(4) + QStringLiteral(" -> ") + cost(5)));
    EXPECT_FALSE(report.join(u'\n').contains("D.base - B"));
    EXPECT_EQ(saved, std::vector<int>{product->CodiceInt});
    // The waste raises the cost but not the weight: 2 * 0.5 + 1 * 1 = 2.
    EXPECT_EQ(ParseNumberOrZero(stored(product, fWeight), 17), 2.0);
    EXPECT_EQ(stored(product, fComposed), "S");
    EXPECT_EQ(stored(plain, fComposed), "N");
    EXPECT_EQ(stored(plain, fLastCost), "2");  // no bill, no cost
    // Nothing stands before the arrow because the flag was still empty.
    EXPECT_TRUE(report.contains(QStringLiteral("S/N - Art. N :  -> N")));
    EXPECT_TRUE(shown("Aggiornamento terminato"));
}

// A cost too wide for its field is never stored cut to its first digits while the run says it is
// done: the product keeps its cost and the closing message names it.
TEST_F(ProductionCostTest, ACostTooWideForItsFieldIsNamedNotCut)
{
    add("A", "99999999");
    ELEM* product = add("P", "1");
    // 99999999 * 9999 = 999899990001, twelve digits for a field of ten.
    bill(product, {{"A", 9999, 0, 0}});
    ProductionCostRun r = run();
    r.weight = r.bomCost = r.composed = false;
    UpdateProductionCosts(ArticlesArchive.get(), r);
    EXPECT_EQ(stored(product, fLastCost), "1");
    EXPECT_TRUE(shown("Aggiornamento terminato\nValore non memorizzato perché non entra nel campo \"Costo Ultimo\""));
    EXPECT_TRUE(shown("(P)")) << dialogs().last().request.text.toStdString();
}

TEST_F(ProductionCostTest, OnlyTheComposedBoxLoadsTheBillWithoutReadingComponents)
{
    // A cost that is no number would raise the message checked below if the components were read.
    add("A", "non numerico");
    ELEM* product = add("P", "1");
    bill(product, {{"A", 2, 0, 4}});
    ProductionCostRun r = run();
    r.lastCost = r.weight = r.bomCost = false;
    UpdateProductionCosts(ArticlesArchive.get(), r);
    EXPECT_EQ(stored(product, fComposed), "S");
    EXPECT_EQ(stored(product, fLastCost), "1");
    EXPECT_FALSE(shown("Dati numerici errati"));
    EXPECT_TRUE(saved.empty());
    // One load for each of the two articles: A's bill must be asked for as well, to learn that it
    // is empty.
    EXPECT_EQ(loads, 2);
}

TEST_F(ProductionCostTest, TheDialogRunsOnceAndKeepsItsButtonRules)
{
    add("A", "5");
    ELEM* product = add("P", "1");
    bill(product, {{"A", 1, 0, 5}});
    TFormPrCost form;
    const ProductionCostRun fake = run();
    // The form must hold the test's callbacks before the button is pressed, so that the run works
    // on the bills above.
    form.loadBom = fake.loadBom;
    form.saveBom = fake.saveBom;
    form.PrepareProductionCostDialog(ArticlesArchive.get());
    form.show();
    // The boxes start checked, so one click each clears them all, and with nothing chosen the
    // update button is disabled. The click falls near the left edge, on the box itself, since the
    // widget may be wider than its text.
    for (QCheckBox* box : {form.CheckBoxCosto, form.CheckBoxPeso, form.CheckBoxDbase, form.CheckBoxComposto})
        test::RealClick(box, QPoint(6, box->height() / 2));
    EXPECT_FALSE(form.BitBtnAggiorna->isEnabled());
    test::RealClick(form.CheckBoxComposto, QPoint(6, form.CheckBoxComposto->height() / 2));
    ASSERT_TRUE(form.BitBtnAggiorna->isEnabled());
    test::RealClick(form.BitBtnAggiorna);
    EXPECT_EQ(stored(product, fComposed), "S");
    EXPECT_TRUE(form.RichEditInfo->toPlainText().startsWith("Sono stati aggiornati:"));
    // The button disappears after the run, so the same dialog cannot start a second one.
    EXPECT_FALSE(form.BitBtnAggiorna->isVisible());
}

}  // namespace
}  // namespace production_cost_test
}  // namespace zel
