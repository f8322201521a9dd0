/*
 * Lays out by hand a centred row of title, optional subtitle and, when a model menu applies, a
 * chevron. Model changes arrive through the subscriptions made in bind and lead to render, which
 * writes the labels and the menu and asks for layout; layoutSubviews then places the row and
 * reports its width. The hidden flags of the subtitle and the chevron are shared state: render
 * sets them, and the measuring and layout code reads them, so both follow the last render. A view
 * built without make is never bound and stays blank until something else renders it.
 */
#include "src/Pages/Session/SessionMessage/TopBarView/HeaderButtonView.hpp"

#include <algorithm>

#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/TopBarColors.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAssets.hpp"

using UIKit::CGFloat;

namespace {

// Used only beside a chevron: with one row spacing it puts 8 pt ahead of the text, offsetting part
// of the chevron's width.
constexpr CGFloat kHeaderMenuSpacer = 4;
constexpr CGFloat kHeaderRowSpacing = 4;

}  // namespace

HeaderButtonView::HeaderButtonView(std::shared_ptr<SessionMessageHeaderModel> viewModel,
                                   std::function<void(CGFloat)> titleWidth, CGFloat fontScale)
    : viewModel_(std::move(viewModel)),
      titleWidth_(std::move(titleWidth)),
      fontScale_(fontScale),
      titleLabel_(UIKit::UILabel::make()),
      subtitleLabel_(UIKit::UILabel::make()),
      chevron_(UIKit::UIImageView::make()),
      menuButton_(UIKit::UIButton::make()) {
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setTextAlignment(UIKit::NSTextAlignment::center);
    titleLabel_->setTextColor(Palette::textPrimary());
    subtitleLabel_->setNumberOfLines(1);
    subtitleLabel_->setTextAlignment(UIKit::NSTextAlignment::center);
    subtitleLabel_->setTextColor(TopBarColors::subtitle());
    chevron_->setContentMode(UIKit::UIViewContentMode::scaleAspectFit);
    chevron_->setTintColor(TopBarColors::chevron());
    menuButton_->setHidden(true);
    menuButton_->addAction(
        [this](UIKit::UIControl& button) {
            // The menu is looked up at the moment of the tap, so render can replace menu_ without
            // registering the action again.
            if (!menu_) return;
            UIKit::UIButtonMenuPresentation::RowLook look;
            look.imageLeading = true;
            look.titleFont = UIKit::UIFont::systemFont(17);
            look.titleColor = Palette::textPrimary();
            look.subtitleFont = UIKit::UIFont::systemFont(13);
            look.subtitleColor = TopBarColors::menuDescription();
            UIKit::UIButtonMenuPresentation::present(menu_, button, {}, std::move(look));
        },
        UIKit::UIControlEvents::touchUpInside);
    // First in, so it lies beneath the labels and the chevron. Those take no touches by default,
    // so a tap on the text falls through to the button.
    addSubview(menuButton_);
    addSubview(titleLabel_);
    addSubview(subtitleLabel_);
    addSubview(chevron_);
}

std::shared_ptr<HeaderButtonView> HeaderButtonView::make(std::shared_ptr<SessionMessageHeaderModel> viewModel,
                                                         std::function<void(CGFloat)> titleWidth,
                                                         CGFloat fontScale) {
    auto view = std::make_shared<HeaderButtonView>(std::move(viewModel), std::move(titleWidth), fontScale);
    view->bind();
    return view;
}

void HeaderButtonView::bind() {
    if (!viewModel_) return;
    // The view keeps the subscriptions, so a strong pointer in their closures would keep the view
    // alive for good.
    const auto weak =
        std::weak_ptr<HeaderButtonView>(std::static_pointer_cast<HeaderButtonView>(shared_from_this()));
    // Both sinks ignore the delivered value: render reads the state and the disabled flag together
    // from the model, so either change redraws everything.
    cancellables_.push_back(
        viewModel_->state.publisher().sink([weak](const SessionMessageHeaderModel::HeaderState&) {
            if (const auto self = weak.lock()) self->render();
        }));
    cancellables_.push_back(viewModel_->isDisabled.publisher().sink([weak](bool) {
        if (const auto self = weak.lock()) self->render();
    }));
}

void HeaderButtonView::setFontScale(CGFloat fontScale) {
    // An unchanged scale stops here, which spares rebuilding the menu and another layout pass.
    if (fontScale == fontScale_) return;
    fontScale_ = fontScale;
    render();
}

