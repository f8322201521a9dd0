/*
 * Shows a group's title and, for a big enough pinned group, a fold arrow. configure ties the
 * reusable view to one section, and from then on the section's type publisher redraws title and
 * arrow. A tap changes nothing in the header itself: togglePinnedCollapse passes the wish up the
 * responder chain to the list screen, and the header redraws when the section publishes a new
 * type. renderTitle sets both the visible text and the spoken label, so the two stay equal.
 */
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListHeader.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIAccessibilityCustomAction.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListBackground.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCollectionView.hpp"
#include "src/Pages/Session/SessionList/SessionListViewController.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/Typography.hpp"
#include "src/foundation/UILabelExtensions.hpp"

#include <numbers>

namespace {

// Built at the first month title and kept for later ones. The locale is read once, at that moment,
// while title() sets the time zone before each use.
Foundation::DateFormatter& sessionListMonthFormatter() {
    static Foundation::DateFormatter formatter = [] {
        Foundation::DateFormatter made;
        made.setLocale(Foundation::Locale::current());
        // The template names the fields only and the locale picks their order and separators, as
        // in "Mar 2024" for US English. The locale has to be set first, because the pattern is
        // worked out from it here.
        made.setLocalizedDateFormatFromTemplate("yyyyMMM");
        return made;
    }();
    return formatter;
}

}  // namespace

SessionListHeader::SessionListHeader()
    : label_(UIKit::UILabel::make()), arrowIcon_(UIKit::UIImageView::make()) {
    // Drawn in the tint, so that it follows the interface style.
    if (const auto arrow = Asset::SessionList::arrowUp().image()) {
        arrowIcon_->setImage(
            arrow->resized({16, 16})->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate));
    }
    arrowIcon_->setTintColor(Palette::textTertiary());
    label_->setFont(UIKit::UIFont::systemFont(14, UIKit::UIFontWeightMedium));
    label_->setTextAlignment(UIKit::NSTextAlignment::natural);
    label_->setTextColor(Palette::textCaption());
    label_->setNumberOfLines(1);
    label_->adjustsFontSizeToFitWidth = true;
    addSubview(label_);
    addSubview(arrowIcon_);
    label_->setTranslatesAutoresizingMaskIntoConstraints(false);
    arrowIcon_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The 42 points kept free at the trailing edge hold the arrow: 16 of margin, 16 of image and a
    // gap of 10. The header's height follows from the label, plus 5 above and 1 below.
    UIKit::NSLayoutConstraint::activate({
        label_->topAnchor().constraintEqualTo(topAnchor(), 5),
        label_->leadingAnchor().constraintEqualTo(leadingAnchor(), 22),
        label_->bottomAnchor().constraintEqualTo(bottomAnchor(), -1),
        label_->trailingAnchor().constraintEqualTo(trailingAnchor(), -42),
        arrowIcon_->trailingAnchor().constraintEqualTo(trailingAnchor(), -16),
        arrowIcon_->centerYAnchor().constraintEqualTo(label_->centerYAnchor()),
    });
    // The recogniser belongs to the header.
    addGestureRecognizer(
        std::make_shared<UIKit::UITapGestureRecognizer>([this](UIKit::UIGestureRecognizer& tap) {
            if (tap.state() == UIKit::UIGestureRecognizerState::ended) togglePinnedCollapse();
        }));
    // The header speaks for its label, so a screen reader meets one element with the header trait.
    // Its text comes from renderTitle.
    label_->isAccessibilityElement = false;
    isAccessibilityElement = true;
    accessibilityTraits = UIKit::UIAccessibilityTraits::header;
}

