// The ordered-quantity tools: the committed quantity rebuilt from the open orders (negatives kept
// only for a single order), the fields cleared on the marked articles only, and the refusals.

#include "docflow/ordered_quantities.h"

#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "docflow/summary_choice_form.h"
#include "docflow/tests/qstring_print.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "masterdata/tests/search_window_script.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QPushButton>
#include <QRadioButton>

#include <vector>

namespace zel {
namespace {

// Runs the ordered-quantity tools on a small archive of articles A, B and C and compares what ends
// up on disk. The fixture gives the articles known quantities, store() saves orders through the
// global current document, and a modal runner plays the user in the search window and in the
// document chooser. A test sets marked_ and chooserConfirms_ to steer that user, queues answers
// for the message dialogs, calls the tool, then reads the fields back with stored(). C is left
// unmarked throughout, so it shows whether a tool reaches beyond the articles chosen.
struct OqRow {
    const char* code;
    double quantity;
};

// Filled by position in the tables below: {{{"A", 6}}, false, 2} is one row of 6 pieces of A, not
// fulfilled, with transferred set to 2.
struct OqOrder {
    std::vector<OqRow> rows;
    bool fulfilled = false;  // "Evaso"
    int transferred = 0;     // "Trasferito"
};

// The table tests call TearDown and SetUp themselves between cases, so SetUp has to restore every
// member a case may change, and the two must work when repeated on the same object.
class OrderedQuantitiesTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10},
                                                 {"Impegnata", 10, 1, 14},
                                                 {"In arrivo", 10, 1, 14},
                                                 {"Attuale", 10, 1, 14},
                                                 {"Venduto", 10, 1, 14},
                                                 {"Ultima vendita", 10, 2},
                                                 {"Note", 10}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // The values are positions, counted from 1, in the field list above: 2 is "Impegnata", 3
        // "In arrivo". "Note" is given no role, so it can show that a tool leaves unrelated fields
        // alone.
        a->DAT.CorrCampiDef3[FieldRole::ArticleCode] = 1;
        a->DAT.CorrCampiDef3[FieldRole::ArticleCommittedQuantity] = 2;
        a->DAT.CorrCampiDef3[FieldRole::ArticleIncomingQuantity] = 3;
        a->DAT.CorrCampiDef3[FieldRole::ArticleCurrentQuantity] = 4;
        a->DAT.CorrCampiDef3[FieldRole::ArticleSoldQuantity] = 5;
        a->DAT.CorrCampiDef3[FieldRole::ArticleLastSaleDate] = 6;
        // The record file has to be in place before addArticle appends to it.
        test::WriteRecordFile(a, 3, {});
        addArticle("A");
        addArticle("B");
        addArticle("C");
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        WorkingYear = 2024;
        CurrentDocumentYear = 2024;
        // C stays out, as the article that must keep its quantities.
        marked_ = {"A", "B"};
        captions_.clear();
        choices_ = 0;
        chooserConfirms_ = true;
        // One runner for the search window, where the user takes the articles of marked_ (none:
        // he cancels), and "Dati Riepilogo", where he takes every document of the year.
        InstallModalFormRunner([this](QDialog& dialog) {
            // The class of the dialog tells which of the two windows has been opened; any other
            // one fails the test below.
            if (auto* window = dynamic_cast<TFormRicer*>(&dialog)) {
                test::SearchWindowSeen seen;
                // The callback marks an element when its trimmed code, field 1, is in marked_. The
                // trim matters if the stored code is padded to the width of its field.
                test::PlaySearchWindow(*window, seen, [this](const ELEM& e) {
                    return marked_.contains(GetElementFieldValueTrim(ArticlesArchive.get(), &e, 1));
                });
                captions_ << seen.caption;
                return window->result();
            }
            auto* form = dynamic_cast<TFormRiepDt*>(&dialog);
            EXPECT_NE(form, nullptr);
            // EXPECT_NE records the failure but goes on, and ASSERT_NE cannot be used in a lambda
            // that returns a value, so the null pointer is handled here and the dialog counts as
            // cancelled.
            if (!form)
                return int(QDialog::Rejected);
            // Counted before the user answers, so a cancelled chooser counts too. The refusal
            // cases use it to tell whether a tool stopped before or after this window.
            ++choices_;
            // The form is shown without an event loop of its own: the clicks below are made
            // directly and the result is read once they return.
            form->show();
            if (chooserConfirms_) {
                // Clicks 6 pixels from the left edge at half height, on the round indicator. A
                // radio button reacts only over its indicator and label, so the centre of a wide
                // one may miss.
                test::RealClick(form->RadioTutti, QPoint(6, form->RadioTutti->height() / 2));
                test::RealClick(form->ButtonOk);
            } else {
                test::RealClick(form->ButtonAnnulla);
            }
            const int result = form->result();
            form->hide();
            return result;
        });
    }

    void TearDown() override
    {
        // The runner captured this, so it must be removed before the test object goes away.
        InstallModalFormRunner(nullptr);
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // Gives the four quantities different values (committed 7, incoming 8, current 9, sold 4), so
    // a tool that changes the wrong field is noticed. The article goes both into the record file
    // and into the list in memory, tied together by the internal code and the record number.
    static void addArticle(const char* code)
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(
            *a, {{1, QString::fromLatin1(code)}, {2, "7"}, {3, "8"}, {4, "9"}, {5, "4"}, {6, "01/02/2024"}, {7, "nota"}});
        ELEM element;
        element.STR_ELEM.set(text);
        std::int32_t number = NextInternalCode(a);
        element.CodiceInt = number;
        // The record number is kept in the element because stored() uses it to find the record
        // again.
        element.NUM_REC = AppendRecordToArchive(a, text, number);
        a->Elements.append(element);
    }

    // Works through the global current document: identify it, clear what the last order left, fill
    // header and rows, save. A failed save ends this function but not the test that called it, as
    // ASSERT_TRUE just returns from the function it is in.
    static void store(int kind, int number, const OqOrder& order)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        CurrentDocumentNumber = number;
        ClearDocumentHeader();
        ClearDocumentKey();
        // Without this, rows still held in memory would be saved as part of this order too.
        FreeDetailRows();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NumDoc = h.NUM_FATT = number;
        h.ALFN_FATT2 = QString::number(number);
        h.NOMECLIFATT = 1;
        h.DGG = 2;
        h.DMM = 3;
        h.DAA = 2024;
        // These two header fields carry the "Evaso" and "Trasferito" states by which the
        // recalculation leaves an order out.
        h.TrasfIncass = order.fulfilled;
        h.ScaricatoMag = std::uint8_t(order.transferred);
        CurrentDocumentKey.NOMECLIFATT = 1;
        for (const OqRow& r : order.rows) {
            ARTC row;
            InitDetailRow(row);
            row.REC.CODART = QString::fromLatin1(r.code);
            row.REC.DSCR = row.REC.CODART;
            row.REC.QTA1 = r.quantity;
            AppendDetailRow(std::move(row));
        }
        ASSERT_TRUE(SaveCurrentDocument(true));
    }

    // Field n of each article as stored on disk, "A=..;B=..;C=..".
    static QString stored(int n)
    {
        RecArchivio* a = ArticlesArchive.get();
        QStringList parts;
        // Elements supplies just the record numbers; the values come from the file, so a change
        // made in memory alone would not pass. A cleared field comes out as "A=" with nothing
        // after the sign.
        for (ELEM& e : a->Elements) {
            REC_254 record;
            EXPECT_TRUE(ApriArchivio(a, true, true));
            ReadArchiveRecord(a, e.NUM_REC, record);
            CHIUDI_ARC_REC(a);
            parts << GetArchiveFieldValue(a, record.s, 1).trimmed() + u'=' + GetArchiveFieldValue(a, record.s, n).trimmed();
        }
        return parts.join(u';');
    }

    QStringList marked_;
    QStringList captions_;
    int choices_ = 0;
    bool chooserConfirms_ = true;
};

