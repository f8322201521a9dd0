/*
 * Keeps a button's image, title, subtitle and spinner in step with either its configuration or,
 * without one, its per-state tables. Setters store a value and call apply(), which pushes the
 * result into the subviews and marks size and layout as stale; layoutSubviews() places them later.
 * While a configuration is set, the per-state titles, colours and images are kept but not shown.
 * contentSize() and layoutSubviews() measure the same parts with the same gaps, so a change to one
 * needs the same change in the other.
 */
#include "platform/uikit/UIButton.hpp"

#include <algorithm>

#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"

namespace UIKit {

namespace {
using Style = UIButton::Configuration::Style;

UIButton::Configuration styled(Style style) {
    UIButton::Configuration c;
    c.style = style;
    // A borderless button drops the padding that the other styles keep from the Configuration's
    // defaults.
    if (style == Style::borderless) c.contentInsets = {};
    return c;
}

// The tables are keyed by the whole state value, so a combination of states is an entry of its
// own. A state without an entry falls back to key 0, not to the entry of one of its parts.
unsigned key(UIControlState s) { return static_cast<unsigned>(s); }
}  // namespace

UIButton::Configuration UIButton::Configuration::plain() { return styled(Style::plain); }
UIButton::Configuration UIButton::Configuration::tinted() { return styled(Style::tinted); }
UIButton::Configuration UIButton::Configuration::gray() { return styled(Style::gray); }
UIButton::Configuration UIButton::Configuration::filled() { return styled(Style::filled); }
UIButton::Configuration UIButton::Configuration::borderless() { return styled(Style::borderless); }
UIButton::Configuration UIButton::Configuration::glass() { return styled(Style::glass); }
UIButton::Configuration UIButton::Configuration::prominentGlass() { return styled(Style::prominentGlass); }

UIButton::UIButton(UIButtonType type)
    : type_(type), titleLabel_(UILabel::make()), subtitleLabel_(UILabel::make()), imageView_(UIImageView::make()),
      spinner_(UIActivityIndicatorView::make()) {
    // These fonts serve the button without a configuration; with one, apply() gives the title and
    // subtitle fonts through their attributes.
    titleLabel_->setFont(UIFont::systemFont(type == UIButtonType::system ? 15 : 18));
    subtitleLabel_->setFont(UIFont::systemFont(13));
    imageView_->setContentMode(UIViewContentMode::scaleAspectFit);
    addSubview(imageView_);
    addSubview(titleLabel_);
    addSubview(subtitleLabel_);
    addSubview(spinner_);
    apply();
}

std::shared_ptr<UIButton> UIButton::make(Configuration configuration) {
    auto b = std::make_shared<UIButton>(UIButtonType::system);
    b->setConfiguration(std::move(configuration));
    return b;
}

void UIButton::setConfiguration(std::optional<Configuration> configuration) {
    configuration_ = std::move(configuration);
    // The handler usually sets a configuration itself. The flag is up while it runs, so that inner
    // call only stores and applies the value and doesn't start the handler again.
    if (!updatingConfiguration_) setNeedsUpdateConfiguration();
    apply();
}

void UIButton::setNeedsUpdateConfiguration() {
    if (!configurationUpdateHandler || updatingConfiguration_) return;
    // The handler runs at once, inside this call, and the flag has to be raised before it and
    // lowered after it. The apply() that follows shows whatever the handler changed on the button.
    updatingConfiguration_ = true;
    configurationUpdateHandler(*this);
    updatingConfiguration_ = false;
    apply();
}

void UIButton::stateDidChange() {
    // The handler comes first so that it can adapt the configuration to the new state. The apply()
    // after it is what restyles a button that has no handler.
    setNeedsUpdateConfiguration();
    apply();
}

// The border colour is resolved to a fixed colour when apply() runs, so it has to be worked out
// again when the traits change.
void UIButton::traitCollectionDidChange(const std::optional<UITraitCollection>&) { apply(); }

void UIButton::setTitle(std::optional<std::string> title, UIControlState state) {
    // No value removes the entry, and the state shows the normal title again. An empty string is
    // stored like any other title and hides the normal one in that state.
    if (title) titles_[key(state)] = *title;
    else titles_.erase(key(state));
    apply();
}

std::optional<std::string> UIButton::titleForState(UIControlState state) const {
    if (auto it = titles_.find(key(state)); it != titles_.end()) return it->second;
    if (auto it = titles_.find(0); it != titles_.end()) return it->second;
    return std::nullopt;
}

void UIButton::setTitleColor(std::optional<UIColor> color, UIControlState state) {
    if (color) titleColors_[key(state)] = *color;
    else titleColors_.erase(key(state));
    apply();
}

void UIButton::setImage(UIImagePtr image, UIControlState state) {
    if (image) images_[key(state)] = std::move(image);
    else images_.erase(key(state));
    apply();
}

void UIButton::setAttributedTitle(std::optional<NSAttributedString> title, UIControlState state) {
    if (title) attributedTitles_[key(state)] = *title;
    else attributedTitles_.erase(key(state));
    apply();
}

std::optional<std::string> UIButton::currentTitle() const {
    // A configuration answers alone: if it has no title the result is empty, even when setTitle()
    // stored one.
    if (configuration_) {
        if (configuration_->attributedTitle) return configuration_->attributedTitle->string();
        return configuration_->title;
    }
    return titleForState(state());
}

UIImagePtr UIButton::currentImage() const {
    if (configuration_) return configuration_->image;
    if (auto it = images_.find(key(state())); it != images_.end()) return it->second;
    if (auto it = images_.find(0); it != images_.end()) return it->second;
    return nullptr;
}

// Works out the whole look from the current state each time instead of changing only what differs,
// so it can be called again at any point. It must not call setNeedsUpdateConfiguration(), which
// itself ends in apply().
void UIButton::apply() {
    const bool highlighted = isHighlighted(), disabled = !isEnabled();
    if (configuration_) {
        const Configuration& c = *configuration_;
        const bool prominent = c.style == Style::filled || c.style == Style::prominentGlass;
        UIColor foreground = c.baseForegroundColor.value_or(prominent ? UIColor::white() : tintColor());
        // Disabled replaces the colour altogether, even one given by the configuration, and wins
        // over highlighted.
        if (disabled) foreground = UIColor::dynamic(UIColor(0, 0, 0, 0.3), UIColor(1, 1, 1, 0.3));
        else if (highlighted) foreground = foreground.withAlphaComponent(0.6);
        std::optional<UIColor> background;
        switch (c.style) {
            case Style::filled:
            case Style::prominentGlass: background = c.baseBackgroundColor.value_or(tintColor()); break;
            case Style::tinted: background = c.baseBackgroundColor.value_or(tintColor().withAlphaComponent(0.15)); break;
            case Style::gray:
                background = c.baseBackgroundColor.value_or(UIColor::dynamic(UIColor(0.9, 0.9, 0.92), UIColor(0.17, 0.17, 0.18)));
                break;
            case Style::glass:
                background = c.baseBackgroundColor.value_or(UIColor::dynamic(UIColor(1, 1, 1, 0.6), UIColor(0.2, 0.2, 0.2, 0.6)));
                break;
            case Style::plain:
            case Style::borderless: background = c.baseBackgroundColor; break;
        }
        if (background && disabled) background = background->withAlphaComponent(0.3);
        if (background && highlighted) background = background->withAlphaComponent(0.7);
        setBackgroundColor(background);
        // The width goes to 0 without a stroke colour, which removes a border left by an earlier
        // configuration.
        layer()->borderWidth = c.backgroundStrokeColor ? c.backgroundStrokeWidth : 0;
        if (c.backgroundStrokeColor) layer()->borderColor = c.backgroundStrokeColor->cgColor(traitCollection());

        NSAttributes attributes;
        attributes.font = UIFont::systemFont(17, prominent ? UIFontWeightSemibold : UIFontWeightRegular);
        attributes.foregroundColor = foreground;
        // The transformer sees the finished font and the colour for the current state, so it can
        // override both, the disabled colour included.
        if (c.titleTextAttributesTransformer) attributes = c.titleTextAttributesTransformer(attributes);
        if (c.attributedTitle) {
            NSAttributedString t = *c.attributedTitle;
            NSAttributedString base(t.string(), attributes);
            // The title's own runs are laid over the base attributes last. A run with its own
            // colour keeps it, and gaps are filled from the base.
            for (const auto& run : t.runs()) base.addAttributes(run.attributes, run.range);
            titleLabel_->setAttributedText(base);
        } else {
            titleLabel_->setAttributedText(NSAttributedString(c.title.value_or(""), attributes));
        }
        titleLabel_->setTextAlignment(c.titleAlignment);
        NSAttributes sub;
        sub.font = UIFont::systemFont(13);
        sub.foregroundColor = foreground;
        if (c.subtitleTextAttributesTransformer) sub = c.subtitleTextAttributesTransformer(sub);
        subtitleLabel_->setAttributedText(NSAttributedString(c.subtitle.value_or(""), sub));
        // The spinner takes the image's place, so the image is removed while it turns.
        imageView_->setImage(c.showsActivityIndicator ? nullptr : c.image);
        imageView_->setTintColor(c.imageColorTransformer ? c.imageColorTransformer(foreground) : foreground);
        spinner_->color = foreground;
        if (c.showsActivityIndicator) spinner_->startAnimating();
        else spinner_->stopAnimating();
    } else {
        std::optional<UIColor> color;
        // color stays empty when no table entry applies, and the lines below rely on that: only a
        // default colour is dimmed or greyed. A system button given red for the normal state stays
        // red while highlighted or disabled.
        if (auto it = titleColors_.find(key(state())); it != titleColors_.end()) color = it->second;
        else if (auto n = titleColors_.find(0); n != titleColors_.end()) color = n->second;
        UIColor c = color.value_or(type_ == UIButtonType::system ? tintColor() : UIColor::white());
        if (type_ == UIButtonType::system && highlighted && !color) c = c.withAlphaComponent(0.2);
        if (type_ == UIButtonType::system && disabled && !color) c = UIColor::gray();
        titleLabel_->setTextColor(c);
        // An attributed title for the normal state goes before a plain title for the current one;
        // plain titles are looked at only when neither attributed entry exists.
        const auto at = attributedTitles_.find(key(state()));
        if (at != attributedTitles_.end()) titleLabel_->setAttributedText(at->second);
        else if (auto n = attributedTitles_.find(0); n != attributedTitles_.end()) titleLabel_->setAttributedText(n->second);
        else titleLabel_->setText(titleForState(state()).value_or(""));
        // Clears what a removed configuration may have left, since the measuring code reads the
        // label's text.
        subtitleLabel_->setText("");
        imageView_->setImage(currentImage());
        // A custom button's template image without a title colour takes the button's own tint.
        if (type_ == UIButtonType::system || color) imageView_->setTintColor(c);
        else imageView_->setTintColor(std::nullopt);
        spinner_->stopAnimating();
    }
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

NSDirectionalEdgeInsets UIButton::insets() const {
    if (configuration_) return configuration_->contentInsets;
    return toDirectional(contentEdgeInsets);
}

// Size of image and text without the insets. With a 20 by 20 image, a 60 by 18 title and an image
// padding of 8, it is 88 by 20 side by side and 60 by 46 with the image on top.
CGSize UIButton::contentSize() const {
    const bool spinning = configuration_ && configuration_->showsActivityIndicator;
    const CGSize image = spinning ? spinner_->intrinsicContentSize()
                         : imageView_->image() ? imageView_->image()->size() : CGSize{};
    CGSize title = titleLabel_->text().empty() ? CGSize{} : titleLabel_->sizeThatFits({0, 0});
    const CGSize subtitle = subtitleLabel_->text().empty() ? CGSize{} : subtitleLabel_->sizeThatFits({0, 0});
    // The title block becomes as wide as the wider label, and the title padding counts only when
    // there is a subtitle.
    if (subtitle.height > 0) {
        const CGFloat pad = configuration_ ? configuration_->titlePadding : 0;
        title = {std::max(title.width, subtitle.width), title.height + pad + subtitle.height};
    }
    // Padding separates two things, so an image alone or a title alone gets none.
    const bool both = image.width > 0 && title.width > 0;
    const CGFloat gap = both ? (configuration_ ? configuration_->imagePadding : 0) : 0;
    const auto placement = configuration_ ? configuration_->imagePlacement : Configuration::ImagePlacement::leading;
    if (placement == Configuration::ImagePlacement::top || placement == Configuration::ImagePlacement::bottom)
        return {std::max(image.width, title.width), image.height + gap + title.height};
    return {image.width + gap + title.width, std::max(image.height, title.height)};
}

CGSize UIButton::intrinsicContentSize() const {
    const CGSize c = contentSize();
    const auto in = insets();
    return {c.width + in.leading + in.trailing, c.height + in.top + in.bottom};
}

void UIButton::layoutSubviews() {
    UIView::layoutSubviews();
    const auto in = insets();
    const CGRect content = inset(bounds(), toEdgeInsets(in));
    const bool spinning = configuration_ && configuration_->showsActivityIndicator;
    const CGSize image = spinning ? spinner_->intrinsicContentSize()
                         : imageView_->image() ? imageView_->image()->size() : CGSize{};
    const CGSize title = titleLabel_->text().empty() ? CGSize{} : titleLabel_->sizeThatFits({0, 0});
    const CGSize subtitle = subtitleLabel_->text().empty() ? CGSize{} : subtitleLabel_->sizeThatFits({0, 0});
    const CGFloat pad = configuration_ ? configuration_->titlePadding : 0;
    const bool both = image.width > 0 && std::max(title.width, subtitle.width) > 0;
    const CGFloat gap = both ? (configuration_ ? configuration_->imagePadding : 0) : 0;
    const auto placement = configuration_ ? configuration_->imagePlacement : Configuration::ImagePlacement::leading;
    const bool sideBySide = placement == Configuration::ImagePlacement::leading ||
                            placement == Configuration::ImagePlacement::trailing;
    // A title wider than the room left is cut short by its label.
    const CGFloat room = std::max(0.0, content.width() - (sideBySide ? image.width + gap : 0));
    using Alignment = UIControlContentHorizontalAlignment;
    // Left to right: leading is left and trailing right.
    Alignment alignment = contentHorizontalAlignment;
    if (alignment == Alignment::leading) alignment = Alignment::left;
    if (alignment == Alignment::trailing) alignment = Alignment::right;
    // Fill stretches the text over the room beside the image. With the image above or below, the
    // horizontal alignment has no effect and both parts are centred.
    const bool fill = alignment == Alignment::fill && sideBySide;
    // In a content 100 wide with an image of 20 and a gap of 8, the room is 72: a title of 120 is
    // cut to 72, while one of 40 keeps its width.
    const CGSize text{fill ? room : std::min(std::max(title.width, subtitle.width), room),
                      title.height + (subtitle.height > 0 ? pad + subtitle.height : 0)};
    const CGSize total = sideBySide ? CGSize{image.width + gap + text.width, std::max(image.height, text.height)}
                                    : CGSize{std::max(image.width, text.width), image.height + gap + text.height};
    CGRect imageRect, textRect;
    // Capped so that content too wide for the button starts at the left edge of the content area,
    // not before it. In the same example a centred title of 40 uses 68, so x0 is 16 from that edge
    // and the text begins at 44.
    const CGFloat used = std::min(total.width, content.width());
    const CGFloat x0 = alignment == Alignment::left || fill ? content.minX()
                       : alignment == Alignment::right      ? content.maxX() - used
                                                            : content.midX() - used / 2;
    // Used only when the image is above or below; side by side, each part is centred on its own
    // height.
    const CGFloat y0 = content.midY() - total.height / 2;
    switch (placement) {
        case Configuration::ImagePlacement::leading:
            imageRect = {x0, content.midY() - image.height / 2, image.width, image.height};
            textRect = {x0 + image.width + gap, content.midY() - text.height / 2, text.width, text.height};
            break;
        case Configuration::ImagePlacement::trailing:
            textRect = {x0, content.midY() - text.height / 2, text.width, text.height};
            imageRect = {x0 + text.width + gap, content.midY() - image.height / 2, image.width, image.height};
            break;
        case Configuration::ImagePlacement::top:
            imageRect = {content.midX() - image.width / 2, y0, image.width, image.height};
            textRect = {content.midX() - text.width / 2, y0 + image.height + gap, text.width, text.height};
            break;
        case Configuration::ImagePlacement::bottom:
            textRect = {content.midX() - text.width / 2, y0, text.width, text.height};
            imageRect = {content.midX() - image.width / 2, y0 + text.height + gap, image.width, image.height};
            break;
    }
    imageView_->setFrame(imageRect);
    // Image and spinner share one frame, measured from whichever of them is showing.
    spinner_->setFrame(imageRect);
    // Both labels get the full width of the text block, so the narrower one is placed within it by
    // its own text alignment.
    titleLabel_->setFrame({textRect.minX(), textRect.minY(), textRect.width(), title.height});
    subtitleLabel_->setFrame({textRect.minX(), textRect.minY() + title.height + pad, textRect.width(), subtitle.height});
    // Corners follow the configuration's style.
    if (configuration_) {
        CGFloat radius = 0;
        // The radius is set here and not in apply() because a capsule depends on the laid-out
        // height: 44 high gives 22.
        switch (configuration_->cornerStyle) {
            case Configuration::CornerStyle::fixed: radius = configuration_->backgroundCornerRadius; break;
            case Configuration::CornerStyle::small: radius = 4; break;
            case Configuration::CornerStyle::dynamic:
            case Configuration::CornerStyle::medium: radius = 8; break;
            case Configuration::CornerStyle::large: radius = 12; break;
            case Configuration::CornerStyle::capsule: radius = bounds().height() / 2; break;
        }
        layer()->cornerRadius = radius;
        // With a radius of half the height, the circular curve makes the capsule's ends true half
        // circles.
        layer()->cornerCurve = configuration_->cornerStyle == Configuration::CornerStyle::capsule
                                   ? CALayerCornerCurve::circular
                                   : CALayerCornerCurve::continuous;
    }
}

}  // namespace UIKit
