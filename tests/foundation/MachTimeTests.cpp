/*
 * Checks time stamps and durations counted in unsigned nanoseconds: their order, their difference
 * and the sum of a stamp and a duration.
 */
#include "src/foundation/MachTime.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace MachTimeTests {
using namespace std::chrono_literals;

TEST(MachTime, NowMovesForwardInNanoseconds) {
    const auto a = MachTime::now();
    std::this_thread::sleep_for(5ms);
    const auto b = MachTime::now();
    EXPECT_LT(a, b);
    const auto elapsed = b - a;
    EXPECT_GE(elapsed.nano(), 5'000'000u);
    // A wide upper bound, since a sleep may overrun on a busy machine.
    EXPECT_LT(elapsed.seconds(), 5.0);
}

TEST(MachTime, DifferenceSaturatesAtZero) {
    const MachTime earlier{100};
    const MachTime later{250};
    EXPECT_EQ((later - earlier)._nano, 150u);
    EXPECT_EQ((earlier - later)._nano, 0u);  // not a huge number
    EXPECT_EQ((earlier - earlier)._nano, 0u);
}

TEST(MachTime, AddingADurationMakesAFutureStamp) {
    const auto now = MachTime::now();
    const auto expiry = now + MachTimeDuration(30'000'000'000ULL);
    EXPECT_GT(expiry, now);
    EXPECT_EQ((expiry - now).seconds(), 30.0);
    // A plain integer is added as nanoseconds.
    EXPECT_EQ((now + 5u).nano, now.nano + 5);
}

TEST(MachTime, ComparesByUnsignedNano) {
    // Compared as signed numbers, UINT64_MAX would be -1 and sort below 1.
    EXPECT_LT(MachTime{1}, MachTime{UINT64_MAX});
    EXPECT_EQ(MachTime{7}, MachTime{7});
    EXPECT_EQ(MachTimeDuration(2'500'000).milliseconds(), 2.5);
}

}  // namespace MachTimeTests
