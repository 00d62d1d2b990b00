// The partial delivery of orders: delivered rows removed, subtracted or counted in the delivered
// column, description lines following their rows, the fulfilled flags by delivery kind, the
// committed and incoming quantities before and after, the refusals that change nothing, the window
// with its remembered choices, and the summary's preset run after a partial transfer.

#include "docflow/partial_delivery.h"
#include "docflow/partial_delivery_form.h"

#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "docflow/tests/qstring_print.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <set>
#include <vector>

namespace zel {
namespace {

// A radio button or box clicked on its indicator.
void PdTick(QAbstractButton* button)
{
    // Six pixels from the left edge and halfway down lands on the indicator. Qt ignores clicks
    // beyond a button's indicator and text, so the centre of a wide button could miss it and
    // change nothing.
    test::RealClick(button, QPoint(6, button->height() / 2));
}

// One document row in short form, turned into a full detail row by store(). The default price of 2
// makes the rows of an order and its delivery agree unless a case names another price.
struct PdRow {
    QString code;  // empty: a description line
    QString text;
    double quantity = 0;
    double price = 2;
    // Stored in Ncolli, the field orderRows() shows in brackets.
    double delivered = 0;
};

// Tests talk to the delivery code through stored documents and the program-wide current document:
// store() writes an order and its delivery, RunPartialDelivery works on them by number, and
// orderRows() reads the order back. The current kind, number, header and rows therefore change
// with each helper call, and a test must set again what it relies on.
class PartialDeliveryTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Impegnata", 10, 1, 14}, {"In arrivo", 10, 1, 14}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // Each role is given the position of its field in the archive above, counted from 1.
        // quantityOf() and the committed and incoming updates reach the columns through these
        // roles, so the numbers must follow the field order.
        a->DAT.CorrCampiDef3[FieldRole::ArticleCode] = 1;
        a->DAT.CorrCampiDef3[FieldRole::ArticleCommittedQuantity] = 2;
        a->DAT.CorrCampiDef3[FieldRole::ArticleIncomingQuantity] = 3;
        test::WriteRecordFile(a, 3, {});
        addArticle("A");
        addArticle("B");
        // A fixed day and year keep the results independent of the clock; 2024 is also the year
        // store(), orderRows() and choice() use.
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        WorkingYear = 2024;
        CurrentDocumentYear = 2024;
    }

    void TearDown() override
    {
        // The runner, the detail rows and the article archive outlive a single test, so they are
        // released here before the base class finishes its own cleaning up.
        InstallModalFormRunner(nullptr);
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // Adds an article both to the record file and to the list in memory, tied together by the
    // internal code and the record number. Both quantities start at 0, so whatever a test later
    // reads was put there by its orders.
    static void addArticle(const char* code)
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(*a, {{1, QString::fromLatin1(code)}, {2, "0"}, {3, "0"}});
        ELEM element;
        element.STR_ELEM.set(text);
        std::int32_t number = NextInternalCode(a);
        element.CodiceInt = number;
        element.NUM_REC = AppendRecordToArchive(a, text, number);
        a->Elements.append(element);
    }

    static double quantityOf(const char* code, int role)
    {
        return GetArticleNumberField(FindArticle(QString::fromLatin1(code), 1), role);
    }

