#include "tools/snapshot/KitGallery.hpp"

#include <string>

#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Views/UIKit/AlertManager.hpp"
#include "src/Views/UIKit/FlexiblePresentedTransitioningDelegate.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarBackView.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarView.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/RetryView.hpp"
#include "src/Views/UIKit/VTButtonConfigs.hpp"
#include "src/Views/UIKit/VTLoadingToastView.hpp"
#include "src/Views/UIKit/VTSwitch.hpp"
#include "src/Views/UIKit/VTToastView.hpp"

using namespace UIKit;

namespace {

void place(UIView& parent, const std::shared_ptr<UIView>& view, CGFloat x, CGFloat y, std::optional<CGFloat> width = {}) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent.addSubview(view);
    NSLayoutConstraint::activate({view->leadingAnchor().constraintEqualTo(parent.leadingAnchor(), x),
                                  view->topAnchor().constraintEqualTo(parent.topAnchor(), y)});
    if (width) view->widthAnchor().constraintEqualToConstant(*width)->setActive(true);
}

std::shared_ptr<UILabel> caption(const std::string& text) {
    auto label = UILabel::make();
    label->setText(text);
    label->setFont(UIFont::systemFont(12, UIFontWeightMedium));
    label->setTextColor(Palette::textCaption());
    return label;
}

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

std::shared_ptr<UIViewController> makeControlsPage() {
    auto controller = std::make_shared<UIViewController>();
    auto& page = *controller->view();
    page.setBackgroundColor(Palette::backgroundPrimary());

    place(page, caption("Buttons"), 20, 70);
    place(page, titleButton("Confirm", Palette::buttonPrimaryBackground(), Palette::textOnAccent()), 20, 92);
    auto pressed = titleButton("Pressed", Palette::buttonPrimaryBackground(), Palette::textOnAccent());
    pressed->stateChangeConfig = std::make_pair(VTButton::highlightAlpha(0.7), VTButton::StateChangeConfig::normal);
    pressed->setHighlighted(true);
    place(page, pressed, 135, 92);
    auto disabled = titleButton("Disabled", Palette::fillButtonSecondary(), Palette::textSecondary());
    disabled->setEnabled(false);
    disabled->setAlpha(0.4);
    place(page, disabled, 250, 92);
    static const Combine::CurrentValueSubject<bool> busy(true);
    place(page, titleButton("Loading", Palette::buttonPrimaryBackground(), Palette::textOnAccent(), busy), 20, 144);
    auto outlined = titleButton("Outlined", UIColor::clear(), Palette::textPrimary());
    outlined->apply(std::make_shared<VTButton::BorderConfig>(Palette::borderPrimary()));
    place(page, outlined, 135, 144);

    place(page, caption("Switch"), 20, 204);
    auto toggle = VTSwitch::make({"Preview", "Code", Palette::textPrimary(), UIFont::systemFont(13, UIFontWeightMedium),
                                  Palette::textSecondary(), UIFont::systemFont(13), 10, 2, Palette::switchSlider()});
    toggle->setLeftItemMargin({5, 12, 5, 12});
    toggle->setRightItemMargin({5, 12, 5, 12});
    place(page, toggle, 20, 226);
    auto right = VTSwitch::make({"Preview", "Code", Palette::textPrimary(), UIFont::systemFont(13, UIFontWeightMedium),
                                 Palette::textSecondary(), UIFont::systemFont(13), 10, 2, Palette::switchSlider()});
    right->setLeftItemMargin({5, 12, 5, 12});
    right->setRightItemMargin({5, 12, 5, 12});
    right->setSelectedItem(VTSwitch::Item::right);
    place(page, right, 200, 226);

    place(page, caption("Navigation bars"), 20, 282);
    place(page, std::make_shared<VTNavigationBarBackView>(VTNavigationBarButtonStyle::fillButtonTertiary), 20, 304);
    place(page, std::make_shared<VTNavigationBarBackView>(VTNavigationBarButtonStyle::fillTertiary), 60, 304);
    place(page, std::make_shared<VTNavigationBarCloseView>(VTNavigationBarButtonStyle::backgroundFloating, true), 100, 304);
    auto bar = VTNavigationBarView::make("Feedback", {});
    bar->setBackgroundColor(Palette::backgroundElevated());
    place(page, bar, 0, 344, 393);

    place(page, caption("Load failure"), 20, 420);
    place(page, makeRetryView("The list could not be loaded. Check the connection and try again.", {}), 40, 450, 313);
    return controller;
}

