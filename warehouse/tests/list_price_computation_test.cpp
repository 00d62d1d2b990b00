// "Prezzo di Listino": list prices computed from costs or other prices of the selected articles.

#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/clock.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/slot_file.h"
#include "testsupport/form_check.h"
#include "warehouse/list_price_computation.h"
#include "warehouse/list_price_computation_form.h"
#include "warehouse/tests/warehouse_test_helpers.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zel {
namespace list_price_test {
namespace {

// Runs ComputeListPrices on a small articles archive rebuilt for each test and checks the price
// text that ends up in the record file. The enumerators are field numbers counted from 1, in the
// order in which SetUp lists the fields, and SetUp ties the program's field roles to them. A test
// adds articles, describes a run with run(), computes, then reads the result back with stored()
// and the messages with shownText(). The VAT settings are globals, so SetUp puts them back before
// each test. The last test reaches the same computation through its dialog.
enum Field : int { fCode = 1, fVat, fMarkup, fLastCost, fPrice1, fPrice2 };
constexpr int kPriceCode = 12;

class ListPriceTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"IVA", 5, 1, 14}, {"Ricarico %", 8, 1, 14},
                                                 {"Costo Ultimo", 10, 1, kPriceCode}, {"Prezzo 1", 10, 1, kPriceCode},
                                                 {"Prezzo 2", 10, 1, kPriceCode}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // The computation finds its fields by role, not by position, so a role left out here is an
        // undefined field. The tests rely on that: base item 1 and target item 4 lead to roles
        // without a field.
        for (auto [role, field] : {std::pair{1, fCode}, {5, fVat}, {15, fMarkup}, {28, fLastCost}, {6, fPrice1},
                                   {7, fPrice2}})
            a->DAT.CorrCampiDef3[size_t(role)] = field;
        test::WriteEmptyArticlesFile();
        // Both settings are globals that tests switch on, and a value left over would change the
        // expected prices of the next test.
        SalesPricesIncludeVat = false;
        PurchaseCostsIncludeVat = false;
    }
    void TearDown() override
    {
        // The runner is installed through a free function and would outlive the fixture, so it is
        // taken out before the archive and the folder go.
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }
    // Returns the element so that the test can find its stored record again later. With `selected`
    // false the article is in the archive but outside the run.
    static ELEM* add(std::initializer_list<std::pair<int, QString>> values, bool selected = true)
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(*a, values);
        return test::AppendTestArticle(text, selected);
    }
    // The field as stored in the record file.
    static QString stored(const ELEM* element, int field)
    {
        return test::StoredArticleField(element, field);
    }
    // Expected prices pass through the price fields' own format code, because the comparison is
    // between texts. A computed 20 is stored as "20,00", so an article still holding the bare "5"
    // it was created with was not rewritten, not even with an equal price.
    static QString price(double x) { return FormatNumber(kPriceCode, true, x); }
    // Looks for a fragment in every dialog recorded so far, so a test that computes twice must
    // clear the record first or it finds the earlier run's message.
    bool shownText(const QString& text) const
    {
        for (const auto& shown : dialogs().shown())
            if (shown.request.text.contains(text))
                return true;
        return false;
    }
    static ListPriceRun run(int base, ListPriceMethod method, const QString& typed, int target = 0)
    {
        ListPriceRun r;
        r.baseItem = base;
        r.method = method;
        // One typed text goes into all three boxes, and the method decides which of them counts:
        // "2" doubles the base as a multiplier but would add 2 % as a markup.
        r.markupText = r.divisorText = r.multiplierText = typed;
        r.targetItem = target;
        return r;
    }
};

