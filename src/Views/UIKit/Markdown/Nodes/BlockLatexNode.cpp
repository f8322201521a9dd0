/*
 * Shows one formula source in either of two child views, a scroller with the typeset render or a
 * text view with the raw source, and switches between them by flex visibility. load() takes the
 * source out of the markup node and hands it to loadLatex(), which compares it with render_ and
 * then either adjusts the shown render or parses anew. render_ records which case is on screen, so
 * it must change together with the visibility of the two views.
 */
#include "src/Views/UIKit/Markdown/Nodes/BlockLatexNode.hpp"

#include <cmath>
#include <cstdlib>

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Markdown/Markup.hpp"
#include "src/Views/UIKit/Markdown/MathString.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

using namespace UIKit;

template <MarkdownAdapter Adapter>
const std::string& BlockLatexNode<Adapter>::Render::source() const {
    // The render's formula carries its own source, so both cases can be compared with a new source
    // without a separate copy of it.
    if (const auto* render = std::get_if<std::shared_ptr<RIDeverRender>>(&value))
        return (*render)->formula().latex();
    return std::get<std::string>(value);
}

// render_ starts as empty text, so an empty source loaded first counts as unchanged and is not
// parsed. Both children are added here once; later loads only show or hide them.
template <MarkdownAdapter Adapter>
BlockLatexNode<Adapter>::BlockLatexNode(std::shared_ptr<AgentMessageContext> context)
    : context_(std::move(context)),
      render_{std::string()},
      fallbackRawView_(std::make_shared<UITextView>()),
      latexScrollView_(std::make_shared<RIDeverScrollView>()) {
    latexScrollView_->setBackgroundColor(UIColor::clear());
    setBackgroundColor(UIColor::clear());
    ViewFlexLayout::of(*this).direction(::Layout::FlexDirection::column);
    ViewFlexLayout::of(*fallbackRawView_);
    ViewFlexLayout::of(*latexScrollView_);
    addSubview(fallbackRawView_);
    addSubview(latexScrollView_);
}

template <MarkdownAdapter Adapter>
UIView& BlockLatexNode<Adapter>::loadLatex(const std::string& latex) {
    const MarkdownConfig& config = Adapter::config();
    // In a window, the appearance is the window's; otherwise the app's.
    const std::uint32_t argb = window() ? MathString::formulaARGB(config.latexColor, traitCollection())
                                        : MathString::formulaARGB(config.latexColor);
    const CGFloat width = bounds().size.width;
    auto& latexView = latexScrollView_->latexView();

    // A source shown as fallback text also ends here, so one that failed to parse or typeset is
    // not tried again until it changes.
    if (render_.source() == latex) {
        if (const auto* shown = std::get_if<std::shared_ptr<RIDeverRender>>(&render_.value)) {
            RIDeverRender& current = **shown;
            bool changed = false;
            if (current.argb() != argb) {
                current.setArgb(argb);
                changed = true;
            }
            if (current.widthLimit() != static_cast<float>(width)) {
                current.setWidthLimit(static_cast<float>(width));
                changed = true;
            }
            // A redraw is asked for only after a real change, so repeated loads of a streamed
            // document with the same colour and width cost no drawing.
            if (changed) latexView.setNeedsDisplay();
        }
        return *this;
    }

    ++parseCount_;
    std::shared_ptr<RIDeverRender> made;
    if (const auto formula = MathString::blockFormula(latex)) {
        const CGFloat fontSize = config.latexFontSize;
        // A constant of the style sets, never input.
        if (!std::isfinite(fontSize) || fontSize <= -2147483649.0 || fontSize >= 2147483648.0) std::abort();
        // The range check above keeps this cast defined. It drops the fraction: a size of 17.5 is
        // passed as 17, while the last argument is still taken from the unrounded size, about
        // 5.83.
        const auto size = static_cast<std::int32_t>(fontSize);
        if (auto render = RIDeverRender::make(*formula, argb, static_cast<float>(width), size,
                                              static_cast<float>(fontSize / 3)))
            made = std::make_shared<RIDeverRender>(std::move(*render));
    }

    if (made) {
        render_.value = made;
        setFlexShown(*latexScrollView_, true);
        ViewFlexLayout::markDirty(*latexScrollView_);
        // The new render takes over the width limit of the one still in the view, so this has to
        // run before setRiDever() replaces it.
        if (latexView.riDever()) made->setWidthLimit(latexView.riDever()->widthLimit());
        // render_ already holds its own shared pointer to this render, so moving the local one
        // away leaves it valid for the in-place updates above.
        latexView.setRiDever(std::move(made));
        latexView.setColour(config.latexColor);
        fallbackRawView_->setAttributedText(NSAttributedString());
        setFlexShown(*fallbackRawView_, false);
        return *this;
    }

    NSParagraphStyle paragraph;
    // Equal minimum and maximum heights pin each line of the fallback to the body line height,
    // whatever glyphs the source contains.
    paragraph.lineHeightMultiple = config.bodyLineHeight / config.bodyFontSize;
    paragraph.minimumLineHeight = config.bodyLineHeight;
    paragraph.maximumLineHeight = config.bodyLineHeight;
    paragraph.alignment = NSTextAlignment::natural;
    NSAttributes attributes;
    attributes.font = UIFont::systemFont(config.bodyFontSize);
    attributes.paragraphStyle = paragraph;
    attributes.baselineOffset = config.bodyBaselineOffset;
    attributes.foregroundColor = config.bodyColor;
    fallbackRawView_->setAttributedText(NSAttributedString(latex, attributes));
    setFlexShown(*fallbackRawView_, true);
    ViewFlexLayout::markDirty(*fallbackRawView_);
    setFlexShown(*latexScrollView_, false);
    latexView.setRiDever(nullptr);
    // Kept as text, which makes the next load of the same source return early.
    render_.value = latex;
    return *this;
}

template <MarkdownAdapter Adapter>
UIView& BlockLatexNode<Adapter>::load(const Markup& markup, const DocumentContext&) {
    if (const auto* latex = markup.rawData().getIf<RawMarkupData::vantorelLatex>())
        return loadLatex(latex->latex);
    return *this;
}

template <MarkdownAdapter Adapter>
void BlockLatexNode<Adapter>::resetScrollOffset() {
    latexScrollView_->setContentOffset({0, 0}, false);
}

template class BlockLatexNode<ResponseMarkdownAdapter>;
template class BlockLatexNode<ThinkingMarkdownAdapter>;
