#include <cmath>

#include "KitTestSupport.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarBackView.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarView.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationController.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/RetryView.hpp"
#include "src/Views/UIKit/VTButtonIconTitleConfig.hpp"
#include "src/Views/UIKit/VTDynamicTextLabel.hpp"
#include "src/Views/UIKit/VTDynamicTextView.hpp"
#include "src/foundation/Typography.hpp"

namespace NavigationRetryTextTests {
using namespace UIKit;

using Kit = KitTest;

// Before system 26 the buttons are filled 30-point circles with a small icon; from 26 on they are
// 36 points with no fill and a 24-point icon, except a legacy close button, which keeps the circle.
TEST_F(Kit, NavigationButtonsTakeTheLookOfTheRunningSystem) {
    struct Case {
        const char* system;
        bool legacy;
        CGFloat side;
        CGSize backIcon, closeIcon;
        bool filled;
    };
    const Case cases[] = {
        {"17.0", false, 30, {10, 24}, {15, 15}, true},
        {"25.9", true, 30, {10, 24}, {15, 15}, true},
        {"26.0", false, 36, {24, 24}, {24, 24}, false},
        {"26.1", true, 36, {24, 24}, {15, 15}, false},
    };
    struct Reset {
        ~Reset() { Foundation::Settings::shared().set(UIDevice::systemVersionSetting, std::nullopt); }
    } reset;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.system) + (c.legacy ? " legacy" : ""));
        Foundation::Settings::shared().set(UIDevice::systemVersionSetting, std::string(c.system));
        auto back = std::make_shared<VTNavigationBarBackView>(VTNavigationBarButtonStyle::fillTertiary);
        auto close = std::make_shared<VTNavigationBarCloseView>(VTNavigationBarButtonStyle::backgroundFloating, c.legacy);
        host(*root->view(), back, {0, 0, 0, 0});
        host(*root->view(), close, {0, 0, 0, 0});
        root->view()->layoutIfNeeded();
        EXPECT_EQ(back->frame().size, (CGSize{c.side, c.side}));
        EXPECT_EQ(back->backgroundView()->frame().size, (CGSize{c.side, c.side}));
        EXPECT_EQ(back->imageView()->frame().size, c.backIcon);
        ASSERT_TRUE(back->imageView()->image());
        EXPECT_EQ(back->imageView()->image()->size(), c.backIcon);
        // Only the legacy close button keeps the circle on system 26.
        const bool closeFilled = c.filled || c.legacy;
        const CGFloat closeSide = closeFilled ? 30 : 36;
        EXPECT_EQ(close->frame().size, (CGSize{closeSide, closeSide}));
        EXPECT_EQ(close->imageView()->frame().size, c.closeIcon);
        if (c.filled) {
            EXPECT_EQ(back->backgroundView()->backgroundColor(), Palette::fillTertiary());
            EXPECT_EQ(back->backgroundView()->layer()->cornerRadius, 15);
        } else {
            EXPECT_FALSE(back->backgroundView()->backgroundColor());
            EXPECT_EQ(back->backgroundView()->layer()->cornerRadius, 0);
        }
        if (closeFilled) {
            EXPECT_EQ(close->backgroundView()->backgroundColor(), Palette::backgroundFloating());
            EXPECT_EQ(close->backgroundView()->layer()->cornerRadius, 15);
        } else {
            EXPECT_FALSE(close->backgroundView()->backgroundColor());
        }
        back->removeFromSuperview();
        close->removeFromSuperview();
    }
}

namespace {
// The colour of the most opaque pixel of a picture.
CGColor inkOf(const UIImage& image) {
    CGColor best{0, 0, 0, 0};
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (const CGColor c = image.pixelColor(x, y); c.alpha > best.alpha) best = c;
    return best;
}
}  // namespace