// committed is the text expected from stored(2), and message the one dialog text expected.
struct RecalculateCase {
    const char* name;
    std::vector<OqOrder> orders;
    QString committed;
    QString message;
};

TEST_F(OrderedQuantitiesTest, RecalculationGivesEachMarkedArticleTheSumOfItsOpenOrders)
{
    // With two orders A gets -5 + 2 = -3, which is stored as blank, while B gets 2 + 1 = 3; with a
    // single order -3 is kept. A marked article without open orders loses its initial 7. The count
    // in the message includes an order that holds just the unmarked C, but in the last case four
    // orders give "Un solo ordine": the fulfilled one, the transferred one and the one without
    // rows are not counted.
    const std::vector<RecalculateCase> cases{
        {"no order", {}, "A=;B=;C=7", "0 ordini analizzati"},
        {"one order keeps a negative", {{{{"A", -3}, {"B", 2}}}}, "A=-3;B=2;C=7", "Un solo ordine analizzato"},
        {"two orders clear negatives", {{{{"A", -5}, {"B", 2}}}, {{{"A", 2}, {"B", 1}}}}, "A=;B=3;C=7",
         "2 ordini analizzati"},
        // An article left out of the search keeps its quantity (7), never 7 + its orders.
        {"unmarked article", {{{{"C", 2}}}, {{{"A", 1}}}}, "A=1;B=;C=7", "2 ordini analizzati"},
        {"one order with a marked and an unmarked article", {{{{"A", 2}, {"C", 5}, {"A", 1}}}}, "A=3;B=;C=7",
         "Un solo ordine analizzato"},
        {"fulfilled and transferred add nothing",
         {{{{"A", 4}}, true}, {{{"A", 6}}, false, 2}, {{{"B", 1}}}, {{}}},
         "A=;B=1;C=7", "Un solo ordine analizzato"},
    };
    for (const RecalculateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case first closes the previous state
        // and then builds a new one; the framework's own TearDown closes the last.
        TearDown();
        SetUp();
        int number = 0;
        for (const OqOrder& order : c.orders)
            store(3, ++number, order);
        // Drops earlier dialog texts, so the comparison below sees those of the recalculation
        // alone.
        dialogs().Clear();
        RecalculateOrderedQuantities(3, 0);
        EXPECT_EQ(stored(2), c.committed);
        // Customer orders, kind 3, rebuild field 2; the incoming quantity keeps its initial 8.
        EXPECT_EQ(stored(3), "A=8;B=8;C=8");
        EXPECT_EQ(dialogs().texts(), QStringList{c.message});
        // The whole list is compared, so this also checks that the search window opened exactly
        // once.
        EXPECT_EQ(captions_, QStringList{"Articoli su cui ricalcolare la quantità ordinata dai Clienti"});
        EXPECT_EQ(CurrentDocumentYear, 2024);
    }
}

