/*
 * Shows one diagram in a web view on black, with a close button, a save button and a notice for a
 * failed drawing. make builds the view and connects the buttons; render then runs the source,
 * reports the outcome and reveals either the save button or the notice. The source kept by a
 * successful render is what a later tap on save passes on. Text sizes come from short tables
 * indexed by the user's text size, and frames are computed by hand in layoutSubviews.
 */
#include "src/Views/MermaidViewer/MermaidViewerView.hpp"

#include <array>

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIVisualEffectView.hpp"
#include "src/Mermaid/MermaidAssets.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/Typography.hpp"

namespace {

using UIKit::CGFloat;

// One value for each standard text size, extra small to extra-extra-extra large; the accessibility
// sizes take the last.
using ViewerTextScale = std::array<CGFloat, 7>;

// Picks the entry for the app's current text size at the moment of the call, so callers must ask
// again after a change. From {13, 14, 15, 16, 18, 20, 22}, large gives 16 and any accessibility
// size gives 22.
CGFloat viewerTextValue(const ViewerTextScale& scale) {
    using Category = UIKit::UIContentSizeCategory;
    switch (Typography::shared().contentSizeCategory.wrappedValue()) {
        case Category::extraSmall:
            return scale[0];
        case Category::small:
            return scale[1];
        case Category::medium:
            return scale[2];
        // An unspecified size is treated as large, the middle entry.
        case Category::unspecified:
        case Category::large:
            return scale[3];
        case Category::extraLarge:
            return scale[4];
        case Category::extraExtraLarge:
            return scale[5];
        default:
            return scale[6];
    }
}

// A line of a fixed height: the font's own line sits in its middle.
UIKit::NSAttributes fixedLineAttributes(UIKit::UIFontPtr font, CGFloat lineHeight, UIKit::UIColor color) {
    UIKit::NSParagraphStyle paragraph;
    paragraph.minimumLineHeight = lineHeight;
    paragraph.maximumLineHeight = lineHeight;
    paragraph.lineHeightMultiple = lineHeight / font->lineHeight();
    paragraph.alignment = UIKit::NSTextAlignment::center;
    UIKit::NSAttributes attributes;
    // Must come before the font is moved into the attributes, since it still reads the font.
    attributes.baselineOffset = (lineHeight - font->lineHeight()) / 2;
    attributes.font = std::move(font);
    attributes.paragraphStyle = paragraph;
    attributes.foregroundColor = color;
    return attributes;
}

// The thin dark material, whatever the app's appearance.
UIKit::UIColor thinDarkMaterial() {
    UIKit::UITraitCollection dark;
    dark.userInterfaceStyle = UIKit::UIUserInterfaceStyle::dark;
    // Resolving against dark traits turns the material's fill into a fixed colour that no longer
    // follows the view's appearance.
    return UIKit::UIVisualEffect::blur(UIKit::UIBlurEffectStyle::systemThinMaterial)
        .fillColor()
        .resolvedColor(dark);
}

// The icon is forced into a square of the given side, then tinted, so only the asset's shape
// matters and not its own colours.
UIKit::UIImagePtr whiteIcon(const ImageAsset& asset, CGFloat side) {
    return requiredMermaidImage(asset)->resized({side, side})->withTintColor(UIKit::UIColor::white());
}

}  // namespace

// The configuration is set before the press handler, and the update is requested last, once both
// are in place.
MermaidViewerView::CloseButton::CloseButton() {
    pointInsideExtendedEdgeInsets = {16, 16, 16, 16};
    applyConfiguration();
    configurationUpdateHandler = VTButton::ConfigurationUpdateHandler::pressScale(0.6);
    setNeedsUpdateConfiguration();
}

// A fixed radius of half the button's size makes the background a circle, given the square frame
// that layoutSubviews assigns.
void MermaidViewerView::CloseButton::applyConfiguration() {
    auto configuration = UIKit::UIButton::Configuration::plain();
    configuration.image = whiteIcon(Asset::Mermaid::close(), layout.imageSize);
    configuration.contentInsets = {8, 8, 8, 8};
    configuration.baseBackgroundColor = thinDarkMaterial();
    configuration.cornerStyle = UIKit::UIButton::Configuration::CornerStyle::fixed;
    configuration.backgroundCornerRadius = layout.buttonSize / 2;
    setConfiguration(configuration);
}

MermaidViewerView::SaveButton::SaveButton() {
    applyConfiguration();
    configurationUpdateHandler = VTButton::ConfigurationUpdateHandler::pressScale(0.6);
    applyImpactFeedbackOnTap = true;
    impactFeedbackStyle = UIKit::UIImpactFeedbackStyle::light;
}