TEST_F(Kit, NavigationAndRetryIconsAreTheCataloguesAtTheirSizeInTextPrimary) {
    auto back = std::make_shared<VTNavigationBarBackView>(VTNavigationBarButtonStyle::fillButtonTertiary);
    auto close =
        std::make_shared<VTNavigationBarCloseView>(VTNavigationBarButtonStyle::fillButtonTertiary, false);
    auto retry = makeRetryView("x", {});
    const auto& button = static_cast<const VTButton&>(*retry->stackSubviews()[1]);
    const auto& config = dynamic_cast<const VTButton::IconTitleConfig&>(*button.configs()[0]);
    struct Icon {
        std::shared_ptr<UIImageView> view;
        CGSize size;
    } icons[] = {
        {back->imageView(), {10, 24}}, {close->imageView(), {15, 15}}, {config.image->first, {20, 20}}};
    for (const auto& icon : icons) {
        ASSERT_TRUE(icon.view->image());
        EXPECT_EQ(icon.view->image()->size(), icon.size);
        icon.view->setFrame({{0, 0}, icon.size});
    }
    // Drawn, each takes the light or dark value of the palette colour.
    for (const auto style : {UIUserInterfaceStyle::light, UIUserInterfaceStyle::dark}) {
        setStyle(style);
        const CGColor ink = Palette::textPrimary().cgColor(window->traitCollection());
        for (const auto& icon : icons) {
            const CGColor c = inkOf(*Render::Snapshot::ofView(*icon.view, 3));
            EXPECT_GT(c.alpha, 0.9);
            EXPECT_NEAR(c.red, ink.red, 0.02);
            EXPECT_NEAR(c.blue, ink.blue, 0.02);
        }
    }
}

TEST_F(Kit, SheetNavigationKeepsFullHeightOncePulledUpOnAPhoneOnly) {
    using Detent = UISheetPresentationController::Detent;
    for (const auto idiom : {UIUserInterfaceIdiom::phone, UIUserInterfaceIdiom::pad}) {
        UIScreen::main().idiom = idiom;
        UIApplication::shared().traitEnvironmentDidChange();
        auto nav = VTNavigationController::make(std::make_shared<UIViewController>());
        auto sheet = nav->sheetPresentationController();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->delegate.lock().get(), nav.get());
        sheet->setDetents({Detent::medium(), Detent::large()});
        root->present(nav, false);
        UIAnimationClock::finishAll();
        const auto pull = [&](CGFloat from, CGFloat to) {
            window->sendTouch(1, UITouchPhase::began, {200, from}, 0);
            for (int i = 1; i <= 10; ++i)
                window->sendTouch(1, UITouchPhase::moved, {200, from + (to - from) * i / 10}, i * 0.2);
            window->sendTouch(1, UITouchPhase::ended, {200, to}, 2.01);
            advance(1);
        };
        pull(700, 650);  // a short pull stays at medium: nothing changes
        EXPECT_EQ(sheet->detents().size(), 2u);
        pull(700, 150);
        EXPECT_EQ(sheet->selectedDetentIdentifier(), Detent::largeIdentifier);
        if (idiom == UIUserInterfaceIdiom::phone) {
            EXPECT_EQ(sheet->detents(), std::vector<Detent>{Detent::large()});
            EXPECT_EQ(nav->view()->frame().minY(), 69);
        } else {
            EXPECT_EQ(sheet->detents(), (std::vector<Detent>{Detent::medium(), Detent::large()}));
        }
        root->dismiss(false);
        UIAnimationClock::finishAll();
    }
}

TEST_F(Kit, SheetBarTitleKeepsItsSizeAndCloses) {
    auto& category = Typography::shared().contentSizeCategory;
    const auto start = category.wrappedValue();
    category = UIContentSizeCategory::accessibilityLarge;
    int closes = 0;
    auto bar = VTNavigationBarView::make("Feedback", [&] { ++closes; });
    category = start;
    host(*root->view(), bar, {0, 0, 393, 0});
    bar->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({bar->widthAnchor().constraintEqualToConstant(393),
                                  bar->topAnchor().constraintEqualTo(root->view()->topAnchor()),
                                  bar->leadingAnchor().constraintEqualTo(root->view()->leadingAnchor())});
    root->view()->layoutIfNeeded();
    EXPECT_EQ(bar->frame().height(), 56);
    EXPECT_EQ(bar->titleLabel()->font()->pointSize(), 17);
    EXPECT_EQ(bar->closeView()->frame().maxX(), 393 - 12);
    const CGRect close = bar->closeView()->convertRectTo(bar->closeView()->bounds(), nullptr);
    tap(*window, {close.midX(), close.midY()});
    EXPECT_EQ(closes, 1);
}

