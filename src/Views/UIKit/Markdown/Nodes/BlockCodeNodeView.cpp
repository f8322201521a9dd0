/*
 * Turns a parsed code block into a rounded box: a text view and, if the adapter wants it, a banner
 * above with the language and a copy button. make constructs the view and then builds its layout
 * tree. load reads the block and its message, drops calls that bring nothing new and hands the
 * rest to update, which compares code and language with the last ones and refreshes only what
 * differs. The label, button and text view are created at first access, so they take the text size
 * and selectability in force at that moment.
 */
#include "src/Views/UIKit/Markdown/Nodes/BlockCodeNodeView.hpp"

#include <cstdlib>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Markdown/Markup.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/ScreenMetrics.hpp"
#include "src/foundation/Typography.hpp"
#include "src/models/AppModels/Message.hpp"

using namespace UIKit;

namespace {

UIKit::UIContentSizeCategory currentCategory() {
    return Typography::shared().contentSizeCategory.wrappedValue();
}

// The copy icon, drawn once at the button's icon size.
UIImagePtr codeCopyIcon(CGFloat size) {
    // The lambda runs on the first call only, so the size passed then holds for the life of the
    // process, and the views of both adapters share the image. A missing asset is logged and ends
    // the program.
    static const UIImagePtr icon = [size] {
        const auto image = Asset::Mermaid::copy().image();
        if (!image) {
            Foundation::log(Foundation::LogLevel::error, "the image asset mermaid/copy is missing");
            std::abort();
        }
        return image->resized({size, size})->withRenderingMode(UIImageRenderingMode::alwaysTemplate);
    }();
    return icon;
}

}  // namespace

template <MarkdownAdapter Adapter>
CGFloat BlockCodeNodeView<Adapter>::bannerFontSize() {
    return Typography::FontStyle::caption.fontSize(currentCategory());
}

template <MarkdownAdapter Adapter>
CGFloat BlockCodeNodeView<Adapter>::bannerLineHeight() {
    return Typography::FontStyle::caption.lineHeightFor(currentCategory());
}

template <MarkdownAdapter Adapter>
UIFontPtr BlockCodeNodeView<Adapter>::bannerFont() {
    return UIFont::systemFont(bannerFontSize());
}

template <MarkdownAdapter Adapter>
UIFontPtr BlockCodeNodeView<Adapter>::bannerButtonFont() {
    return UIFont::systemFont(bannerFontSize(), UIFontWeightMedium);
}

template <MarkdownAdapter Adapter>
BlockCodeNodeView<Adapter>::BlockCodeNodeView(std::shared_ptr<AgentMessageContext> context)
    : bannerDivider_(UIView::make()), context_(std::move(context)) {
    auto line = UIView::make();
    line->setBackgroundColor(Palette::divider());
    // The line is onePixel() high inside a divider that setupLayout makes 1 point high, so the
    // row's height doesn't depend on the line's thickness.
    ViewFlexLayout::of(*line).width(::Layout::FlexLength::percent(100)).height(onePixel());
    bannerDivider_->addSubview(line);
    setBackgroundColor(Palette::codeBlockBackground());
    layer()->cornerRadius = cornerRadius();
}

template <MarkdownAdapter Adapter>
std::shared_ptr<BlockCodeNodeView<Adapter>> BlockCodeNodeView<Adapter>::make(
    std::shared_ptr<AgentMessageContext> context) {
    // setupLayout can't move into the constructor: it may create the copy button, whose tap
    // handler needs weak_from_this, and that is empty until a shared_ptr owns the view.
    auto view = std::make_shared<BlockCodeNodeView>(std::move(context));
    view->setupLayout();
    return view;
}

template <MarkdownAdapter Adapter>
std::shared_ptr<UIView>& BlockCodeNodeView<Adapter>::bannerViewPointer() {
    if (!bannerView_) bannerView_ = UIView::make();
    return bannerView_;
}

template <MarkdownAdapter Adapter>
UIView& BlockCodeNodeView<Adapter>::bannerView() {
    return *bannerViewPointer();
}

template <MarkdownAdapter Adapter>
UILabel& BlockCodeNodeView<Adapter>::bannerLabel() {
    if (!bannerLabel_) bannerLabel_ = UILabel::make();
    return *bannerLabel_;
}

template <MarkdownAdapter Adapter>
std::shared_ptr<MarkdownCodeBlockTextView<Adapter>>& BlockCodeNodeView<Adapter>::textViewPointer() {
    // Selectability is fixed here, when the text view is made; without a context the text is not
    // selectable.
    if (!textView_) textView_ = MarkdownCodeBlockTextView<Adapter>::make(context_ && context_->isSelectable);
    return textView_;
}

