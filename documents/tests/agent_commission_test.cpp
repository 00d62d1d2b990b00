/*
 * Computes the commission of an agent or a sub-agent on the document held in memory and checks the
 * amount, the description and the result text. The fixture builds small customer and article
 * archives, names both agents in the header's answers and replaces the posting service with one
 * that records its arguments. Tests add detail rows, choose a commission mode and call Post, then
 * read what was recorded. Mode, price options, header, rows and the sub-agent prefix are
 * program-wide, and the prefix passes from the sub-agent's posting to the agent's, so the order of
 * those two calls matters.
 */
#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "documents/agent_commission.h"
#include "documents/document_posting.h"
#include "documents/document_records.h"
#include "testsupport/program_folder_fixture.h"

#include <vector>

namespace zel {
namespace {

// One recorded call of the posting service. It is filled by position from a braced list, so the
// fields must keep the order used there. The party is not owned: it points into CustomersArchive
// and is valid until that archive is freed.
struct PostedOperation {
    ELEM* party = nullptr;
    int day = 0, month = 0, year = 0, documentYear = 0;
    QString description, reference;
    double dare = 0, avere = 0;
    int number = 0, book = 0;
};

// Customers: name, code, agent % and sub-agent %; articles: code, description, agent %, sub-agent %
// and minimum price. Agent "AG1" (10 %, sub 5 %) and sub-agent "SUB" (name "Bianchi Sub", sub 3 %);
// the document's customer (internal code 3) has 20 % and 8 %.
class AgentCommissionTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        CurrentDocumentNumber = 17;
        // These options change the base of the commission; they are put back here because the
        // tests switch them on and leave them so.
        SalesPricesIncludeVat = false;
        CommissionOnPriceAboveMinimum = false;
        MinimumPriceAsPercent = false;
        CustomersArchive = test::MakeTestArchive({{"Nome", 30}, {"Codice", 10}, {"Prov Ag", 8, 1, 14},
                                                  {"Prov Sub", 8, 1, 14}},
                                                 AClienti7, QStringLiteral("CLIENTI"));
        RecArchivio& c = *CustomersArchive;
        // CorrCampiDef3 maps a role to a field number, and 0 means that the archive lacks the
        // field. Roles 38 and 39 give the two percentages of a customer, 43, 44 and 80 the
        // percentages and the minimum price of an article.
        for (auto [role, field] : {std::pair{1, 1}, {8, 2}, {38, 3}, {39, 4}})
            c.DAT.CorrCampiDef3[size_t(role)] = field;
        agent = test::AppendTestElement(c, 1, test::MakeTestRecord(c, {{1, "Rossi Agente"}, {2, "AG1"}, {3, "10"}, {4, "5"}}));
        // The name starts with blanks and the code is in lower case on purpose: the prefix must
        // come out trimmed, and the answer "SUB" must still find the code.
        subAgent = test::AppendTestElement(
            c, 2, test::MakeTestRecord(c, {{1, "  Bianchi Sub"}, {2, "sub"}, {4, "3"}}));
        test::AppendTestElement(c, 3, test::MakeTestRecord(c, {{1, "Cliente"}, {2, "CL"}, {3, "20"}, {4, "8"}}));
        ArticlesArchive = test::MakeTestArchive({{"Codice", 15}, {"Descrizione", 30}, {"Prov Ag", 8, 1, 14},
                                                 {"Prov Sub", 8, 1, 14}, {"Minimo", 10, 1, 14}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio& a = *ArticlesArchive;
        for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {43, 3}, {44, 4}, {80, 5}})
            a.DAT.CorrCampiDef3[size_t(role)] = field;
        test::AppendTestElement(a, 1, test::MakeTestRecord(a, {{1, "VITE"}, {2, "Vite"}, {3, "10"}, {4, "2"}, {5, "6"}}));
        test::AppendTestElement(a, 2, test::MakeTestRecord(a, {{1, "DADO"}, {2, "Dado"}}));
        FreeDetailRows();
        // A fresh header drops the credit-note flag that one of the tests sets.
        CurrentDocumentHeader.REC = Rec_TestFatt2v();
        CurrentDocumentHeader.REC.NOMECLIFATT = 3;
        // The answer holds more than the code and in another case: "ag1 Rossi" has to lead to the
        // customer coded "AG1".
        CurrentDocumentHeader.REC.RISPOSTE3[3] = QStringLiteral("ag1 Rossi");
        CurrentDocumentHeader.REC.RISPOSTE3[4] = QStringLiteral("SUB");
        DocumentPostingServices().PostStatementOperation =
            [this](RecArchivio*, ELEM* party, int day, int month, int year, int documentYear, const QString& description,
                   const QString& reference, double dare, double avere, int number, int book, PostingTransaction*) {
                posted.push_back({party, day, month, year, documentYear, description, reference, dare, avere, number, book});
                return true;
            };
    }
    void TearDown() override
    {
        // A row can hold a pointer to its article, so the rows go before the archives.
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(CustomersArchive);
        test::ProgramFolderTest::TearDown();
    }
    // The row gets 22 % VAT, which the case of prices with VAT relies on when it divides by 1.22.
    static void AddRow(const char* code, double quantity, double price, const char* description = "")
    {
        ARTC row;
        row.REC.CODART = QString::fromUtf8(code);
        row.REC.DSCR = QString::fromUtf8(description);
        row.REC.QTA1 = quantity;
        row.REC.PRZ = price;
        row.REC.IVA3 = 22;
        AppendDetailRow(row);
    }
    // Expected texts go through the program's own number formats, so they do not depend on the
    // decimals those formats use.
    static QString Amount(double x) { return FormatNumber(AmountFormatCode, false, x); }
    static QString Percent(double x) { return FormatNumber(PercentPlusFormatCode, false, x); }
    // The date is fixed at 5 June 2024 and the texts are fixed too; tests vary just the party paid
    // and the factor.
    void Post(bool isAgent, double factor)
    {
        PostAgentCommission(isAgent, 5, 6, QStringLiteral("Cl:Cliente"), QStringLiteral("F.17"),
                            QStringLiteral("-Registrato"), 2024, factor);
    }

