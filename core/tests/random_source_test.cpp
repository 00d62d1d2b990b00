/*
 * Checks that random draws can reach both ends of their range, and that a replaced source answers
 * until the registered state is reset.
 */
#include "core/random_source.h"

#include "core/global_state.h"
#include "testsupport/program_folder_fixture.h"

#include <limits>

namespace zel {
namespace {

using RandomSourceTest = test::ProgramFolderTest;

TEST_F(RandomSourceTest, SystemDrawsStayInsideTheBoundsIncludingTheTop)
{
    bool sawLow = false, sawHigh = false;
    // If the four values are equally likely, 2000 draws miss a given end with a chance of 0.75 to
    // the power 2000, practically zero.
    for (int i = 0; i < 2000; ++i) {
        const int draw = RandomInteger(0, 3);
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 3);
        sawLow |= draw == 0;
        sawHigh |= draw == 3;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    const int wide = RandomInteger(1, std::numeric_limits<int>::max());
    EXPECT_GE(wide, 1);
    EXPECT_EQ(RandomInteger(5, 5), 5);
    // With the bounds reversed, the first one comes back.
    EXPECT_EQ(RandomInteger(5, 2), 5);
}

TEST_F(RandomSourceTest, APinnedSourceIsUsedUntilTheReset)
{
    int lastLow = 0, lastHigh = 0;
    SetRandomSource([&](int low, int high) {
        lastLow = low;
        lastHigh = high;
        return 7;
    });
    EXPECT_EQ(RandomInteger(1, 2147483637), 7);
    EXPECT_EQ(lastLow, 1);
    EXPECT_EQ(lastHigh, 2147483637);
    // The pinned source writes to this test's locals by reference, so it must not be called once
    // they are gone.
    ResetRegisteredState();
    EXPECT_LE(RandomInteger(0, 1), 1);
    EXPECT_EQ(lastHigh, 2147483637);  // the pinned source was not asked again
}

}  // namespace
}  // namespace zel
