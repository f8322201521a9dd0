/*
 * A table cell that shows one centred, wrapping notice, its text chosen by kind. Measuring and
 * layout share layoutContent, so the height reported by sizeThatFits comes from the same flex
 * rules that later place the label.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AIAlertHeader.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"
#include "src/foundation/UILabelExtensions.hpp"

AIAlertHeader::AIAlertHeader(Kind kind) : kind_(kind), label_(multiline()) {
    selectionStyle = UIKit::UITableViewCellSelectionStyle::none;
    measuresBySizeThatFits = true;
    setBackgroundColor(MessageListColors::rowBackground());
    using namespace Layout;
    UIKit::ViewFlexLayout::of(contentView())
        .justifyContent(FlexJustify::center)
        .alignItems(FlexAlign::center);
    // The side margins leave the text the width less 64, so a 390-point row wraps at 326. Two
    // lines of 22 plus the bottom margin of 16 make a height of 60.
    UIKit::ViewFlexLayout::of(*label_).shrink(0).marginTop(0).marginLeft(32).marginRight(32).marginBottom(16);
    const auto font = UIKit::UIFont::systemFont(14);
    auto attributes =
        fixedLineHeightAttributes(font, 22, UIKit::NSTextAlignment::center, label_->lineBreakMode());
    attributes.foregroundColor = MessageListColors::dynamic(0xA2A4A6, 0x8E9094);
    label_->setFont(font);
    label_->setAttributedText(UIKit::NSAttributedString(
        Foundation::localizedString(kind == Kind::share ? "sharePreviewTopAlert" : "sessionAIAlert"),
        attributes));
    contentView().addSubview(label_);
}

void AIAlertHeader::layoutContent(UIKit::CGFloat width, bool inLayoutSubviews) const {
    // sizeThatFits is const but has to resize the content view, hence the cast.
    auto& content = const_cast<AIAlertHeader&>(*this).contentView();
    // Measuring starts from height 0, so a height left by an earlier pass can't carry over into
    // the result.
    if (!inLayoutSubviews)
        content.setFrame({0, 0, width, 0});
    else
        content.setFrame({0, 0, width, content.frame().size.height});
    UIKit::ViewFlexLayout::layout(content, Layout::FlexLayoutMode::adjustHeight);
}

void AIAlertHeader::layoutSubviews() {
    // The base class lays out its own parts first; the frame set afterwards is the one that
    // stands.
    UIKit::UITableViewCell::layoutSubviews();
    layoutContent(bounds().size.width, true);
}

UIKit::CGSize AIAlertHeader::sizeThatFits(UIKit::CGSize size) const {
    layoutContent(size.width, false);
    return const_cast<AIAlertHeader&>(*this).contentView().frame().size;
}
