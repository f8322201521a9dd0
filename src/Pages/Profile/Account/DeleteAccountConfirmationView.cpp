#include "src/Pages/Profile/Account/DeleteAccountConfirmationView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/Pages/Profile/ProfileStyle.hpp"

namespace {

constexpr UIKit::CGFloat pageInset = 40;
constexpr UIKit::CGFloat maxContentWidth = 540;
constexpr UIKit::CGFloat buttonHeight = 52;
constexpr UIKit::CGFloat buttonInset = 16;

UIKit::UIColor confirmFill() {
    return UIKit::UIColor::dynamic(UIKit::UIColor::white(), UIKit::UIColor::fromHex(0x333333));
}

std::shared_ptr<UIKit::UILabel> pageLabel(const std::string& key, UIKit::CGFloat size,
                                          UIKit::UIFontWeight weight, UIKit::UIColor color) {
    auto label = UIKit::UILabel::make();
    label->setText(Foundation::localizedString(key));
    label->setFont(UIKit::UIFont::systemFont(size, weight));
    label->setTextColor(color);
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

void DeleteAccountConfirmationView::viewDidLoad() {
    const auto& root = view();
    root->setBackgroundColor(ProfileStyle::tableBackground());
    scrollView_ = UIKit::UIScrollView::make();
    root->addSubview(scrollView_);
    titleLabel_ =
        pageLabel("profileConfirmDeleteTitle", 22, UIKit::UIFontWeightSemibold, ProfileStyle::primaryText());
    titleLabel_->setTextAlignment(UIKit::NSTextAlignment::center);
    scrollView_->addSubview(titleLabel_);
    for (const auto& [subtitle, message] :
         {std::pair{"profileConfirmDeleteSubtitleServiceTermination",
                    "profileConfirmDeleteMessageServiceTermination"},
          std::pair{"profileConfirmDeleteSubtitleDataLoss", "profileConfirmDeleteMessageDataLoss"},
          std::pair{"profileConfirmDeleteSubtitleDontRepeat", "profileConfirmDeleteMessageDontRepeat"}}) {
        auto heading = pageLabel(subtitle, 17, UIKit::UIFontWeightMedium, ProfileStyle::primaryText());
        auto text = pageLabel(message, 15, UIKit::UIFontWeightRegular, ProfileStyle::secondaryText());
        scrollView_->addSubview(heading);
        scrollView_->addSubview(text);
        messages_.emplace_back(std::move(heading), std::move(text));
    }
    auto configuration = UIKit::UIButton::Configuration::filled();
    configuration.title = Foundation::localizedString("profileConfirmDeleteConfirmButton");
    configuration.baseForegroundColor = ProfileStyle::destructiveRed();
    configuration.baseBackgroundColor = confirmFill();
    configuration.cornerStyle = UIKit::UIButton::Configuration::CornerStyle::capsule;
    confirmButton_ = UIKit::UIButton::make(configuration);
    const std::weak_ptr<DeleteAccountConfirmationView> weak =
        std::static_pointer_cast<DeleteAccountConfirmationView>(weak_from_this().lock());
    confirmButton_->addAction(
        [weak](UIKit::UIControl&) {
            const auto page = weak.lock();
            if (page && page->onConfirm_) page->onConfirm_();
        },
        UIKit::UIControlEvents::touchUpInside);
    root->addSubview(confirmButton_);
}

void DeleteAccountConfirmationView::viewDidLayoutSubviews() {
    const auto& root = *view();
    const auto bounds = root.bounds();
    const auto safe = root.safeAreaInsets();
    const auto barTop = bounds.size.height - safe.bottom - buttonInset - buttonHeight;
    confirmButton_->setFrame({buttonInset, barTop, bounds.size.width - 2 * buttonInset, buttonHeight});
    scrollView_->setFrame({0, 0, bounds.size.width, barTop - buttonInset});
    const auto width = std::min(maxContentWidth, bounds.size.width - 2 * pageInset);
    const auto x = (bounds.size.width - width) / 2;
    UIKit::CGFloat y = safe.top + 32;
    const auto place = [&](UIKit::UILabel& label, UIKit::CGFloat above) {
        y += above;
        const auto height = label.sizeThatFits({width, 0}).height;
        label.setFrame({x, y, width, height});
        y += height;
    };
    place(*titleLabel_, 0);
    y += 44;
    bool first = true;
    for (const auto& [heading, text] : messages_) {
        place(*heading, first ? 0 : 22);
        place(*text, 6);
        first = false;
    }
    scrollView_->setContentSize({bounds.size.width, y + 16});
}
