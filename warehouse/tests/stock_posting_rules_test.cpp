// The posting rules that stand alone: outgoing movements, deferred types, a row's own bill of
// materials and the party lists of the article fields.

#include "testsupport/program_folder_fixture.h"
#include "warehouse/stock_posting.h"

namespace zel {
namespace {

using StockPostingRulesTest = test::ProgramFolderTest;

TEST_F(StockPostingRulesTest, OutgoingAndDeferredTypes)
{
    struct Case {
        int type;
        double quantity;
        bool out;
    };
    for (const Case& c : {Case{3, 0, true}, Case{4, 2, true}, Case{7, 1, true}, Case{5, -1, false},
                          Case{0, -1, true}, Case{6, -0.5, true}, Case{1, 0, false}, Case{2, 3, false}})
        EXPECT_EQ(TakesStockOut(c.type, c.quantity), c.out) << c.type << " " << c.quantity;
    EXPECT_EQ(ToDeferredMovementType(1, true), 0);
    EXPECT_EQ(ToDeferredMovementType(4, true), 3);
    EXPECT_EQ(ToDeferredMovementType(4, false), 4);
    EXPECT_EQ(ToDeferredMovementType(5, true), 5);
    EXPECT_FALSE(HasRowBomRecord(0));
    EXPECT_TRUE(HasRowBomRecord(12));
    EXPECT_FALSE(HasRowBomRecord(99999999));
}

TEST_F(StockPostingRulesTest, PartyListFields)
{
    // A name already in the list leaves it unchanged.
    EXPECT_EQ(PutPartyNameFirst("Bianchi/Rossi", "Rossi", 10, 30), "Bianchi/Rossi");
    EXPECT_EQ(PutPartyNameFirst("Bianchi/Verdi", "Rossi Mario S.r.l.", 5, 30), "Rossi/Bianchi/Verdi");
    // The oldest names fall off the end of the field.
    EXPECT_EQ(PutPartyNameFirst("Bianchi/Verdi", "Neri", 10, 12), "Neri/Bianchi");
    EXPECT_EQ(PutPartyNameFirst("Bianchi/Verdi", "  Neri ", 0, 30), "Neri");
}

}  // namespace
}  // namespace zel