TEST_F(Kit, RetryViewWrapsItsMessageAndCallsBackOnEveryTap) {
    int retries = 0;
    auto retry = makeRetryView(std::string(30, 'a') + " " + std::string(30, 'b') + " " + std::string(30, 'c'),
                               [&] { ++retries; });
    retry->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->view()->addSubview(retry);
    NSLayoutConstraint::activate({retry->widthAnchor().constraintEqualToConstant(300),
                                  retry->centerXAnchor().constraintEqualTo(root->view()->centerXAnchor()),
                                  retry->centerYAnchor().constraintEqualTo(root->view()->centerYAnchor())});
    root->view()->layoutIfNeeded();
    root->view()->layoutIfNeeded();
    const auto& label = *retry->stackSubviews()[0];
    const auto& button = *retry->stackSubviews()[1];
    EXPECT_EQ(label.frame().minX(), 16);
    EXPECT_EQ(label.frame().maxX(), 284);
    EXPECT_GT(label.frame().height(), 40);
    EXPECT_EQ(button.frame().minY(), label.frame().maxY() + 16);
    EXPECT_EQ(button.layer()->cornerRadius, button.frame().height() / 2);
    const CGRect b = button.convertRectTo(button.bounds(), nullptr);
    tap(*window, {b.midX(), b.midY()});
    tap(*window, {b.midX(), b.midY()}, 1);
    EXPECT_EQ(retries, 2);
}

TEST_F(Kit, DynamicTextLabelLineHeight) {
    auto label = VTDynamicTextLabel::make(UIFont::systemFont(14));
    label->setRawText("Hello");
    EXPECT_FALSE(label->attributedText().attributesAt(0).paragraphStyle);
    label->setLineHeight(LineHeight::scale(1.4));
    const auto style = label->attributedText().attributesAt(0).paragraphStyle;
    ASSERT_TRUE(style);
    EXPECT_NEAR(style->minimumLineHeight, 19.6, 1e-9);
    EXPECT_NEAR(style->maximumLineHeight, 19.6, 1e-9);
}

TEST_F(Kit, DynamicTextLabelInAFlexColumnIsMeasuredAgainAfterATextSizeChange) {
    auto& category = Typography::shared().contentSizeCategory;
    const auto start = category.wrappedValue();
    category = UIContentSizeCategory::large;
    auto column = UIView::make({0, 0, 300, 300});
    auto label = VTDynamicTextLabel::make(UIFont::systemFont(14));
    auto fixed = VTDynamicTextLabel::make(UIFont::systemFont(14));
    label->enableDynamicSize = true;
    for (const auto& l : {label, fixed}) {
        l->setRawText("Text");
        column->addSubview(l);
        ViewFlexLayout::of(*l);
    }
    ViewFlexLayout::of(*column).alignItems(Layout::FlexAlign::start);
    ViewFlexLayout::layout(*column);
    const CGSize before = label->frame().size, fixedBefore = fixed->frame().size;

    category = UIContentSizeCategory::extraExtraLarge;
    label->contentSizeCategoryDidChange();
    fixed->contentSizeCategoryDidChange();
    ViewFlexLayout::layout(*column);
    category = start;
    EXPECT_GT(label->frame().size.height, before.height);
    EXPECT_GT(label->frame().size.width, before.width);
    EXPECT_EQ(label->frame().size, label->sizeThatFits({300, INFINITY}));
    EXPECT_EQ(fixed->frame().size, fixedBefore) << "without dynamic size nothing changes";
}

TEST_F(Kit, DynamicTextViewKeepsRunFontsAndTapsLinks) {
    std::vector<std::string> opened;
    auto view = std::make_shared<VTDynamicTextView>(UIFont::systemFont(14), LineHeight::scale(1.4),
                                                    [&](const Foundation::URL& url) { opened.push_back(url.absoluteString()); });
    NSAttributes bold, link;
    bold.font = UIFont::systemFont(20, UIFontWeightBold);
    link.link = "https://example.com/terms";
    NSAttributedString text("Read ");
    text.append("the terms", link);
    text.append(" now", bold);
    view->setRawText(text);
    const auto& shown = view->attributedText();
    EXPECT_EQ(shown.attributesAt(0).font->pointSize(), 14);
    EXPECT_EQ(shown.attributesAt(shown.length() - 1).font->pointSize(), 20);
    EXPECT_EQ(shown.attributesAt(0).paragraphStyle, shown.attributesAt(shown.length() - 1).paragraphStyle);
    EXPECT_NEAR(*shown.attributesAt(0).baselineOffset, (19.6 - UIFont::systemFont(14)->lineHeight()) * 0.5, 1e-9);

    view->setTextContainerInset({});
    view->setScrollEnabled(false);
    host(*root->view(), view, {0, 0, 300, 60});
    auto& manager = view->layoutManager();
    const CGRect linkRect = manager.boundingRectForCharacterRange({7, 1});
    tap(*window, {linkRect.midX(), linkRect.midY()});
    const CGRect plainRect = manager.boundingRectForCharacterRange({1, 1});
    tap(*window, {plainRect.midX(), plainRect.midY()}, 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.com/terms");
}

}  // namespace NavigationRetryTextTests
