/*
 * Drives the Mermaid viewer with simulated touches and direct calls, then checks what is shown,
 * which events are reported and which files reach the photo library. A drawn viewer is reached by
 * two routes: some tests draw a diagram inline and tap it, others build an off-screen viewer and
 * call its render and save themselves. Page work is asynchronous, so the helpers run a coroutine
 * to its end or wait for a condition before a result is read. Captured events add up over a test,
 * which is why checks take the last entry, a known index or a count noted beforehand. The fixture
 * installs the toast window, locale and data folder as shared state and clears them afterwards,
 * while the file name test needs no screen.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Log.hpp"

#include <cmath>
#include <csignal>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/photos/PHPhotoLibrary.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Views/MermaidViewer/MermaidImageFileName.hpp"
#include "src/Views/MermaidViewer/MermaidViewerViewController.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/Views/UIKit/VTToastContainerView.hpp"
#include "src/Views/UIKit/VTToastView.hpp"
#include "src/Views/UIKit/VTToastViewController.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"
#include "src/foundation/Typography.hpp"
#include "tests/MermaidViews/MermaidViewsTestSupport.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"

namespace MermaidViewerTests {

using namespace MermaidViewsTest;
using namespace UIKit;
using Mermaid = MermaidView<ResponseMarkdownAdapter>;
using Case = MermaidPreviewState::Case;
using Photos::PHAccessLevel;
using Photos::PHAuthorizationStatus;
using Photos::PHPhotoLibrary;

namespace {

// A missing key makes at() throw and a value of another type makes std::get throw, so a wrongly
// shaped event fails the test instead of reading as 0. Flags such as is_success are stored as the
// integers 0 and 1, which is why they are read here as well.
std::int64_t intProperty(const MermaidTest::CapturedEvents::Event& event, const std::string& key) {
    return std::get<std::int64_t>(event.properties.at(key));
}
// The text counterpart of intProperty, with the same throwing behaviour. Check with count() first
// where the key may be absent, as for error_reason on a successful save.
std::string textProperty(const MermaidTest::CapturedEvents::Event& event, const std::string& key) {
    return std::get<std::string>(event.properties.at(key));
}

// A screen of the app: a window whose root is a navigation controller (its bar hidden, as the
// app's is), photos allowed, toasts shown, and a fresh data folder for the saved files.
class MermaidViewerTest : public MermaidViewsTestBase {
  protected:
    // The data folder and locale are set before any view exists, so nothing built below can pick
    // up the machine's own settings. The locale is pinned because the tests compare English
    // notices such as "Saved to Photos". The window is made key and visible before the toast
    // window joins the same scene.
    void SetUp() override {
        MermaidViewsTestBase::SetUp();
        Foundation::FileLocations::setApplicationDataDirectory(data.path());
        Foundation::Locale::setCurrent(Foundation::Locale("en_US"));
        scene = UIWindowScene::make();
        window = std::make_shared<UIWindow>(scene);
        content = std::make_shared<UIViewController>();
        navigation = std::make_shared<UINavigationController>(content);
        navigation->setNavigationBarHidden(true, false);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        toastWindow = std::make_shared<VTToastWindow>(scene);
        Toast::shared().window = toastWindow;
        PHPhotoLibrary::setAuthorizationStatus(PHAccessLevel::addOnly, PHAuthorizationStatus::authorized);
    }
    // The prompt goes first because a test may have installed one that captures a local variable
    // by reference, and that variable is gone once the test body returns. Running animations are
    // finished while the window and views still exist. The data folder override is cleared here
    // because the temporary folder itself is destroyed later, with the fixture.
    void TearDown() override {
        PHPhotoLibrary::setAuthorizationPrompt(nullptr);
        Toast::shared().window.reset();
        UIAnimationClock::finishAll();
        MermaidViewsTestBase::TearDown();
        UIApplication::shared().reset();
        Foundation::Locale::setCurrent(std::nullopt);
        Foundation::FileLocations::setApplicationDataDirectory(std::nullopt);
    }

    // A finished diagram of the answer, drawn inline on the screen.
    std::shared_ptr<Mermaid> inlineDiagram(const std::string& source) {
        // The height is measured after the final success, so that it is the height of the finished
        // drawing, and at the same width of 361 that the frame then uses. The layout pass at the
        // end puts the subviews in place, which tap() relies on when it converts their bounds to
        // window coordinates. A failed wait is recorded but does not stop the helper.
        auto view = Mermaid::make(context);
        loadBlock(*view, mermaidBlock(source));
        EXPECT_TRUE(waitUntil([&] { return view->previewState().kind == Case::finalSuccess; }));
        const CGFloat height = MarkdownViewsTest::layOut(*view, 361).height;
        view->setFrame({16, 80, 361, height});
        content->view()->addSubview(view);
        window->layoutIfNeeded();
        return view;
    }

    // A touch down and up at the centre of the view.
    void tap(UIView& view) {
        // Touches are sent to the window, so the centre is converted from the view's own
        // coordinates first. The view must therefore be in this window and laid out.
        const CGRect frame = view.convertRectTo(view.bounds(), window.get());
        touch(1, UITouchPhase::began, {frame.midX(), frame.midY()});
        touch(1, UITouchPhase::ended, {frame.midX(), frame.midY()});
    }
    void touch(int id, UITouchPhase phase, CGPoint point) {
        // Time moves on by 0.05 s with each touch event, whichever finger it belongs to. Two tap()
        // calls in a row make four events, with the second touch down 0.1 s after the first: fast
        // enough to stand for an impatient double tap.
        now_ += 0.05;
        window->sendTouch(id, phase, point, now_);
    }

    // Waits until the viewer's page has drawn its diagram and the window shows the page as it is now.
    bool viewerShown(MermaidViewerViewController& viewer) {
        // Three conditions must hold together: loading is over, a source counts as displayed, and
        // the web view is not in the middle of updating its picture. The last one matters for
        // snapshots, since the page can be ahead of the layer the window shows. An empty layer
        // still gives false, even when the wait itself succeeded.
        auto& screen = viewer.mermaidViewerView();
        auto& web = screen.mermaidWebviewWrapperView().webView();
        const bool done = waitUntil(
            [&] { return !viewer.isLoading && screen.displayedMermaid() && !web.isUpdatingDisplay(); });
        // The save button's fade in is over.
        UIAnimationClock::finishAll();
        UIAnimationClock::advance(1);
        return done && web.layer()->contents != nullptr;
    }

    // Asks the page for the diagram's bounding box, which includes transforms, so a zoom shows up
    // as a larger width. A failed call or a missing value gives 0, which callers catch by
    // requiring a minimum width before they compare.
    double diagramWidth(MermaidViewerViewController& viewer) {
        auto& web = viewer.mermaidViewerView().mermaidWebviewWrapperView().webView();
        auto handle = Concurrency::spawnOnMainActor([&web]() {
            return web.callAsyncJavaScript(
                "return document.getElementById('diagram').getBoundingClientRect().width;");
        });
        EXPECT_TRUE(Concurrency::runUntilFinished(handle, 30s));
        const auto& result = *handle.result();
        if (!result || !result->has_value()) return 0;
        return (*result)->value().to_number<double>();
    }

    // The picture is returned for pixel checks and also written as a PNG under "snapshots" in the
    // binary folder, where it can be looked at after a run. When no picture could be made the
    // failure is recorded and null is returned, so callers assert on the result before they use
    // it.
    std::shared_ptr<const UIImage> writeSnapshot(UIView& view, const std::string& name) {
        const auto image = Render::Snapshot::ofView(view);
        EXPECT_TRUE(image);
        if (!image) return nullptr;
        const auto folder = VtTest::binaryDir() / "snapshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(Render::Snapshot::writePNG(*image, (folder / (name + ".png")).string()));
        return image;
    }
    // The colour of the picture at a point of the view it was taken of.
    static CGColor colourAt(const UIImage& image, const UIView& view, CGPoint point) {
        // Snapshots are in pixels and points are in view units, so the width gives the scale for
        // both axes. A view 400 points wide with a picture of 1200 pixels has scale 3, and the
        // point {10, 20} reads pixel (30, 60). The view must still have the size it had when the
        // picture was taken.
        const double scale = image.pixelWidth() / view.bounds().size.width;
        return image.pixelColor(static_cast<int>(point.x * scale), static_cast<int>(point.y * scale));
    }

    static std::vector<std::filesystem::path> savedFiles() {
        // The error_code form of the iterator yields no entries when the folder cannot be opened.
        // A test in which nothing was saved, and the library folder perhaps never created, thus
        // gets an empty list and no exception.
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(PHPhotoLibrary::libraryFolder(), error))
            files.push_back(entry.path());
        return files;
    }

    const VTToastView& toast() const {
        return *toastWindow->toastViewController()->toastContainerView()->toastView();
    }

    // Runs a script in the viewer's page (the tests stand in for a page that answers otherwise).
    void evaluate(MermaidViewerViewController& viewer, const std::string& script) {
        // Returns once the page has answered, so a replaced page function is in place before the
        // next render or save. The assertions leave this helper alone and not the calling test,
        // which carries on with the failure recorded.
        auto& web = viewer.mermaidViewerView().mermaidWebviewWrapperView().webView();
        auto handle =
            Concurrency::spawnOnMainActor([&web, script]() { return web.evaluateJavaScript(script); });
        ASSERT_TRUE(Concurrency::runUntilFinished(handle, 30s));
        ASSERT_TRUE(*handle.result()) << handle.result()->error().description();
    }

    // An off-screen viewer, as a save from the inline view makes it, after drawing the source.
    std::shared_ptr<MermaidViewerViewController> offScreenViewer(const std::string& source,
                                                                 std::int64_t messageId = 7) {
        // The wrapper's delegate is set by hand here, and the view gets the main screen's size and
        // a layout pass before the first render, because no navigation controller presents this
        // viewer. The default message id 7 is the one the failed exports expect to find in
        // chat_message_id.
        auto viewer = std::make_shared<MermaidViewerViewController>(messageId, 0, true);
        viewer->mermaidViewerView().mermaidWebviewWrapperView().delegate = viewer;
        viewer->view()->setFrame(UIScreen::main().bounds());
        viewer->view()->layoutIfNeeded();
        render(*viewer, source);
        return viewer;
    }
    void render(MermaidViewerViewController& viewer, const std::string& source) {
        // Hands the source straight to the viewer, so displayedMermaid() is compared with the
        // source itself and not with code(source) as on the inline route. The render runs to its
        // end before this returns, and pending fades are finished, so alpha values can be checked
        // right away.
        auto handle = Concurrency::spawnOnMainActor([&viewer, source]() {
            return viewer.mermaidViewerView().render(source, viewer.messageId(), viewer.mermaidId(),
                                                     viewer.isInline());
        });
        ASSERT_TRUE(Concurrency::runUntilFinished(handle, 90s)) << "the render never ended";
        UIAnimationClock::finishAll();
    }
    void save(MermaidViewerViewController& viewer) {
        // Runs the whole save before returning, so toast, event and file can be read without a
        // further wait. The 90 s limit is far above the page call's own time limit, which lets a
        // test observe that limit as a reported error.
        auto handle = Concurrency::spawnOnMainActor([&viewer]() { return viewer.saveImage(nullptr, true); });
        ASSERT_TRUE(Concurrency::runUntilFinished(handle, 90s)) << "the save never ended";
    }

    // Declared before the scene and windows, so it is destroyed after them and the folder exists
    // for as long as they do.
    TemporaryFolder data;
    std::shared_ptr<UIWindowScene> scene;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> content;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<VTToastWindow> toastWindow;

  private:
    // The clock for simulated touches. It moves forward alone, so events of two fingers stay in
    // order, and it is separate from the animation clock.
    double now_ = 10;
};

}  // namespace

TEST_F(MermaidViewerTest, TheFullScreenViewerOpensOnceZoomsSavesAndCloses) {
    const auto source = unique("flowchart LR\n  A[Open the viewer] --> B[Pinch to zoom] --> C[Save]");
    const auto view = inlineDiagram(source);

    // Two quick taps on the image push one viewer.
    tap(view->previewView());
    tap(view->previewView());
    UIAnimationClock::finishAll();
    // Two controllers are the content and one viewer. A second push from the second tap would make
    // it three.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto viewer = std::dynamic_pointer_cast<MermaidViewerViewController>(navigation->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->messageId(), answer->id);
    EXPECT_FALSE(viewer->isInline());
    const auto clicks = events->events("mermaid_preview_click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(textProperty(clicks[0], "mermaid_preview_click_position"), "image");
    // The flag is still set although the push animation has been finished, and it is found cleared
    // below once the viewer has drawn. It therefore spans the loading of the viewer and not just
    // the transition.
    EXPECT_TRUE(view->isStartingPreview());

    ASSERT_TRUE(viewerShown(*viewer));
    EXPECT_FALSE(view->isStartingPreview());
    auto& screen = viewer->mermaidViewerView();
    EXPECT_EQ(screen.displayedMermaid(), code(source));
    EXPECT_DOUBLE_EQ(screen.downloadButton().alpha(), 1);
    EXPECT_TRUE(screen.downloadButton().isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(screen.previewFailedView().alpha(), 0);
    const auto results = events->events("mermaid_preview_result");
    ASSERT_EQ(results.size(), 2u) << "the inline render and the viewer's";
    EXPECT_EQ(intProperty(results[1], "is_inline_mermaid"), 0);
    EXPECT_EQ(intProperty(results[1], "is_success"), 1);
    const auto opened = writeSnapshot(screen, "mermaid-viewer-open");
    ASSERT_TRUE(opened);
    // The save button has faded in over the black screen.
    const CGRect saveFrame = screen.downloadButton().frame();
    // Black has a red value of 0, so anything above 0.04 shows that the button itself is painted
    // there. The sample lies 6 points inside its left edge, at mid height.
    EXPECT_GT(colourAt(*opened, screen, {saveFrame.minX() + 6, saveFrame.midY()}).red, 0.04);

    // Two fingers moving apart zoom the diagram in.
    const double before = diagramWidth(*viewer);
    ASSERT_GT(before, 50);
    const CGRect bounds = screen.bounds();
    const CGPoint centre{bounds.midX(), bounds.midY()};
    touch(1, UITouchPhase::began, {centre.x - 40, centre.y});
    touch(2, UITouchPhase::began, {centre.x + 40, centre.y});
    // The fingers start 80 points apart and each moves out 20 points a step: after step 4 they are
    // at 120 on either side, 240 apart, a ratio of 3. The check below asks for more than 2.5 times
    // the width, which leaves room for a zoom that does not follow the fingers exactly.
    for (int step = 1; step <= 4; ++step) {
        touch(1, UITouchPhase::moved, {centre.x - 40 - step * 20, centre.y});
        touch(2, UITouchPhase::moved, {centre.x + 40 + step * 20, centre.y});
    }
    touch(1, UITouchPhase::ended, {centre.x - 120, centre.y});
    touch(2, UITouchPhase::ended, {centre.x + 120, centre.y});
    const double after = diagramWidth(*viewer);
    EXPECT_GT(after, before * 2.5) << "before " << before << ", after " << after;
    // The width above comes from the page, while the snapshot shows the web view's layer. Waiting
    // again lets the layer catch up, otherwise the picture could still be the one from before the
    // pinch.
    ASSERT_TRUE(viewerShown(*viewer));
    const auto zoomed = writeSnapshot(screen, "mermaid-viewer-zoomed");
    ASSERT_TRUE(zoomed);
    // What the window shows is the zoomed page, and taking its picture kept the zoom.
    EXPECT_NEAR(diagramWidth(*viewer), after, 1);
    // Compares the two pictures on a grid of 4 points in a band 200 points high around the centre:
    // 50 rows, and a quarter of the width in columns. A sample counts when its red value moved by
    // more than 0.1, so slight differences in smoothing do not add up to a change.
    int changed = 0;
    for (CGFloat y = centre.y - 100; y < centre.y + 100; y += 4)
        for (CGFloat x = 0; x < bounds.size.width; x += 4)
            if (std::abs(colourAt(*opened, screen, {x, y}).red - colourAt(*zoomed, screen, {x, y}).red) > 0.1)
                ++changed;
    EXPECT_GT(changed, 500) << "the window still shows the page before the pinch";

    // Save, tapped twice: one PNG in the library under the diagram's name, told once.
    tap(screen.downloadButton());
    tap(screen.downloadButton());
    // The result event and the end of the saving state are awaited separately. Files and events
    // are counted after both, when the save has finished its work.
    ASSERT_TRUE(waitUntil([&] { return !events->events("mermaid_save_result").empty(); }));
    ASSERT_TRUE(waitUntil([&] { return !screen.mermaidWebviewWrapperView().isSaving(); }));
    const auto files = savedFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string(), mermaidImageFileName(code(source)));
    EXPECT_TRUE(std::regex_match(files[0].filename().string(),
                                 std::regex("vantorel_mermaid_[0-9]{8}_[0-9a-f]{6}\\.png")));
    const auto bytes = Foundation::Data::contentsOfFile(files[0]);
    ASSERT_TRUE(bytes);
    const auto png = UIImage::fromRasterData(bytes->vector());
    ASSERT_TRUE(png);
    // A pixel next to the corner belongs to the margin around the drawing, so its red value near 1
    // tells a light background from the black of the viewer screen.
    EXPECT_GT(png->pixelColor(1, 1).red, 0.95) << "exported for a light background";
    EXPECT_EQ(toast().text, "Saved to Photos");
    const auto saveClicks = events->events("mermaid_save_click");
    ASSERT_EQ(saveClicks.size(), 2u) << "each tap is a click; the second save is ignored";
    EXPECT_EQ(intProperty(saveClicks[0], "is_inline_mermaid"), 0);
    EXPECT_EQ(intProperty(saveClicks[0], "chat_message_id"), answer->id);
    EXPECT_EQ(intProperty(saveClicks[0], "mermaid_id"), 0);
    const auto saved = events->events("mermaid_save_result");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(intProperty(saved[0], "is_success"), 1);
    EXPECT_EQ(saved[0].properties.count("error_reason"), 0u);

    // A touch 10 points outside the close button's edge still pops the viewer.
    const CGRect close = screen.closeButton().convertRectTo(screen.closeButton().bounds(), window.get());
    touch(1, UITouchPhase::began, {close.minX() - 10, close.midY()});
    touch(1, UITouchPhase::ended, {close.minX() - 10, close.midY()});
    UIAnimationClock::finishAll();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // Off its stack, the close button has nothing to pop.
    screen.closeButton().onTap()();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->topViewController(), content);
}

// A node with a link, tapped in the full-screen viewer, leads nowhere: the viewer draws on.
TEST_F(MermaidViewerTest, TappingALinkedNodeInTheViewerLeavesItWorking) {
    // The link opens in the same frame, so following it would replace the page that holds the
    // drawing code. The address is on the local machine, which keeps the test off the network.
    const auto source = unique("flowchart TD\n  A[Tap this node to leave]\n  click A href \"http://127.0.0.1:9/away\" _self");
    const auto view = inlineDiagram(source);
    tap(view->previewView());
    UIAnimationClock::finishAll();
    auto viewer = std::dynamic_pointer_cast<MermaidViewerViewController>(navigation->topViewController());
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(viewerShown(*viewer));
    auto& screen = viewer->mermaidViewerView();
    auto& web = screen.mermaidWebviewWrapperView().webView();
    // Capturing starts after the page has loaded, so messages from the loading are not mixed with
    // those the taps could cause.
    Foundation::LogCapture log;
    // The chart has a single node, and the taps go to the middle of the web view, where that node
    // is expected to be.
    for (int i = 0; i < 2; ++i) tap(web);
    // The page has taken the taps once a script call after them has its answer.
    evaluate(*viewer, "document.title");
    EXPECT_FALSE(log.contains("refused a navigation")) << "the drawing kept its link";
    EXPECT_FALSE(log.contains("refused a request"));

    // A second source needs the page's script to be alive. Checking that the old diagram is still
    // displayed would not prove that.
    const auto next = unique("flowchart LR\n  Still --> Drawing");
    render(*viewer, next);
    EXPECT_EQ(screen.displayedMermaid(), next);
    EXPECT_DOUBLE_EQ(screen.previewFailedView().alpha(), 0);
}

TEST_F(MermaidViewerTest, AtEveryTextSizeTheSaveButtonIs44PointsHigh) {
    const auto viewer = std::make_shared<MermaidViewerViewController>(5, 2, false);
    auto& screen = viewer->mermaidViewerView();
    struct Size {
        // The category to set, then the expected size and line height of the button's title and
        // the font size of the failure notice.
        UIContentSizeCategory category;
        CGFloat font, line, noticeFont;
    };
    // The title's line height varies from 23 to 33 points while the button stays at 44, so the
    // space around it shrinks from 21 to 11 points in total. The largest accessibility size
    // expects the same numbers as extraExtraExtraLarge: the type stops growing there.
    const std::vector<Size> sizes{
        {UIContentSizeCategory::extraSmall, 13, 23, 12},
        {UIContentSizeCategory::large, 16, 26, 14},
        {UIContentSizeCategory::extraExtraExtraLarge, 22, 33, 20},
        {UIContentSizeCategory::accessibilityExtraExtraExtraLarge, 22, 33, 20},
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(static_cast<int>(size.category));
        // Changing the shared category does not by itself reach this viewer, which is in no
        // window. The button and the screen are therefore told directly, after the change, so that
        // they read the new sizes.
        Typography::shared().contentSizeCategory = size.category;
        screen.downloadButton().contentSizeCategoryDidChange();
        screen.contentSizeCategoryDidChange();
        const auto& configuration = screen.downloadButton().configuration();
        ASSERT_TRUE(configuration && configuration->attributedTitle);
        const auto& title = *configuration->attributedTitle;
        const auto attributes = title.attributesAt(0);
        ASSERT_TRUE(attributes.font && attributes.paragraphStyle);
        EXPECT_DOUBLE_EQ(attributes.font->pointSize(), size.font);
        EXPECT_DOUBLE_EQ(attributes.paragraphStyle->minimumLineHeight, size.line);
        EXPECT_DOUBLE_EQ(screen.downloadButton().intrinsicContentSize().height, 44);
        EXPECT_DOUBLE_EQ(screen.previewFailedLabel().font()->pointSize(), size.noticeFont);
    }
    // The category lives in a shared object and would carry over into later tests, so it is set to
    // large at the end.
    Typography::shared().contentSizeCategory = UIContentSizeCategory::large;
}

TEST_F(MermaidViewerTest, TheInlineSaveButtonsRenderOffScreenAndSaveOnce) {
    const auto source = unique("sequenceDiagram\n  U->>A: Save it\n  A-->>U: Saved");
    const auto view = inlineDiagram(source);
    tap(view->saveButton());
    tap(view->saveButton());
    // Checked straight after the taps, before any waiting: the saving state is entered within the
    // tap itself, and that is what the second tap meets.
    EXPECT_TRUE(view->isSaving());
    ASSERT_TRUE(waitUntil([&] { return !view->isSaving(); }));
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "nothing is shown";
    const auto files = savedFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string(), mermaidImageFileName(code(source)));
    const auto clicks = events->events("mermaid_save_click");
    // Here the second tap leaves no click event, whereas the full-screen button reports both taps
    // and ignores just the second save.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(intProperty(clicks[0], "is_inline_mermaid"), 1);
    const auto saved = events->events("mermaid_save_result");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(intProperty(saved[0], "is_success"), 1);
    EXPECT_EQ(intProperty(saved[0], "is_inline_mermaid"), 1);
    const auto results = events->events("mermaid_preview_result");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(intProperty(results[1], "is_inline_mermaid"), 1) << "the off-screen render counts as inline";
}

TEST_F(MermaidViewerTest, EveryFailedExportIsShownAndReportedOnceWithItsCode) {
    const auto viewer = offScreenViewer(unique("graph TD\n  Export --> Fails"));
    ASSERT_TRUE(viewer->mermaidViewerView().displayedMermaid());
    struct Case {
        const char* page;  // what the page's export does instead
        std::string code;
    };
    // A returned or thrown text that is a known code is reported as it is, while a thrown object
    // or undefined leaves no text and gives NIL_RESULT. For image data the length of the PNG
    // prefix, 22 characters, is cut off. The JPEG prefix has 23, so ",YWJj" remains, which is not
    // valid base64, and 'short' has 5, so nothing remains.
    const std::vector<Case> cases{
        {"async () => 'IMAGE_LOAD_ERROR'", "IMAGE_LOAD_ERROR"},
        {"async () => { throw 'NO_SVG_ELEMENT_FOUND'; }", "NO_SVG_ELEMENT_FOUND"},
        // The JPEG prefix is one character longer: the payload starts with the comma.
        {"async () => 'data:image/jpeg;base64,' + btoa('abc')", "EMPTY_DATA"},
        // Nothing after the prefix: no bytes are no image.
        {"async () => 'short'", "EMPTY_DATA"},
        {"async () => { throw { reason: 1 }; }", "NIL_RESULT"},
        {"async () => undefined", "NIL_RESULT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // Earlier cases have left their events in the list, so the check is for exactly one more
        // than before this save.
        const auto before = events->events("mermaid_save_result").size();
        // Replaces the page's export function and leaves the drawing alone, so the source is still
        // displayed and the save gets as far as the export. The closing "true" makes the script's
        // value a plain boolean instead of the function just assigned.
        evaluate(*viewer, std::string("getPngDataURL = ") + c.page + "; true");
        save(*viewer);
        EXPECT_EQ(toast().text, "Could not save the image");
        EXPECT_EQ(toast().secondaryContent, c.code);
        const auto saved = events->events("mermaid_save_result");
        ASSERT_EQ(saved.size(), before + 1);
        EXPECT_EQ(intProperty(saved.back(), "is_success"), 0);
        EXPECT_EQ(textProperty(saved.back(), "error_reason"), c.code);
        EXPECT_EQ(intProperty(saved.back(), "chat_message_id"), 7);
    }
    EXPECT_TRUE(savedFiles().empty());

    // A page that never answers: the call's time limit ends the wait.
    viewer->mermaidViewerView().mermaidWebviewWrapperView().webView().setTimeout(1500ms);
    evaluate(*viewer, "getPngDataURL = () => new Promise(() => {}); true");
    save(*viewer);
    EXPECT_EQ(toast().secondaryContent, "UNEXPECTED_ERROR");
    viewer->mermaidViewerView().mermaidWebviewWrapperView().webView().setTimeout(15s);

    // Bytes the library refuses: its failure alone is told, never a success before it.
    const auto before = events->events("mermaid_save_result").size();
    // The prefix is right and the base64 decodes, so the bytes get past the checks that gave
    // EMPTY_DATA. It is the photo library that turns them down.
    evaluate(*viewer, "getPngDataURL = async () => 'data:image/png;base64,' + btoa('not an image'); true");
    save(*viewer);
    EXPECT_EQ(toast().secondaryContent, "SAVE_FAILED");
    const auto saved = events->events("mermaid_save_result");
    ASSERT_EQ(saved.size(), before + 1);
    EXPECT_EQ(intProperty(saved.back(), "is_success"), 0);
    // rfind with position 0 tests for a prefix: the event may carry more detail after the code,
    // while the toast shows the bare code.
    EXPECT_EQ(textProperty(saved.back(), "error_reason").rfind("SAVE_FAILED", 0), 0u);
    EXPECT_TRUE(savedFiles().empty());
}

TEST_F(MermaidViewerTest, ThePagesOutcomesDecideWhatTheViewerShowsAndReports) {
    const auto source = unique("graph TD\n  Drawn --> Once");
    const auto viewer = offScreenViewer(source);
    auto& screen = viewer->mermaidViewerView();
    EXPECT_EQ(screen.displayedMermaid(), source);

    // The same source again: nothing to change, still a success.
    render(*viewer, source);
    auto results = events->events("mermaid_preview_result");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(intProperty(results[1], "is_success"), 1);
    EXPECT_EQ(screen.displayedMermaid(), source);
    EXPECT_DOUBLE_EQ(screen.downloadButton().alpha(), 1);

    // A source the page cannot draw: the notice, and an invisible, inert save button.
    render(*viewer, "flowchart TD\n  A --> \n  --> B ]]");
    results = events->events("mermaid_preview_result");
    EXPECT_EQ(intProperty(results.back(), "is_success"), 0);
    EXPECT_EQ(textProperty(results.back(), "error_reason"), "FAILED_TO_RUN_MERMAID");
    EXPECT_FALSE(screen.displayedMermaid());
    EXPECT_DOUBLE_EQ(screen.previewFailedView().alpha(), 1);
    EXPECT_DOUBLE_EQ(screen.downloadButton().alpha(), 0);
    EXPECT_FALSE(screen.downloadButton().isUserInteractionEnabled());
    EXPECT_EQ(screen.previewFailedLabel().text(), "The preview could not be shown");

    // Saving then has no source: reported without asking for the library.
    PHPhotoLibrary::setAuthorizationStatus(PHAccessLevel::addOnly, PHAuthorizationStatus::notDetermined);
    // The status is undecided and the prompt counts its calls, so a request for permission would
    // show up as 1. The count stays at 0 because the missing source ends the save earlier.
    int asked = 0;
    PHPhotoLibrary::setAuthorizationPrompt([&asked](PHAccessLevel) {
        ++asked;
        return PHAuthorizationStatus::authorized;
    });
    save(*viewer);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(toast().secondaryContent, "MISSING_SOURCE");
    EXPECT_EQ(textProperty(events->events("mermaid_save_result").back(), "error_reason"), "MISSING_SOURCE");

    // What else the page may answer.
    const std::vector<std::pair<const char*, const char*>> answers{
        {"async () => { throw 'ABORTED'; }", "ABORTED"},
        {"async () => 42", "INVALID_RESULT_TYPE"},
        {"async () => 'SOMETHING_ELSE'", "UNKNOWN"},
    };
    for (const auto& [page, reason] : answers) {
        evaluate(*viewer, std::string("runMermaid = ") + page + "; true");
        render(*viewer, source);
        EXPECT_EQ(textProperty(events->events("mermaid_preview_result").back(), "error_reason"), reason)
            << page;
    }
}

TEST_F(MermaidViewerTest, AViewerWhosePageWentWithTheBrowserLoadsItAgain) {
    const auto viewer = offScreenViewer(unique("graph LR\n  Viewer --> Kill"));
    ASSERT_TRUE(viewer->mermaidViewerView().displayedMermaid());
    // The viewer keeps its web view while the browser process behind it is killed outright, so it
    // gets no chance to shut down in order. The process id is checked first because kill() needs a
    // real one.
    auto& browser = WebKit::detail::Browser::shared();
    const auto pid = browser.pid();
    ASSERT_TRUE(pid);
    ::kill(*pid, SIGKILL);
    // The new render must start after the loss has been noticed. Otherwise it could still be sent
    // to the page that died, and the test would not show that the page is loaded again.
    ASSERT_TRUE(waitUntil([&] { return !browser.isRunning(); }, 30s));
    const auto source = unique("graph LR\n  Viewer --> Again");
    render(*viewer, source);
    EXPECT_EQ(viewer->mermaidViewerView().displayedMermaid(), source);
    EXPECT_EQ(intProperty(events->events("mermaid_preview_result").back(), "is_success"), 1);
}

TEST(MermaidImageFileName, TheDayAndASixDigitDigestOfTheFirst2000CodeUnits) {
    Foundation::DateFormatter day;
    // Noon keeps the calendar day the same even if the name were formatted in a time zone up to
    // almost twelve hours away from the one used for parsing.
    day.setDateFormat("yyyyMMdd HH:mm");
    const auto date = day.date("20250503 12:00");
    ASSERT_TRUE(date);
    const auto digest = mermaidContentDigest("graph TD; A-->B");
    ASSERT_TRUE(digest);
    EXPECT_EQ(digest->size(), 6u);
    EXPECT_EQ(mermaidImageFileName("graph TD; A-->B", *date),
              "vantorel_mermaid_20250503_" + *digest + ".png");

    // Only the first 2000 code units count.
    const std::string longSource(5000, 'x');
    // The two checks fix the limit from both sides: cutting at 2000 changes nothing, while cutting
    // at 1999 does, so the 2000th unit still counts.
    EXPECT_EQ(mermaidContentDigest(longSource), mermaidContentDigest(longSource.substr(0, 2000)));
    EXPECT_NE(mermaidContentDigest(longSource), mermaidContentDigest(longSource.substr(0, 1999)));
    // Characters outside the basic plane take two code units each.
    const std::string emoji = "\xF0\x9F\x98\x80";
    // 1000 emoji make 2000 UTF-16 code units, so "tail" falls outside and the digests agree.
    // Counted as characters, the text would have 1004 and the tail would change the digest.
    std::string pairs;
    for (int i = 0; i < 1000; ++i) pairs += emoji;
    EXPECT_EQ(mermaidContentDigest(pairs + "tail"), mermaidContentDigest(pairs));
    // A cut through a surrogate pair: the digest of no text at all (SHA-1 da39a3...).
    EXPECT_EQ(mermaidContentDigest(std::string(1999, 'y') + emoji + "more"), "da39a3");
    // The function returns an optional, and an empty source still yields a value: the comparison
    // would fail if it held nothing.
    EXPECT_EQ(mermaidContentDigest(""), "da39a3");
}

}  // namespace MermaidViewerTests
