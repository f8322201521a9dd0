/*
 * Opens the feedback sheet in the test window and works it as a user would, by taps at the centres
 * of its views, then checks what it reports, where its parts lie and how they are coloured. open()
 * builds a sheet and lays it out, and content() and tagView() reach into the one opened last. The
 * sheet's two callbacks fill commits and cancels, which is where a test sees a submission or a
 * cancel. Layout direction, keyboard and theme are shared state, set by the tests that need them.
 */
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "src/Views/UIKit/FeedbackBadView/FeedbackBadViewController.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarView.hpp"
#include "src/foundation/UIKitMethodExchanges.hpp"
#include "tests/ChatPage/ChatPageFixture.hpp"

namespace FeedbackSheetTests {

using Tag = AppModels::Request::Feedback::Tag;

// The sheet in the phone-sized window, driven by touches through the window's hit testing.
class FeedbackSheet : public ChatPageFixture {
  protected:
    void SetUp() override {
        ChatPageFixture::SetUp();
        // What the app installs at launch: among others, theme changes reach Themable views.
        UIKitMethodExchanges::install();
    }
    // The layout direction and the keyboard are shared by the whole process, so without this a
    // right-to-left or keyboard test would change the layout of the next one.
    void TearDown() override {
        UIKit::UIApplication::shared().userInterfaceLayoutDirection =
            UIKit::UIUserInterfaceLayoutDirection::leftToRight;
        UIKit::UIKeyboard::reset();
        sheet.reset();
        ChatPageFixture::TearDown();
    }

    // No height means the sticky-button mode. A second call replaces the sheet that content() and
    // the taps use, while commits and cancels carry on counting.
    void open(std::optional<UIKit::CGFloat> fixedHeight, UIKit::CGRect frame = {0, 0, 393, 360}) {
        sheet = FeedbackBadViewController::make(
            [this](std::optional<Tag> tag, const std::string& text) { commits.emplace_back(tag, text); },
            [this] { ++cancels; });
        sheet->displayMode = fixedHeight ? FeedbackBadViewController::DisplayMode::fixed(*fixedHeight)
                                         : FeedbackBadViewController::DisplayMode::stickyButton();
        // The display mode is already set at this point, so the view is built with it in place.
        sheet->loadViewIfNeeded();
        root->view()->addSubview(sheet->view());
        sheet->view()->setFrame(frame);
        layout();
    }
    // The drain runs work queued on the main actor, which may itself change views, so a second
    // pass places whatever it touched.
    void layout() {
        window->layoutIfNeeded();
        Concurrency::MainActor::drain();
        window->layoutIfNeeded();
    }
    // A null target means window coordinates, the ones sendTouch takes.
    UIKit::CGRect inWindow(const UIKit::UIView& view) const {
        return view.convertRectTo(view.bounds(), nullptr);
    }
    // The touch goes to the window, not to the view, so something lying over the view's centre
    // would take it. The clock moves on a second per tap: the first is at 1 and 1.05, the next at
    // 2 and 2.05, which keeps two taps on one spot apart.
    void tap(const UIKit::UIView& view) {
        const auto frame = inWindow(view);
        const UIKit::CGPoint point{frame.midX(), frame.midY()};
        window->sendTouch(1, UIKit::UITouchPhase::began, point, touchTime);
        window->sendTouch(1, UIKit::UITouchPhase::ended, point, touchTime + 0.05);
        touchTime += 1;
        layout();
    }
    FeedbackBadView& content() const { return sheet->innerView(); }
    FeedbackTagView& tagView(FeedbackTag tag) const { return content().tagsView().tagView(tag); }
    // Reads the state each tag view shows, in the order of tagViews(), so two tags lit at once
    // would come out as two entries.
    std::vector<FeedbackTag> selected() const {
        std::vector<FeedbackTag> on;
        for (const auto& view : content().tagsView().tagViews())
            if (view->isSelected()) on.push_back(view->feedbackTag());
        return on;
    }
    // The colour at a point of the picture (in points, at scale 2).
    static UIKit::CGColor colorAt(const UIKit::UIImage& image, UIKit::CGPoint point) {
        return image.pixelColor(static_cast<int>(point.x * 2), static_cast<int>(point.y * 2));
    }
    // Splits 0xRRGGBB into channels: 0xD3E2FF gives 211, 226 and 255 over 255. The tolerance of
    // 0.03 lets a channel be 7 steps of 255 off, but not 8. Alpha is not compared.
    static void expectColor(const UIKit::CGColor& c, std::uint32_t hex, const std::string& what) {
        EXPECT_NEAR(c.red, ((hex >> 16) & 0xFF) / 255.0, 0.03) << what;
        EXPECT_NEAR(c.green, ((hex >> 8) & 0xFF) / 255.0, 0.03) << what;
        EXPECT_NEAR(c.blue, (hex & 0xFF) / 255.0, 0.03) << what;
    }