    // Builds a document in the shared current header, key and rows, then saves it. isNew must be
    // true the first time a kind and number are stored and false when the same document is written
    // over. Afterwards this document stays current, so callers wanting another one set the kind
    // and number again.
    static void store(int kind, int number, int party, const std::vector<PdRow>& rows, bool isNew = true)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        CurrentDocumentNumber = number;
        // Header, key and rows are shared by every document, so all three are emptied first;
        // otherwise values of the document handled before would be saved with this one.
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NumDoc = h.NUM_FATT = number;
        h.ALFN_FATT2 = QString::number(number);
        // The party goes into the header here and into the key below. Giving the order and the
        // delivery different numbers is what raises the question about differing parties.
        h.NOMECLIFATT = party;
        h.DestFattNom1 = QStringLiteral("Rossi %1").arg(party);
        h.DAA = 2024;
        h.COPASC9 = 300;
        CurrentDocumentKey.NOMECLIFATT = party;
        for (const PdRow& r : rows) {
            ARTC row;
            InitDetailRow(row);
            row.REC.CODART = r.code;
            // A coded row without a text takes its code as description, while a description line
            // has only its text.
            row.REC.DSCR = r.text.isEmpty() ? r.code : r.text;
            row.REC.QTA1 = r.quantity;
            row.REC.PRZ = r.price;
            row.REC.Ncolli = r.delivered;
            AppendDetailRow(std::move(row));
        }
        // A failed save ends this helper only; the calling test goes on with the failure recorded.
        ASSERT_TRUE(SaveCurrentDocument(isNew));
    }

    // The order as stored: code and quantity of each coded row (delivered in brackets when set),
    // the text of each description line.
    static QStringList orderRows(int kind = 3, int number = 1)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        CurrentDocumentNumber = number;
        // The order is read again from storage, so the texts show what was really saved and not
        // what the run left in memory.
        EXPECT_TRUE(ReadDocumentWithRecovery());
        QStringList texts;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc) {
            if (r->REC.CODART.isEmpty()) {
                texts << r->REC.DSCR;
                continue;
            }
            // Whole quantities print without decimals: 10 ordered with 4 delivered gives "A 10
            // (4)", and a row with nothing in the delivered column gives "B 5".
            QString text = r->REC.CODART + u' ' + QString::number(r->REC.QTA1);
            if (r->REC.Ncolli != 0)
                text += QStringLiteral(" (%1)").arg(r->REC.Ncolli);
            texts << text;
        }
        // Only the rows are freed. The header stays as read, and the test of the empty delivery
        // document checks its fulfilled flag after calling this.
        FreeDetailRows();
        return texts;
    }

    // Order 1 and delivery 1 of 2024, the numbers most tests store. Delivery index 0 stands for
    // the DdT and 1 for the invoice; the options not set here keep their defaults.
    static PartialDeliveryChoice choice(int kind = 3, int deliveryIndex = 0)
    {
        PartialDeliveryChoice c;
        c.OrderKind = kind;
        c.DeliveryKindIndex = deliveryIndex;
        c.OrderNumber = 1;
        c.OrderYear = 2024;
        c.DeliveryNumber = 1;
        c.DeliveryYear = 2024;
        return c;
    }
};

// One delivery against the same order of A 10 and B 5: the options it runs with, then the rows,
// flags and message expected afterwards.
struct PdCase {
    const char* name;
    std::vector<PdRow> delivered;
    int deliveryIndex = 0;
    bool subtract = false;
    bool strict = false;
    bool deliveredColumn = false;
    QStringList rows;
    int fulfilled = 0;  // TrasfIncass
    int posted = 0;     // ScaricatoMag
    QString message;
};

