/*
 * Each page function here returns a view controller with kit views pinned at fixed offsets, on a
 * page laid out for a width of 393 points. writeKitGallery() sets the appearance, then gives each
 * picture a block of its own: a new scene, a MainWindow that shows and lays out the page, any
 * alert or sheet on top, and write() to turn the whole scene into a PNG. The screen's appearance,
 * the animation clock and the alert manager are shared by the program, so they must be set before
 * the page or alert that depends on them is made. Blocks that change the clock or the alert
 * manager put them back before the next block starts.
 */
#include "tools/snapshot/KitGallery.hpp"

#include <string>

#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UISheetPresentationController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Views/UIKit/AlertManager.hpp"
#include "src/Views/UIKit/FlexiblePresentedTransitioningDelegate.hpp"
#include "src/Views/UIKit/KitImages.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarBackView.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarView.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationController.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/RetryView.hpp"
#include "src/Views/UIKit/VTButtonConfigs.hpp"
#include "src/Views/UIKit/VTDynamicTextLabel.hpp"
#include "src/Views/UIKit/VTDynamicTextView.hpp"
#include "src/Views/UIKit/VTFixedLineHeightTextView.hpp"
#include "src/Views/UIKit/VTLoadingToastView.hpp"
#include "src/Views/UIKit/VTSwitch.hpp"
#include "src/Views/UIKit/VTToastView.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

namespace {

// Pins only the leading and top edges, and the width when one is given. Height comes from the
// view's own content, or from a constraint the caller adds, as strip() and the text form do.
// Nothing here keeps rows apart: a view that grows taller runs into the row below, whose y is a
// fixed number.
void place(UIView& parent, const std::shared_ptr<UIView>& view, CGFloat x, CGFloat y,
           std::optional<CGFloat> width = {}) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent.addSubview(view);
    // The view must already be in the parent here, because a constraint between two views needs a
    // common ancestor.
    NSLayoutConstraint::activate({view->leadingAnchor().constraintEqualTo(parent.leadingAnchor(), x),
                                  view->topAnchor().constraintEqualTo(parent.topAnchor(), y)});
    if (width) view->widthAnchor().constraintEqualToConstant(*width)->setActive(true);
}

// A full-width band behind a row, for controls whose own fill matches the page.
void strip(UIView& page, const UIColor& color, CGFloat y, CGFloat height) {
    // Call this before placing the controls of the row, since later subviews draw over earlier
    // ones. For the switch row, a band at 286 with height 52 ends at 338, and the switches placed
    // at 296 start 10 points inside it.
    auto band = UIView::make();
    band->setBackgroundColor(color);
    place(page, band, 0, y, 393);
    band->heightAnchor().constraintEqualToConstant(height)->setActive(true);
}

std::shared_ptr<UILabel> caption(const std::string& text) {
    auto label = UILabel::make();
    label->setText(text);
    label->setFont(UIFont::systemFont(12, UIFontWeightMedium));
    label->setTextColor(Palette::textCaption());
    return label;
}

// One colour serves both the title and the loading indicator, so the two match on any fill.
// Without a publisher the config's loading stays empty.
std::shared_ptr<VTButton> titleButton(const std::string& text, const UIColor& fill, const UIColor& color,
                                      std::optional<Combine::Publisher<bool>> loading = {}) {
    auto button = VTButton::make();
    NSAttributes attributes;
    attributes.font = UIFont::systemFont(15, UIFontWeightMedium);
    attributes.foregroundColor = color;
    auto config = std::make_shared<VTButton::TitleConfig>(NSAttributedString(text, attributes));
    config->inset = UIEdgeInsets{10, 18, 10, 18};
    config->loading = std::move(loading);
    config->loadingColor = color;
    button->apply(config);
    button->setBackgroundColor(fill);
    button->autoMaxCornerConfig = VTButton::AutoMaxCornerConfig{12};
    return button;
}

// The button is fixed at 32 by 32, the same size as its touch-down background, around a 20 by 20
// icon.
std::shared_ptr<VTButton> iconButton(bool pressed) {
    auto button = VTButton::make();
    auto config = std::make_shared<VTButton::ImageConfig>();
    const auto icon = makeKitIcon(Asset::ChatMessage::copyAction(), {20, 20}, Palette::textPrimary());
    config->imageView()->setImage(icon->image());
    config->imageView()->setTintColor(Palette::textPrimary());
    button->apply(config);
    button->setClipsToBounds(false);
    button->addTouchDownBackground(Palette::fillInput(), {}, {}, {32, 32}, {0, 0}, 12);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({button->widthAnchor().constraintEqualToConstant(32),
                                  button->heightAnchor().constraintEqualToConstant(32)});
    // Highlighted last, once the icon and the touch-down background are in place, so the change of
    // state finds a finished button.
    if (pressed) button->setHighlighted(true);
    return button;
}