// Recomputes everything that depends on the text size. The padding fills a single line up to a
// height of 44: at the large size the line is 26, so 9 goes above and 9 below; at the largest it
// is 33, with 5.5 on each side.
void MermaidViewerView::SaveButton::applyConfiguration() {
    const CGFloat lineHeight = viewerTextValue({23, 24, 25, 26, 27, 29, 33});
    const auto font =
        UIKit::UIFont::systemFont(viewerTextValue({13, 14, 15, 16, 18, 20, 22}), UIKit::UIFontWeightMedium);
    auto configuration = UIKit::UIButton::Configuration::plain();
    configuration.baseBackgroundColor = thinDarkMaterial();
    configuration.cornerStyle = UIKit::UIButton::Configuration::CornerStyle::fixed;
    configuration.backgroundCornerRadius = 12;
    configuration.attributedTitle =
        UIKit::NSAttributedString(Foundation::localizedString("mermaidSave"),
                                  fixedLineAttributes(font, lineHeight, UIKit::UIColor::white()));
    configuration.image = whiteIcon(Asset::Mermaid::download(), 16);
    configuration.imagePadding = 6;
    const CGFloat vertical = (44 - lineHeight) / 2;
    configuration.contentInsets = {vertical, 22, vertical, 20};
    setConfiguration(configuration);
}

// The font and line height are plain numbers fixed when the configuration was built, so a new text
// size needs a new configuration.
void MermaidViewerView::SaveButton::contentSizeCategoryDidChange() {
    VTButton::contentSizeCategoryDidChange();
    applyConfiguration();
}

// The failure icon's colour is resolved here once, so it does not change with the appearance
// later. Nothing is attached yet; build does that.
MermaidViewerView::MermaidViewerView()
    : mermaidWebviewWrapperView_(MermaidWebviewWrapperView::make()),
      downloadButton_(std::make_shared<SaveButton>()),
      previewFailedLabel_(UIKit::UILabel::make()),
      previewFailedImageView_(
          UIKit::UIImageView::make(requiredMermaidImage(Asset::Mermaid::previewFailed())
                                       ->resized({layout.previewFailedIconSize, layout.previewFailedIconSize})
                                       ->withTintColor(Palette::textCaption().resolvedColor({})))),
      previewFailedView_(UIKit::UIView::make()),
      closeButton_(std::make_shared<CloseButton>()) {}

// Views must be created through here: build takes a weak pointer to the view, which works only
// once a shared pointer owns it, and so cannot run in the constructor.
std::shared_ptr<MermaidViewerView> MermaidViewerView::make() {
    auto view = std::make_shared<MermaidViewerView>();
    view->build();
    return view;
}

// The order of adding is the stacking order: the web view lies at the back, so the buttons and the
// notice stay visible above it.
void MermaidViewerView::build() {
    addSubview(mermaidWebviewWrapperView_);
    // Hidden and disabled until a render succeeds, as there is nothing to save before that.
    downloadButton_->setAlpha(0);
    downloadButton_->setUserInteractionEnabled(false);
    std::weak_ptr<UIKit::UIView> weak = weak_from_this();
    // The view owns the button and the button owns this closure, so a strong pointer here would
    // keep the view alive forever.
    downloadButton_->setOnTap([weak] {
        if (auto self = std::static_pointer_cast<MermaidViewerView>(weak.lock())) self->tapDownload();
    });
    addSubview(downloadButton_);
    closeButton_->setOnTap([weak] {
        if (auto self = std::static_pointer_cast<MermaidViewerView>(weak.lock())) self->tapClose();
    });
    addSubview(closeButton_);
    previewFailedView_->setAlpha(0);
    previewFailedView_->addSubview(previewFailedImageView_);
    previewFailedView_->addSubview(previewFailedLabel_);
    addSubview(previewFailedView_);
    setBackgroundColor(UIKit::UIColor::black());
    updateTextSize();
}

// Rebuilds the notice's text for the current text size and asks for a new layout, because the
// label's height feeds into the notice's position.
void MermaidViewerView::updateTextSize() {
    const CGFloat lineHeight = viewerTextValue({21, 21, 22, 23, 25, 26, 28});
    const auto font = UIKit::UIFont::systemFont(viewerTextValue({12, 12, 13, 14, 16, 18, 20}));
    auto attributes = fixedLineAttributes(font, lineHeight, Palette::textCaption());
    // The attributed text brings its own paragraph style, so the label's line break mode is copied
    // into it to stay in force.
    attributes.paragraphStyle->lineBreakMode = previewFailedLabel_->lineBreakMode();
    // Zero means no limit, so a long translation wraps instead of being cut off.
    previewFailedLabel_->setNumberOfLines(0);
    previewFailedLabel_->setAttributedText(
        UIKit::NSAttributedString(Foundation::localizedString("mermaidPreviewFailed"), attributes));
    previewFailedLabel_->setFont(font);
    setNeedsLayout();
}

