/*
 * Stacks centred text lines at the bottom of the settings list and handles the taps on them. The
 * constructor picks one of two forms: with a user id it adds two lines that copy their value,
 * without one it puts a tap counter on the compliance line. The footer does not add the id lines
 * to itself; it calls onShowUdid_ and leaves it to the owner to build a new footer with an id.
 */
#include "src/Pages/Profile/ProfileTableFooterView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "src/Pages/Profile/ProfileStyle.hpp"
#include "src/foundation/TapGesture.hpp"
#include "src/network/ToastSink.hpp"

namespace {

constexpr UIKit::CGFloat footerSideInset = 16;
// 26 less the footer style's line height at the large category (23).
constexpr UIKit::CGFloat footerLineGap = 3;
constexpr UIKit::CGFloat footerBottomInset = 32;

std::shared_ptr<UIKit::UILabel> footerLine(const std::string& text) {
    auto label = UIKit::UILabel::make();
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    label->setFont(UIKit::UIFont::systemFont(ProfileStyle::footerNote().fontSize(category)));
    label->setTextColor(ProfileStyle::secondaryText());
    label->setTextAlignment(UIKit::NSTextAlignment::center);
    // Zero removes the line limit, so long text wraps instead of being cut.
    label->setNumberOfLines(0);
    label->setText(text);
    return label;
}

// The height of the wrapped text, but at least one line of the style, so a line with no text still
// takes its row: 23 at the large category.
UIKit::CGFloat lineHeight(const UIKit::UILabel& label, UIKit::CGFloat width) {
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    return std::max(label.sizeThatFits({width, 0}).height,
                    ProfileStyle::footerNote().lineHeightFor(category));
}

void copyWithToast(const std::string& value) {
    UIKit::UIPasteboard::general().setString(value);
    const auto sink = ToastSink::shared();
    // The value is already on the pasteboard here; without a sink only the confirmation is left
    // out.
    if (!sink) return;
    ToastSink::Toast toast;
    toast.content = Foundation::localizedString("copyOk");
    sink->show(toast);
}

}  // namespace

ProfileTableFooterView::ProfileTableFooterView(std::optional<std::string> uid, std::string did,
                                               std::function<void()> onIcpTap,
                                               std::function<void()> onShowUdid)
    : onIcpTap_(std::move(onIcpTap)),
      onShowUdid_(std::move(onShowUdid)),
      icpTextView_(footerLine(Foundation::Settings::shared().string("profile.registrationNotice", ""))),
      complianceTextView_(footerLine(Foundation::localizedString("profileAiComplianceFooter"))) {
    icpTextView_->isAccessibilityElement = true;
    icpTextView_->accessibilityTraits = UIKit::UIAccessibilityTraits::link;
    icpTextView_->setUserInteractionEnabled(true);
    addTapGesture(*icpTextView_, [this] {
        if (onIcpTap_) onIcpTap_();
    });
    addSubview(icpTextView_);
    addSubview(complianceTextView_);
    complianceTextView_->setUserInteractionEnabled(true);
    // The id labels stay null in this form, and lines() leaves them out.
    if (!uid) {
        installRevealGesture();
        return;
    }
    uidTextView_ = footerLine("UID:" + *uid);
    didTextView_ = footerLine("DID:" + did);
    for (const auto& [line, value] : {std::pair{uidTextView_, *uid}, std::pair{didTextView_, did}}) {
        line->setUserInteractionEnabled(true);
        // Each closure keeps its own copy of the bare value, so the UID: or DID: prefix on screen
        // is not copied.
        addTapGesture(*line, [value] { copyWithToast(value); });
        addSubview(line);
    }
}

void ProfileTableFooterView::installRevealGesture() {
    lastTap_ = TapGesture::clock()();
    addTapGesture(*complianceTextView_, [this] {
        const double now = TapGesture::clock()();
        // Taps 0.1 apart count 1, 2, 3, 4, 5 and reveal the lines; a pause of 0.3 before the third
        // one sets the count back to 1.
        tapCount_ = now - lastTap_ > revealGap ? 1 : tapCount_ + 1;
        lastTap_ = now;
        if (tapCount_ < revealTaps) return;
        // With the gesture gone, further taps on this footer cannot ask again.
        removeTapGestures(*complianceTextView_);
        if (onShowUdid_) onShowUdid_();
    });
}

// The order here is the order on screen. Layout and measuring both go through this list, so a new
// line has to be added here to get a frame and count towards the height.
std::vector<std::shared_ptr<UIKit::UILabel>> ProfileTableFooterView::lines() const {
    std::vector<std::shared_ptr<UIKit::UILabel>> out{icpTextView_, complianceTextView_};
    if (uidTextView_) out.push_back(uidTextView_);
    if (didTextView_) out.push_back(didTextView_);
    return out;
}

void ProfileTableFooterView::layoutSubviews() {
    // A view narrower than the two insets together, 32, gets a width of 0 rather than a negative
    // one.
    const auto width = std::max<UIKit::CGFloat>(0, bounds().size.width - 2 * footerSideInset);
    UIKit::CGFloat y = 0;
    for (const auto& line : lines()) {
        const auto height = lineHeight(*line, width);
        // The label is only as wide as its text, which keeps taps beside the text from reaching
        // it. In a view 375 wide, text of 200 is placed at x = 87.5.
        const auto natural = std::min(width, line->sizeThatFits({width, 0}).width);
        line->setFrame({(bounds().size.width - natural) / 2, y, natural, height});
        y += height + footerLineGap;
    }
}

UIKit::CGSize ProfileTableFooterView::sizeThatFits(UIKit::CGSize size) const {
    const auto width = std::max<UIKit::CGFloat>(0, size.width - 2 * footerSideInset);
    UIKit::CGFloat height = 0;
    const auto all = lines();
    for (const auto& line : all) height += lineHeight(*line, width);
    // There is one gap fewer than there are lines, and lines() holds at least two. Two single
    // lines at the large category give 2 * 23 + 3 + 32 = 81.
    height += footerLineGap * static_cast<UIKit::CGFloat>(all.size() - 1) + footerBottomInset;
    return {size.width, height};
}