// Both items get the same margins, so the left and right pictures differ only in which item is
// selected.
std::shared_ptr<VTSwitch> segmentSwitch(VTSwitch::Item selected) {
    auto toggle =
        VTSwitch::make({"Preview", "Code", Palette::textPrimary(), UIFont::systemFont(13, UIFontWeightMedium),
                        Palette::textSecondary(), UIFont::systemFont(13), 10, 2, Palette::switchSlider()});
    toggle->setLeftItemMargin({5, 12, 5, 12});
    toggle->setRightItemMargin({5, 12, 5, 12});
    toggle->setSelectedItem(selected);
    return toggle;
}

std::shared_ptr<UIViewController> makeControlsPage() {
    auto controller = std::make_shared<UIViewController>();
    // The reference stays good because the controller owns its view and is returned to the caller.
    // Asking for the view also loads it.
    auto& page = *controller->view();
    page.setBackgroundColor(Palette::backgroundPrimary());

    place(page, caption("Buttons: normal, pressed, disabled, loading, outlined"), 20, 66);
    place(page, titleButton("Confirm", Palette::buttonPrimaryBackground(), Palette::textOnAccent()), 20, 88);
    auto pressed = titleButton("Pressed", Palette::buttonPrimaryBackground(), Palette::textOnAccent());
    // The pair must be set before setHighlighted(), so that the pressed look is there to be used
    // when the state changes.
    pressed->stateChangeConfig =
        std::make_pair(VTButton::highlightAlpha(0.7), VTButton::StateChangeConfig::normal);
    pressed->setHighlighted(true);
    place(page, pressed, 135, 88);
    auto disabled = titleButton("Disabled", Palette::fillButtonSecondary(), Palette::textSecondary());
    disabled->setEnabled(false);
    // The dimming is set by hand, as this button is given no stateChangeConfig to change its look.
    disabled->setAlpha(0.4);
    place(page, disabled, 250, 88);
    // Static, so the subject outlives the pages that listen to it, and each controls page built
    // shares it. Nothing sends it another value, so the button stays in its loading state.
    static const Combine::CurrentValueSubject<bool> busy(true);
    place(page, titleButton("Loading", Palette::buttonPrimaryBackground(), Palette::textOnAccent(), busy), 20,
          140);
    auto outlined = titleButton("Outlined", UIColor::clear(), Palette::textPrimary());
    // A second config applied to the same button: titleButton() has already applied the title, and
    // this one brings the border. The clear fill lets the page show through.
    outlined->apply(std::make_shared<VTButton::BorderConfig>(Palette::borderPrimary()));
    place(page, outlined, 135, 140);
    place(page, caption("Icon buttons: normal, pressed"), 20, 196);
    place(page, iconButton(false), 20, 218);
    place(page, iconButton(true), 68, 218);

    place(page, caption("Switch: left and right selected"), 20, 266);
    strip(page, Palette::backgroundGrouped(), 286, 52);
    place(page, segmentSwitch(VTSwitch::Item::left), 20, 296);
    place(page, segmentSwitch(VTSwitch::Item::right), 200, 296);

    place(page, caption("Navigation buttons: back, back, close (legacy look)"), 20, 352);
    strip(page, Palette::backgroundGrouped(), 372, 50);
    place(page, std::make_shared<VTNavigationBarBackView>(VTNavigationBarButtonStyle::fillButtonTertiary), 20,
          382);
    place(page, std::make_shared<VTNavigationBarBackView>(VTNavigationBarButtonStyle::fillTertiary), 60, 382);
    place(page,
          std::make_shared<VTNavigationBarCloseView>(VTNavigationBarButtonStyle::backgroundFloating, true),
          100, 382);
    place(page, caption("Sheet bar"), 20, 436);
    auto bar = VTNavigationBarView::make("Feedback", {});
    bar->setBackgroundColor(Palette::backgroundElevated());
    place(page, bar, 0, 456, 393);

    place(page, caption("Load failure"), 20, 530);
    // Starting at 40 with width 313, the view ends at 353, which leaves the same 40 points free on
    // the right of the 393-point page.
    place(page, makeRetryView("The list could not be loaded. Check the connection and try again.", {}), 40,
          560, 313);
    return controller;
}