    ELEM* agent = nullptr;
    ELEM* subAgent = nullptr;
    std::vector<PostedOperation> posted;
};

TEST_F(AgentCommissionTest, ModesComputeTheBaseAndThePercentage)
{
    // Mode 1 adds up the rows by article percentage: 10 % of 1000 is 100, and the description then
    // carries that 100 as its amount, not the 1200 of the rows. Mode 2 uses the agent's own 10 %
    // on 1200, and a factor of 0.5 halves it to 60 and is noted, while -1 leaves 120 and no note.
    // Mode 3 uses the customer's 20 %, which gives 240.
    struct Case {
        int mode;
        double factor;
        double base;
        double commission;
        QString note;
    };
    // VITE 10 x 100 = 1000 (article 10 %), DADO 5 x 40 = 200 (no article percentage).
    const std::vector<Case> cases = {
        {1, 1, 100, 100, QString()},
        {2, 0.5, 1200, 60, u'*' + FormatNumber(10, false, 0.5) + u'*' + Percent(10) + u'%'},
        {2, -1, 1200, 120, u'*' + Percent(10) + u'%'},
        {3, 1, 1200, 240, u'*' + Percent(20) + u'%'},
    };
    for (const Case& c : cases) {
        AgentCommissionMode = c.mode;
        // Rows and recorded operations pile up otherwise, and the second case would already see a
        // base of 2400.
        FreeDetailRows();
        AddRow("VITE", 10, 100);
        AddRow("DADO", 5, 40);
        posted.clear();
        Post(true, c.factor);
        ASSERT_EQ(posted.size(), 1u) << c.mode;
        const PostedOperation& p = posted[0];
        EXPECT_EQ(p.party, agent);
        EXPECT_DOUBLE_EQ(p.dare, c.commission) << c.mode;
        EXPECT_EQ(p.avere, 0);
        const QString description = QStringLiteral("Prov.: Cl:Cliente [Imp=") + Amount(c.base) + c.note
                                    + QStringLiteral("] -Registrato");
        EXPECT_EQ(p.description, description) << c.mode;
        EXPECT_EQ(p.reference, "F.17");
        EXPECT_EQ(p.day, 5);
        EXPECT_EQ(p.month, 6);
        EXPECT_EQ(p.year, 2024);
        EXPECT_EQ(p.documentYear, 2024);
        EXPECT_EQ(p.number, 17);
        // The result text is the posted description followed by the amount, so the two cannot
        // differ.
        EXPECT_EQ(AgentCommissionResultText, description + QStringLiteral(" --> ") + Amount(c.commission));
    }
}

// A row whose amount is beyond any real one makes the commission infinite: nothing is posted to the
// agent's statement, and the error says so.
TEST_F(AgentCommissionTest, AnInfiniteCommissionIsNotPosted)
{
    AgentCommissionMode = 2;
    FreeDetailRows();
    // Quantity times price overflows a double and becomes infinity.
    AddRow("VITE", 1e308, 1e308);
    posted.clear();
    // Emptied so that the last message read below can come from this posting and no other.
    dialogs().Clear();
    Post(true, 1);
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(AgentCommissionResultText.isEmpty());
    ASSERT_FALSE(dialogs().texts().isEmpty());
    EXPECT_TRUE(dialogs().texts().last().contains("Provvigione Agente non registrata")) << dialogs().texts().last().toStdString();
}