    std::shared_ptr<FeedbackBadViewController> sheet;
    // One entry per submission, in order; an empty tag means that none was chosen.
    std::vector<std::pair<std::optional<Tag>, std::string>> commits;
    int cancels = 0;
    double touchTime = 1;
};

TEST_F(FeedbackSheet, AChosenTagStaysChosenUntilAnotherIsTappedAndSubmitHandsItOn) {
    open(360);
    tap(content().submitButton());
    ASSERT_EQ(commits.size(), 1u) << "nothing chosen, nothing typed: it commits all the same";
    EXPECT_EQ(commits[0].first, std::nullopt);
    EXPECT_EQ(commits[0].second, "");

    tap(tagView(FeedbackTag::harmful));
    EXPECT_EQ(selected(), std::vector{FeedbackTag::harmful});
    // Choosing a second tag must clear the first, so the list holds one entry and not two.
    tap(tagView(FeedbackTag::fake));
    EXPECT_EQ(selected(), std::vector{FeedbackTag::fake});
    tap(tagView(FeedbackTag::fake));
    EXPECT_EQ(selected(), std::vector{FeedbackTag::fake}) << "tapping the chosen tag keeps it";
    EXPECT_EQ(content().tagsView().selectedTag(), FeedbackTag::fake);

    tap(content().textView());
    content().textView().insertText("The year is wrong.");
    // The callback only records, so the same sheet is still open for this second submission.
    tap(content().submitButton());
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[1].first, Tag::fake);
    EXPECT_EQ(commits[1].second, "The year is wrong.");
}

TEST_F(FeedbackSheet, EndingTheCommentsEditingCancels) {
    open(360);
    tap(content().textView());
    ASSERT_TRUE(content().textView().isFirstResponder());
    EXPECT_EQ(cancels, 0);
    // Giving up first responder is what cancels here; taking it, by the tap above, must not.
    content().textView().resignFirstResponder();
    EXPECT_EQ(cancels, 1);
}

TEST_F(FeedbackSheet, TheFixedSheetsPartsHaveTheirSizesAndTheButtonFollowsTheTextSize) {
    open(360);
    EXPECT_DOUBLE_EQ(content().frame().height(), 304) << "360 less the 56-point title bar";
    EXPECT_DOUBLE_EQ(content().frame().minY(), VTNavigationBarView::height);
    const auto tag = inWindow(tagView(FeedbackTag::harmful));
    EXPECT_DOUBLE_EQ(tag.height(), 36);
    EXPECT_DOUBLE_EQ(tagView(FeedbackTag::harmful).layer()->cornerRadius, 12);
    EXPECT_DOUBLE_EQ(tag.minX(), 16);
    // From here the column adds up: the tag runs from 64 to 100, the comment field from 112 to 274
    // and the button from 298 to 348, which leaves 12 points of the 360.
    EXPECT_DOUBLE_EQ(tag.minY(), 56 + 8);
    const auto submit = inWindow(content().submitButton());
    EXPECT_DOUBLE_EQ(submit.height(), 50);
    EXPECT_DOUBLE_EQ(submit.maxY(), 360 - 12);
    EXPECT_DOUBLE_EQ(submit.minX(), 16);
    EXPECT_DOUBLE_EQ(submit.width(), 393 - 32);
    const auto comment = inWindow(content().textView());
    EXPECT_DOUBLE_EQ(comment.maxY(), submit.minY() - 24);
    EXPECT_DOUBLE_EQ(comment.minY(), tag.maxY() + 12);
    EXPECT_EQ(content().textView().placeholderText,
              Foundation::localizedString("messageFeedbackBadPlaceholder"));
    // A lookup that handed back its own key would pass the check above, so the key itself is ruled
    // out.
    EXPECT_NE(*content().textView().placeholderText, "messageFeedbackBadPlaceholder");
    ASSERT_TRUE(content().textView().placeholderLabel());
    EXPECT_FALSE(content().textView().placeholderLabel()->isHidden());

    setCategory(UIKit::UIContentSizeCategory::extraExtraExtraLarge);
    // The sheet is opened anew under the larger category. Its button comes to 57 points, 7 more
    // than in the first sheet.
    open(360);
    EXPECT_DOUBLE_EQ(inWindow(content().submitButton()).height(), 50 - 26 + 33);
}