// The fields are filled first and updateContent() is called once after them, so a later change to
// a field needs another call.
std::shared_ptr<VTToastView> toast(const std::string& text, std::optional<std::string> second = {}) {
    auto view = std::make_shared<VTToastView>();
    view->text = text;
    view->secondaryContent = std::move(second);
    view->updateContent();
    return view;
}

// Besides its own picture, this page is the background that both sheets are presented over.
std::shared_ptr<UIViewController> makeOverlayPage() {
    auto controller = std::make_shared<UIViewController>();
    auto& page = *controller->view();
    page.setBackgroundColor(Palette::backgroundGrouped());
    place(page, caption("Toast: one line, and with the detail line"), 20, 90);
    place(page, toast("Copied"), 50, 120);
    place(page, toast("Network error, please try again", "A-1001, ID: 6f2c9e1ab"), 50, 190);
    place(page, caption("Loading: without and with text"), 20, 300);
    auto plain = std::make_shared<VTLoadingToastView>();
    place(page, plain, 50, 330);
    auto worded = std::make_shared<VTLoadingToastView>();
    worded->content = "Creating the link…";
    worded->updateContent();
    place(page, worded, 150, 330);
    return controller;
}

// Fixed-line-height text with and without its placeholder, a text with a link, a label with a
// fixed line height and a label under the sweep, half way through its cycle.
std::shared_ptr<UIViewController> makeTextPage() {
    auto controller = std::make_shared<UIViewController>();
    auto& page = *controller->view();
    page.setBackgroundColor(Palette::backgroundPrimary());

    place(page, caption("Feedback form: placeholder, then text"), 20, 70);
    // Each form is 76 tall: the one at 92 ends at 168, 12 points above the next at 180.
    const auto form = [&](CGFloat y) {
        auto view =
            std::make_shared<VTFixedLineHeightTextView>(Typography::FontStyle::body, UIFontWeightRegular,
                                                        UIEdgeInsets{12, 16, 12, 16}, true, true, false);
        view->setBackgroundColor(Palette::fillInput());
        view->layer()->cornerRadius = 12;
        place(page, view, 20, y, 353);
        view->heightAnchor().constraintEqualToConstant(76)->setActive(true);
        return view;
    };
    auto empty = form(92);
    empty->placeholderText = "Tell us what went wrong (optional)";
    empty->placeholderColor = Palette::textTertiary();
    empty->placeholderAlignment = NSTextAlignment::natural;
    // Comes after the three placeholder fields, so that one update takes in the text, colour and
    // alignment together.
    empty->updatePlaceholder();
    auto filled = form(180);
    filled->setText("The answer cited a page that does not mention the topic at all.", Palette::textPrimary(),
                    NSTextAlignment::natural, {});

    place(page, caption("Text with a link"), 20, 280);
    auto linked = std::make_shared<VTDynamicTextView>(UIFont::systemFont(14), LineHeight::scale(1.4),
                                                      [](const Foundation::URL&) {});
    // A text view that does not scroll takes its height from its text, which is needed here
    // because place() fixes only the width.
    linked->setScrollEnabled(false);
    linked->setBackgroundColor(UIColor::clear());
    // With no fragment padding and no container inset, the text starts exactly at x = 20, in line
    // with its caption.
    linked->textContainer().lineFragmentPadding = 0;
    linked->setTextContainerInset({});
    // The link's colour is set here, as the link run below carries only its address and no colour.
    linked->linkTextAttributes.foregroundColor = Palette::accent();
    NSAttributes body, link;
    body.foregroundColor = Palette::textSecondary();
    link.link = "https://example.com/terms";
    NSAttributedString text("By going on you agree to the ", body);
    text.append("terms of use", link);
    text.append(", which say how your conversations are kept.", body);
    linked->setRawText(text);
    place(page, linked, 20, 302, 353);

    place(page, caption("Label with a fixed line height"), 20, 372);
    NSAttributes labelColour;
    labelColour.foregroundColor = Palette::textPrimary();
    auto label = VTDynamicTextLabel::make(UIFont::systemFont(17, UIFontWeightMedium), labelColour);
    // Zero means no limit on lines, so the text wraps within 353 points instead of being cut off.
    label->setNumberOfLines(0);
    label->setLineHeight(LineHeight::scale(1.4));
    label->setRawText("Delete all chats? Every conversation on this account will be removed.");
    place(page, label, 20, 394, 353);

    place(page, caption("Sweep over a label at work"), 20, 470);
    auto busy = UILabel::make();
    busy->setFont(UIFont::systemFont(17, UIFontWeightMedium));
    busy->setTextColor(Palette::textPrimary());
    busy->setText("Searching the web for sources");
    place(page, busy, 20, 492);
    // The sweep starts while the page is being built, so the clock must already be in stepped mode
    // when makeTextPage() is called.
    setSweepAnimation(*busy, true);
    return controller;
}