template <MarkdownAdapter Adapter>
MarkdownCodeBlockTextView<Adapter>& BlockCodeNodeView<Adapter>::textView() {
    return *textViewPointer();
}

template <MarkdownAdapter Adapter>
std::shared_ptr<VTButton>& BlockCodeNodeView<Adapter>::copyButtonPointer() {
    if (copyButton_) return copyButton_;
    auto configuration = UIButton::Configuration::plain();
    configuration.imagePadding = layout.buttonImagePadding;
    configuration.contentInsets = layout.buttonContentInset;
    configuration.image = codeCopyIcon(layout.buttonIconSize);
    configuration.imageColorTransformer = [](const UIColor&) { return Palette::textSecondary(); };

    const UIFontPtr font = bannerButtonFont();
    const CGFloat lineHeight = bannerLineHeight();
    NSParagraphStyle paragraph;
    paragraph.minimumLineHeight = lineHeight;
    paragraph.maximumLineHeight = lineHeight;
    paragraph.lineHeightMultiple = lineHeight / font->lineHeight();
    paragraph.alignment = NSTextAlignment::center;
    NSAttributes title;
    title.font = font;
    title.paragraphStyle = paragraph;
    title.foregroundColor = Palette::textSecondary();
    // Half the spare line height lifts the title to the middle of its line: a 16-point line with a
    // font 14 points high gives 1.
    title.baselineOffset = (lineHeight - font->lineHeight()) / 2;
    configuration.attributedTitle =
        NSAttributedString(Foundation::localizedString("markdownCodeCopyButton"), title);

    copyButton_ = VTButton::make();
    copyButton_->setConfiguration(configuration);
    copyButton_->applyImpactFeedbackOnTap = true;
    copyButton_->impactFeedbackStyle = UIImpactFeedbackStyle::light;
    copyButton_->configurationUpdateHandler = VTButton::ConfigurationUpdateHandler::pressScale(0.4);
    copyButton_->setNeedsUpdateConfiguration();
    // The button keeps this handler and the view keeps the button, so a strong pointer here would
    // form a cycle and the view would never be freed.
    std::weak_ptr<UIView> weak = weak_from_this();
    copyButton_->setOnTap([weak] {
        if (auto self = std::static_pointer_cast<BlockCodeNodeView>(weak.lock())) self->copyCode();
    });
    return copyButton_;
}

template <MarkdownAdapter Adapter>
VTButton& BlockCodeNodeView<Adapter>::copyButton() {
    return *copyButtonPointer();
}

template <MarkdownAdapter Adapter>
void BlockCodeNodeView<Adapter>::setupLayout() {
    using namespace ::Layout;
    ViewFlexLayout::of(*this).direction(FlexDirection::column).alignItems(FlexAlign::stretch);
    if constexpr (Adapter::showsCodeBlockBanner) {
        // The padding is worked out for the large text size, not the current one, so the banner
        // can grow with bigger text. For example, a default height of 40, a line of 16 and insets
        // of 4 and 4 leave 8 above and 8 below.
        const CGFloat large = Typography::FontStyle::caption.lineHeightFor(UIContentSizeCategory::large);
        const CGFloat vertical = (layout.bannerDefaultHeight - large - layout.buttonContentInset.top -
                                  layout.buttonContentInset.bottom) /
                                 2;
        auto& banner = bannerView();
        ViewFlexLayout::of(banner)
            .direction(flexRowDirection())
            .alignItems(FlexAlign::center)
            .justifyContent(FlexJustify::spaceBetween)
            .paddingVertical(vertical)
            .paddingHorizontal(layout.bannerHorizontalPadding);
        bannerLabel().setLineBreakMode(NSLineBreakMode::byTruncatingTail);
        // Lets a long language name give way and be truncated, leaving room for the button.
        ViewFlexLayout::of(bannerLabel()).shrink(1);
        banner.addSubview(bannerLabel_);
        auto buttons = UIView::make();
        ViewFlexLayout::of(*buttons).direction(flexRowDirection()).gap(layout.interButtonSpacing);
        // The accessor creates copyButton_, which the next line reads directly. The label and the
        // text view likewise go through their accessors before their pointers are added.
        ViewFlexLayout::of(copyButton());
        buttons->addSubview(copyButton_);
        banner.addSubview(buttons);
        addSubview(bannerView_);

        auto dividerRow = UIView::make();
        ViewFlexLayout::of(*dividerRow).paddingHorizontal(layout.bannerHorizontalPadding);
        ViewFlexLayout::of(*bannerDivider_).height(1);
        dividerRow->addSubview(bannerDivider_);
        addSubview(dividerRow);
    }
    // Under a banner, the divider row's 1 point and this reduced top margin add up to
    // textViewTopMargin.
    ViewFlexLayout::of(textView())
        .marginHorizontal(layout.textViewHorizontalMargin)
        .marginTop(layout.textViewTopMargin - 1)
        .marginBottom(layout.textViewBottomMargin);
    addSubview(textView_);
}

