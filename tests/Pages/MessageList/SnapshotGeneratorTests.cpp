// The long share image's generator: its pixel budget, and views cut into page slices that join
// without gap or overlap under the header, above the footer.
#include <gtest/gtest.h>

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Share/SnapshotGenerator.hpp"

namespace SnapshotGeneratorTests {

using UIKit::CGColor;

TEST(SnapshotBudget, FollowsTheDevicesMemory) {
    const struct {
        std::uint64_t memory;
        double pixels;
    } cases[] = {
        {6ull << 30, 78'643'200},     // capped
        {16ull << 30, 78'643'200},    // capped
        {2ull << 30, 26'843'545.6},   // a quarter of a twentieth
        {1'000'000'000, 13'107'200},  // a twentieth under 50 MiB
        {0, 13'107'200},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SnapshotGenerator::maxPixelCount(c.memory), c.pixels) << c.memory;
}

class SnapshotSlices : public ::testing::Test {
  protected:
    using Outcome = std::expected<SnapshotGenerator::Result, SnapshotError>;
    void TearDown() override {
        UIKit::UIScreen::main().reset();
        Foundation::Settings::shared().set("device.physicalMemory", std::nullopt);
    }
    // Runs the drawing on the main actor to its end.
    template <class Fn>
    Outcome run(Fn body) {
        std::optional<Outcome> outcome;
        auto handle =
            Concurrency::spawnOnMainActor([&]() -> Concurrency::Task<void> { outcome = co_await body(); });
        EXPECT_TRUE(Concurrency::runUntilFinished(handle, std::chrono::seconds(120)));
        if (!outcome) return std::unexpected(SnapshotMakeContextError{});
        return std::move(*outcome);
    }
    // A view of bands 100 points high, each its own grey.
    static std::shared_ptr<UIKit::UIView> bands(int count, UIKit::CGFloat width) {
        auto view = UIKit::UIView::make({0, 0, width, 100.0 * count});
        for (int i = 0; i < count; ++i) {
            auto band = UIKit::UIView::make({0, 100.0 * i, width, 100});
            band->setBackgroundColor(UIKit::UIColor(0.1 + 0.05 * i, 0.1 + 0.05 * i, 0.1 + 0.05 * i));
            view->addSubview(band);
        }
        return view;
    }
};

// Bands over three pages come out whole and in order, each at its own height under the header; a
// view of no height adds nothing; nothing is clamped.
TEST_F(SnapshotSlices, PagesJoinWithoutGapOrOverlap) {
    UIKit::UIScreen::main().setScale(2);
    const int count = 16;  // 1,600 points: two pages of 852 and a part
    auto result = run([&]() -> Concurrency::Task<Outcome> {
        auto made = co_await SnapshotGenerator::make(200);
        if (!made) co_return std::unexpected(made.error());
        auto generator = std::move(*made);
        auto empty = co_await generator->append(UIKit::UIView::make({0, 0, 200, 0}));
        EXPECT_TRUE(empty && !*empty);
        auto full = co_await generator->append(bands(count, 200));
        EXPECT_TRUE(full && !*full);
        co_return co_await generator->finish();
    });
    ASSERT_TRUE(result);
    const auto& image = *result->image;
    EXPECT_FALSE(result->isClamped);
    EXPECT_EQ(image.pixelWidth(), 400);
    const int footer = image.pixelHeight() - (132 + 100 * count) * 2;
    EXPECT_GT(footer, 60 * 2) << "no footer under the content";
    for (int i = 0; i < count; ++i) {
        const double grey = 0.1 + 0.05 * i;
        for (const int y : {132 + 100 * i + 1, 132 + 100 * i + 50, 132 + 100 * i + 99}) {
            const auto c = image.pixelColor(100, y * 2);
            EXPECT_NEAR(c.red, grey, 0.01) << "band " << i << " at " << y;
        }
    }
}

// A budget smaller than the content cuts it: the result is clamped and as tall as the budget.
TEST_F(SnapshotSlices, ContentPastTheBudgetIsCutAndFaded) {
    UIKit::UIScreen::main().setScale(1);
    // A twentieth of this is under 50 MiB: 13,107,200 pixels.
    Foundation::Settings::shared().set("device.physicalMemory", "1000000000");
    UIKit::CGFloat contentBudget = 0;
    auto result = run([&]() -> Concurrency::Task<Outcome> {
        auto made = co_await SnapshotGenerator::make(2000);
        if (!made) co_return std::unexpected(made.error());
        auto generator = std::move(*made);
        // The budget at this width is a few thousand points; this view is far taller.
        contentBudget = generator->contentBudget();
        auto tall = UIKit::UIView::make({0, 0, 2000, contentBudget + 2000});
        tall->setBackgroundColor(UIKit::UIColor(0.3, 0.3, 0.3));
        auto full = co_await generator->append(tall);
        EXPECT_TRUE(full && *full);
        auto after = co_await generator->append(bands(1, 2000));
        EXPECT_TRUE(after && *after) << "nothing more goes in once the budget is used";
        co_return co_await generator->finish();
    });
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isClamped);
    const double budget = std::ceil(SnapshotGenerator::maxPixelCount() / 2000);
    EXPECT_NEAR(result->image->pixelHeight(), budget, 2);
    // The cut fades into the page colour over its last 291 points.
    const int end = static_cast<int>(132 + contentBudget);
    const auto& image = *result->image;
    EXPECT_NEAR(image.pixelColor(1000, end - 1).red, 1, 0.01) << "the last row is the page colour";
    EXPECT_NEAR(image.pixelColor(1000, end - 145).red, 0.65, 0.05) << "half way through the fade";
    EXPECT_NEAR(image.pixelColor(1000, end - 295).red, 0.3, 0.01) << "above the fade";
}

// What a view leaves undrawn stays clear in the image; header and footer stand on the page colour.
TEST_F(SnapshotSlices, SlicesKeepTheViewsClearParts) {
    UIKit::UIScreen::main().setScale(1);
    auto result = run([&]() -> Concurrency::Task<Outcome> {
        auto made = co_await SnapshotGenerator::make(200);
        if (!made) co_return std::unexpected(made.error());
        auto generator = std::move(*made);
        auto view = UIKit::UIView::make({0, 0, 200, 300});
        auto top = UIKit::UIView::make({0, 0, 200, 100});
        top->setBackgroundColor(UIKit::UIColor(0.3, 0.3, 0.3));
        view->addSubview(top);
        auto appended = co_await generator->append(view);
        EXPECT_TRUE(appended && !*appended);
        co_return co_await generator->finish();
    });
    ASSERT_TRUE(result);
    const auto& image = *result->image;
    EXPECT_NEAR(image.pixelColor(100, 10).alpha, 1, 0.01) << "the header";
    EXPECT_NEAR(image.pixelColor(100, 132 + 50).red, 0.3, 0.01);
    EXPECT_EQ(image.pixelColor(100, 132 + 200).alpha, 0) << "the view's clear part";
    EXPECT_NEAR(image.pixelColor(100, image.pixelHeight() - 2).alpha, 1, 0.01) << "the footer";
}

}  // namespace SnapshotGeneratorTests