std::shared_ptr<UIViewController> makeOverlayPage() {
    auto controller = std::make_shared<UIViewController>();
    auto& page = *controller->view();
    page.setBackgroundColor(Palette::backgroundGrouped());
    place(page, caption("Toast"), 20, 90);
    auto toast = std::make_shared<VTToastView>();
    toast->text = "Network error, please try again";
    toast->secondaryContent = "A-1001, ID: 6f2c9e1ab";
    toast->updateContent();
    place(page, toast, 50, 120);
    place(page, caption("Loading"), 20, 260);
    auto plain = std::make_shared<VTLoadingToastView>();
    place(page, plain, 50, 290);
    auto worded = std::make_shared<VTLoadingToastView>();
    worded->content = "Creating the link…";
    worded->updateContent();
    place(page, worded, 150, 290);
    return controller;
}

struct SheetPage : UIViewController, FlexiblePresentedLayout {
    FlexiblePresentedLayoutResult layout(CGSize size, const UIEdgeInsets&, const UITraitCollection&) const override {
        return {{0, size.height - 360, size.width, 360}, FlexiblePresentedLayoutPosition::containerBottomCenter, 0};
    }
    void apply(const FlexiblePresentedLayoutResult&) override {}
    void viewDidLoad() override {
        auto& v = *view();
        v.setBackgroundColor(Palette::backgroundElevated());
        v.layer()->cornerRadius = 24;
        v.layer()->maskedCorners = CACornerMask::layerMinXMinYCorner | CACornerMask::layerMaxXMinYCorner;
        auto bar = VTNavigationBarView::make("Share link", {});
        place(v, bar, 0, 0, 393);
        auto text = UILabel::make();
        text->setNumberOfLines(0);
        text->setText("Anyone with the link can read this conversation.");
        text->setTextColor(Palette::textSecondary());
        text->setFont(UIFont::systemFont(15));
        place(v, text, 20, 80, 353);
        place(v, titleButton("Create link", Palette::buttonPrimaryBackground(), Palette::textOnAccent()), 20, 150);
    }
};

bool write(const UIWindowScene& scene, const std::filesystem::path& folder, const std::string& name, bool dark) {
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
        window->layoutIfNeeded();
    }
    ~MainWindow() {
        window->setHidden(true);
        window->setRootViewController(nullptr);
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    std::shared_ptr<UIWindow> window;
};

}  // namespace

bool writeKitGallery(const std::filesystem::path& folder) {
    bool ok = true;
    for (bool dark : {false, true}) {
        UIScreen::main().userInterfaceStyle = dark ? UIUserInterfaceStyle::dark : UIUserInterfaceStyle::light;
        UIApplication::shared().traitEnvironmentDidChange();
        {
            auto scene = UIWindowScene::make();
            MainWindow page(scene, makeControlsPage());
            ok = write(*scene, folder, "kit-controls", dark) && ok;
        }
        {
            auto scene = UIWindowScene::make();
            MainWindow page(scene, makeOverlayPage());
            ok = write(*scene, folder, "kit-toast-loading", dark) && ok;
        }
        {
            auto scene = UIWindowScene::make();
            MainWindow page(scene, makeControlsPage());
            AlertManager::shared().windowScene = scene;
            AlertManager::AlertConfig config;
            config.title = "Delete all chats?";
            config.subtitle = AlertManager::AlertConfig::Subtitle::string(
                "Every conversation on this account will be removed. This cannot be undone.");
            config.okButtonTitle = "Delete";
            config.cancelButtonTitle = "Cancel";
            config.tintColor = Palette::destructive();
            auto handle = AlertManager::shared().show(config);
            for (const auto& entry : AlertManager::shared().alertViewControllerStack()) {
                entry.window->layoutIfNeeded();
                entry.window->layoutIfNeeded();
            }
            ok = write(*scene, folder, "kit-alert", dark) && ok;
            AlertManager::shared().reset();
        }
        {
            auto scene = UIWindowScene::make();
            auto overlay = makeOverlayPage();
            MainWindow page(scene, overlay);
            auto delegate = std::make_shared<FlexiblePresentedTransitioningDelegate>(true);
            auto sheet = std::make_shared<SheetPage>();
            sheet->modalPresentationStyle = UIModalPresentationStyle::custom;
            sheet->transitioningDelegate = delegate;
            overlay->present(sheet, false);
            page.window->layoutIfNeeded();
            ok = write(*scene, folder, "kit-sheet", dark) && ok;
            overlay->dismiss(false);
        }
    }
    return ok;
}
