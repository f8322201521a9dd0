// The crop screen of a camera photo, from the chat page's camera through the desktop's picture
// chooser: the guide over the photo, the crop box dragged by its edge, a quarter turn, and the
// cropped photo going up as the prompt's attachment.
#include <fstream>

#include "platform/photos/FileChooserViewController.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "src/Pages/Utils/VTCropViewController.hpp"
#include "src/Views/UIKit/Markdown/Nodes/ViewTreeWalkers.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace CropScreenTests {

using UIKit::CGColor;
using UIKit::CGPoint;

class CropScreen : public ChatScreenFixture {
  protected:
    void SetUp() override {
        ChatScreenFixture::SetUp();
        ASSERT_TRUE(runFrames([] { return !RemoteSettingsManager::shared().isFetching(); }));
        settle();
        folder = makeScratchFolder("crop");
        // 400 × 300 pixels: red on the left half, blue on the right.
        std::vector<std::uint32_t> pixels(400 * 300);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) pixels[y * 400 + x] = x < 200 ? 0xFFFF0000u : 0xFF0000FFu;
        const UIKit::UIImage photo(400, 300, 1, std::move(pixels));
        const auto png = photo.pngData();
        std::ofstream(folder / "photo.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        Photos::FileChooserViewController::setScript(
            [this](const Photos::FileChooserViewController::Request&)
                -> std::optional<std::vector<std::filesystem::path>> {
                return std::vector{folder / "photo.png"};
            });
    }
    void TearDown() override {
        Photos::FileChooserViewController::setScript({});
        std::filesystem::remove_all(folder);
        ChatScreenFixture::TearDown();
    }
    std::shared_ptr<VTCropViewController> cropScreen() const {
        std::shared_ptr<UIKit::UIViewController> top;
        for (auto next = navigation->presentedViewController(); next; next = next->presentedViewController())
            top = next;
        return std::dynamic_pointer_cast<VTCropViewController>(top);
    }
    // A finger put down, moved in steps and lifted, through the window.
    void drag(CGPoint from, CGPoint to) {
        window->sendTouch(2, UIKit::UITouchPhase::began, from, touchTime);
        settle(std::chrono::milliseconds(30));
        for (int step = 1; step <= 10; ++step) {
            const CGPoint p{from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10};
            touchTime += 0.016;
            window->sendTouch(2, UIKit::UITouchPhase::moved, p, touchTime);
            settle(std::chrono::milliseconds(20));
        }
        touchTime += 0.016;
        window->sendTouch(2, UIKit::UITouchPhase::ended, to, touchTime);
        touchTime += 1;
        settle(std::chrono::milliseconds(100));
    }
    static bool near(const CGColor& a, const CGColor& b, double tolerance = 0.06) {
        return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
               std::abs(a.blue - b.blue) <= tolerance;
    }
    static CGColor at(const UIKit::UIImage& shot, CGPoint p) {
        return shot.pixelColor(static_cast<int>(p.x * 2), static_cast<int>(p.y * 2));
    }
    std::filesystem::path folder;
};