void SessionListHeader::configure(
    const SessionManager::SectionRef& section,
    const Combine::CurrentValueSubject<UIKit::CGFloat>& horizontalSizePublisher) {
    // Headers are reused, so configure runs many times on one view. The width subscription is made
    // on the first call only and outlives every change of section; the publisher passed in later
    // calls is not looked at.
    if (!horizontalSizeCancellable_) {
        setBackgroundColor(sessionListBackground(horizontalSizePublisher.value()));
        horizontalSizeCancellable_ = horizontalSizePublisher.sink(
            [this](UIKit::CGFloat width) { setBackgroundColor(sessionListBackground(width)); });
    }
    section_ = section;
    // Ends the previous group's subscription before the new one starts; otherwise a change in that
    // group would draw its title over this one. With a null section nothing is subscribed, and
    // taps do nothing because togglePinnedCollapse checks section_.
    sectionCancellable_.reset();
    if (!section) return;
    // The publisher hands over its current value on subscribing, so the title is drawn before
    // configure returns.
    sectionCancellable_ = section->type.sink([this](const SessionManager::SectionType& type) {
        renderTitle(title(type));
        const auto* pinned = type.pinned();
        // Strictly more than the threshold: with a threshold of 10, a group of 10 has no arrow and
        // one of 11 has it. togglePinnedCollapse repeats the test, since the tap recogniser covers
        // every header, with or without an arrow.
        const bool showsArrow = pinned && pinned->count > SessionManager::pinnedCollapseThreshold;
        arrowIcon_->setHidden(!showsArrow);
        if (showsArrow) {
            // A half turn makes the up arrow point down while the group is collapsed. The identity
            // must be set as well, to undo an earlier turn on the same view.
            arrowIcon_->setTransform(pinned->collapsed ? UIKit::CGAffineTransform::rotation(std::numbers::pi)
                                                       : UIKit::CGAffineTransform::identity());
        }
    });
}

void SessionListHeader::togglePinnedCollapse() {
    const auto* list = dynamic_cast<const SessionListCollectionView*>(superviewPointer());
    // Taps are dropped while the list still holds its collapse animation, so a second toggle can't
    // start in the middle of the first.
    if (!list || list->isInCollapseAnimation() || !section_) return;
    // Kept in a local because `pinned` points into it and is read again in the loop below.
    const auto type = section_->type.wrappedValue();
    const auto* pinned = type.pinned();
    if (!pinned || pinned->count <= SessionManager::pinnedCollapseThreshold) return;
    // Climbs to the nearest view controller and stops there, even if it is not the list screen; in
    // that case the tap has no effect.
    for (const UIKit::UIResponder* responder = nextResponder(); responder;
         responder = responder->nextResponder()) {
        if (const auto* controller = dynamic_cast<const UIKit::UIViewController*>(responder)) {
            if (auto* screen = dynamic_cast<SessionListViewController*>(
                    const_cast<UIKit::UIViewController*>(controller))) {
                screen->setPinnedSectionCollapsed(!pinned->collapsed);
            }
            return;
        }
    }
}

void SessionListHeader::renderTitle(const std::string& title) {
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    const auto& style = Typography::FontStyle::footnote;
    setText(*label_, title, Palette::textCaption(),
            UIKit::UIFont::systemFont(style.fontSize(category), UIKit::UIFontWeightMedium),
            style.lineHeightFor(category), UIKit::NSTextAlignment::natural);
    accessibilityLabel = title;
}

void SessionListHeader::contentSizeCategoryDidChange() {
    // The label holds the whole title, so it can be drawn again in the new size without the
    // section. Empty text means that there is nothing to redraw.
    if (!label_->text().empty()) renderTitle(label_->text());
}

std::string SessionListHeader::title(const SessionManager::SectionType& type) {
    using Type = SessionManager::SectionType;
    if (const auto* pinned = type.pinned()) {
        return pinned->collapsed ? LocalizedFormat::sessionGroupPinnedCollapsed(pinned->count)
                                 : Foundation::localizedString("sessionGroupPinned");
    }
    if (std::holds_alternative<Type::Today>(type.value))
        return Foundation::localizedString("sessionHistoryTimelineLabelToday");
    if (std::holds_alternative<Type::Yesterday>(type.value)) {
        return Foundation::localizedString("sessionHistoryTimelineLabelYesterday");
    }
    if (std::holds_alternative<Type::CurrentMonth>(type.value)) {
        return Foundation::localizedString("sessionHistoryTimelineLabel30days");
    }
    // The last kind left. std::get throws for any other alternative, so a new section kind needs
    // its own branch above this line.
    const auto& month = std::get<Type::AbsoluteMonth>(type.value);
    Foundation::DateComponents components;
    components.year = month.year;
    components.month = month.month;
    const Foundation::Calendar calendar;
    const auto date = calendar.date(components);
    // Plain fallback when the calendar can't build the date: March 2024 becomes "3-2024".
    if (!date) return std::to_string(month.month) + "-" + std::to_string(month.year);
    auto& formatter = sessionListMonthFormatter();
    // The date is the very start of the month in the calendar's zone, so the formatter must use
    // the same zone. Midnight on 1 March at UTC+8 is still 29 February in UTC, and a formatter
    // left there would name the wrong month.
    formatter.setTimeZone(calendar.timeZone());
    return formatter.string(*date);
}
