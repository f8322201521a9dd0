#include "KitTestSupport.hpp"
#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButtonConfigs.hpp"
#include "src/Views/UIKit/VTImageButton.hpp"
#include "src/foundation/Typography.hpp"
#include "src/foundation/UIKitMethodExchanges.hpp"

namespace ButtonTests {
using namespace UIKit;

namespace {

struct SizedConfig : VTButton::Config {
    explicit SizedConfig(std::optional<CGSize> size) : size(size) {}
    std::optional<CGSize> size;
    void attach(VTButton&) override {}
    std::optional<CGSize> intrinsicContentSize() const override { return size; }
};

NSAttributedString title(const std::string& text) {
    NSAttributes a;
    a.font = UIFont::systemFont(15);
    return NSAttributedString(text, a);
}

}  // namespace

using Buttons = KitTest;

TEST_F(Buttons, StateClosureRunsOnlyOnRealChanges) {
    auto button = VTButton::make();
    int runs = 0;
    bool animated = false;
    button->stateChangeConfig = std::make_pair(
        [&](VTButton&) {
            ++runs;
            animated = UIView::isInAnimationBlock();
        },
        VTButton::StateChangeConfig::animateTouchDown);
    button->setHighlighted(false);
    button->setEnabled(true);
    EXPECT_EQ(runs, 0);
    button->setEnabled(false);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(animated);
    button->stateChangeConfig->second = VTButton::StateChangeConfig::normal;
    button->setSelected(true);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(animated);
}

TEST_F(Buttons, TapRunsTheLatestClosureOnceAndHapticsOnlyWhenAsked) {
    auto button = VTButton::make();
    host(*root->view(), button, {10, 10, 80, 40});
    int first = 0, second = 0;
    button->setOnTap([&] { ++first; });
    button->setOnTap([&] { ++second; });
    UIImpactFeedbackGenerator::clearRecordedImpacts();
    tap(*window, {50, 30});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(UIImpactFeedbackGenerator::recordedImpacts().empty());
    button->applyImpactFeedbackOnTap = true;
    tap(*window, {50, 30}, 1);
    EXPECT_EQ(second, 2);
    ASSERT_EQ(UIImpactFeedbackGenerator::recordedImpacts().size(), 1u);
    EXPECT_EQ(UIImpactFeedbackGenerator::recordedImpacts()[0].style, UIImpactFeedbackStyle::light);
}

TEST_F(Buttons, HitAreaCornerAndFirstSizedConfigDecide) {
    auto button = VTButton::make();
    button->pointInsideExtendedEdgeInsets = UIEdgeInsets::all(16);
    button->setFrame({0, 0, 100, 40});
    EXPECT_TRUE(button->pointInside({-10, 5}, nullptr));
    EXPECT_FALSE(button->pointInside({-20, 5}, nullptr));

    button->apply(std::make_shared<SizedConfig>(std::nullopt))
        .apply(std::make_shared<SizedConfig>(CGSize{30, 20}))
        .apply(std::make_shared<SizedConfig>(CGSize{99, 99}));
    EXPECT_EQ(button->intrinsicContentSize(), (CGSize{30, 20}));

    button->autoMaxCornerConfig = VTButton::AutoMaxCornerConfig{std::numeric_limits<CGFloat>::infinity()};
    host(*root->view(), button, {0, 0, 100, 40});
    EXPECT_EQ(button->layer()->cornerRadius, 20);
}

TEST_F(Buttons, PressScaleOnADisabledPressedButton) {
    auto button = VTButton::make();
    button->setEnabled(false);
    button->setHighlighted(true);
    VTButton::ConfigurationUpdateHandler::pressScale(0.6)(*button);
    EXPECT_TRUE(button->transform().isIdentity());
    EXPECT_EQ(button->alpha(), 0.6);
    button->setEnabled(true);
    VTButton::ConfigurationUpdateHandler::fadeOnPress()(*button);
    EXPECT_EQ(button->alpha(), 0.6);  // highlighted
    // No fade unless a caller installs it.
    auto plain = VTButton::make();
    plain->setHighlighted(true);
    EXPECT_EQ(plain->alpha(), 1);
}

TEST_F(Buttons, TouchDownBackgroundShowsAtOnceAndFadesOut) {
    auto button = VTButton::make();
    button->addTouchDownBackground(Palette::fillInput(), {}, {}, {32, 32}, {0, 0}, 12);
    auto background = button->subviews().front();
    button->setHighlighted(true);
    EXPECT_EQ(background->backgroundColor(), Palette::fillInput());
    button->setHighlighted(false);
    EXPECT_EQ(background->backgroundColor(), UIColor::clear());
    auto blurred = VTButton::make();
    blurred->addBlurBackground(nullptr, 0.7);
    EXPECT_FALSE(blurred->backgroundColor());
}

TEST_F(Buttons, TitleConfigSizesAndBindings) {
    auto loading = Combine::CurrentValueSubject<bool>(false);
    auto disable = Combine::CurrentValueSubject<bool>(false);
    auto config = std::make_shared<VTButton::TitleConfig>(title("Send"));
    const CGSize label = config->titleLb()->intrinsicContentSize();
    auto bare = VTButton::make();
    bare->apply(config);
    EXPECT_EQ(bare->intrinsicContentSize(), label);

    auto insetConfig = std::make_shared<VTButton::TitleConfig>(title("Send"));
    insetConfig->inset = UIEdgeInsets::all(12);
    insetConfig->loading = loading;
    insetConfig->disable = disable;
    auto button = VTButton::make();
    button->apply(insetConfig);
    EXPECT_EQ(button->intrinsicContentSize(), (CGSize{label.width + 24, label.height + 24}));
    EXPECT_EQ(button->sizeThatFits({1, 1}), button->intrinsicContentSize());

    loading.send(true);
    EXPECT_TRUE(insetConfig->titleLb()->isHidden());
    EXPECT_FALSE(button->isUserInteractionEnabled());
    loading.send(false);
    EXPECT_FALSE(insetConfig->titleLb()->isHidden());
    EXPECT_TRUE(button->isUserInteractionEnabled());
    disable.send(true);
    EXPECT_FALSE(insetConfig->titleLb()->isHidden());
    EXPECT_EQ(insetConfig->titleLb()->alpha(), 0.5);
    EXPECT_FALSE(button->isUserInteractionEnabled());
}

TEST_F(Buttons, BorderRepaintsOnThemeChange) {
    UIKitMethodExchanges::install();
    auto button = VTButton::make();
    button->apply(std::make_shared<VTButton::TitleConfig>(title("Retry")))
        .apply(std::make_shared<VTButton::BorderConfig>(Palette::fillButtonSecondary()));
    host(*root->view(), button, {0, 0, 100, 40});
    UITraitCollection light, dark;
    light.userInterfaceStyle = UIUserInterfaceStyle::light;
    dark.userInterfaceStyle = UIUserInterfaceStyle::dark;
    EXPECT_EQ(button->layer()->borderColor, Palette::fillButtonSecondary().cgColor(light));
    EXPECT_EQ(button->layer()->borderWidth, 1);
    // The system turns dark; the launch-time hook tells the button.
    setStyle(UIUserInterfaceStyle::dark);
    EXPECT_EQ(button->layer()->borderColor, Palette::fillButtonSecondary().cgColor(dark));
    setStyle(UIUserInterfaceStyle::light);
    EXPECT_EQ(button->layer()->borderColor, Palette::fillButtonSecondary().cgColor(light));
}

TEST_F(Buttons, IconTitleSizeAndCompactLabel) {
    auto config = std::make_shared<VTButton::IconTitleConfig>("Retry", Palette::textPrimary(), UIFont::systemFont(15));
    config->image = std::make_pair(UIImageView::make(), CGSize{20, 20});
    config->hideLabelIfCompact = true;
    const CGSize label = config->lb()->sizeThatFits({1e9, 1e9});
    auto button = VTButton::make();
    button->apply(config);
    const CGSize size = button->intrinsicContentSize();
    EXPECT_EQ(size.width, 20 + 4 + label.width + 24);
    EXPECT_EQ(size.height, std::max<CGFloat>(20, label.height) + 24);

    host(*root->view(), button, {0, 0, size.width - 1, size.height});
    EXPECT_TRUE(config->showLable);
    button->setFrame({0, 0, size.width - 2, size.height});
    button->layoutIfNeeded();
    EXPECT_FALSE(config->showLable);
    EXPECT_EQ(button->intrinsicContentSize().width, 20 + 4 + 24);
    button->setFrame({0, 0, 500, size.height});
    button->layoutIfNeeded();
    EXPECT_FALSE(config->showLable);  // hidden for good
}

TEST_F(Buttons, ScaledImageFollowsTheTextSize) {
    UIKitMethodExchanges::install();
    // The person changes the system's text size; the calls come on the main queue.
    const auto setCategory = [](UIContentSizeCategory c) {
        UIApplication::shared().setPreferredContentSizeCategory(c);
        Concurrency::MainActor::drain();
    };
    setCategory(UIContentSizeCategory::large);
    auto config = std::make_shared<VTButton::ScaledImageConfig>(nullptr, 24, UIEdgeInsets{2, 3, 4, 5});
    auto button = VTButton::make();
    button->apply(config);
    host(*root->view(), button, {0, 0, 60, 60});
    EXPECT_EQ(button->intrinsicContentSize(), (CGSize{24 + 8, 24 + 6}));
    struct Case {
        UIContentSizeCategory category;
        CGFloat side;
    };
    for (const auto& c : {Case{UIContentSizeCategory::extraSmall, 24.0 * 14 / 17},
                          Case{UIContentSizeCategory::extraExtraExtraLarge, 24.0 * 23 / 17},
                          Case{UIContentSizeCategory::accessibilityLarge, 24.0 * 23 / 17},
                          Case{UIContentSizeCategory::large, 24}}) {
        setCategory(c.category);
        button->layoutIfNeeded();
        EXPECT_NEAR(button->intrinsicContentSize().width, c.side + 8, 1e-9);
        EXPECT_NEAR(config->imageView()->frame().width(), c.side, 1e-9);
        EXPECT_NEAR(config->imageView()->frame().height(), c.side, 1e-9);
    }
}

TEST_F(Buttons, ImageButtonShowsItsImageAndTaps) {
    auto image = UIImage::filled({10, 10}, UIColor::red());
    auto button = VTImageButton::make(image);
    EXPECT_EQ(button->currentImage(), image);
    host(*root->view(), button, {0, 0, 40, 40});
    int taps = 0;
    button->setOnTap([&] { ++taps; });
    tap(*window, {20, 20});
    EXPECT_EQ(taps, 1);
}

}  // namespace ButtonTests