TEST_F(AgentCommissionTest, MarginOverMinimumFreeGoodsVatAndCreditNote)
{
    AgentCommissionMode = 2;
    AddRow("VITE", 10, 100);
    // A free-goods row of 150: it must stay out of the base, which remains 1000 in all the cases
    // below.
    AddRow("VITE", 3, 50, "Omaggio");
    // Minimum 6 a piece: base 1000 - 60.
    FreeGoodsVatOn = true;
    CommissionOnPriceAboveMinimum = true;
    Post(true, 1);
    ASSERT_EQ(posted.size(), 1u);
    // 10 pieces x 6 is 60, and 10 % of the remaining 940 is 94.
    EXPECT_DOUBLE_EQ(posted[0].dare, 94);
    // Minimum in % of the price: 6 % of 100 a piece.
    MinimumPriceAsPercent = true;
    posted.clear();
    Post(true, 1);
    EXPECT_DOUBLE_EQ(posted[0].dare, 94);
    // Prices with VAT: the base without it.
    CommissionOnPriceAboveMinimum = false;
    SalesPricesIncludeVat = true;
    posted.clear();
    Post(true, 1);
    // Compared with a tolerance because the division by 1.22 has no exact result in binary.
    EXPECT_NEAR(posted[0].dare, 1000 / 1.22 * 0.1, 1e-9);
    // A credit note: negative Dare and the note.
    SalesPricesIncludeVat = false;
    CurrentDocumentHeader.REC.NotaCreditoOk = true;
    posted.clear();
    Post(true, 1);
    // Neither the margin nor the VAT option is on here, so this is the plain 10 % of 1000 with its
    // sign turned.
    EXPECT_DOUBLE_EQ(posted[0].dare, -100);
    EXPECT_TRUE(posted[0].description.contains(u'*' + Percent(10) + QStringLiteral("% *Nota di Credito]")))
        << posted[0].description.toStdString();
}

TEST_F(AgentCommissionTest, SubAgentPrefixSilentStopsAndUnknownCode)
{
    AgentCommissionMode = 2;
    AddRow("VITE", 10, 100);
    // The sub-agent first (its own 3 %); the agent's description then carries its prefix.
    Post(false, 1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].party, subAgent);
    // 3 % of 1000. The prefix is kept after the posting, for the agent's description that comes
    // next.
    EXPECT_DOUBLE_EQ(posted[0].dare, 30);
    EXPECT_EQ(SubAgentCommissionPrefix, "Sub Bianchi Sub/");
    Post(true, 1);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_TRUE(posted[1].description.startsWith("Prov.: Sub Bianchi Sub/Cl:Cliente [Imp="))
        << posted[1].description.toStdString();
    // The agent's posting uses the prefix up, so the next document does not inherit it.
    EXPECT_TRUE(SubAgentCommissionPrefix.isEmpty());

    // A blank sub-agent answer posts nothing and leaves the prefix empty.
    SubAgentCommissionPrefix = QStringLiteral("Sub Vecchio/");
    CurrentDocumentHeader.REC.RISPOSTE3[4] = QStringLiteral("  ");
    Post(false, 1);
    EXPECT_EQ(posted.size(), 2u);
    // It has to be emptied even though nothing was posted: otherwise the agent's description would
    // name the sub-agent of an earlier document.
    EXPECT_TRUE(SubAgentCommissionPrefix.isEmpty());
    Post(true, 1);
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_TRUE(posted.back().description.startsWith("Prov.: Cl:Cliente [Imp="));

    // Silent stops: mode 0, factor 0, a percentage field the archive lacks. No message.
    for (int step = 0; step < 3; ++step) {
        // Step 0 has the mode off, step 1 a factor of 0 and step 2 no field for role 38. The
        // conditions are tried one at a time, so each must stop the posting by itself.
        AgentCommissionMode = step == 0 ? 0 : 2;
        const double factor = step == 1 ? 0 : 1;
        if (step == 2)
            CustomersArchive->DAT.CorrCampiDef3[38] = 0;
        Post(true, factor);
        EXPECT_EQ(posted.size(), 3u) << step;
        EXPECT_TRUE(AgentCommissionResultText.isEmpty());
    }
    EXPECT_TRUE(dialogs().shown().empty());

    // An unknown code is the one error.
    CustomersArchive->DAT.CorrCampiDef3[38] = 3;
    // No customer has this code. The percentage field is mapped again, so the unknown code is the
    // one reason left for not posting.
    CurrentDocumentHeader.REC.RISPOSTE3[3] = QStringLiteral("XX");
    Post(true, 1);
    EXPECT_EQ(posted.size(), 3u);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().texts().back().contains("Codice Agente non corretto"));
}

}  // namespace
}  // namespace zel