// Serves as both the presented controller and the layout that says where it goes.
struct SheetPage : UIViewController, FlexiblePresentedLayout {
    FlexiblePresentedLayoutResult layout(CGSize size, const UIEdgeInsets&,
                                         const UITraitCollection&) const override {
        // Full width and 360 tall against the bottom edge: a container of 393 by 800 gives y =
        // 440. The safe-area insets are ignored, so the sheet reaches the very bottom, and a
        // container shorter than 360 would give a negative y.
        return {{0, size.height - 360, size.width, 360},
                FlexiblePresentedLayoutPosition::containerBottomCenter,
                0};
    }
    // Nothing to do, since none of the content depends on the computed frame.
    void apply(const FlexiblePresentedLayoutResult&) override {}
    void viewDidLoad() override {
        auto& v = *view();
        v.setBackgroundColor(Palette::backgroundElevated());
        v.layer()->cornerRadius = 24;
        // The minY corners are the top ones. The bottom corners stay square, as they sit on the
        // container's edge.
        v.layer()->maskedCorners = CACornerMask::layerMinXMinYCorner | CACornerMask::layerMaxXMinYCorner;
        auto bar = VTNavigationBarView::make("Share link", {});
        place(v, bar, 0, 0, 393);
        auto text = UILabel::make();
        text->setNumberOfLines(0);
        text->setText("Anyone with the link can read this conversation.");
        text->setTextColor(Palette::textSecondary());
        text->setFont(UIFont::systemFont(15));
        place(v, text, 20, 80, 353);
        place(v, titleButton("Create link", Palette::buttonPrimaryBackground(), Palette::textOnAccent()), 20,
              150);
    }
};

// The content of a sheet in the sheet navigation controller, at its medium detent.
struct ResultsPage : UIViewController {
    void viewDidLoad() override {
        auto& v = *view();
        v.setBackgroundColor(Palette::backgroundElevated());
        // The page brings its own bar, which is why the navigation controller's bar is hidden when
        // it is presented.
        place(v, VTNavigationBarView::make("Search results", {}), 0, 0, 393);
        auto text = std::make_shared<VTFixedLineHeightTextView>(
            Typography::FontStyle::body, UIFontWeightRegular, UIEdgeInsets{}, false, false, false);
        text->setText("Pulled up to full height, the sheet stays there.", Palette::textSecondary(),
                      NSTextAlignment::natural, {});
        place(v, text, 20, 72, 353);
    }
};

// Draws the scene rather than one view, so alerts and sheets above the page are in the picture.
// The folder must exist already. For example, "kit-alert" in dark becomes kit-alert-dark.png.
bool write(const UIWindowScene& scene, const std::filesystem::path& folder, const std::string& name,
           bool dark) {
    const auto path = folder / (name + (dark ? "-dark" : "-light") + ".png");
    const auto image = Render::Snapshot::ofScene(scene);
    if (!image || !Render::Snapshot::writePNG(*image, path.string())) {
        Foundation::log(Foundation::LogLevel::error, "cannot write " + path.string());
        return false;
    }
    Foundation::print("wrote " + path.string());
    return true;
}

// The page's window, taken down (hidden, without its root) before it is released.
struct MainWindow {
    MainWindow(const std::shared_ptr<UIWindowScene>& scene, std::shared_ptr<UIViewController> root)
        : window(std::make_shared<UIWindow>(scene)) {
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        // Laid out at once, so that the frames are settled before anything is presented or drawn.
        window->layoutIfNeeded();
    }
    ~MainWindow() {
        window->setHidden(true);
        window->setRootViewController(nullptr);
    }
    // A copy would share the window and take it down while the other still used it.
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    std::shared_ptr<UIWindow> window;
};

}  // namespace

