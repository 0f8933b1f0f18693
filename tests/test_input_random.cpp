// SPDX-License-Identifier: GPL-3.0-or-later
// The polled input device and the game's random generator.
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/Random.h"

namespace {

// Failing cases print their label.
template <class Case>
    requires requires(const Case& c) { c.label; }
// The requires clause limits this overload to case types with a label member. Googletest finds it
// by argument-dependent lookup because it shares the anonymous namespace with InputCase.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.label;
}

// ---- Input -------------------------------------------------------------------------------------

struct InputCase {
    // Also serves as the test name suffix through the generator given to INSTANTIATE_TEST_SUITE_P,
    // so it must stay letters, digits and underscores.
    const char* label;
    // d: a key of button 1 goes down, u: one goes up, p: Poll, x: ClearStates,
    // c: Consume(button 1), ?: note whether button 1 is in the states. Spaces are for reading.
    const char* script;
    // One character for each '?' in script, in the same order.
    const char* noted;
};

class InputDeviceButton : public testing::TestWithParam<InputCase> {};

TEST_P(InputDeviceButton, FollowsKeysAtEachPoll) {
    InputDevice input;
    std::string noted;
    // Characters without a case, such as spaces, fall through the switch and do nothing.
    for (const char op : std::string(GetParam().script)) {
        switch (op) {
        case 'd': input.PhysicalDown(InputBit::Button1); break;
        case 'u': input.PhysicalUp(InputBit::Button1); break;
        case 'p': input.Poll(); break;
        case 'x': input.ClearStates(); break;
        case 'c': input.Consume(InputBit::Button1); break;
        case '?': noted += input.States().Has(InputBit::Button1) ? '1' : '0'; break;
        }
    }
    EXPECT_EQ(noted, GetParam().noted);
}

// Worked case ConsumedNeedsEveryKeyReleased: two keys down and a poll, then consume. One key up
// and a poll gives 0, and a press and poll still gives 0 because a key stayed down. Both up and a
// poll gives 0, and only a fresh press and poll gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputDeviceButton,
    testing::Values(
        InputCase{"PressSeenAtNextPoll", "d? p?", "01"},
        InputCase{"ReleaseSeenAtNextPoll", "dp u? p?", "10"},
        InputCase{"ClearedHeldKeySeenAgainAtNextPoll", "dp x? p?", "01"},
        InputCase{"ConsumedStaysOutWhileHeld", "dp c? p? p?", "000"},
        InputCase{"ConsumedBackAfterReleaseAndPress", "dp c up? dp?", "01"},
        InputCase{"ClearingDoesNotUndoConsume", "dp c x p?", "0"},
        InputCase{"ConsumeWhileUpDoesNotBlockNextPress", "c dp?", "1"},
        InputCase{"TwoKeysHoldTheStateUntilBothAreUp", "ddp u p? u p?", "10"},
        InputCase{"ConsumedNeedsEveryKeyReleased", "ddp c up? dp? uup? dp?", "0001"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(InputDevice, ConsumeTakesOutOnlyThatButton) {
    InputDevice input;
    for (InputBit b : {InputBit::Left, InputBit::Button1, InputBit::Button2})
        input.PhysicalDown(b);
    input.Poll();

    input.Consume(InputBit::Button1);
    // This second poll shows that the consumed button stays out while its key is still down.
    input.Poll();

    EXPECT_TRUE(input.States().Has(InputBit::Left));
    EXPECT_TRUE(input.States().Has(InputBit::Button2));
    EXPECT_FALSE(input.States().Has(InputBit::Button1));
}

// ---- Random ------------------------------------------------------------------------------------

TEST(RandomGenerator, NothingToChooseFromGivesZero) {
    RandomGenerator random;
    random.Seed(7);
    // Each n at or below zero is expected to give 0. The streamed n names the one that failed.
    for (int n : {0, -1, -100}) EXPECT_EQ(random.Random(n), 0) << n;
}

class RandomRange : public testing::TestWithParam<int> {};

TEST_P(RandomRange, StaysBelowNAndReachesEveryValue) {
    const int n = GetParam();
    RandomGenerator random;
    random.Seed(12345);
    std::set<int> seen;
    // With a fixed seed the draws are the same on every run, and 4000 of them are expected to
    // reach every value of an n up to 20.
    for (int i = 0; i < 4000; ++i) {
        const int v = random.Random(n);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, n);
        seen.insert(v);
    }
    // 1000 and 2147483647 cannot all be reached in 4000 draws, so for them only the bounds are
    // checked.
    if (n <= 20) {
        EXPECT_EQ(int(seen.size()), n);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomRange, testing::Values(1, 2, 3, 17, 1000, 2147483647));

std::vector<int> Draws(RandomGenerator& random, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(random.Random(1000000));
    return out;
}

TEST(RandomGenerator, SameSeedSameSequence) {
    RandomGenerator a, b, c;
    a.Seed(42);
    b.Seed(42);
    c.Seed(43);
    const std::vector<int> first = Draws(a, 50);

    EXPECT_EQ(Draws(b, 50), first);
    EXPECT_NE(Draws(c, 50), first);
    // Seeding again is expected to restart the same sequence.
    a.Seed(42);
    EXPECT_EQ(Draws(a, 50), first);
}

}  // namespace