template <MarkdownAdapter Adapter>
UIView& BlockCodeNodeView<Adapter>::load(const Markup& markup, const DocumentContext&) {
    const auto* block = markup.rawData().getIf<RawMarkupData::codeBlock>();
    // Another kind of node, a missing context or a message that is already gone leaves the view
    // with its earlier content.
    if (block == nullptr || !context_) return *this;
    const auto message = context_->message.lock();
    if (!message) return *this;
    // A closed block can be copied while the message is still being written; an open one has to
    // wait until the message leaves wip.
    const bool copyEnabled = message->status != AppModels::MessageStatus::wip || block->closed;
    // The flag is compared along with the node because a message can leave wip while its node
    // stays the same. update then finds the code unchanged and just enables the button.
    if (lastNode_ && markup.raw().markup == lastNode_ && copyEnabled == lastCopyEnabled_) return *this;
    lastNode_ = markup.raw().markup;
    lastCopyEnabled_ = copyEnabled;
    return update(block->code, block->language.value_or("text"), copyEnabled,
                  message->status == AppModels::MessageStatus::wip);
}

template <MarkdownAdapter Adapter>
UIView& BlockCodeNodeView<Adapter>::update(std::string code, const std::string& language, bool copyEnabled,
                                           bool written) {
    // One trailing line break, "\r\n" being one.
    if (code.ends_with("\r\n"))
        code.resize(code.size() - 2);
    else if (!code.empty() && (code.back() == '\n' || code.back() == '\r'))
        code.pop_back();
    // Compared after the trim, so a final line break arriving alone is no change: "a;" and "a;\n"
    // both come out as "a;". A new language counts as a change even with equal code, since the
    // text view receives both.
    const bool sameLanguage = lastLanguage_ && *lastLanguage_ == language;
    const bool unchanged = sameLanguage && lastCode_ && *lastCode_ == code;
    // The copy has to be taken before code is moved into the text view below.
    if (!unchanged) lastCode_ = code;
    if (!sameLanguage) lastLanguage_ = language;

    // Set outside the comparisons, as the flag can change while code and language stay the same.
    copyButton().setEnabled(copyEnabled);

    if (Adapter::showsCodeBlockBanner && !sameLanguage) {
        const UIFontPtr font = bannerFont();
        NSParagraphStyle paragraph;
        paragraph.minimumLineHeight = font->lineHeight();
        paragraph.maximumLineHeight = font->lineHeight();
        paragraph.lineHeightMultiple = 1;
        paragraph.alignment = NSTextAlignment::center;
        // The paragraph style of an attributed text overrides the label's own line break mode, so
        // the truncation chosen in setupLayout is carried over.
        paragraph.lineBreakMode = bannerLabel().lineBreakMode();
        NSAttributes attributes;
        attributes.font = font;
        attributes.paragraphStyle = paragraph;
        attributes.foregroundColor = Palette::textSecondary();
        attributes.baselineOffset = 0;
        bannerLabel().setFont(font);
        bannerLabel().setAttributedText(NSAttributedString(language, attributes));
        // The new name may have another width, so flex layout must measure the label again.
        ViewFlexLayout::markDirty(bannerLabel());
    }
    if (!unchanged) {
        textView().update(std::move(code), language, written);
        ViewFlexLayout::markDirty(textView());
    }
    return *this;
}

// Reads the code back from the text view and trims it, so the copied text can be shorter than the
// text held there.
template <MarkdownAdapter Adapter>
void BlockCodeNodeView<Adapter>::copyCode() {
    // The whole code, also while the view is still taking it in.
    UIPasteboard::general().setString(trimmingCodeSpaces(textView().code()));
    Toast::shared().show(Foundation::localizedString("copyOk"));
}

// The template's members are defined in this source, so other sources can link only against the
// adapters instantiated here; a new adapter needs its own line.
template class BlockCodeNodeView<ResponseMarkdownAdapter>;
template class BlockCodeNodeView<ThinkingMarkdownAdapter>;
