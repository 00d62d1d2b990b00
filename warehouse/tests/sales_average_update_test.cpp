// "Media delle Vendite", "Scorta Minima" and "Quantità Iniziale": the fields each writes, the
// format of the average, the articles skipped for unreadable sources and the runs refused before
// any article is written.

#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/clock.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/slot_file.h"
#include "testsupport/form_check.h"
#include "warehouse/sales_average_form.h"
#include "warehouse/sales_average_update.h"
#include "warehouse/tests/warehouse_test_helpers.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zel {
namespace sales_average_test {
namespace {

// Checks the runs that fill an article's average daily sales, minimum stock or initial quantity.
// SetUp builds an empty archive, add puts articles on disk and in memory, run prepares the
// settings, and stored reads the outcome back. The kind of run decides which fields are read and
// written, the choice how the value is obtained. Target fields are often seeded with a number such
// as 7 or 9, which tells a skipped article from one whose field was blanked. These constants are
// field positions and must follow the order of the definition in SetUp.
enum Field : int { fCode = 1, fSold, fAverage, fFirst, fLast, fDelivery, fMinimum, fInitial, fCurrent };
// Serves both the archive definition and the expected texts built with FormatNumber, so the two
// stay in step if it changes.
constexpr int kQuantityCode = 14;

class SalesAverageTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        ArticlesArchive = test::MakeTestArchive(
            {{"Codice", 10}, {"Venduto Q.", 10, 1, kQuantityCode}, {"Media gg", 10, 1, 0}, {"Prima V.", 10, 2},
             {"Ultima V.", 10, 2}, {"Consegna gg", 5, 1, 0}, {"Scorta Min.", 10, 1, kQuantityCode},
             {"Q. Iniziale", 10, 1, kQuantityCode}, {"Q. Attuale", 10, 1, kQuantityCode}},
            AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // Pairs of role and field number. The first entry spells out std::pair because the type of
        // the whole list is deduced from it; the plain braces after it take that type.
        for (auto [role, field] : {std::pair{1, fCode}, {34, fSold}, {37, fAverage}, {38, fFirst}, {39, fLast},
                                   {13, fDelivery}, {12, fMinimum}, {21, fInitial}, {22, fCurrent}})
            a->DAT.CorrCampiDef3[size_t(role)] = field;
        // 85 is the sum of the field widths above, eight of 10 and one of 5. A changed width has
        // to be carried over here.
        test::WriteRecordFile(a, GetRecordClassOfLength(85), {});
    }
    void TearDown() override
    {
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }
    // Returns the element in memory so that a test can read back exactly this article. Looking it
    // up by code would not do, since several cases share the code "A".
    static ELEM* add(std::initializer_list<std::pair<int, QString>> values, bool selected = true)
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(*a, values);
        return test::AppendTestArticle(text, selected);
    }
    static QString stored(const ELEM* element, int field)
    {
        return test::StoredArticleField(element, field).trimmed();
    }
    // Searches the messages shown since the list was last cleared, not just the latest, because a
    // run can report errors first and its end afterwards.
    bool shown(const QString& text) const
    {
        for (const auto& s : dialogs().shown())
            if (s.request.text.contains(text))
                return true;
        return false;
    }
    // The end date matters for choice 1 of the average, which counts days up to it. With choice 2
    // the last sale date ends the period.
    static SalesAverageRun run(int kind, int choice, const QString& constant = QStringLiteral("0"))
    {
        SalesAverageRun r;
        r.kind = kind;
        r.choice = choice;
        r.constantText = constant;
        r.endDate = QDate(2024, 3, 10);
        r.choiceCaption = QStringLiteral("utilizza la quantità attuale");
        return r;
    }
};

