/*
 * Lays out one search result as a header of icon, site, date and optional number, above a title
 * and a snippet. The view tree and its flex settings are built once in the constructor; each
 * configure() then goes through apply(), which overwrites the content and marks the changed parts
 * for measuring. Layout and sizeThatFits work on the same flex tree, so the height the table asks
 * for agrees with the one drawn. A tap anywhere on the content passes the result's URL to the
 * stored callback.
 */
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultRowView.hpp"

#include <limits>

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/TapGesture.hpp"

namespace {

constexpr UIKit::CGFloat siteIconSide = 22;
constexpr UIKit::CGFloat iconToSite = 8;
constexpr UIKit::CGFloat siteToDate = 10;

}  // namespace

SearchResultRowView::SearchResultRowView(bool showsIndex, std::string reuseIdentifier)
    : UIKit::UITableViewCell(UIKit::UITableViewCellStyle::defaultStyle, std::move(reuseIdentifier)),
      showsIndex_(showsIndex),
      flexRoot_(UIKit::UIView::make()),
      headerView_(UIKit::UIView::make()),
      siteRow_(UIKit::UIView::make()),
      textColumn_(UIKit::UIView::make()),
      siteIconView_(std::make_shared<SearchResultSiteIconView>()),
      siteView_(std::make_shared<SearchResultTextView>(14, UIKit::UIFontWeightMedium, 20, 1)),
      dateView_(std::make_shared<SearchResultTextView>(14, UIKit::UIFontWeightRegular, 20, 0)),
      titleView_(std::make_shared<SearchResultTextView>(17, UIKit::UIFontWeightMedium, 25, 2)),
      snippetView_(std::make_shared<SearchResultTextView>(15, UIKit::UIFontWeightRegular, 22, 2)) {
    setUpViews();
}

// Makes the whole row one button for VoiceOver, read through the label that apply() composes. Its
// loop covers just the subviews present at the time, so it must run after the header and text
// column have been added.
void SearchResultRowView::setUpAccessibility() {
    for (const auto& subview : flexRoot_->subviews()) subview->accessibilityElementsHidden = true;
    isAccessibilityElement = true;
    accessibilityTraits = UIKit::UIAccessibilityTraits::button;
}

void SearchResultRowView::setUpViews() {
    selectionStyle = UIKit::UITableViewCellSelectionStyle::none;
    setBackgroundColor(Palette::backgroundElevated());
    contentView().addSubview(flexRoot_);

    // The direction is read once, here, so a row keeps the direction it was built with.
    const auto direction = flexRowDirection();
    const bool rtl = isRightToLeftLayout();
    UIKit::ViewFlexLayout::of(*flexRoot_).direction(Layout::FlexDirection::column).gap(12).padding(16);
    UIKit::ViewFlexLayout::of(*headerView_)
        .direction(direction)
        .alignItems(Layout::FlexAlign::center)
        .justifyContent(Layout::FlexJustify::spaceBetween)
        .gap(10);
    // Takes the width left over in the header, which pushes the number badge to the far end.
    UIKit::ViewFlexLayout::of(*siteRow_).direction(direction).alignItems(Layout::FlexAlign::center).grow(1).shrink(1);
    UIKit::ViewFlexLayout::of(*siteIconView_).width(siteIconSide).height(siteIconSide).grow(0).shrink(0);
    // The gaps stay between the same neighbours whichever way the header runs.
    auto& site = UIKit::ViewFlexLayout::of(*siteView_).shrink(1);
    // The date keeps its width while the site name may shrink, so a long name gives way first.
    auto& date = UIKit::ViewFlexLayout::of(*dateView_).shrink(0);
    // Margins name physical sides, so they swap with the direction: left to right, the site name
    // has 8 points on its left, towards the icon; right to left, it has them on its right.
    if (rtl) {
        site.marginRight(iconToSite);
        date.marginRight(siteToDate);
    } else {
        site.marginLeft(iconToSite);
        date.marginLeft(siteToDate);
    }
    UIKit::ViewFlexLayout::of(*textColumn_).direction(Layout::FlexDirection::column).gap(8);
    UIKit::ViewFlexLayout::of(*titleView_);
    UIKit::ViewFlexLayout::of(*snippetView_);

    siteRow_->addSubview(siteIconView_);
    siteRow_->addSubview(siteView_);
    siteRow_->addSubview(dateView_);
    headerView_->addSubview(siteRow_);
    textColumn_->addSubview(titleView_);
    textColumn_->addSubview(snippetView_);
    flexRoot_->addSubview(headerView_);
    flexRoot_->addSubview(textColumn_);
    for (const auto& view : {siteView_, dateView_, titleView_, snippetView_}) view->setUserInteractionEnabled(false);

    // Placed on the content view, so the whole row responds and not only its texts.
    addTapGesture(contentView(), [this] { onTap(); });
    setUpAccessibility();
}

