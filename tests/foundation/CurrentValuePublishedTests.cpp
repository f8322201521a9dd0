/*
 * Exercises value holders that notify subscribers on assignment, along with a plain shared box and
 * a value tagged with its source. Subscribers append to local vectors, or update a local counter
 * or variable, which are checked straight after an assignment without running any loop, so
 * delivery has to be synchronous. A new subscriber receives the current value at once, so expected
 * sequences begin with the value held when sink was called.
 */
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/foundation/PublishedRef.hpp"
#include "src/foundation/Ref.hpp"
#include "src/foundation/SourcedData.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CurrentValuePublishedTests {

TEST(CurrentValuePublished, EveryAssignmentNotifiesSynchronouslyAlsoAnEqualValue) {
    CurrentValuePublished<int> holder(1);
    std::vector<int> got;
    auto c = holder.sink([&](int v) { got.push_back(v); });
    holder = 2;
    EXPECT_EQ(got, (std::vector<int>{1, 2}));  // delivered before the assignment returned
    holder = 2;
    EXPECT_EQ(got, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(holder.wrappedValue(), 2);
}

TEST(CurrentValuePublished, ALateSubscriberGetsOnlyTheLatestValueThenLaterOnes) {
    CurrentValuePublished<std::string> holder("a");
    holder = "b";
    holder = "c";
    holder = "d";
    // Subscribing after three assignments means "a", "b" and "c" are never seen: delivery starts
    // with "d", the value held at that moment.
    std::vector<std::string> got;
    auto c = holder.projectedValue().sink([&](const std::string& v) { got.push_back(v); });
    holder = "e";
    EXPECT_EQ(got, (std::vector<std::string>{"d", "e"}));
}

TEST(CurrentValuePublished, AnInPlaceMutationNotifiesOnce) {
    CurrentValuePublished<std::vector<int>> holder({});
    int notifications = 0;
    auto c = holder.sink([&](const std::vector<int>&) { ++notifications; });
    holder.mutate([](std::vector<int>& v) {
        v.push_back(1);
        v.push_back(2);
    });
    EXPECT_EQ(notifications, 2);  // the current value at subscription, then one for the mutation
    EXPECT_EQ(holder.wrappedValue(), (std::vector<int>{1, 2}));
}

TEST(CurrentValuePublished, ReplacingTheSubjectLeavesTheOldSubscribersWithoutValues) {
    CurrentValuePublished<int> holder(1);
    std::vector<int> old;
    auto c = holder.sink([&](int v) { old.push_back(v); });
    auto replacement = Combine::CurrentValueSubject<int>(10);
    // From here the holder reads and writes through the replacement: its value becomes 10, and the
    // later 11 also shows up in the local variable, so both share one state. The old subscriber
    // gets neither 10 nor 11.
    holder.setProjectedValue(replacement);
    EXPECT_EQ(holder.wrappedValue(), 10);
    holder = 11;
    EXPECT_EQ(old, std::vector<int>{1});
    EXPECT_EQ(replacement.value(), 11);
}

TEST(CurrentValuePublished, CopiesShareTheHolder) {
    CurrentValuePublished<int> a(1);
    auto b = a;
    b = 5;
    EXPECT_EQ(a.wrappedValue(), 5);
}

TEST(Ref, SharedBoxesSeeEachOthersAssignments) {
    auto box = makeRef(1);
    auto reader = [box] { return box->value; };
    auto writer = [box](int v) { box->value = v; };
    writer(7);
    EXPECT_EQ(reader(), 7);
}

TEST(PublishedRef, PublishesLikeTheHolder) {
    auto ref = makePublishedRef<std::string>("x");
    std::vector<std::string> got;
    auto c = ref->projectedValue().sink([&](const std::string& v) { got.push_back(v); });
    ref->setValue("y");
    EXPECT_EQ(ref->value(), "y");
    EXPECT_EQ(got, (std::vector<std::string>{"x", "y"}));
}

TEST(SourcedData, CarriesTheValueAndItsSource) {
    enum class Source { rename, pin };
    CurrentValuePublished<SourcedData<std::vector<int>, Source>> list({{1, 2}, Source::rename});
    // Starts with the same source as the initial list, so the delivery at subscription leaves it
    // unchanged and only the later assignment can turn it into pin.
    Source seen = Source::rename;
    auto c = list.sink([&](const SourcedData<std::vector<int>, Source>& v) { seen = v.source; });
    list = {{2, 1}, Source::pin};
    EXPECT_EQ(seen, Source::pin);
    EXPECT_EQ(list.wrappedValue().data, (std::vector<int>{2, 1}));
}

}  // namespace CurrentValuePublishedTests
