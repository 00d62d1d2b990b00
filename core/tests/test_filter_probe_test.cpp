// A disabled instantiation of a parameterised suite, for the ctest entries that check how the test
// program counts the tests a filter picks (testsupport/test_main.cpp, the test_filter_* entries of
// CMakeLists.txt): the framework leaves it out as disabled by the name of its suite after the
// instantiation's prefix, and a sharded run must count it out the same way.

#include <gtest/gtest.h>

namespace zel {
namespace {

class DISABLED_TestFilterProbe : public ::testing::TestWithParam<int> {};

TEST_P(DISABLED_TestFilterProbe, RunsOnlyWhenDisabledTestsRun)
{
    EXPECT_EQ(GetParam(), 1);
}

INSTANTIATE_TEST_SUITE_P(Probe, DISABLED_TestFilterProbe, ::testing::Values(1));

}  // namespace
}  // namespace zel