TEST_F(SalesAverageTest, TheDailyAverageFromTheSaleDates)
{
    // Days are the difference between the two dates, so 1 to 31 March gives 30 and 90 / 30 = 3.
    // The format follows the value: 2001 / 2 = 1000.5 and 5 / 2 = 2.5 use different codes, while
    // 4.01 / 2 = 2.005 is written as a whole number.
    const struct {
        const char* sold;
        const char* first;
        const char* last;
        QString expected;
    } cases[] = {
        {"90", "01/03/2024", "31/03/2024", "3"},                         // the worked example
        {"90", "05/03/2024", "05/03/2024", ""},                          // one day: no average
        {"2001", "01/03/2024", "03/03/2024", FormatNumber(1, true, 1000.5)},
        {"4,01", "01/03/2024", "03/03/2024", "2"},                       // 2.005: a fraction below 0.01
        {"5", "01/03/2024", "03/03/2024", FormatNumber(10, true, 2.5)},
        {"0", "", "", ""},                                               // never sold
    };
    std::vector<ELEM*> elements;
    // The 7 makes a blank result meaningful: the run must have cleared the field, not merely left
    // it alone.
    for (const auto& c : cases)
        elements.push_back(add({{fCode, "A"}, {fSold, c.sold}, {fAverage, "7"}, {fFirst, c.first}, {fLast, c.last}}));
    // Sold, but with a first date that is missing or unreadable. These two are skipped and keep
    // their 7, and the run still ends as Done for the others.
    ELEM* noFirstDate = add({{fCode, "B"}, {fSold, "9"}, {fAverage, "7"}, {fLast, "31/03/2024"}});
    ELEM* badDate = add({{fCode, "C"}, {fSold, "9"}, {fAverage, "7"}, {fFirst, "xx"}, {fLast, "31/03/2024"}});
    EXPECT_EQ(RunSalesAverageUpdate(ArticlesArchive.get(), run(kSalesAverage, 2)), SalesAverageOutcome::Done);
    for (size_t i = 0; i < elements.size(); ++i)
        EXPECT_EQ(stored(elements[i], fAverage), cases[i].expected) << i;
    EXPECT_EQ(stored(noFirstDate, fAverage), "7");
    EXPECT_EQ(stored(badDate, fAverage), "7");
    EXPECT_TRUE(shown("Dati numerici errati"));
    EXPECT_TRUE(shown("Aggiornamento Media Vendite terminato"));
    EXPECT_TRUE(fileExists("Dati/Archivi/MediaVend.log"));

    // Up to a date before the first sale there are no days.
    SalesAverageRun early = run(kSalesAverage, 1);
    // 1 February lies before the first sale on 1 March, so the 3 written by the previous run is
    // blanked again.
    early.endDate = QDate(2024, 2, 1);
    EXPECT_EQ(RunSalesAverageUpdate(ArticlesArchive.get(), early), SalesAverageOutcome::Done);
    EXPECT_EQ(stored(elements[0], fAverage), "");
}

// With several stations each article is taken as the file holds it when the run reaches it: another
// station's save made meanwhile gives the average and stays in the record, and memory follows the file.
TEST_F(SalesAverageTest, WithSeveralStationsEachArticleIsTakenAsTheFileHoldsIt)
{
    RecArchivio* a = ArticlesArchive.get();
    ELEM* changed = add({{fCode, "A1"}, {fSold, "30"}, {fFirst, "01/03/2024"}, {fLast, "31/03/2024"}});
    ELEM* kept = add({{fCode, "A2"}, {fSold, "90"}, {fFirst, "01/03/2024"}, {fLast, "31/03/2024"}});
    MultiUserMode = true;
    StationCount = 3;
    StationNumber = 1;
    RetryLimit = 5;
    ASSERT_TRUE(CreaRecMultiUt());
    ASSERT_TRUE(ApriArchivio(a, true, false));
    // Stands in for the other station: the record on disk changes to 60 sold and a delivery of 4,
    // while the element in memory still holds 30 and no delivery.
    UpdateArchiveRecord(a, changed->NUM_REC,
                        test::MakeTestRecord(*a, {{fCode, "A1"}, {fSold, "60"}, {fFirst, "01/03/2024"},
                                                  {fLast, "31/03/2024"}, {fDelivery, "4"}}),
                        true, changed->CodiceInt);
    ASSERT_TRUE(CHIUDI_ARC_REC(a));

    EXPECT_EQ(RunSalesAverageUpdate(a, run(kSalesAverage, 2)), SalesAverageOutcome::Done);
    // 60 / 30 = 2 from the file; the stale 30 in memory would have given 1. The delivery of 4 must
    // survive, which it would not if the run wrote back its old text.
    EXPECT_EQ(stored(changed, fAverage), "2");
    EXPECT_EQ(stored(changed, fDelivery), "4");
    EXPECT_EQ(stored(kept, fAverage), "3");
    EXPECT_EQ(GetArchiveFieldValue(a, changed->STR_ELEM.text(), fAverage).trimmed(), "2");
    EXPECT_EQ(GetArchiveFieldValue(a, changed->STR_ELEM.text(), fDelivery).trimmed(), "4");
    EXPECT_EQ(a->NUM_APRI, 0);
}