TEST_F(ListPriceTest, TypedMarkupWithSalePricesIncludingVatGivesTheWorkedExample)
{
    SalesPricesIncludeVat = true;
    ELEM* e = add({{fCode, "A1"}, {fVat, "22"}, {fLastCost, "10"}});
    ELEM* other = add({{fCode, "A2"}, {fVat, "22"}, {fLastCost, "10"}}, false);
    EXPECT_EQ(ComputeListPrices(ArticlesArchive.get(), run(0, ListPriceMethod::TypedMarkup, QStringLiteral("50"))),
              ListPriceOutcome::Done);
    // 10 plus 50 % is 15, and 22 % VAT on top makes 18.30, since the cost is net and the sale
    // price is not.
    EXPECT_EQ(stored(e, fPrice1), price(18.30));
    EXPECT_TRUE(stored(other, fPrice1).isEmpty());
    EXPECT_TRUE(shownText(QStringLiteral("Aggiornamento Prezzi terminato")));
    EXPECT_FALSE(shownText(QStringLiteral("Dati numerici errati")));
}

TEST_F(ListPriceTest, FieldMarkupSkipsZeroAndMinusHundredAndAnUnreadableMarkup)
{
    ELEM* plus = add({{fCode, "A1"}, {fMarkup, "20"}, {fLastCost, "10"}, {fPrice1, "5"}});
    ELEM* zero = add({{fCode, "A2"}, {fMarkup, "0"}, {fLastCost, "10"}, {fPrice1, "5"}});
    ELEM* minus = add({{fCode, "A3"}, {fMarkup, "-100"}, {fLastCost, "10"}, {fPrice1, "5"}});
    ELEM* bad = add({{fCode, "A4"}, {fMarkup, "abc"}, {fLastCost, "10"}, {fPrice1, "5"}});
    ComputeListPrices(ArticlesArchive.get(), run(0, ListPriceMethod::FieldMarkup, QString()));
    // 10 plus 20 % is 12. The other three keep their "5": a markup of 0 would merely copy the
    // cost, -100 would bring the price to nothing, and "abc" is no number.
    EXPECT_EQ(stored(plus, fPrice1), price(12));
    for (const ELEM* kept : {zero, minus, bad})
        EXPECT_EQ(stored(kept, fPrice1), QStringLiteral("5"));
    EXPECT_TRUE(shownText(QStringLiteral("Dati numerici errati")));
}

TEST_F(ListPriceTest, APriceTimesOneWithPricesIncludingVatIsCopied)
{
    SalesPricesIncludeVat = true;
    ELEM* e = add({{fCode, "A1"}, {fVat, "22"}, {fPrice2, "12,20"}});
    ComputeListPrices(ArticlesArchive.get(), run(7, ListPriceMethod::Multiplier, QStringLiteral("1")));
    // Base and target both include VAT, so it has to cancel out: 12.20 / 1.22 = 10, times 1, times
    // 1.22 = 12.20. Treating the base as net would give 14.88.
    EXPECT_EQ(stored(e, fPrice1), price(12.20));
}

TEST_F(ListPriceTest, WithoutAVatFieldEveryArticleCountsAsVatZeroAndTheRunReportsIt)
{
    // Role 5 is the VAT field, and 0 means that no field is assigned to it.
    ArticlesArchive->DAT.CorrCampiDef3[5] = 0;
    ELEM* e = add({{fCode, "A1"}, {fLastCost, "10"}});
    // A cost that includes VAT makes the run ask for the rate. With the rate counted as zero
    // nothing is taken off, so 10 times 2 is 20, and the message tells that a number was lacking.
    PurchaseCostsIncludeVat = true;
    ComputeListPrices(ArticlesArchive.get(), run(0, ListPriceMethod::Multiplier, QStringLiteral("2")));
    EXPECT_EQ(stored(e, fPrice1), price(20));
    EXPECT_TRUE(shownText(QStringLiteral("Dati numerici errati")));
    // With both settings off the VAT field is never read.
    PurchaseCostsIncludeVat = false;
    // Without this the message of the first run would still be found by the last check.
    dialogs().Clear();
    ComputeListPrices(ArticlesArchive.get(), run(0, ListPriceMethod::Multiplier, QStringLiteral("3")));
    EXPECT_EQ(stored(e, fPrice1), price(30));
    EXPECT_FALSE(shownText(QStringLiteral("Dati numerici errati")));
}