// Works in absolute coordinates, so right-to-left layouts are mirrored by hand: the close button
// moves to the right edge and the save button to the left. The web view fills the whole bounds,
// while the buttons keep clear of the safe area.
void MermaidViewerView::layoutSubviews() {
    UIKit::UIView::layoutSubviews();
    const auto size = bounds().size;
    const auto safe = safeAreaInsets();
    const bool rightToLeft = UIKit::UIApplication::shared().userInterfaceLayoutDirection ==
                             UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
    mermaidWebviewWrapperView_->setFrame(bounds());

    const CGFloat side = closeButton_->layout.buttonSize;
    // For example, in a width of 390 with a margin of 16 and a side of 40, x is 16 from left to
    // right and 334 when mirrored.
    const CGFloat closeX =
        rightToLeft ? size.width - layout.closeButtonLeadingMargin - side : layout.closeButtonLeadingMargin;
    closeButton_->setFrame({closeX, safe.top + layout.closeButtonTopMargin, side, side});

    // The save button is as large as its title and icon need, so its left edge depends on the
    // measured width.
    const auto save = downloadButton_->intrinsicContentSize();
    const CGFloat saveX = rightToLeft ? layout.downloadButtonTrailingMargin
                                      : size.width - layout.downloadButtonTrailingMargin - save.width;
    downloadButton_->setFrame({saveX,
                               size.height - safe.bottom - layout.downloadButtonBottomMargin - save.height,
                               save.width, save.height});

    // Leaves 16 on each side; a view narrower than 32, such as one not yet sized, gives 0 and not
    // a negative width.
    const CGFloat width = std::max<CGFloat>(0, size.width - 32);
    const CGFloat icon = layout.previewFailedIconSize;
    // The label is measured at the width it will get, so wrapped lines count towards the height.
    // Icon, gap and text are then centred as one block: a block of 120 in a view of 800 starts at
    // 340.
    const CGFloat textHeight = previewFailedLabel_->sizeThatFits({width, 0}).height;
    const CGFloat height = icon + layout.previewFailedImageTextPadding + textHeight;
    previewFailedView_->setFrame({16, (size.height - height) / 2, width, height});
    previewFailedImageView_->setFrame({(width - icon) / 2, 0, icon, icon});
    previewFailedLabel_->setFrame({0, icon + layout.previewFailedImageTextPadding, width, textHeight});
}

// Draws the source and completes after the outcome has been reported and the controls updated. The
// ids are stored first, because a later tap on save reads them from the view.
Concurrency::Task<void> MermaidViewerView::render(std::string source, std::int64_t messageId,
                                                  std::int64_t mermaidId, bool isInline) {
    // A strong pointer held across the await, so the view cannot be destroyed while the page is
    // drawing.
    auto self = std::static_pointer_cast<MermaidViewerView>(shared_from_this());
    self->messageId = messageId;
    self->mermaidWebviewWrapperView_->messageId = messageId;
    self->mermaidId = mermaidId;
    // Forgets the previous source, so a save during or after a failed run cannot pass on an older
    // diagram.
    self->displayedMermaid_.reset();
    auto running = self->mermaidWebviewWrapperView_->runMermaid(source);
    const auto drawn = co_await std::move(running);
    VTEvent::PropertyMap properties{
        {"chat_session_id", VTEvent::currentChatSessionId()},
        {"chat_message_id", messageId},
        {"is_success", VTEvent::boolValue(drawn.has_value())},
        {"is_inline_mermaid", VTEvent::boolValue(isInline)},
        {"mermaid_id", mermaidId},
    };
    // A successful drawing carries no error_reason at all.
    if (!drawn) properties["error_reason"] = std::string(description(drawn.error()));
    VTEvent::send("mermaid_preview_result", properties);
    auto* button = self->downloadButton_.get();
    if (drawn) {
        // Moved only now that the run has ended and no longer needs the source.
        self->displayedMermaid_ = std::move(source);
        button->setUserInteractionEnabled(true);
        UIKit::UIView::animate(0.2, [button] { button->setAlpha(1); });
    } else {
        // Taps are turned off at once, not when the fade ends.
        button->setUserInteractionEnabled(false);
        auto* notice = self->previewFailedView_.get();
        UIKit::UIView::animate(0.2, [button, notice] {
            notice->setAlpha(1);
            button->setAlpha(0);
        });
    }
}

// Starts the save as a task on the main actor. The view is looked up when the task runs: if it is
// gone, nothing is tracked or saved; otherwise the strong pointer keeps it alive until the save
// ends.
void MermaidViewerView::tapDownload() {
    std::weak_ptr<UIKit::UIView> weak = weak_from_this();
    (void)Concurrency::spawnOnMainActor([weak]() -> Concurrency::Task<void> {
        auto self = std::static_pointer_cast<MermaidViewerView>(weak.lock());
        if (!self) co_return;
        VTEvent::trackMermaidSaveClick(VTEvent::currentChatSessionId(), self->messageId, self->mermaidId,
                                       false);
        auto saving = self->mermaidWebviewWrapperView_->saveImage(nullptr, self->displayedMermaid_,
                                                                  self->mermaidId, false);
        co_await std::move(saving);
    });
}

// Reaches the screen through the web view wrapper's weakly held delegate. Each missing link ends
// the call quietly, and a controller outside a navigation stack is left as it is.
void MermaidViewerView::tapClose() {
    auto owner = mermaidWebviewWrapperView_->delegate.lock();
    if (!owner) return;
    auto controller = owner->viewerViewController();
    if (!controller) return;
    if (auto* navigation = controller->navigationController()) navigation->popViewController(true);
}