TEST_F(PartialDeliveryTest, DeliveredRowsLeaveTheOrderAsEachOptionSays)
{
    // With A delivered in full only B's 5 pieces are open. The message counts the sum of what is
    // left, so "Sottrai" gives the same figure: -10 + 10 + 5 = 5.
    const QString rest5 = QStringLiteral("Sono rimasti ancora articoli da consegnare (5 Pz)");
    // Delivering A 4 leaves 10 - 4 = 6, and 6 + 5 = 11 pieces open. A 12 against 10 leaves a row
    // of -2, yet with B gone nothing remains to deliver and the order counts as fulfilled.
    // "Sottrai" keeps the ordered rows and puts the delivered one before them with its sign
    // turned. ScaricatoMag stays 0 while the order is open and ends at 2 when a DdT completes it,
    // at 4 when an invoice does.
    const std::vector<PdCase> cases{
        {"elimina", {{"A", "", 10}}, 0, false, false, false, {"B 5", "per B"}, 0, 0, rest5},
        {"part of a row", {{"A", "", 4}}, 0, false, false, false, {"A 6", "Rif. cliente", "per A", "B 5", "per B"}, 0, 0,
         "Sono rimasti ancora articoli da consegnare (11 Pz)"},
        {"all by DdT", {{"", "Rif. Ordine N. 1"}, {"A", "", 10}, {"B", "", 5}}, 0, false, false, false, {}, 1, 2,
         "Consegna ultimata"},
        {"all by invoice", {{"A", "", 10}, {"B", "", 5}}, 1, false, false, false, {}, 1, 4, "Consegna ultimata"},
        {"more than ordered", {{"A", "", 12}, {"B", "", 5}}, 0, false, false, false, {"A -2", "per A"}, 1, 2,
         "Consegna ultimata"},
        {"sottrai", {{"A", "", 10}}, 0, true, false, false,
         {"A -10", "Rif. cliente", "A 10", "per A", "B 5", "per B"}, 0, 0, rest5},
        // Strict: the delivered row's price differs, so nothing merges and the description lines
        // stay with their rows.
        {"strict price", {{"A", "", 10, 3}}, 0, false, true, false,
         {"A -10", "Rif. cliente", "A 10", "per A", "B 5", "per B"}, 0, 0, rest5},
        {"not strict", {{"A", "", 10, 3}}, 0, false, false, false, {"B 5", "per B"}, 0, 0, rest5},
        // The delivered column grows; "Sottrai" and the strict box do not apply.
        {"delivered column", {{"A", "", 4}}, 0, true, true, true,
         {"A 10 (4)", "Rif. cliente", "per A", "B 5", "per B"}, 0, 0,
         "Sono rimasti ancora articoli da consegnare (11 Pz)"},
    };
    // Kinds already stored. insert() reports true only for a kind not yet seen, so the first case
    // using it creates the document and later cases overwrite it, giving each case a fresh order.
    std::set<int> stored;
    for (const PdCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeliveredQuantityOn = c.deliveredColumn;
        store(3, 1, 7, {{"", "Rif. cliente"}, {"A", "", 10}, {"", "per A"}, {"B", "", 5}, {"", "per B"}},
              stored.insert(3).second);
        // The same function decides the kind here and names the stored delivery, so order kind 3
        // with index 0 or 1 leads to the document the run is meant to find.
        const int deliveryKind = PartialDeliveryKind(3, c.deliveryIndex);
        store(deliveryKind, 1, 7, c.delivered, stored.insert(deliveryKind).second);
        // Cleared after the storing, so that the comparison below sees the run's messages alone
        // and also fails if there is more than one.
        dialogs().Clear();
        PartialDeliveryChoice pd = choice(3, c.deliveryIndex);
        pd.Subtract = c.subtract;
        pd.StrictPrice = c.strict;
        EXPECT_TRUE(RunPartialDelivery(pd));
        EXPECT_EQ(dialogs().texts(), QStringList{c.message});
        EXPECT_EQ(orderRows(), c.rows);
        // Reading again brings back header and key together. The posted state is kept in both, and
        // the two copies must agree.
        CurrentDocumentNumber = 1;
        ASSERT_TRUE(ReadCurrentDocument());
        EXPECT_EQ(CurrentDocumentHeader.REC.TrasfIncass, c.fulfilled != 0);
        EXPECT_EQ(CurrentDocumentHeader.REC.ScaricatoMag, c.posted);
        EXPECT_EQ(CurrentDocumentKey.ScaricatoMag, c.posted);
    }
}

// The two order kinds take the same path and differ only in the article column they move: kind 3
// the committed quantity, kind 7 the incoming one. A goes 10, 6, 0 and B goes 5, 5, 0.
TEST_F(PartialDeliveryTest, CommittedAndIncomingQuantitiesFollowTheRowsStillToDeliver)
{
    CommittedIncomingQuantitiesOn = true;
    for (const auto& [kind, deliveryKind, role] : {std::tuple{3, 2, int(FieldRole::ArticleCommittedQuantity)},
                                                  std::tuple{7, 6, int(FieldRole::ArticleIncomingQuantity)}}) {
        SCOPED_TRACE(kind);
        store(kind, 1, 7, {{"A", "", 10}, {"B", "", 5}});
        // As the editor does on saving an open order.
        CurrentDocumentKind = kind;
        ASSERT_TRUE(ReadDocumentWithRecovery());
        // Works on the rows of the current document, which is why the order is read just before.
        // Without this step the articles would start at 0 and the run would have no quantities to
        // reduce.
        IncrementCommittedForOrder();
        FreeDetailRows();
        ASSERT_EQ(quantityOf("A", role), 10);

        store(deliveryKind, 1, 7, {{"A", "", 4}});
        PartialDeliveryChoice pd = choice(kind);
        pd.Subtract = true;  // the delivered rows are netted out for the quantities all the same
        ASSERT_TRUE(RunPartialDelivery(pd));
        // The order now holds rows of -4 and 10 for A, and the article must show their net, 10 - 4
        // = 6.
        EXPECT_EQ(quantityOf("A", role), 6);
        EXPECT_EQ(quantityOf("B", role), 5);

        // The rest: fulfilled, nothing committed any more.
        store(deliveryKind, 2, 7, {{"A", "", 6}, {"B", "", 5}});
        // The second delivery carries exactly what the first left open, A 6 and B 5, and so
        // completes the order.
        pd.DeliveryNumber = 2;
        ASSERT_TRUE(RunPartialDelivery(pd));
        EXPECT_EQ(quantityOf("A", role), 0);
        EXPECT_EQ(quantityOf("B", role), 0);
        EXPECT_EQ(dialogs().texts().last(), "Consegna ultimata");

        // A fulfilled order's quantities were taken out already: a further delivery leaves them.
        pd.DeliveryNumber = 1;
        ASSERT_TRUE(RunPartialDelivery(pd));
        EXPECT_EQ(quantityOf("A", role), 0);
    }
}