// With several stations each article is taken as the file holds it when the run reaches it, not as
// this station last read it: another station's save made meanwhile is the price's base and stays in
// the record, and memory follows the file.
TEST_F(ListPriceTest, WithSeveralStationsEachArticleIsTakenAsTheFileHoldsIt)
{
    RecArchivio* a = ArticlesArchive.get();
    ELEM* changed = add({{fCode, "A1"}, {fLastCost, "10"}});
    ELEM* kept = add({{fCode, "A2"}, {fLastCost, "7"}});
    ELEM* unselected = add({{fCode, "A3"}, {fLastCost, "5"}}, false);
    MultiUserMode = true;
    StationCount = 3;
    StationNumber = 1;
    RetryLimit = 5;
    ASSERT_TRUE(CreaRecMultiUt());
    ASSERT_TRUE(ApriArchivio(a, true, false));
    // Plays the other station: the file now holds cost 20 and a second price, while the element in
    // memory was loaded with cost 10 and no second price.
    UpdateArchiveRecord(a, changed->NUM_REC, test::MakeTestRecord(*a, {{fCode, "A1"}, {fLastCost, "20"}, {fPrice2, "9"}}),
                        true, changed->CodiceInt);
    ASSERT_TRUE(CHIUDI_ARC_REC(a));

    ComputeListPrices(a, run(0, ListPriceMethod::Multiplier, QStringLiteral("2")));
    // 20 from the file times 2 is 40; the stale cost in memory would have given 20.
    EXPECT_EQ(stored(changed, fPrice1), price(40));
    // A record rebuilt from the stale memory text would have wiped this price out.
    EXPECT_EQ(stored(changed, fPrice2), QStringLiteral("9"));
    EXPECT_EQ(stored(kept, fPrice1), price(14));
    EXPECT_TRUE(stored(unselected, fPrice1).isEmpty());
    EXPECT_EQ(GetArchiveFieldValue(a, changed->STR_ELEM.text(), fPrice1), price(40));
    EXPECT_EQ(GetArchiveFieldValue(a, changed->STR_ELEM.text(), fPrice2), QStringLiteral("9"));
    // The run must leave the archive's open count balanced, as the test closed its own opening
    // before.
    EXPECT_EQ(a->NUM_APRI, 0);
}