void HeaderButtonView::render() {
    const auto state = viewModel_->state.wrappedValue();
    const auto* session = state.asSession();
    const bool hasModelName = session && session->modelName.has_value();
    titleLabel_->setText(state.title());
    // The title gives up a point when a model name sits below it: at a scale of 1.2 it is 18 pt
    // with a name and 19.2 pt without.
    titleLabel_->setFont(
        UIKit::UIFont::systemFont((hasModelName ? 15 : 16) * fontScale_, UIKit::UIFontWeightMedium));
    subtitleLabel_->setHidden(!hasModelName);
    if (hasModelName) {
        subtitleLabel_->setText(*session->modelName);
        subtitleLabel_->setFont(UIKit::UIFont::systemFont(12 * fontScale_));
    }

    const bool showsMenu = state.showsModelMenu();
    chevron_->setHidden(!showsMenu);
    if (showsMenu) {
        const auto image = Asset::ChatTopBar::modelChoose().image();
        // Template rendering makes the image take the tint set in the constructor instead of its
        // own colours.
        chevron_->setImage(image ? image->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate)
                                 : nullptr);
        const std::weak_ptr<SessionMessageHeaderModel> model = viewModel_;
        // The dereference relies on showsModelMenu being true only for a state whose asNew is not
        // null.
        menu_ = SessionMessageHeaderMenu::make(*state.asNew(),
                                               [model](const SessionMessageHeaderModel::ConfigRef& config) {
                                                   // Choosing rebuilds the menu that holds this closure: keep
                                                   // what it needs.
                                                   const auto chosen = config;
                                                   if (const auto header = model.lock())
                                                       header->select(chosen);
                                               });
    } else {
        chevron_->setImage(nullptr);
        menu_.reset();
    }
    // Follows menu_ itself, so the tap target is present only when there is a menu to open.
    menuButton_->setHidden(!menu_);

    const bool disabled = viewModel_->isDisabled.wrappedValue();
    setAlpha(disabled ? 0.4 : 1.0);
    setUserInteractionEnabled(!disabled);
    // The size and the inner frames are separate matters: a new text can move the labels even if
    // the overall size stays the same, so both are invalidated.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

// Measures the row at its natural size. At scale 1, a 100 by 20 title over a 60 by 15 subtitle
// makes a 100 by 35 column; with the chevron the row is 4 + 4 + 100 + 4 + 18 = 130 wide and 35
// high.
UIKit::CGSize HeaderButtonView::rowSize() const {
    const auto title = titleLabel_->intrinsicContentSize();
    auto column = title;
    if (!subtitleLabel_->isHidden()) {
        const auto subtitle = subtitleLabel_->intrinsicContentSize();
        column.width = std::max(column.width, subtitle.width);
        column.height += subtitle.height;
    }
    if (chevron_->isHidden()) return column;
    const CGFloat side = 18 * fontScale_;
    return {kHeaderMenuSpacer + kHeaderRowSpacing + column.width + kHeaderRowSpacing + side,
            std::max(column.height, side)};
}

UIKit::CGSize HeaderButtonView::intrinsicContentSize() const {
    return rowSize();
}

UIKit::CGSize HeaderButtonView::sizeThatFits(UIKit::CGSize size) const {
    const auto row = rowSize();
    // Only the width yields to the offer; the height is returned in full even if the offer is
    // lower.
    return {std::min(row.width, size.width), row.height};
}

void HeaderButtonView::layoutSubviews() {
    UIView::layoutSubviews();
    const auto row = rowSize();
    // When space is short the text column alone shrinks: a 130-pt row in 100 pt keeps 8 pt before
    // and 22 pt after the column, leaving it 70 instead of 100.
    const CGFloat width = std::min(row.width, bounds().width());
    rowFrame_ = {(bounds().width() - width) / 2, (bounds().height() - row.height) / 2, width, row.height};

    const bool showsMenu = !chevron_->isHidden();
    const CGFloat side = 18 * fontScale_;
    const CGFloat leadingExtra = showsMenu ? kHeaderMenuSpacer + kHeaderRowSpacing : 0;
    const CGFloat trailingExtra = showsMenu ? kHeaderRowSpacing + side : 0;
    // Below 30 pt at scale 1 the fixed parts exceed the row, and the clamp keeps the labels from
    // getting a negative width.
    const CGFloat columnWidth = std::max<CGFloat>(0, width - leadingExtra - trailingExtra);
    const CGFloat columnX = rowFrame_.minX() + leadingExtra;
    const auto title = titleLabel_->intrinsicContentSize();
    const CGFloat subtitleHeight =
        subtitleLabel_->isHidden() ? 0 : subtitleLabel_->intrinsicContentSize().height;
    const CGFloat columnTop = (bounds().height() - title.height - subtitleHeight) / 2;
    titleLabel_->setFrame({columnX, columnTop, columnWidth, title.height});
    subtitleLabel_->setFrame({columnX, columnTop + title.height, columnWidth, subtitleHeight});
    chevron_->setFrame({rowFrame_.maxX() - side, (bounds().height() - side) / 2, side, side});
    // Covers the whole view, so a tap beside the visible row opens the menu too.
    menuButton_->setFrame(bounds());

    // Reports the first width, even zero, and after that only changes. The value is stored before
    // the call, so a callback that triggers another layout finds it already recorded and does not
    // start a loop.
    if (!reportedWidth_ || *reportedWidth_ != width) {
        reportedWidth_ = width;
        if (titleWidth_) titleWidth_(width);
    }
}
