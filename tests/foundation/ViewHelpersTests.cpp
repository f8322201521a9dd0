/*
 * Exercises the small view, layout, file, string and presentation helpers of src/foundation, using
 * live views, windows and temporary files where a helper needs them. Some tests change state that
 * the whole process shares: the animation clock's mode, the layout direction and the system
 * version setting. They leave the clock immediate, the direction left to right and the version
 * override cleared, so tests that run later do not inherit a special case. The expected screen
 * numbers rest on a default phone screen of 393 by 852 points at 3x.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/layout/FlexNode.hpp"
#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/SFSafariViewController.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UITextField.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/foundation/ContentSizeReader.hpp"
#include "src/foundation/FileManagerExtensions.hpp"
#include "src/foundation/FlexDirectionalSpacing.hpp"
#include "src/foundation/HookFinish.hpp"
#include "src/foundation/ImageResizing.hpp"
#include "src/foundation/NilDetection.hpp"
#include "src/foundation/NotificationNames.hpp"
#include "src/foundation/PresentationHelpers.hpp"
#include "src/foundation/ResponderHelpers.hpp"
#include "src/foundation/ScreenMetrics.hpp"
#include "src/foundation/StringHelpers.hpp"
#include "src/foundation/ViewAnimationHelpers.hpp"

namespace ViewHelpersTests {
using namespace UIKit;

// The stream owner hands out the subject by value; copies must stay the same stream.
static_assert(std::is_copy_constructible_v<HookFinish<int, Combine::Never>>);

TEST(ScreenMetrics, HairlinesAndScreenSizes) {
    // At 3x the hairline is two pixels wide, 2/3 of a point, and at 2x it is one pixel, 0.5.
    // Scales 1 and 1.5 both give a whole point.
    EXPECT_DOUBLE_EQ(hairlineWidthForScale(3), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(hairlineWidthForScale(2), 0.5);
    EXPECT_DOUBLE_EQ(hairlineWidthForScale(1), 1.0);
    EXPECT_DOUBLE_EQ(hairlineWidthForScale(1.5), 1.0);
    // The default screen is 3x.
    EXPECT_DOUBLE_EQ(hairlineWidth(), 2.0 / 3.0);
    // One pixel at 3x is 1/3 of a point, half the hairline above, so the two helpers are not
    // interchangeable.
    EXPECT_DOUBLE_EQ(onePixel(), 1.0 / 3.0);
    EXPECT_EQ(portraitSize({852, 393}), (CGSize{393, 852})) << "read in landscape, still the smaller side first";
    EXPECT_EQ(landscapeSize({393, 852}), (CGSize{852, 393}));
    EXPECT_EQ(portraitScreenSize(), (CGSize{393, 852}));
    EXPECT_FALSE(isPad());
}

TEST(ViewAnimation, FadeOutCompletesOnceWithTheFinishedFlag) {
    // Stepped time lets the test stand on either side of the end: after 0.2 s there is no
    // completion yet, after 0.25 s in total there is exactly one.
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    auto view = UIView::make();
    int calls = 0;
    bool flag = false;
    fadeOut(*view, [&](bool finished) { ++calls; flag = finished; });
    // The alpha property holds its final value as soon as the fade starts; only the completion
    // waits for the clock.
    EXPECT_EQ(view->alpha(), 0);
    UIAnimationClock::advance(0.2);
    EXPECT_EQ(calls, 0);
    UIAnimationClock::advance(0.05);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(flag);
    // The mode belongs to the whole process, so it is set back here; the checks below also rely on
    // not having to advance time.
    UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
    fadeOutCompletion(*view);  // no completion: nothing to call
    view->setTransform(CGAffineTransform::scale(0.5, 0.5));
    resetAlphaAndTransform(*view);
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_TRUE(view->transform().isIdentity());
    // These two helpers return a closure instead of acting at once, hence the second pair of
    // parentheses.
    alphaToZero(view)();
    EXPECT_EQ(view->alpha(), 0);
    alphaToOne(view)();
    EXPECT_EQ(view->alpha(), 1);
}

TEST(ContentSize, ReaderReportsTheViewsSizeAndTheLaterReportWins) {
    auto text = UIView::make({0, 0, 120, 20});
    std::vector<CGSize> reports;
    auto reader = ContentSizeReader::attach(*text, [&](CGSize s) { reports.push_back(s); });
    text->layoutIfNeeded();
    // Only the presence of a report and the last size are checked, so the reader is free to report
    // more than once per layout pass.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), (CGSize{120, 20}));
    // A changed frame followed by another layout pass must replace the remembered 120 by 20 with
    // 150 by 30.
    text->setFrame({0, 0, 150, 30});
    text->layoutIfNeeded();
    EXPECT_EQ(reader->value(), (CGSize{150, 30}));
    EXPECT_EQ(ContentSizeKey::defaultValue(), CGSize{});
    auto fade = makeFadeGradient(UIColor::white(), 0.8);
    EXPECT_DOUBLE_EQ(fade->alpha(), 0.8);
}

TEST(FileManager, AllURLsListsSubfoldersAndReportsUnreadable) {
    const auto root = std::filesystem::temp_directory_path() / "vt-allurls-test";
    // The folder name is fixed, so files left by a run that stopped halfway would change the count
    // below unless they are removed first.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "sub");
    std::ofstream(root / "a.db") << "x";
    std::ofstream(root / "sub" / "b.db") << "y";
    const auto urls = allURLs(Foundation::URL::fileURLWithPath(root));
    ASSERT_TRUE(urls);
    // The three entries are a.db, sub and sub/b.db: a folder counts as an entry itself, besides
    // what it holds.
    EXPECT_EQ(urls->size(), 3u);
    bool nested = false;
    for (const auto& u : *urls) nested = nested || u.path().ends_with("sub/b.db");
    EXPECT_TRUE(nested);
    // An empty folder gives an empty list and a missing one gives no list at all, so a caller can
    // tell the two apart.
    std::filesystem::create_directories(root / "empty");
    EXPECT_TRUE(allURLs(Foundation::URL::fileURLWithPath(root / "empty"))->empty());
    EXPECT_FALSE(allURLs(Foundation::URL::fileURLWithPath(root / "missing")));
    std::filesystem::remove_all(root);
}

TEST(TextMeasuring, UsedRectOfAFreshStack) {
    NSAttributes a;
    a.font = UIFont::systemFont(17);
    // The text gets 300 points of width and a height of 0. Two lines must still measure about
    // twice one line, with 2 points of slack.
    const CGRect one = usedRect(NSAttributedString("Hello", a), {300, 0});
    const CGRect two = usedRect(NSAttributedString("Hello\nthere", a), {300, 0});
    EXPECT_GT(one.width(), 10);
    EXPECT_NEAR(two.height(), 2 * one.height(), 2);
}

TEST(Extensions, StringsNilsAndVersions) {
    struct Case {
        const char* input;
        std::optional<std::string> expected;
    };
    // The result is the last piece between dots that is not empty: "archive." falls back to
    // "archive", a name without dots is returned whole, and text with nothing but dots has no
    // piece to give.
    for (const Case& c : {Case{"report.final.pdf", "pdf"}, Case{"archive.", "archive"}, Case{"name", "name"},
                         Case{"", std::nullopt}, Case{"...", std::nullopt}})
        EXPECT_EQ(lastDotComponent(c.input), c.expected) << c.input;
    // The outer optional is filled and the inner one is empty. A plain has_value() on the outside
    // would say true, so isNil has to look through both layers.
    std::optional<std::optional<int>> wrapsEmpty = std::optional<int>{};
    EXPECT_TRUE(isNil(wrapsEmpty));
    EXPECT_FALSE(isNil(std::optional<int>(3)));
    EXPECT_FALSE(isNil(5));
    EXPECT_TRUE(logicalOr(false, true));
    EXPECT_FALSE(logicalOr(false, false));
    EXPECT_EQ(NotificationName::themeChange.rawValue, "themeChange");
}

TEST(Extensions, AsyncCountCountsGraphemesAndAnswersOnTheCallersActor) {
    struct Case {
        std::string text;
        std::int64_t expected;
    };
    // Counting bytes or code points would fail here: the accented e is three bytes and two code
    // points, and the family is five code points, yet each is expected to count as one.
    const std::vector<Case> cases{{"", 0},
                                  {"abc", 3},
                                  {"e\u0301", 1},                                    // letter and combining accent
                                  {"\r\n", 1},                                       // one line break
                                  {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},  // joined family
                                  {"\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5", 2},    // two flags
                                  {"\u4F60\u597D!", 3}};
    // The capture starts before the task does, so that a misuse logged at any await is still there
    // for the last check.
    Foundation::LogCapture capture;
    std::vector<std::int64_t> counts;
    bool answeredOnMain = true;
    // The task works on this test's locals by reference, so it has to finish before the test
    // returns.
    auto handle = Concurrency::spawnOnMainActor([&]() -> Concurrency::Task<void> {
        for (const auto& c : cases) {
            counts.push_back(co_await asyncCount(c.text));
            answeredOnMain = answeredOnMain && Concurrency::MainActor::isCurrent();
        }
    });
    ASSERT_TRUE(Concurrency::runUntilFinished(handle));
    // The sizes are asserted first because the loop below indexes counts by the positions in
    // cases.
    ASSERT_EQ(counts.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(counts[i], cases[i].expected) << i;
    EXPECT_TRUE(answeredOnMain);
    EXPECT_FALSE(capture.contains("MISUSE")) << "the continuation resumes exactly once";
}

TEST(Extensions, DirectionalSpacingFollowsTheLayoutDirection) {
    auto& app = UIApplication::shared();
    auto node = Layout::FlexNode::make();
    app.userInterfaceLayoutDirection = UIUserInterfaceLayoutDirection::rightToLeft;
    marginLeading(*node, 12);
    // Right to left, the leading edge is the right one, so the 12 lands there and the left side
    // gets nothing.
    EXPECT_EQ(node->style().margin.right, 12);
    EXPECT_FALSE(node->style().margin.left);
    // The values run top, leading, bottom, trailing. Right to left, the leading 2 becomes the
    // right padding and the trailing 4 the left.
    directionalPadding(*node, {1, 2, 3, 4});
    EXPECT_EQ(node->style().padding.left, 4);
    EXPECT_EQ(node->style().padding.right, 2);
    alignSelfLeading(*node);
    EXPECT_EQ(node->style().alignSelf, Layout::FlexAlign::end);
    app.userInterfaceLayoutDirection = UIUserInterfaceLayoutDirection::leftToRight;
    // marginTrailing hands the node on, so the calls can be nested. Left to right, trailing is the
    // right side, and 7 and 9 replace the 12 and 2 set above.
    paddingTrailing(marginTrailing(*node, 7), 9);
    EXPECT_EQ(node->style().margin.right, 7);
    EXPECT_EQ(node->style().padding.right, 9);
    alignSelfLeading(*node);
    EXPECT_EQ(node->style().alignSelf, Layout::FlexAlign::start);
}

TEST(Extensions, ImagesResponderAndAncestors) {
    const auto image = UIImage::filled({10, 10}, UIColor::red());
    const auto stretched = resized(*image, {20, 5});
    EXPECT_EQ(stretched->size(), (CGSize{20, 5}));
    // 20 points at 3x make 60 pixels.
    EXPECT_EQ(stretched->pixelWidth(), 60) << "at the screen's scale";

    UIWindow window({0, 0, 300, 300});
    window.setHidden(false);
    auto a = UIView::make();
    auto field = UITextField::make();
    auto other = UIView::make();
    window.addSubview(a);
    a->addSubview(field);
    window.addSubview(other);
    EXPECT_EQ(findFirstResponder(window), nullptr);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(findFirstResponder(window), field.get());
    // This lookup is given no view to start from and must agree with the search through the
    // window.
    EXPECT_EQ(currentFirstResponder(), field.get());
    field->resignFirstResponder();
    EXPECT_EQ(currentFirstResponder(), nullptr);
    // The field sits inside a, while other hangs directly in the window, so the window is what
    // they share.
    EXPECT_TRUE(hasCommonAncestor(*field, *other));
    // A view counts as its own ancestor here.
    EXPECT_TRUE(hasCommonAncestor(*a, *a));
    // This view was never added to a superview, so its chain ends at itself and meets no other.
    auto loose = UIView::make();
    EXPECT_FALSE(hasCommonAncestor(*loose, *field));
}

TEST(Extensions, PresentationHelpers) {
    UIWindow window(CGRect{0, 0, 393, 852});
    auto root = std::make_shared<UIViewController>();
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    auto first = std::make_shared<UIViewController>();
    presentAfterDismissing(*root, first, false);
    EXPECT_EQ(root->presentedViewController(), first) << "nothing presented: at once";
    auto second = std::make_shared<UIViewController>();
    // The first controller is still presented at this point, so it has to go before the second can
    // take its place on root.
    presentAfterDismissing(*root, second, false);
    EXPECT_EQ(root->presentedViewController(), second);
    // Root must be presenting nothing when the loop starts, and each round dismisses its page for
    // the same reason.
    root->dismiss(false);
    // A page sheet from system 26 on, over the full screen before.
    for (const auto& [version, style] : {std::pair{"17.5", UIModalPresentationStyle::overFullScreen},
                                         std::pair{"25.9", UIModalPresentationStyle::overFullScreen},
                                         std::pair{"26.0", UIModalPresentationStyle::pageSheet}}) {
        SCOPED_TRACE(version);
        Foundation::Settings::shared().set(UIDevice::systemVersionSetting, std::string(version));
        presentSafari(*root, "https://example.com/help?lang=en");
        // The cast gives null when nothing or some other controller is presented, and the
        // assertion then stops the test before the pointer is used.
        auto safari = std::dynamic_pointer_cast<SFSafariViewController>(root->presentedViewController());
        ASSERT_TRUE(safari);
        EXPECT_EQ(safari->url(), "https://example.com/help?lang=en");
        EXPECT_EQ(safari->modalPresentationStyle, style);
        root->dismiss(false);
    }
    // The setting is shared, so the override from the last round is taken away again.
    Foundation::Settings::shared().set(UIDevice::systemVersionSetting, std::nullopt);

    auto nav = std::make_shared<UINavigationController>();
    auto top = std::make_shared<UIViewController>();
    // On an empty stack there is no top to replace, and the controller simply becomes the only
    // one.
    replaceTopViewController(*nav, top, false);
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    auto next = std::make_shared<UIViewController>();
    replaceTopViewController(*nav, next, false);
    // A helper that pushed without removing would leave both top and next on the stack.
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<UIViewController>>{next}));
}

}  // namespace ViewHelpersTests