// A price the target field (ten characters) cannot hold whole, or no finite price at all, is not
// written: the article keeps its price and the closing message names it.
TEST_F(ListPriceTest, APriceWiderThanItsFieldIsNotCutAndTheArticleIsNamed)
{
    // With a cost of 10 the second case needs 14 characters even without thousands separators
    // (10000000000,00), against a field of ten.
    const struct {
        const char* multiplier;
        const char* price1;  // afterwards
        bool named;
    } cases[] = {
        {"2", "20,00", false},
        {"1000000000", "5", true},  // 10.000.000.000,00
        {"99999999999999999999", "5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiplier);
        // SetUp is called again for every case, so the archive of the previous round, or of the
        // framework's own SetUp, is released first. The new one starts empty, and A1 and A2 do not
        // pile up.
        FreeArchiveDescriptor(ArticlesArchive);
        SetUp();
        ELEM* e = add({{fCode, "A1"}, {fLastCost, "10"}, {fPrice1, "5"}});
        ELEM* cheap = add({{fCode, "A2"}, {fLastCost, "0"}, {fPrice1, "5"}});
        ComputeListPrices(ArticlesArchive.get(), run(0, ListPriceMethod::Multiplier, QString::fromUtf8(c.multiplier)));
        EXPECT_EQ(stored(e, fPrice1), c.price1);
        // A zero cost gives a zero price, which is stored as empty text. That is a written result,
        // unlike the refused price that leaves "5" in place, so this article is not counted in the
        // message.
        EXPECT_EQ(stored(cheap, fPrice1), "");
        EXPECT_TRUE(shownText(QStringLiteral("Aggiornamento Prezzi terminato")));
        EXPECT_EQ(shownText(QStringLiteral("non entra nel campo \"Prezzo 1\" o non è un numero: 1 elementi (A1)")),
                  c.named);
    }
}

TEST_F(ListPriceTest, NothingIsWrittenForAnUnusableTypedValueOrAnUndefinedField)
{
    ELEM* e = add({{fCode, "A1"}, {fLastCost, "10"}, {fPrice1, "5"}});
    // Each run is refused as a whole before an article is touched. A divisor of 0 is readable but
    // cannot be divided by; the last two cases choose a base and a target whose roles have no
    // field.
    const struct {
        ListPriceRun run;
        ListPriceOutcome outcome;
        const char* message;
    } cases[] = {
        {run(0, ListPriceMethod::Divisor, QStringLiteral("abc")), ListPriceOutcome::BadTypedValue, "Dati numerici errati"},
        {run(0, ListPriceMethod::Divisor, QStringLiteral("0")), ListPriceOutcome::BadTypedValue, "Dati numerici errati"},
        {run(0, ListPriceMethod::Multiplier, QStringLiteral("due")), ListPriceOutcome::BadTypedValue, "Dati numerici errati"},
        {run(1, ListPriceMethod::Multiplier, QStringLiteral("2")), ListPriceOutcome::UndefinedField, "Campo archivio non definito"},
        {run(0, ListPriceMethod::Multiplier, QStringLiteral("2"), 4), ListPriceOutcome::UndefinedField, "Campo archivio non definito"},
    };
    // With a pinned clock the gap between two equal messages depends on the test and not on how
    // fast it runs.
    PinClock(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
    for (const auto& c : cases) {
        AdvancePinnedClock(10000);  // the same error again is shown, not taken for a repeat
        dialogs().Clear();
        EXPECT_EQ(ComputeListPrices(ArticlesArchive.get(), c.run), c.outcome) << c.message;
        EXPECT_TRUE(shownText(QString::fromUtf8(c.message))) << c.message;
        EXPECT_FALSE(shownText(QStringLiteral("Aggiornamento Prezzi terminato")));
        EXPECT_EQ(stored(e, fPrice1), QStringLiteral("5"));
    }
    UnpinClock();
    // Without a chosen item a group counts as its last one ("Prezzo 5", unassigned here).
    EXPECT_EQ(ListPriceBaseRole(-1), 10);
    EXPECT_EQ(ListPriceTargetRole(-1), 10);
}

TEST_F(ListPriceTest, TheDialogNamesItsItemsAfterTheFieldsAndCalcolareRunsAndCloses)
{
    ELEM* e = add({{fCode, "A1"}, {fLastCost, "10"}});
    TFormPnMLis form;
    // Prepare takes the captions from the archive's field names; a role without a field shows as
    // "-", like the base item 1 refused in the test above.
    form.Prepare(ArticlesArchive.get());
    form.show();
    EXPECT_EQ(form.LabelTop->text(), QStringLiteral("Calcola un solo prezzo di listino"));
    EXPECT_EQ(form.GroupBase->items().at(0), QStringLiteral("Costo Ultimo"));
    EXPECT_EQ(form.GroupBase->items().at(1), QStringLiteral("-"));
    EXPECT_EQ(form.GroupTarget->items().at(1), QStringLiteral("Prezzo 2"));
    // Choosing the method also switches the visible edit box, so this click must come before
    // typing the multiplier.
    test::RealClick(form.GroupMethod->buttons()->button(3));
    EXPECT_TRUE(form.EditMultiplier->isVisible());
    EXPECT_FALSE(form.EditMarkup->isVisible());
    form.EditMultiplier->setFocus();
    test::RealKeyClicks(form.EditMultiplier, QStringLiteral("3"));
    test::RealClick(form.ButtonCalcolare);
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    // Base and target were left as the form set them, last cost and first price: 10 times 3 is 30.
    EXPECT_EQ(stored(e, fPrice1), price(30));
}

}  // namespace
}  // namespace list_price_test
}  // namespace zel