// Kind 7 rebuilds field 3 instead of field 2: A gets 5 + 1 = 6 and B gets 2, the unmarked C keeps
// 8, and the committed quantities stay at 7.
TEST_F(OrderedQuantitiesTest, SupplierOrdersRebuildTheIncomingQuantity)
{
    store(7, 1, {{{"A", 5}}});
    store(7, 2, {{{"A", 1}, {"B", 2}}});
    RecalculateOrderedQuantities(7, 0);
    EXPECT_EQ(stored(3), "A=6;B=2;C=8");
    EXPECT_EQ(stored(2), "A=7;B=7;C=7");
    EXPECT_EQ(captions_, QStringList{"Articoli su cui ricalcolare la quantità ordinata ai Fornitori"});
}

TEST_F(OrderedQuantitiesTest, RefusalsAndCancellationsChangeNothing)
{
    store(3, 1, {{{"A", 5}}});
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QStringList messages;
        int choices;
    };
    // The choices column fixes the order of the checks: the station and the search come before the
    // document chooser (0), while the missing field is reported after it has been confirmed (1).
    const std::vector<Case> cases{
        {"other station", [] {
             MultiUserMode = true;
             StationNumber = 2;
         },
         {"Opzione utilizzabile solo dal Server"}, 0},
        {"search cancelled", [this] { marked_.clear(); }, {}, 0},
        {"chooser cancelled", [this] { chooserConfirms_ = false; }, {}, 1},
        {"no committed field", [] { ArticlesArchive->DAT.CorrCampiDef3[FieldRole::ArticleCommittedQuantity] = 0; },
         {"Campo anagrafica non definito"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        store(3, 1, {{{"A", 5}}});
        // Has to follow SetUp, which resets marked_, chooserConfirms_ and the archive roles that
        // the cases change.
        c.arrange();
        dialogs().Clear();
        RecalculateOrderedQuantities(3, 0);
        // Put back before the checks and the next case, as these are globals and the fixture's own
        // code does not reset them.
        MultiUserMode = false;
        StationNumber = 1;
        QStringList texts = dialogs().texts();
        for (QString& t : texts)
            t.remove(QStringLiteral("Errore: "));
        // The "Errore: " prefix has been taken off, so the table holds the bare messages.
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(choices_, c.choices);
        // Had the order for 5 pieces been applied, A would read 5 here.
        EXPECT_EQ(stored(2), "A=7;B=7;C=7");
    }
}

// First answers no and expects the incoming quantity unchanged, then answers yes and expects it
// blank for A and B, with C and the committed quantities kept.
TEST_F(OrderedQuantitiesTest, ClearingTheOrderedQuantityAsksFirst)
{
    dialogs().QueueAnswer(kAnswerNo);
    ClearOrderedQuantities(7);
    EXPECT_EQ(stored(3), "A=8;B=8;C=8");
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerYes);
    ClearOrderedQuantities(7);
    EXPECT_EQ(stored(3), "A=;B=;C=8");
    EXPECT_EQ(stored(2), "A=7;B=7;C=7");
    EXPECT_EQ(dialogs().texts(), (QStringList{"Confermi solo l'Azzeramento della quantità ordinata ai Fornitori",
                                              "Quantità ordinata ai Fornitori azzerata"}));
    // The last caption is taken because the tool ran twice and captions_ is not cleared in
    // between.
    EXPECT_EQ(captions_.last(), "Articoli su cui azzerare la quantità ordinata ai Fornitori");
}