TEST_F(CropScreen, ThePhotoIsCroppedByItsEdgeTurnedAndAttached) {
    showScreen();
    ASSERT_TRUE(chooseUploadSource(2)) << "no camera in the composer's menu";
    ASSERT_TRUE(runFrames([&] { return cropScreen() != nullptr; }));
    const auto crop = cropScreen();
    // The crop screen comes over the camera, which shows the photo fitted to the screen, and the
    // photo grows from there into the crop area before the guide shows.
    const auto camera = navigation->presentedViewController();
    ASSERT_TRUE(camera && camera != crop);
    EXPECT_EQ(camera->presentedViewController(), crop);
    std::shared_ptr<UIKit::UIImageView> moving;
    for (const auto& v : crop->view()->subviews())
        if (auto view = std::dynamic_pointer_cast<UIKit::UIImageView>(v); view && view->image() == crop->image())
            moving = view;
    ASSERT_TRUE(moving) << "the photo is not animated in";
    std::optional<UIKit::CGRect> shown;
    findExpandableImageViewFrame(*camera->view(), shown);
    EXPECT_EQ(shown, (UIKit::CGRect{0, (852 - 393 * 0.75) / 2, 393, 393 * 0.75}));
    EXPECT_FALSE(crop->cropGuideLabel());
    settle(std::chrono::milliseconds(350));
    const auto target = crop->cropView().convertRectTo(crop->cropView().imageViewFrame(), crop->view().get());
    const auto state = UIKit::presentationState(*moving);
    EXPECT_NEAR(state.center.x, target.midX(), 0.5);
    EXPECT_NEAR(state.center.y, target.midY(), 0.5);
    EXPECT_NEAR(state.bounds.width(), target.width(), 0.5);
    // The guide fades in over the photo shortly after the screen opens.
    // (As drawn: the label's own alpha is 1 from the start of its fade.)
    ASSERT_TRUE(runFrames([&] {
        return crop->cropGuideLabel() && UIKit::presentationState(*crop->cropGuideLabel()).alpha > 0.9;
    }));
    layout();

    // The bar: 134 points high, 8 above the bottom safe area; the crop region 20 points above it.
    const auto bar = crop->toolbar().frame();
    const auto insets = crop->view()->safeAreaInsets();
    EXPECT_EQ(bar, (UIKit::CGRect{0, 852 - insets.bottom - 8 - 134, 393, 134}));
    EXPECT_EQ(crop->cropView().cropRegionInsets.bottom, 852 - bar.minY() - 20);
    EXPECT_EQ(crop->cropView().cropRegionInsets.top, insets.top + 11 + 22 + 32);
    const auto image = crop->cropView().convertRectTo(crop->cropView().imageViewFrame(), nullptr);
    EXPECT_NEAR(image.width() / image.height(), 4.0 / 3.0, 0.01);

    for (const bool dark : {false, true}) {
        const auto shot = snapshot("crop-screen", dark);
        EXPECT_TRUE(near(at(*shot, {10, image.midY()}), {0, 0, 0, 1})) << "not on black";
        EXPECT_TRUE(near(at(*shot, {image.minX() + 10, image.minY() + 10}), {1, 0, 0, 1}));
        EXPECT_TRUE(near(at(*shot, {image.maxX() - 10, image.minY() + 10}), {0, 0, 1, 1}));
        const auto done = crop->toolbar().doneIconButton().convertRectTo(
            crop->toolbar().doneIconButton().bounds(), nullptr);
        EXPECT_EQ(done.width(), 393 - 92);
        const CGColor blue = dark ? CGColor{0x50 / 255.0, 0x7B / 255.0, 0xF2 / 255.0, 1}
                                  : CGColor{0x42 / 255.0, 0x6E / 255.0, 0xFE / 255.0, 1};
        EXPECT_TRUE(near(at(*shot, {done.minX() + 30, done.midY()}), blue));
        // The guide's white text over the photo.
        const auto guide = crop->cropGuideLabel()->convertRectTo(crop->cropGuideLabel()->bounds(), nullptr);
        int white = 0;
        for (int x = static_cast<int>(guide.minX()); x < static_cast<int>(guide.maxX()); ++x)
            if (near(at(*shot, {static_cast<double>(x), guide.midY()}), {1, 1, 1, 1}, 0.2)) ++white;
        EXPECT_GT(white, 5) << "no guide text";
    }

    // Dragging the left edge to the middle keeps the blue half; the guide goes for good.
    drag({image.minX() + 2, image.midY()}, {image.midX(), image.midY()});
    EXPECT_TRUE(crop->cropGuideRemoved());
    EXPECT_FALSE(crop->cropGuideLabel());
    EXPECT_EQ(eventsNamed("image_edit_drag").size(), 1u);
    const auto cropped = crop->cropView().imageCropFrame();
    EXPECT_NEAR(cropped.minX(), 200, 3);
    EXPECT_NEAR(cropped.width(), 200, 3);

    // A quarter turn counterclockwise: the photo stands upright, the box covers it again.
    ASSERT_TRUE(tap(*crop->rotateButton()));
    settle(std::chrono::milliseconds(500));
    EXPECT_EQ(crop->cropView().angle(), 90);
    EXPECT_EQ(crop->cropView().rotatedImagePixelSize(), (UIKit::CGSize{300, 400}));
    EXPECT_TRUE(crop->rotateButton()->isEnabled());
    const auto turned = crop->cropView().convertRectTo(crop->cropView().imageViewFrame(), nullptr);
    drag({turned.midX(), turned.minY() + 2}, {turned.midX(), turned.midY()});

    ASSERT_TRUE(tap(crop->toolbar().doneIconButton()));
    ASSERT_TRUE(runFrames([&] { return !model().sessionBinding.uploadingFile.wrappedValue().empty(); }));
    settle(std::chrono::milliseconds(600));
    EXPECT_FALSE(cropScreen());
    EXPECT_FALSE(navigation->presentedViewController()) << "the camera closes with the crop screen";
    EXPECT_FALSE(moving->superview());
    const auto commits = eventsNamed("image_edit_commit");
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(integerOf(commits[0], "rotate_degrees"), 90);
    EXPECT_EQ(integerOf(commits[0], "raw_image_width"), 300);
    EXPECT_EQ(integerOf(commits[0], "raw_image_height"), 400);
    EXPECT_NEAR(integerOf(commits[0], "image_width"), 300, 2);
    EXPECT_NEAR(integerOf(commits[0], "image_height"), 200, 3);
}

TEST_F(CropScreen, CancelLeavesNothingAttached) {
    showScreen();
    ASSERT_TRUE(chooseUploadSource(2)) << "no camera in the composer's menu";
    ASSERT_TRUE(runFrames([&] { return cropScreen() != nullptr; }));
    settle();
    const auto crop = cropScreen();
    ASSERT_TRUE(tap(crop->toolbar().cancelIconButton()));
    settle(std::chrono::milliseconds(600));
    EXPECT_FALSE(cropScreen());
    EXPECT_FALSE(navigation->presentedViewController()) << "the camera closes with the crop screen";
    EXPECT_TRUE(model().sessionBinding.uploadingFile.wrappedValue().empty());
    EXPECT_EQ(eventsNamed("image_edit_cancel").size(), 1u);
}

}  // namespace CropScreenTests
