/*
 * Displays the prompt through a text stack built by hand, so that a custom layout manager can
 * centre the glyphs in lines taller than the font. The public constructor builds the stack and
 * passes it to the private one, which sets up the text view around its container. Each configure
 * then builds the attributed text with the same size and line height the stack was made for.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/RequestFragmentView.hpp"

#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/NSTextContainer.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"
#include "src/Views/UIKit/TextCenterAlignedLayoutManager.hpp"

using namespace UIKit;

RequestFragmentView::TextStack RequestFragmentView::makeTextStack(CGFloat fontSize, CGFloat lineHeight) {
    const auto font = UIFont::systemFont(fontSize);
    // Half of the height the line has beyond the font goes to the layout manager: a 24-point line
    // with a font 20 points high gives 2.
    TextStack stack{std::make_shared<NSTextStorage>(),
                    std::make_shared<TextCenterAlignedLayoutManager>((lineHeight - font->lineHeight()) * 0.5, false),
                    NSTextContainer::make()};
    stack.layoutManager->extraSpaceEnabled = false;
    stack.layoutManager->extraSpaceWidth = 20;
    stack.layoutManager->addTextContainer(stack.container);
    stack.storage->addLayoutManager(stack.layoutManager);
    return stack;
}

RequestFragmentView::RequestFragmentView(CGFloat fontSize, CGFloat lineHeight)
    : RequestFragmentView(fontSize, lineHeight, makeTextStack(fontSize, lineHeight)) {}

// The stack must exist before the base class is constructed, because UITextView takes its
// container. The layout manager and storage are kept as members so that the stack lives as long as
// the view.
RequestFragmentView::RequestFragmentView(CGFloat fontSize, CGFloat lineHeight, TextStack stack)
    : UITextView(CGRect{}, stack.container),
      fontSize_(fontSize),
      lineHeight_(lineHeight),
      layoutManager_(std::move(stack.layoutManager)),
      storage_(std::move(stack.storage)) {
    textContainer().lineFragmentPadding = 0;
    setFont(UIFont::systemFont(fontSize_));
    setTextContainerInset({});
    setBackgroundColor(UIColor::clear());
    setEditable(false);
    setSelectable(false);
    setScrollEnabled(false);
    setUserInteractionEnabled(false);
}

void RequestFragmentView::configure(const AppModels::Message::RequestFragment& fragment) {
    const auto font = UIFont::systemFont(fontSize_);
    NSParagraphStyle style;
    // Equal minimum and maximum pin each line to one height, whatever glyphs it contains.
    style.minimumLineHeight = lineHeight_;
    style.maximumLineHeight = lineHeight_;
    style.lineHeightMultiple = lineHeight_ / font->lineHeight();
    NSAttributes attributes;
    attributes.font = font;
    attributes.paragraphStyle = style;
    attributes.foregroundColor = FragmentColors::primaryText();
    setAttributedText(NSAttributedString(fragment.content, attributes));
    ViewFlexLayout::markDirty(*this);
}
