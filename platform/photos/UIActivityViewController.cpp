/*
 * Runs a share sheet: viewDidLoad builds a card with a button for each offered activity, a tap
 * goes to perform, and perform and cancel both end in finish, which dismisses the sheet and then
 * reports. Items are read in two stages: placeholders decide the title and the buttons, and the
 * real items are fetched once an activity is chosen. Copying and opening links finish at once,
 * while saving an image passes through the photo library's background pool and comes back on the
 * main thread.
 */
#include "platform/photos/UIActivityViewController.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/photos/PHAssetCreationRequest.hpp"
#include "platform/photos/PHPhotoLibrary.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/DesktopURLOpener.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIPasteboard.hpp"

namespace UIKit {

namespace {

constexpr CGFloat activityRowHeight = 48;
constexpr CGFloat activityMargin = 16;

const Foundation::URL* activityLink(const UIActivityItem& item) {
    return std::get_if<Foundation::URL>(&item);
}
const std::string* activityText(const UIActivityItem& item) {
    return std::get_if<std::string>(&item);
}
// Null means either that the item is no image or that it holds a null image pointer.
std::shared_ptr<const UIImage> activityImage(const UIActivityItem& item) {
    const auto* image = std::get_if<std::shared_ptr<const UIImage>>(&item);
    return image ? *image : nullptr;
}

// Whatever is neither copy nor save gets the browser title, so a new activity needs its own line
// here.
std::string activityButtonTitle(const UIActivityType& type) {
    if (type == UIActivityTypes::copyToPasteboard) return "Copy";
    if (type == UIActivityTypes::saveToPhotoLibrary) return "Save Image";
    return "Open in Browser";
}

// Adds the image to the photo library with add-only access; the answer comes on the main thread.
void saveActivityImage(const std::shared_ptr<const UIImage>& image,
                       std::function<void(bool, std::optional<std::string>)> done) {
    // Encoded before access is requested. The shared pointer lets the nested closures, which
    // std::function may copy, share one buffer instead of duplicating the bytes.
    auto png = std::make_shared<Foundation::Data>(image->pngData());
    Photos::PHPhotoLibrary::requestAuthorization(
        Photos::PHAccessLevel::addOnly, [png, done = std::move(done)](Photos::PHAuthorizationStatus status) {
            // Limited access is enough, since the sheet only adds a photo and reads none.
            if (status != Photos::PHAuthorizationStatus::authorized &&
                status != Photos::PHAuthorizationStatus::limited) {
                // This handler runs on the background pool, while done touches the view
                // controller, so the answer is posted to the main thread.
                Concurrency::MainActor::post(
                    [done] { done(false, "access to the photo library was denied"); });
                return;
            }
            Photos::PHPhotoLibrary::shared().performChanges(
                [png] {
                    // The request has to be made inside the change block, because performChanges
                    // saves the assets requested there.
                    Photos::PHAssetCreationRequest::forAsset()->addResource(
                        Photos::PHAssetResourceType::photo, *png);
                },
                [done](bool ok, std::optional<Photos::PHPhotosError> error) {
                    // The typed error is flattened to text here, because the sheet's completion
                    // handler takes a string.
                    std::optional<std::string> text;
                    if (error) text = error->description();
                    Concurrency::MainActor::post([done, ok, text] { done(ok, text); });
                });
        });
}

}  // namespace

UIActivityViewController::UIActivityViewController(std::vector<Item> activityItems)
    : activityItems_(std::move(activityItems)) {
    // The presenting screen stays visible behind the sheet, under the translucent black that
    // viewDidLoad gives the root view.
    modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
}

// Plain items stand for themselves and sources give their placeholder; null sources are skipped.
// The order of the items is kept, which the choice of title depends on.
std::vector<UIActivityItem> UIActivityViewController::placeholders() const {
    std::vector<UIActivityItem> items;
    for (const auto& item : activityItems_) {
        if (const auto* source = std::get_if<std::shared_ptr<UIActivityItemSource>>(&item)) {
            if (*source) items.push_back((*source)->placeholderItem());
        } else {
            items.push_back(std::get<UIActivityItem>(item));
        }
    }
    return items;
}

// A source may decline the activity, so the list can be empty even though the placeholders caused
// the activity to be offered. Callers have to handle that.
std::vector<UIActivityItem> UIActivityViewController::itemsFor(const UIActivityType& type) const {
    std::vector<UIActivityItem> items;
    for (const auto& item : activityItems_) {
        if (const auto* source = std::get_if<std::shared_ptr<UIActivityItemSource>>(&item)) {
            if (!*source) continue;
            if (auto given = (*source)->itemForActivityType(type)) items.push_back(std::move(*given));
        } else {
            items.push_back(std::get<UIActivityItem>(item));
        }
    }
    return items;
}

// Judged by placeholders alone, without fetching a real item. A text gives Copy; a link and an
// image together give Copy, Save Image and Open in Browser.
std::vector<UIActivityType> UIActivityViewController::offeredActivities() const {
    bool hasLink = false, hasText = false, hasImage = false;
    for (const auto& item : placeholders()) {
        hasLink = hasLink || activityLink(item);
        hasText = hasText || activityText(item);
        // The kind counts even when the pointer is null, so a source can have image activities
        // offered before its image exists. perform checks for a real image later.
        hasImage = hasImage || std::holds_alternative<std::shared_ptr<const UIImage>>(item);
    }
    std::vector<UIActivityType> offered;
    if (hasLink || hasText || hasImage) offered.emplace_back(UIActivityTypes::copyToPasteboard);
    if (hasImage) offered.emplace_back(UIActivityTypes::saveToPhotoLibrary);
    if (hasLink) offered.emplace_back(UIActivityTypes::openInBrowser);
    return offered;
}

// Null when the activity is not offered, and also before viewDidLoad has filled buttons_.
UIButton* UIActivityViewController::activityButton(const UIActivityType& type) const {
    for (const auto& [t, button] : buttons_)
        if (t == type) return button.get();
    return nullptr;
}

void UIActivityViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto& root = *view();
    root.setBackgroundColor(UIColor::black().withAlphaComponent(0.2));

