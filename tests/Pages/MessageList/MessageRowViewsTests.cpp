#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Snapshot.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AgentMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/UserMessageCell.hpp"
#include "tests/Pages/MessageList/MessageListFixture.hpp"

namespace MessageRowViewsTests {

using namespace MessageListTestSupport;

namespace {

// How light the pixel at the middle of a view is in a picture of the list (0 black, 1 white).
double lightnessAt(const UIKit::UIImage& image, const UIKit::UIView& list, const UIKit::UIView& view) {
    const auto area = view.convertRectTo(view.bounds(), &list);
    const double scale = image.pixelWidth() / list.bounds().width();
    const auto c = image.pixelColor(static_cast<int>(area.midX() * scale), static_cast<int>(area.midY() * scale));
    return (c.red + c.green + c.blue) / 3;
}

double shownOpacity(const UIKit::UIView& view) {
    const auto value = view.layer()->presentationValue("opacity");
    return value ? std::get<double>(*value) : view.layer()->opacity;
}

}  // namespace

// A streaming answer with nothing to show yet: three small grey dots that pulse one after another,
// keep their phase through streamed batches and through being hidden, and are drawn as they pulse.
TEST_F(Fixture, TheLoadingDotsPulseOneAfterAnotherAndKeepTheirPhase) {
    conversation(1, "");
    auto answer = session->messageStore.at(2);
    answer->status = MessageStatus::wip;
    answer->quasiStatus = ServerModels::MessageStatus::WIP;
    answer->clientStatus.showLoading = true;
    show({0, 0, 393, 420});
    auto cell = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(2));
    ASSERT_TRUE(cell);
    auto& loading = cell->innerView().loadingView();
    ASSERT_FALSE(loading.isHidden());
    const auto& dots = loading.subviews();
    ASSERT_EQ(dots.size(), 3u);
    for (const auto& dot : dots) {
        EXPECT_EQ(dot->frame().size, (UIKit::CGSize{6, 6}));
        EXPECT_EQ(dot->layer()->cornerRadius, 3);
    }
    EXPECT_DOUBLE_EQ(dots[1]->frame().minX() - dots[0]->frame().maxX(), 4.5);
    EXPECT_DOUBLE_EQ(dots[0]->frame().midY(), loading.bounds().midY());

    // Opacity of each dot a while after the pulse began: 1 → 0.3 over the first quarter of 1.2 s,
    // each dot 0.1 s behind the one before.
    struct Moment {
        double at;
        double first, second, third;
    };
    const std::vector<Moment> moments{
        {0.0, 1.0, 1.0, 1.0},
        {0.3, 0.3, 1.0 - 0.7 * (0.2 / 0.3), 1.0 - 0.7 * (0.1 / 0.3)},
        {0.6, 0.3, 0.3, 0.3},
        {0.75, 0.3 + 0.7 * (0.15 / 0.3), 0.3 + 0.7 * (0.05 / 0.3), 0.3},
    };
    const double start = UIKit::UIAnimationClock::now();
    for (const auto& m : moments) {
        UIKit::UIAnimationClock::advance(start + m.at - UIKit::UIAnimationClock::now());
        const std::string what = "at " + std::to_string(m.at);
        EXPECT_NEAR(shownOpacity(*dots[0]), m.first, 1e-6) << what;
        EXPECT_NEAR(shownOpacity(*dots[1]), m.second, 1e-6) << what;
        EXPECT_NEAR(shownOpacity(*dots[2]), m.third, 1e-6) << what;
    }

    // Drawn as they pulse: the first dot is grey at full opacity and near the page at 0.3.
    UIKit::UIAnimationClock::advance(start + 1.2 - UIKit::UIAnimationClock::now());
    const auto full = Render::Snapshot::ofView(*list);
    UIKit::UIAnimationClock::advance(0.375);
    const auto faded = Render::Snapshot::ofView(*list);
    ASSERT_TRUE(full && faded);
    const double grey = lightnessAt(*full, *list, *dots[0]), pale = lightnessAt(*faded, *list, *dots[0]);
    EXPECT_NEAR(grey, 0xD4 / 255.0, 0.03);
    EXPECT_NEAR(pale, 1 - 0.3 * (1 - 0xD4 / 255.0), 0.03);

    // A streamed batch and a hide and show leave the pulse where it is.
    const double before = shownOpacity(*dots[1]);
    commitUpdate(2, MessageUpdateType::content);
    list->layoutIfNeeded();
    answer->clientStatus.showLoading = false;
    commitUpdate(2, MessageUpdateType::content);
    list->layoutIfNeeded();
    EXPECT_TRUE(loading.isHidden());
    answer->clientStatus.showLoading = true;
    commitUpdate(2, MessageUpdateType::content);
    list->layoutIfNeeded();
    EXPECT_FALSE(loading.isHidden());
    EXPECT_NEAR(shownOpacity(*dots[1]), before, 1e-6) << "the pulse did not restart";
}

}  // namespace MessageRowViewsTests
