// Where the two share sheets stand in windows of every width: a bottom sheet on phones and narrow
// windows, a centred card from 744 points, a wider bottom sheet on a phone on its side.
#include <gtest/gtest.h>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Share/ShareImagePreviewViewController.hpp"
#include "src/Pages/Share/ShareLinkConfirmViewController.hpp"
#include "src/Views/UIKit/Palette.hpp"

namespace ShareSheetLayoutTests {

using UIKit::CGRect;
using UIKit::CGSize;
using UIKit::UIEdgeInsets;
using Position = FlexiblePresentedLayoutPosition;

std::shared_ptr<const UIKit::UIImage> imageOfSize(int width, int height) {
    return std::make_shared<const UIKit::UIImage>(width, height, 1,
                                                  std::vector<std::uint32_t>(std::size_t(width) * height));
}

TEST(ShareLinkConfirmLayout, BottomSheetUpTo743PointsThenACentredCardOf380) {
    const auto owned = std::make_shared<ShareLinkConfirmViewController>(
        "s1", std::vector<AppModels::MessageId>{1, 2}, nullptr, nullptr, nullptr, nullptr);
    auto& sheet = *owned;
    const UIEdgeInsets phone{59, 0, 34, 0};
    const auto narrow = sheet.layout({743, 1000}, phone, {});
    EXPECT_EQ(narrow.position, Position::containerBottomCenter);
    EXPECT_EQ(narrow.frame.width(), 743);
    EXPECT_EQ(narrow.frame.maxY(), 1000);
    const auto wide = sheet.layout({744, 1000}, phone, {});
    EXPECT_EQ(wide.position, Position::containerCenter);
    EXPECT_EQ(wide.frame.width(), 380);
    EXPECT_DOUBLE_EQ(wide.frame.midX(), 372);
    EXPECT_DOUBLE_EQ(wide.frame.midY(), 500);
    // On its side a phone gets a bottom sheet of its width less its side insets, 698 at most.
    const auto side = sheet.layout({852, 393}, {0, 59, 21, 59}, {});
    EXPECT_EQ(side.position, Position::containerBottomCenter);
    EXPECT_EQ(side.frame.width(), 698);
    // Without a bottom inset the sheet keeps 12 points more below its button.
    const auto flush = sheet.layout({393, 852}, {}, {});
    const auto inset = sheet.layout({393, 852}, phone, {});
    EXPECT_EQ(flush.contentLength, inset.contentLength + 12);
    EXPECT_EQ(inset.frame.height(), inset.contentLength + 34);
}

TEST(ShareImagePreviewLayout, ATallImageScrollsInsideASheetThatLeaves132PointsAbove) {
    const auto owned =
        std::make_shared<ShareImagePreviewViewController>(imageOfSize(1000, 10000), false, std::nullopt);
    auto& preview = *owned;
    const auto layout = preview.layout({393, 852}, {59, 0, 34, 0}, {});
    EXPECT_EQ(layout.position, Position::containerBottomCenter);
    EXPECT_EQ(layout.contentLength, 686);
    EXPECT_EQ(layout.frame, (CGRect{0, 132, 393, 720}));
    EXPECT_DOUBLE_EQ(preview.bottomSheetContentHeight(393), 3530 + 120);
}

TEST(ShareImagePreviewLayout, WideScreensGetACentredCardAndPhonesOnTheirSideAWideSheet) {
    const auto owned =
        std::make_shared<ShareImagePreviewViewController>(imageOfSize(1000, 10000), false, std::nullopt);
    auto& preview = *owned;
    const auto wide = preview.layout({1024, 1366}, {24, 0, 20, 0}, {});
    EXPECT_EQ(wide.position, Position::containerCenter);
    EXPECT_EQ(wide.frame.width(), 600);
    EXPECT_EQ(wide.contentLength, 800);
    // Narrower than 698 after its insets, the sheet is still 698 wide and overhangs both sides.
    const auto side = preview.layout({700, 393}, {0, 30, 21, 30}, {});
    EXPECT_EQ(side.frame.width(), 698);
    EXPECT_DOUBLE_EQ(side.frame.minX(), 1);
    // A short image is not cut: the tip is absent and the content is the image and its chrome.
    const auto wholeOwned =
        std::make_shared<ShareImagePreviewViewController>(imageOfSize(353, 400), false, std::nullopt);
    auto& whole = *wholeOwned;
    EXPECT_EQ(whole.layout({393, 852}, {59, 0, 34, 0}, {}).contentLength, 400 + 120);
    EXPECT_FALSE(whole.clampedTextLabel());
}

// Both sheets as presented in a window: the centred card's round close button is filled with
// #EDEDED; the link sheet at the bottom of a phone keeps 17 points under its button.
class PresentedShareSheet : public ::testing::Test {
  protected:
    void TearDown() override {
        if (root && root->presentedViewController()) root->dismiss(false);
        Concurrency::MainActor::drain();
        window.reset();
        UIKit::UIScreen::main().reset();
    }
    void show(CGSize size, const std::shared_ptr<UIKit::UIViewController>& sheet) {
        UIKit::UIScreen::main().size = size;
        window = std::make_shared<UIKit::UIWindow>(CGRect{0, 0, size.width, size.height});
        root = std::make_shared<UIKit::UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        root->present(sheet, false);
        Concurrency::MainActor::drain();
        window->layoutIfNeeded();
    }
    UIKit::CGColor closeFill(const VTNavigationBarCloseView& close) {
        const auto shot = Render::Snapshot::ofWindows({window.get()}, 1);
        const auto fill = close.convertRectTo(close.bounds(), window.get());
        // Inside the circle, clear of the 15-point cross in its middle.
        return shot->pixelColor(static_cast<int>(fill.minX() + 4), static_cast<int>(fill.midY()));
    }
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<UIKit::UIViewController> root;
};

TEST_F(PresentedShareSheet, TheCentredCardsCloseButtonIsTheLightTertiaryFill) {
    const auto preview =
        std::make_shared<ShareImagePreviewViewController>(imageOfSize(1000, 3000), false, std::nullopt);
    const auto link = std::make_shared<ShareLinkConfirmViewController>(
        "s1", std::vector<AppModels::MessageId>{1, 2}, nullptr, nullptr, nullptr, nullptr);
    const std::pair<std::shared_ptr<UIKit::UIViewController>, VTNavigationBarCloseView*> sheets[] = {
        {preview, preview->closeButton().get()}, {link, link->closeButton().get()}};
    for (const auto& [sheet, close] : sheets) {
        show({1024, 1366}, sheet);
        ASSERT_EQ(root->presentedViewController(), sheet);
        const auto fill = closeFill(*close);
        EXPECT_NEAR(fill.red, 0xED / 255.0, 0.01);
        EXPECT_NEAR(fill.blue, 0xED / 255.0, 0.01);
        root->dismiss(false);
        Concurrency::MainActor::drain();
    }
}

// From system 26 the preview's close button is the larger one without a fill, while the link
// sheet keeps the filled circle, on the floating fill; both stand 13 points inside the trailing edge.
TEST_F(PresentedShareSheet, TheCloseButtonsFollowTheSystemVersion) {
    struct Reset {
        ~Reset() { Foundation::Settings::shared().set(UIKit::UIDevice::systemVersionSetting, std::nullopt); }
    } reset;
    struct Case {
        const char* system;
        bool link;
        UIKit::CGFloat side;
        std::optional<UIKit::UIColor> fill;
    };
    const Case cases[] = {
        {"17.5", false, 30, Palette::fillTertiary()},
        {"17.5", true, 30, Palette::fillTertiary()},
        {"26.0", false, 36, std::nullopt},
        {"26.0", true, 30, Palette::backgroundFloating()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.system) + (c.link ? " link" : " preview"));
        Foundation::Settings::shared().set(UIKit::UIDevice::systemVersionSetting, std::string(c.system));
        std::shared_ptr<UIKit::UIViewController> sheet;
        VTNavigationBarCloseView* close = nullptr;
        if (c.link) {
            auto link = std::make_shared<ShareLinkConfirmViewController>(
                "s1", std::vector<AppModels::MessageId>{1, 2}, nullptr, nullptr, nullptr, nullptr);
            close = link->closeButton().get();
            sheet = link;
        } else {
            auto preview =
                std::make_shared<ShareImagePreviewViewController>(imageOfSize(1000, 3000), false, std::nullopt);
            close = preview->closeButton().get();
            sheet = preview;
        }
        show({1024, 1366}, sheet);
        ASSERT_EQ(root->presentedViewController(), sheet);
        EXPECT_EQ(close->frame().size, (CGSize{c.side, c.side}));
        EXPECT_EQ(close->frame().maxX(), sheet->view()->bounds().width() - 13);
        EXPECT_EQ(close->backgroundView()->backgroundColor(), c.fill);
        root->dismiss(false);
        Concurrency::MainActor::drain();
    }
}

TEST_F(PresentedShareSheet, TheLinkSheetKeeps17PointsUnderItsButtonAboveTheHomeIndicator) {
    const auto link = std::make_shared<ShareLinkConfirmViewController>(
        "s1", std::vector<AppModels::MessageId>{1, 2}, nullptr, nullptr, nullptr, nullptr);
    show({393, 852}, link);
    ASSERT_EQ(root->presentedViewController(), link);
    const auto sheet = link->view()->frame();
    const auto bottomInset = UIKit::UIScreen::main().safeAreaInsets.bottom;
    EXPECT_EQ(sheet.maxY(), 852);
    const auto button = link->createButton()->frame();
    EXPECT_EQ(button.height(), 48);
    EXPECT_DOUBLE_EQ(sheet.height() - bottomInset - button.maxY(), 17);
    // The icon 41 points down: the grabber's 6 and 5, and 30 under it.
    EXPECT_EQ(link->iconView()->frame().minY(), 41);
}

}  // namespace ShareSheetLayoutTests
