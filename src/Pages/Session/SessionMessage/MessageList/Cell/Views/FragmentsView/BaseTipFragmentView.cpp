/*
 * Draws short notes among the fragments, with font size, line height and slant fixed by the layout
 * given at construction. Setup runs once through finishSetup, which calls the virtual setupLayout;
 * after that, setContent only replaces the styled text. tipKind picks the kind of view for a style
 * string.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/BaseTipFragmentView.hpp"

#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/AttributedStringExtensions.hpp"
#include "src/foundation/ImageAsset.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

BaseTipFragmentView::BaseTipFragmentView(BaseTipFragmentLayout layout) : layout_(layout), label_(multiline()) {}

// Called from the constructors of the final classes and not from the base constructor, where the
// virtual call would run the base setupLayout and leave out the icon.
void BaseTipFragmentView::finishSetup() {
    setupLayout();
    isAccessibilityElement = true;
    accessibilityElements = {label_};
}

void BaseTipFragmentView::setupLayout() {
    ViewFlexLayout::of(*this).direction(Layout::FlexDirection::column).paddingTop(6);
    ViewFlexLayout::of(*label_);
    addSubview(label_);
}

void UnknownTipFragmentView::setupLayout() {
    // The artwork is drawn dark: as a template it takes the text colour, so it shows in dark mode.
    const auto artwork = ImageAsset{"chat/message/unknown_fragment", &resourceBundle()}.image();
    auto icon = UIImageView::make(artwork ? artwork->withRenderingMode(UIImageRenderingMode::alwaysTemplate) : nullptr);
    icon->setTintColor(Palette::textPrimary());
    iconView_ = icon;
    ViewFlexLayout::of(*this).direction(flexRowDirection()).gap(8).paddingTop(6).alignItems(
        Layout::FlexAlign::stretch);
    // The margin centres the icon on the first line of text: 5 above, 16 of icon and 5 below make
    // the 26-point line height.
    ViewFlexLayout::of(*icon).width(16).height(16).marginTop(5).alignSelf(Layout::FlexAlign::start);
    ViewFlexLayout::of(*label()).shrink(1).grow(1);
    addSubview(icon);
    addSubview(label());
}

void BaseTipFragmentView::setContent(const std::string& content) {
    if (content == content_) return;
    content_ = content;
    const auto font = UIFont::systemFont(layout_.fontSize);
    auto attributes = fixedLineHeightAttributes(font, layout_.lineHeight, NSTextAlignment::natural,
                                                label_->lineBreakMode());
    attributes.foregroundColor = FragmentColors::text();
    NSAttributedString text(content_, attributes);
    if (layout_.italic) applyItalic(text);
    label_->setFont(font);
    label_->setAttributedText(text);
    accessibilityLabel = content_;
    // The flex layout must measure the label again, as the new text may wrap to a different number
    // of lines.
    ViewFlexLayout::markDirty(*label_);
}

// The match is exact: "WARNING" gives a warning, but "warning", a missing style or any other text
// gives an info tip.
TipKind tipKind(const std::optional<std::string>& style) {
    if (style == "WARNING") return TipKind::warning;
    if (style == "UNKNOWN") return TipKind::unknown;
    return TipKind::info;
}