TEST_F(SalesAverageTest, MinimumStockAndInitialQuantity)
{
    ELEM* e = add({{fCode, "A"}, {fAverage, "3"}, {fDelivery, "10"}, {fInitial, "1"}, {fCurrent, "12"}});
    ELEM* none = add({{fCode, "B"}, {fAverage, "3"}, {fDelivery, "0"}, {fMinimum, "9"}});
    RunSalesAverageUpdate(ArticlesArchive.get(), run(kMinimumStock, 0));
    // Average per day times delivery days: 3 * 10 = 30. With 0 delivery days the product is 0, and
    // the old 9 is replaced by a blank.
    EXPECT_EQ(stored(e, fMinimum), FormatNumber(kQuantityCode, true, 30));
    EXPECT_EQ(stored(none, fMinimum), "");
    EXPECT_TRUE(shown("Aggiornamento Scorta Minima terminata"));

    // Choice 2 copies the current quantity, 12, over the initial 1. Choice 4 takes the constant
    // instead; "0" is a valid number and is stored as a blank.
    RunSalesAverageUpdate(ArticlesArchive.get(), run(kInitialQuantity, 2));
    EXPECT_EQ(stored(e, fInitial), FormatNumber(kQuantityCode, true, 12));
    RunSalesAverageUpdate(ArticlesArchive.get(), run(kInitialQuantity, 4, QStringLiteral("0")));
    EXPECT_EQ(stored(e, fInitial), "");
}

TEST_F(SalesAverageTest, NothingIsWrittenForAMissingFieldOrAConstantThatIsNoNumber)
{
    ELEM* e = add({{fCode, "A"}, {fSold, "90"}, {fAverage, "7"}, {fFirst, "01/03/2024"}, {fInitial, "5"}});
    PinClock(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
    // Clears earlier messages so that the checks below see what these two runs report.
    dialogs().Clear();
    EXPECT_EQ(RunSalesAverageUpdate(ArticlesArchive.get(), run(kInitialQuantity, 4, QStringLiteral("dieci"))),
              SalesAverageOutcome::BadConstant);
    EXPECT_TRUE(shown("Dati numerici errati"));
    EXPECT_EQ(stored(e, fInitial), "5");

    AdvancePinnedClock(10000);
    // Removes the role of the last sale date, which the average of choice 2 needs. The run has to
    // notice this before the first article, so the 7 stays.
    ArticlesArchive->DAT.CorrCampiDef3[39] = 0;
    EXPECT_EQ(RunSalesAverageUpdate(ArticlesArchive.get(), run(kSalesAverage, 2)), SalesAverageOutcome::UndefinedField);
    EXPECT_TRUE(shown("Campi anagrafica articoli non definiti"));
    EXPECT_EQ(stored(e, fAverage), "7");
    EXPECT_FALSE(shown("Aggiornamento Media Vendite terminato"));
    // Ends the pin set above, so that it does not reach into later tests.
    UnpinClock();
}

TEST_F(SalesAverageTest, TheDialogShowsTheChoicesOfItsKindAndAggiornaRunsAndCloses)
{
    ELEM* e = add({{fCode, "A"}, {fInitial, "1"}});
    {
        // The inner block destroys this form before the next one is built. Minimum stock has a
        // single way of being computed, so none of the four choices is offered.
        TFormPnMAgg minimum(kMinimumStock);
        minimum.Prepare(ArticlesArchive.get());
        minimum.show();
        for (QWidget* w : std::initializer_list<QWidget*>{minimum.RadioButton1, minimum.RadioButton2,
                                                          minimum.RadioButton3, minimum.RadioButton4})
            EXPECT_FALSE(w->isVisible());
    }
    TFormPnMAgg form(kInitialQuantity);
    form.Prepare(ArticlesArchive.get());
    form.show();
    EXPECT_EQ(form.Label1->text(), "Aggiorna la quantità iniziale dell'articolo ricercato");
    EXPECT_FALSE(form.Edit1->isVisible());
    test::RealClick(form.RadioButton4, QPoint(6, form.RadioButton4->height() / 2));
    // The constant's box appears once the fourth choice is picked. An assertion is used because
    // the typing below needs a visible box.
    ASSERT_TRUE(form.Edit1->isVisible());
    form.Edit1->setFocus();
    // Selecting the old text lets the typed 5 replace it instead of being added to it.
    form.Edit1->selectAll();
    test::RealKeyClicks(form.Edit1, QStringLiteral("5"));
    test::RealClick(form.BitBtnAggiorna);
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(stored(e, fInitial), FormatNumber(kQuantityCode, true, 5));
}

}  // namespace
}  // namespace sales_average_test
}  // namespace zel