// The order belongs to party 7 and the delivery to party 8. Missing documents are refused before
// the parties are compared, so those two runs show one message each and never reach the question.
TEST_F(PartialDeliveryTest, MissingDocumentsAndRefusalsChangeNothing)
{
    store(3, 1, 7, {{"A", "", 10}});
    store(2, 1, 8, {{"A", "", 10}});

    PartialDeliveryChoice missingOrder = choice();
    missingOrder.OrderNumber = 5;
    EXPECT_FALSE(RunPartialDelivery(missingOrder));
    PartialDeliveryChoice missingDelivery = choice();
    missingDelivery.DeliveryNumber = 5;
    EXPECT_FALSE(RunPartialDelivery(missingDelivery));
    // The program's own text, for a delivery note too.
    EXPECT_EQ(dialogs().texts(), (QStringList{"Errore: Ordine inesistente", "Errore: Fattira inesistente"}));

    // Another party: the question, No leaves the order as it was.
    dialogs().Clear();
    // Answers are queued before the run because the question is asked and answered inside it.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(RunPartialDelivery(choice()));
    EXPECT_EQ(dialogs().texts(), QStringList{"Clienti sono differenti, Confermi"});
    EXPECT_EQ(orderRows(), QStringList{"A 10"});

    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(RunPartialDelivery(choice()));
    EXPECT_EQ(dialogs().texts(), (QStringList{"Clienti sono differenti, Confermi", "Consegna ultimata"}));
    // A completed order stays stored without rows: orderRows() still expects to read it and gets
    // an empty list.
    EXPECT_EQ(orderRows(), QStringList{});
}

TEST_F(PartialDeliveryTest, AnEmptyDeliveryDocumentIsSaidAndTheOrderStaysOpen)
{
    store(3, 1, 7, {{"A", "", 10}});
    CurrentDocumentKind = 3;
    ASSERT_TRUE(ReadCurrentDocument());
    CurrentDocumentHeader.REC.TrasfIncass = true;  // marked fulfilled by hand before
    ASSERT_TRUE(SaveDocumentHeaderAndKey());
    store(2, 1, 7, {});
    // The run reports the empty document but still succeeds and works out the order's state anew:
    // 10 pieces are open, so the flag set by hand is taken off.
    EXPECT_TRUE(RunPartialDelivery(choice()));
    EXPECT_EQ(dialogs().texts(), (QStringList{"Errore: Il documento di consegna non contiene articoli",
                                              "Sono rimasti ancora articoli da consegnare (10 Pz)"}));
    EXPECT_EQ(orderRows(), QStringList{"A 10"});
    EXPECT_FALSE(CurrentDocumentHeader.REC.TrasfIncass);
}

TEST_F(PartialDeliveryTest, TheWindowPresetsTheLastDocumentsAndRunsOnItsButton)
{
    store(3, 1, 7, {{"A", "", 10}, {"B", "", 5}});
    store(3, 2, 7, {{"A", "", 3}});
    store(2, 1, 7, {{"B", "", 5}});
    store(1, 1, 7, {{"A", "", 1}});
    CurrentDocumentKind = 1;
    ASSERT_TRUE(ReadCurrentDocument());
    CurrentDocumentKind = 3;

    TFormMergDoc form(3);
    form.Initialise();
    form.show();
    EXPECT_EQ(test::FormCheckFaults(&form), QStringList{});
    EXPECT_TRUE(form.RadioGroup1_BolOrd->isHidden());  // a single book
    // The highest order number stored is proposed, here 2 of the orders 1 and 2.
    EXPECT_EQ(form.SpinEdit1_nOrd->value(), 2);
    EXPECT_EQ(form.SpinEdit3_nDdT->value(), 1);
    // The name comes from the header of the chosen order, where store() wrote "Rossi" and the
    // party number.
    EXPECT_EQ(form.LabelCliOrd1->text(), "Rossi 7");
    EXPECT_EQ(form.GroupBoxDdt->title(), " DdT di consegna ");

    // "Fattura": the delivery side becomes the invoices'.
    PdTick(form.RadioGroup4_DocCons->buttons()->button(1));
    EXPECT_EQ(form.GroupBoxDdt->title(), " Fattura di consegna ");
    EXPECT_EQ(form.RadioGroup2_BolDdt->title(), " Bollettario Fattura ");
    EXPECT_EQ(form.LabelDdt->text(), "Fattura N.");
    PdTick(form.RadioGroup4_DocCons->buttons()->button(0));

    // A missing order shows no party.
    form.SpinEdit1_nOrd->setValue(9);
    EXPECT_EQ(form.LabelCliOrd1->text(), "");
    // Back to order 1, the one that contains the B row delivered by DdT 1.
    form.SpinEdit1_nOrd->setValue(1);
    PdTick(form.RadioGroup3->buttons()->button(1));
    EXPECT_EQ(form.BitBtn1->text(), "Sottrai gli articoli consegnati");
    // Removal is chosen again, so the run takes B out of the order; with "Sottrai" the order would
    // have kept its B row.
    PdTick(form.RadioGroup3->buttons()->button(0));
    test::RealClick(form.BitBtn1);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(orderRows(), QStringList{"A 10"});
}