TEST_F(FeedbackSheet, TheStickyButtonRidesOnTheKeyboard) {
    open(std::nullopt, {0, 0, 393, 852});
    const auto before = inWindow(content().submitButton());
    // With no keyboard the button keeps 12 points clear of the bottom safe area; with one, the
    // same 12 points are measured from the keyboard's top edge.
    EXPECT_DOUBLE_EQ(before.maxY(), 852 - window->safeAreaInsets().bottom - 12);
    UIKit::UIKeyboard::show();
    // Moves the animation clock on a second, so the frames below are read after the keyboard's
    // movement and not in the middle of it.
    UIKit::UIAnimationClock::advance(1);
    layout();
    ASSERT_TRUE(UIKit::UIKeyboard::isVisible());
    EXPECT_DOUBLE_EQ(inWindow(content().submitButton()).maxY(), UIKit::UIKeyboard::frame().minY() - 12);
    // The keyboard takes its room from the sheet, yet the comment field must keep at least 50
    // points.
    EXPECT_GE(inWindow(content().textView()).height(), 26 + 24);
}

// Light, dark and right to left: the chosen tag's tint and border, the others' border, the comment
// field and the button's fill, and ink where the titles are; a theme change re-colours the borders.
TEST_F(FeedbackSheet, SnapshotsInLightDarkAndRightToLeft) {
    struct Look {
        std::string name;
        bool dark;
        bool rightToLeft;
    };
    for (const auto& look : {Look{"feedback-sheet", false, false}, Look{"feedback-sheet", true, false},
                             Look{"feedback-sheet-rtl", false, true}}) {
        // The direction is set before open(), so each look's sheet is laid out in it from the
        // start.
        UIKit::UIApplication::shared().userInterfaceLayoutDirection =
            look.rightToLeft ? UIKit::UIUserInterfaceLayoutDirection::rightToLeft
                             : UIKit::UIUserInterfaceLayoutDirection::leftToRight;
        // Every look opens and taps its sheet in light, and dark comes in only with snapshot().
        // The dark look therefore checks that borders already drawn in light are coloured again.
        window->setOverrideUserInterfaceStyle(UIKit::UIUserInterfaceStyle::light);
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
        open(360);
        tap(tagView(FeedbackTag::fake));
        const auto image = snapshot(*sheet->view(), look.name, look.dark);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 393 * 2);
        EXPECT_EQ(image->pixelHeight(), 360 * 2);
        // The picture starts at the sheet's own corner, so sample points are converted to the
        // sheet's coordinates.
        const auto at = [&](const UIKit::UIView& view, UIKit::CGPoint point) {
            return view.convertPointTo(point, sheet->view().get());
        };
        const auto& chosen = tagView(FeedbackTag::fake);
        const auto& other = tagView(FeedbackTag::harmful);
        const std::string where = look.name + (look.dark ? " dark" : " light");
        // Four points in and half way down a 36-point tag: inside the border and clear of the
        // title.
        expectColor(colorAt(*image, at(chosen, {4, 18})), look.dark ? 0x283142 : 0xEDF3FE,
                    "chosen fill " + where);
        // Half a point down falls within the one-point border. For a tag whose top is at 64, this
        // reads pixel row 129, and the border fills rows 128 and 129.
        expectColor(colorAt(*image, at(chosen, {chosen.bounds().width() / 2, 0.5})),
                    look.dark ? 0x33436B : 0xD3E2FF, "chosen border " + where);
        expectColor(colorAt(*image, at(other, {other.bounds().width() / 2, 0.5})),
                    look.dark ? 0x3C3C3D : 0xEDEDED, "border " + where);
        // The tag not chosen shows the sheet's colour inside its border.
        expectColor(colorAt(*image, at(other, {4, 18})), look.dark ? 0x292929 : 0xFFFFFF, "sheet " + where);
        expectColor(colorAt(*image, at(content().textView(), {4, 30})), look.dark ? 0x3C3C3D : 0xF5F5F5,
                    "comment " + where);
        const auto& submit = content().submitButton();
        expectColor(colorAt(*image, at(submit, {14, 25})), look.dark ? 0x507BF2 : 0x426EFE,
                    "button " + where);
        // Ink: the tag titles in their colours, the white button title, the placeholder.
        const auto label = inWindow(*other.label());
        const auto fill = colorAt(*image, at(other, {4, 18}));
        int ink = 0;
        // Half-point steps visit each pixel once at scale 2. A pixel counts when its three channel
        // differences add up to more than 0.6: on white, a grey of 0.75 counts with 0.75, while
        // one of 0.85 gives 0.45 and does not.
        for (double y = label.minY(); y < label.maxY(); y += 0.5)
            for (double x = label.minX(); x < label.maxX(); x += 0.5) {
                const auto c = colorAt(*image, {x, y});
                ink += std::abs(c.red - fill.red) + std::abs(c.green - fill.green) +
                           std::abs(c.blue - fill.blue) >
                       0.6;
            }
        EXPECT_GT(ink, 20) << "the tag's title " << where;
        const auto title = at(submit, {submit.bounds().width() / 2, 25});
        int white = 0;
        // Walks 121 neighbouring pixels, 30 points to either side of the button's centre. The blue
        // fill cannot count as white, since its red channel is below a third.
        for (int dx = -60; dx <= 60; ++dx) {
            const auto c = colorAt(*image, {title.x + dx / 2.0, title.y});
            white += c.red > 0.9 && c.green > 0.9 && c.blue > 0.9;
        }
        EXPECT_GT(white, 3) << "the button's title " << where;
        if (look.rightToLeft) {
            // Mirrored, the first tag ends 16 points from the right edge, at 377, and the next one
            // lies to its left.
            EXPECT_NEAR(inWindow(tagView(FeedbackTag::harmful)).maxX(), 393 - 16, 0.5)
                << "the first tag on the right";
            EXPECT_LT(inWindow(tagView(FeedbackTag::fake)).maxX(),
                      inWindow(tagView(FeedbackTag::harmful)).minX());
        } else {
            EXPECT_NEAR(inWindow(tagView(FeedbackTag::harmful)).minX(), 16, 0.5);
            EXPECT_GT(inWindow(tagView(FeedbackTag::fake)).minX(),
                      inWindow(tagView(FeedbackTag::harmful)).maxX());
        }
    }
}

TEST_F(FeedbackSheet, BordersFollowAThemeChangeWhileOpen) {
    open(360);
    tap(tagView(FeedbackTag::nonsense));
    // Reads the layer afresh on each call. A layer's border colour is a fixed value that does not
    // follow the theme by itself, so it has to be set again when the theme changes.
    const auto border = [&](FeedbackTag tag) { return tagView(tag).layer()->borderColor; };
    expectColor(border(FeedbackTag::nonsense), 0xD3E2FF, "chosen, light");
    expectColor(border(FeedbackTag::other), 0xEDEDED, "light");
    window->setOverrideUserInterfaceStyle(UIKit::UIUserInterfaceStyle::dark);
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
    layout();
    // The chosen tag must get the dark form of its own tint, not the plain border, so the choice
    // has to outlast the theme change.
    expectColor(border(FeedbackTag::nonsense), 0x33436B, "chosen, dark");
    expectColor(border(FeedbackTag::other), 0x3C3C3D, "dark");
    EXPECT_DOUBLE_EQ(tagView(FeedbackTag::other).layer()->borderWidth, 1);
}

}  // namespace FeedbackSheetTests
