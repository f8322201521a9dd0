/*
 * Runs functions built on VT_TRY and VT_CO_TRY, which hand on the value of a successful
 * std::expected and otherwise leave the function with its error. The small helpers succeed or fail
 * on request, each step writes its number to reached, and the tests compare both the result and
 * that number to see where a function stopped. Eager lets the coroutine form be tested like a
 * plain call.
 */
#include <gtest/gtest.h>

#include <coroutine>
#include <exception>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Try.hpp"

namespace TryTests {

namespace {

enum class Fault { missing, broken };

std::expected<int, Fault> number(bool ok) {
    if (!ok) return std::unexpected(Fault::broken);
    return 20;
}

std::expected<void, Fault> check(bool ok) {
    if (!ok) return std::unexpected(Fault::missing);
    return {};
}

std::expected<std::unique_ptr<std::string>, Fault> box(bool ok) {
    if (!ok) return std::unexpected(Fault::broken);
    return std::make_unique<std::string>("boxed");
}

// Each step runs only when the ones before it succeeded; `reached` tells how far the function got.
std::expected<std::string, Fault> steps(bool first, bool second, bool third, int& reached) {
    const int n = VT_TRY(number(first));
    reached = 1;
    VT_TRY(check(second));
    reached = 2;
    // The box holds a unique_ptr, which cannot be copied, so the value has to be moved out of the
    // temporary.
    auto boxed = VT_TRY(box(third));
    reached = 3;
    return *boxed + " " + std::to_string(n + 1);
}

// The error converts to the caller's error type.
struct Report {
    Fault fault;
    // Not explicit, so that a Fault can turn into a Report when the error is returned.
    Report(Fault f) : fault(f) {}
};
std::expected<int, Report> reported(bool ok) {
    return VT_TRY(number(ok)) * 2;
}

}  // namespace

TEST(Try, PassesValuesOnAndReturnsTheFirstError) {
    struct Row {
        bool first, second, third;
        int reached;
        std::expected<std::string, Fault> result;
    };
    const Row rows[] = {
        {true, true, true, 3, std::string("boxed 21")},
        {false, true, true, 0, std::unexpected(Fault::broken)},
        {true, false, true, 1, std::unexpected(Fault::missing)},
        {true, true, false, 2, std::unexpected(Fault::broken)},
    };
    for (const auto& row : rows) {
        int reached = 0;
        EXPECT_EQ(steps(row.first, row.second, row.third, reached), row.result);
        EXPECT_EQ(reached, row.reached);
    }
    EXPECT_EQ(reported(true).value(), 40);
    EXPECT_EQ(reported(false).error().fault, Fault::broken);
}

// A held expected is read, not moved from, when it is named.
TEST(Try, ANamedResultIsLeftAsItWas) {
    const auto run = [](std::expected<std::string, Fault>& held) -> std::expected<std::size_t, Fault> {
        // A move here would leave held with a moved-from string, and the last check could no
        // longer count on finding "kept".
        const std::string text = VT_TRY(held);
        return text.size();
    };
    std::expected<std::string, Fault> held = std::string("kept");
    EXPECT_EQ(run(held).value(), 4u);
    EXPECT_EQ(held.value(), "kept");
}

namespace {

// The smallest task that runs at once and keeps what it returned.
template <class T>
struct Eager {
    struct promise_type {
        std::optional<T> result;
        Eager get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // No suspension at the start: the body has run to its end, or to the first error, before
        // the caller gets the Eager.
        std::suspend_never initial_suspend() { return {}; }
        // Stopping at the end keeps the frame, and the result inside it, until ~Eager destroys it;
        // without this the frame would free itself and the handle would dangle.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_value(T value) { result = std::move(value); }
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
    Eager(std::coroutine_handle<promise_type> h) : handle(h) {}
    // A copy would destroy the same frame twice.
    Eager(const Eager&) = delete;
    ~Eager() { handle.destroy(); }
    // The reference points into the frame, so it lasts only as long as this Eager.
    const T& result() const { return *handle.promise().result; }
};

Eager<std::expected<std::string, Fault>> coSteps(bool first, bool second, int& reached) {
    auto boxed = VT_CO_TRY(box(first));
    reached = 1;
    VT_CO_TRY(check(second));
    reached = 2;
    co_return *boxed + "!";
}

}  // namespace

// The coroutine form returns the error with co_return.
TEST(Try, ACoroutineReturnsTheFirstErrorToo) {
    int reached = 0;
    EXPECT_EQ(coSteps(true, true, reached).result(), std::string("boxed!"));
    EXPECT_EQ(reached, 2);
    reached = 0;
    EXPECT_EQ(coSteps(false, true, reached).result(), std::unexpected(Fault::broken));
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(coSteps(true, false, reached).result(), std::unexpected(Fault::missing));
    EXPECT_EQ(reached, 1);
}

}  // namespace TryTests