bool writeKitGallery(const std::filesystem::path& folder) {
    bool ok = true;
    for (bool dark : {false, true}) {
        // Set before any page is built, so views and colours are made under the right appearance.
        // The last pass leaves the screen dark, so a caller that goes on drawing must set the
        // appearance itself.
        UIScreen::main().userInterfaceStyle = dark ? UIUserInterfaceStyle::dark : UIUserInterfaceStyle::light;
        UIApplication::shared().traitEnvironmentDidChange();
        {
            auto scene = UIWindowScene::make();
            // Declared after the scene, so it is destroyed first and the window comes down while
            // the scene still exists.
            MainWindow page(scene, makeControlsPage());
            // write() stands to the left of && so that it runs even after an earlier failure; the
            // other way round, one failed picture would skip all the later ones.
            ok = write(*scene, folder, "kit-controls", dark) && ok;
        }
        {
            auto scene = UIWindowScene::make();
            MainWindow page(scene, makeOverlayPage());
            ok = write(*scene, folder, "kit-toast-loading", dark) && ok;
        }
        {
            auto scene = UIWindowScene::make();
            // The sweep half way through its cycle: the band in the middle of the label.
            UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
            MainWindow page(scene, makeTextPage());
            UIAnimationClock::advance(0.75);
            ok = write(*scene, folder, "kit-text", dark) && ok;
            // The mode is not saved beforehand: later blocks, and the caller, get immediate.
            UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
        }
        {
            auto scene = UIWindowScene::make();
            MainWindow page(scene, makeControlsPage());
            // Must come before show(), so that the alert opens in the scene being drawn.
            AlertManager::shared().windowScene = scene;
            AlertManager::AlertConfig config;
            config.title = "Delete all chats?";
            config.subtitle = AlertManager::AlertConfig::Subtitle::string(
                "Every conversation on this account will be removed. This cannot be undone.");
            config.okButtonTitle = "Delete";
            config.cancelButtonTitle = "Cancel";
            config.tintColor = Palette::destructive();
            auto handle = AlertManager::shared().show(config);
            // An alert has a window of its own, which MainWindow's layout does not reach, so it is
            // laid out here before drawing.
            for (const auto& entry : AlertManager::shared().alertViewControllerStack()) {
                entry.window->layoutIfNeeded();
                entry.window->layoutIfNeeded();
            }
            ok = write(*scene, folder, "kit-alert", dark) && ok;
            // The manager outlives this block, so the alert is cleared before its scene goes and
            // cannot carry over into the next picture.
            AlertManager::shared().reset();
        }
        {
            auto scene = UIWindowScene::make();
            auto overlay = makeOverlayPage();
            MainWindow page(scene, overlay);
            // UIKit does not retain a transitioning delegate, so this local keeps it alive until
            // the sheet is dismissed.
            auto delegate = std::make_shared<FlexiblePresentedTransitioningDelegate>(true);
            auto sheet = std::make_shared<SheetPage>();
            // The transitioning delegate is asked for the presentation only under the custom
            // style.
            sheet->modalPresentationStyle = UIModalPresentationStyle::custom;
            sheet->transitioningDelegate = delegate;
            // Presented without animation and only once the page is in a visible window, so the
            // next layout pass puts the sheet in its final place.
            overlay->present(sheet, false);
            page.window->layoutIfNeeded();
            ok = write(*scene, folder, "kit-sheet", dark) && ok;
            overlay->dismiss(false);
        }
        {
            auto scene = UIWindowScene::make();
            auto overlay = makeOverlayPage();
            MainWindow page(scene, overlay);
            auto nav = VTNavigationController::make(std::make_shared<ResultsPage>());
            nav->setNavigationBarHidden(true, false);
            auto sheet = nav->sheetPresentationController();
            // No detent is selected, so the sheet opens at the smallest, medium.
            sheet->setDetents({UISheetPresentationController::Detent::medium(),
                               UISheetPresentationController::Detent::large()});
            nav->view()->layer()->cornerRadius = 24;
            nav->view()->layer()->maskedCorners =
                CACornerMask::layerMinXMinYCorner | CACornerMask::layerMaxXMinYCorner;
            // Needed for the rounding to show: the page inside paints its own background, which
            // would otherwise cover the corners.
            nav->view()->setClipsToBounds(true);
            overlay->present(nav, false);
            page.window->layoutIfNeeded();
            ok = write(*scene, folder, "kit-navigation-sheet", dark) && ok;
            overlay->dismiss(false);
        }
    }
    // True only when all twelve files were written, six for each appearance.
    return ok;
}