    card_ = UIView::make();
    card_->setBackgroundColor(UIColor::systemBackground());
    card_->layer()->cornerRadius = 16;
    card_->layer()->masksToBounds = true;
    root.addSubview(card_);

    titleLabel_ = UILabel::make();
    titleLabel_->setFont(UIFont::systemFont(15, UIFontWeightSemibold));
    titleLabel_->setTextColor(UIColor::secondaryLabel());
    titleLabel_->setNumberOfLines(2);
    // Each recognised placeholder overwrites the title, so the last one wins: a link followed by a
    // text shows the text.
    std::string title = "Share";
    for (const auto& item : placeholders()) {
        if (const auto* link = activityLink(item))
            title = link->absoluteString();
        else if (const auto* text = activityText(item))
            title = *text;
        else if (activityImage(item))
            title = "Image";
    }
    // A second pass, so that a metadata title beats any placeholder, whatever the order of the
    // items. Among several metadata titles the last one wins.
    for (const auto& item : activityItems_)
        if (const auto* source = std::get_if<std::shared_ptr<UIActivityItemSource>>(&item); source && *source)
            if (auto metadata = (*source)->linkMetadata(); metadata && metadata->title)
                title = *metadata->title;
    titleLabel_->setText(title);
    card_->addSubview(titleLabel_);

    // The sheet owns the buttons and the buttons own their actions, so a strong reference in an
    // action would form a cycle and keep the sheet alive.
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    for (const auto& type : offeredActivities()) {
        auto button = UIButton::make(UIButtonType::system);
        button->setTitle(activityButtonTitle(type), UIControlState::normal);
        button->addAction(
            [weak, type](UIControl&) {
                if (auto self = std::static_pointer_cast<UIActivityViewController>(weak.lock()))
                    self->perform(type);
            },
            UIControlEvents::touchUpInside);
        card_->addSubview(button);
        buttons_.emplace_back(type, std::move(button));
    }
    cancelButton_ = UIButton::make(UIButtonType::system);
    cancelButton_->setTitle(std::string("Cancel"), UIControlState::normal);
    cancelButton_->addAction(
        [weak](UIControl&) {
            if (auto self = std::static_pointer_cast<UIActivityViewController>(weak.lock())) self->cancel();
        },
        UIControlEvents::touchUpInside);
    card_->addSubview(cancelButton_);
}

void UIActivityViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    // There is nothing to place until viewDidLoad has made the card.
    if (!card_) return;
    const auto bounds = view()->bounds();
    const auto insets = view()->safeAreaInsets();
    // The card keeps a margin on both sides up to 600 points: a view 390 wide gives a card of 358
    // and an inner width of 326, while one 1000 wide gives 600 and 568.
    const CGFloat width = std::min<CGFloat>(bounds.size.width - 2 * activityMargin, 600);
    const CGFloat inner = width - 2 * activityMargin;
    const CGFloat titleHeight = titleLabel_->sizeThatFits({inner, 1e6}).height;
    // The extra row is for Cancel. With three activities and a title 20 high this is 16 + 20 + 8 +
    // 4 * 48 + 16 = 252. The offsets below repeat these terms, so change them together.
    const CGFloat height = activityMargin + titleHeight + 8 +
                           activityRowHeight * static_cast<CGFloat>(buttons_.size() + 1) + activityMargin;
    // Centred across, with its lower edge one margin above the bottom safe area.
    card_->setFrame({(bounds.size.width - width) / 2,
                     bounds.size.height - insets.bottom - activityMargin - height, width, height});
    titleLabel_->setFrame({activityMargin, activityMargin, inner, titleHeight});
    CGFloat y = activityMargin + titleHeight + 8;
    for (const auto& [type, button] : buttons_) {
        button->setFrame({activityMargin, y, inner, activityRowHeight});
        y += activityRowHeight;
    }
    cancelButton_->setFrame({activityMargin, y, inner, activityRowHeight});
}

void UIActivityViewController::perform(const UIActivityType& type) {
    // Ignores taps while a save is pending or once the sheet has ended, so that finish and the
    // completion run once.
    if (finished_ || performing_) return;
    const auto items = itemsFor(type);
    if (type == UIActivityTypes::copyToPasteboard) {
        for (const auto& item : items) {
            if (const auto* link = activityLink(item))
                UIPasteboard::general().setString(link->absoluteString());
            else if (const auto* text = activityText(item))
                UIPasteboard::general().setString(*text);
            else if (auto image = activityImage(item))
                UIPasteboard::general().setImage(image);
        }
        // Counts as not completed when the sources supplied nothing to copy.
        finish(type, !items.empty(), std::nullopt);
        return;
    }
    if (type == UIActivityTypes::openInBrowser) {
        bool opened = false;
        // open stands to the left of the || so that it runs for every link, even after one has
        // opened. One success is enough for the activity to count as completed.
        for (const auto& item : items)
            if (const auto* link = activityLink(item))
                opened = DesktopURLOpener::open(link->absoluteString()) || opened;
        finish(type, opened,
               opened ? std::nullopt : std::optional<std::string>("the browser could not be started"));
        return;
    }
    // Any type not handled above is treated as a save. When there are several images, the last one
    // that is not null is saved.
    std::shared_ptr<const UIImage> image;
    for (const auto& item : items)
        if (auto found = activityImage(item)) image = found;
    if (!image) {
        finish(type, false, "there is no image to save");
        return;
    }
    // Set before the save starts, since the answer comes later; until then neither another tap nor
    // cancel can end the sheet.
    performing_ = true;
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    saveActivityImage(image, [weak, type](bool ok, std::optional<std::string> error) {
        // The save doesn't keep the sheet alive. If the sheet is gone by now, the photo may still
        // have been added, but nobody is told.
        const auto self = std::static_pointer_cast<UIActivityViewController>(weak.lock());
        if (!self) return;
        self->performing_ = false;
        self->finish(type, ok, std::move(error));
    });
}

void UIActivityViewController::cancel() {
    // A pending save can't be cancelled; its own answer will end the sheet.
    if (finished_ || performing_) return;
    finish(std::nullopt, false, std::nullopt);
}

void UIActivityViewController::finish(std::optional<UIActivityType> type, bool completed,
                                      std::optional<std::string> error) {
    // Set before the dismissal begins, so taps that arrive while the sheet is closing do nothing.
    finished_ = true;
    // The closure holds the sheet strongly, because dismissal may drop its last other owner before
    // the handler has been read and called.
    auto keep = shared_from_this();
    dismiss(true, [keep, type = std::move(type), completed, error = std::move(error)] {
        auto& self = static_cast<UIActivityViewController&>(*keep);
        if (self.completionWithItemsHandler) self.completionWithItemsHandler(type, completed, error);
    });
}

}  // namespace UIKit