TEST_F(PartialDeliveryTest, TheShownWindowRemembersItsChoicesAndThePresetRunDoesNot)
{
    store(3, 1, 7, {{"A", "", 10}, {"B", "", 5}});
    store(1, 1, 7, {{"A", "", 10}});
    // Both remembered choices start at 0, so the 1s found later can only come from the clicks in
    // the window.
    PersonalisationInteger(kPartialDeliveryKindLine) = 0;
    PersonalisationInteger(kPartialDeliveryModeLine) = 0;
    // The script takes the place of the user when the window opens, so it must be installed before
    // StartPartialDelivery. It closes the window with BitBtn2: no delivery is made, yet both
    // choices are kept.
    test::ScriptModalForm<TFormMergDoc>([](TFormMergDoc& form) {
        form.show();
        PdTick(form.RadioGroup4_DocCons->buttons()->button(1));
        PdTick(form.RadioGroup3->buttons()->button(1));
        test::RealClick(form.BitBtn2);
        return form.result();
    });
    CurrentDocumentKind = 1;
    StartPartialDelivery(false, 3, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(PersonalisationInteger(kPartialDeliveryKindLine), 1);
    EXPECT_EQ(PersonalisationInteger(kPartialDeliveryModeLine), 1);
    EXPECT_EQ(CurrentDocumentKind, 1);  // the context comes back
    EXPECT_EQ(orderRows(), (QStringList{"A 10", "B 5"}));

    // Preset, the remembered "Sottrai" applies and nothing is stored.
    PersonalisationInteger(kPartialDeliveryModeLine) = 0;
    // The remembered mode is now 0, removal: invoice 1 delivers all 10 of A and only B 5 remains.
    // Under mode 1 the order would keep A and gain a row of -10.
    StartPartialDelivery(true, 3, 1, 0, 0, 1, 2024, 1);
    EXPECT_EQ(orderRows(), QStringList{"B 5"});
    EXPECT_EQ(PersonalisationInteger(kPartialDeliveryKindLine), 1);
}

TEST_F(PartialDeliveryTest, ThePresetRunAfterAPartialTransferLeavesTheOrderWithTheUndeliveredRows)
{
    CommittedIncomingQuantitiesOn = true;
    SetSeriesCount(1);
    store(3, 1, 1, {{"A", "", 10}, {"B", "", 5}});
    CurrentDocumentKind = 3;
    ASSERT_TRUE(ReadDocumentWithRecovery());
    IncrementCommittedForOrder();
    FreeDetailRows();
    // The delivery note as the partial transfer made it, and the user cut it to what left.
    store(2, 1, 1, {{"", "Rif. Ordine N. 1 del 10/05/2024; (Parz.)"}, {"A", "", 4}});

    // The note's reference line has no code and takes nothing from the order. A 4 does: 10 - 4 =
    // 6, with B untouched at 5, and the committed quantities follow the same figures.
    StartPartialDelivery(true, 3, 0, 0, 0, 1, 2024, 1);
    EXPECT_EQ(dialogs().texts(), QStringList{"Sono rimasti ancora articoli da consegnare (11 Pz)"});
    EXPECT_EQ(orderRows(), (QStringList{"A 6", "B 5"}));
    EXPECT_EQ(quantityOf("A", FieldRole::ArticleCommittedQuantity), 6);
    EXPECT_EQ(quantityOf("B", FieldRole::ArticleCommittedQuantity), 5);
}

}  // namespace
}  // namespace zel