// Created on first need, so rows that show no number carry no badge. Later calls return the same
// view, and the caller must still update it, since the index passed here counts only at creation.
SearchResultIndexView& SearchResultRowView::ensureIndexView(int index) {
    if (!indexView_) {
        indexView_ = std::make_shared<SearchResultIndexView>(index);
        UIKit::ViewFlexLayout::of(*indexView_).grow(0).shrink(0);
        indexView_->accessibilityElementsHidden = true;
        headerView_->addSubview(indexView_);
    }
    return *indexView_;
}

void SearchResultRowView::configure(const AppModels::Message::SearchResult& result, OnTap onTap) {
    apply(result, std::nullopt, std::move(onTap));
}

void SearchResultRowView::configure(const AppModels::Message::SearchResult& result, int index, OnTap onTap) {
    apply(result, index, std::move(onTap));
}

// Every field is written on each call, even when the result lacks it, because a reused row still
// holds the previous result's content.
void SearchResultRowView::apply(const AppModels::Message::SearchResult& result, std::optional<int> index, OnTap onTap) {
    searchResult_ = result;
    onTap_ = std::move(onTap);
    const auto alignment = UIKit::NSTextAlignment::natural;

    const auto siteName = result.siteDisplayName();
    siteView_->setText(siteName, Palette::textPrimary(), alignment, {});
    const auto date = result.publishedDateText().value_or("");
    dateView_->setText(date, Palette::textTertiary(), alignment, {});
    // A result without a title shows its full address instead, so the line is not blank.
    titleView_->setText(result.title.empty() ? result.url.absoluteString() : result.title, Palette::textPrimary(),
                        alignment, {});
    const bool hasSnippet = result.snippet && !result.snippet->empty();
    if (hasSnippet) {
        snippetView_->setText(*result.snippet, Palette::textSecondary(), alignment, {});
    } else {
        snippetView_->setText("", Palette::textSecondary(), alignment, {});
    }
    // Emptying the text is not enough: the hidden view must also leave the flex layout, or its
    // space and the 8-point gap would remain under the title.
    setFlexShown(*snippetView_, hasSnippet);
    snippetView_->accessibilityElementsHidden = !hasSnippet;
    // The flex layout cannot see that a text changed; without the mark it could keep the size
    // measured for the old one.
    for (const auto& view : {siteView_, dateView_, titleView_, snippetView_}) UIKit::ViewFlexLayout::markDirty(*view);

    // A reused row drops the icon of the result it showed before.
    if (result.siteIcon) {
        siteIconView_->setIcon(result.siteIcon);
    } else {
        siteIconView_->reset();
    }
    // Both conditions are needed: a row built without numbers ignores an index, and a numbered row
    // configured without one leaves the badge alone.
    if (showsIndex_ && index) {
        ensureIndexView(*index).update(*index);
        UIKit::ViewFlexLayout::markDirty(*indexView_);
    }
    setNeedsLayout();

    accessibilityLabel = result.title + " " + siteName + " " + date + " " + (hasSnippet ? *result.snippet : "");
}

void SearchResultRowView::onTap() {
    // A row that has not been configured yet, or was given an empty callback, ignores the tap.
    if (!searchResult_ || !onTap_) return;
    onTap_(searchResult_->url);
}

void SearchResultRowView::layoutFlexRoot() {
    const auto width = bounds().size.width;
    // Only the width matters here; the zero height is replaced when the layout adjusts it to the
    // content, and the content view then takes the same size.
    flexRoot_->setFrame({0, 0, width, 0});
    const auto size = UIKit::ViewFlexLayout::layout(*flexRoot_, Layout::FlexLayoutMode::adjustHeight);
    contentView().setFrame({0, 0, size.width, size.height});
}

void SearchResultRowView::layoutSubviews() {
    UIKit::UITableViewCell::layoutSubviews();
    layoutFlexRoot();
}

UIKit::CGSize SearchResultRowView::sizeThatFits(UIKit::CGSize size) const {
    // The infinite height lets the content be as tall as it needs, while the offered width is
    // returned unchanged.
    const auto fits =
        UIKit::ViewFlexLayout::sizeThatFits(*flexRoot_, {size.width, std::numeric_limits<UIKit::CGFloat>::infinity()});
    return {size.width, fits.height};
}