// With B alone marked, its current quantity, sold quantity and last sale date become blank. Its
// committed 7 and its note stay, and A and C keep everything that is checked.
TEST_F(OrderedQuantitiesTest, ClearingTheQuantityFieldsLeavesTheOtherFields)
{
    marked_ = {"B"};
    dialogs().QueueAnswer(kAnswerYes);
    ClearArticleQuantityFields();
    EXPECT_EQ(stored(4), "A=9;B=;C=9");
    EXPECT_EQ(stored(5), "A=4;B=;C=4");
    EXPECT_EQ(stored(6), "A=01/02/2024;B=;C=01/02/2024");
    EXPECT_EQ(stored(2), "A=7;B=7;C=7");
    EXPECT_EQ(stored(7), "A=nota;B=nota;C=nota");
    EXPECT_EQ(dialogs().texts(),
              (QStringList{"Confermi l'azzeramento dei campi legati alla quantità (Attuale, Caricata, Venduta, ecc.) "
                           "per i 1 art. ricercati",
                           "Campi quantità azzerati in 1 art."}));

    // On another station nothing is asked.
    MultiUserMode = true;
    StationNumber = 3;
    dialogs().Clear();
    ClearArticleQuantityFields();
    // One text means the refusal alone: a confirmation would have added a second, and no answer is
    // queued for it.
    EXPECT_EQ(dialogs().texts().size(), 1);
    // Globals outlive the test, so they are put back for the tests that follow.
    MultiUserMode = false;
    StationNumber = 1;
}

}  // namespace
}  // namespace zel
