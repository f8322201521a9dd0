#include "src/Views/UIKit/Markdown/Nodes/PlainTextNodeView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Views/UIKit/Markdown/CitationMaker.hpp"
#include "src/Views/UIKit/Markdown/MarkdownLinkPolicy.hpp"
#include "src/Views/UIKit/Markdown/MarkupFlatter.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkdownPlainTextLayoutManager.hpp"
#include "src/Views/UIKit/Markdown/Nodes/PlainTextNodeTapGesture.hpp"
#include "src/models/AppModels/Message.hpp"

using namespace UIKit;

namespace {

// The search result a citation number points at: the first one with that number in fragment order.
std::optional<Foundation::URL> citedURL(const AppModels::Message& message, std::int64_t n) {
    using Case = AppModels::Message::Fragment::Case;
    for (const auto& fragment : message.fragments) {
        if (fragment.kind() == Case::search || fragment.kind() == Case::toolSearch) {
            const auto search = fragment.search();
            if (!search || !search->results) continue;
            for (const auto& result : *search->results)
                if (result.citeIndex && *result.citeIndex == n) return result.url;
        } else if (fragment.kind() == Case::toolOpen) {
            const auto open = fragment.toolOpen();
            if (open && open->result && open->result->citeIndex && *open->result->citeIndex == n)
                return open->result->url;
        }
    }
    return std::nullopt;
}

// Whether `text` goes on from `prefix`: the same characters with the same attributes, and more.
bool goesOn(const NSAttributedString& text, const NSAttributedString& prefix) {
    return text.string().size() > prefix.string().size() && text.startsWith(prefix);
}

}  // namespace

template <MarkdownAdapter Adapter>
typename PlainTextNodeView<Adapter>::Stack PlainTextNodeView<Adapter>::makeStack() {
    Stack stack{std::make_shared<NSTextStorage>(), NSTextContainer::make()};
    auto manager = std::make_shared<MarkdownPlainTextLayoutManager>();
    manager->addTextContainer(stack.container);
    stack.storage->addLayoutManager(manager);
    return stack;
}

template <MarkdownAdapter Adapter>
PlainTextNodeView<Adapter>::PlainTextNodeView(std::shared_ptr<AgentMessageContext> context)
    : PlainTextNodeView(std::move(context), makeStack()) {}

// The text view takes the storage and layout manager over from the container it is given.
template <MarkdownAdapter Adapter>
PlainTextNodeView<Adapter>::PlainTextNodeView(std::shared_ptr<AgentMessageContext> context, Stack stack)
    : UITextView(CGRect{}, stack.container), context_(std::move(context)) {
    textContainer().lineFragmentPadding = 0;
    showsVerticalScrollIndicator = false;
    showsHorizontalScrollIndicator = false;
    setBackgroundColor(UIColor::clear());
    setEditable(false);
    setScrollEnabled(false);
    setTextContainerInset({0, 0, 0, 0});
    setSelectable(context_ && context_->isSelectable);
}

template <MarkdownAdapter Adapter>
std::shared_ptr<PlainTextNodeView<Adapter>> PlainTextNodeView<Adapter>::make(
    std::shared_ptr<AgentMessageContext> context) {
    auto view = std::make_shared<PlainTextNodeView>(std::move(context));
    view->delegate = std::static_pointer_cast<UITextViewDelegate>(view);
    std::weak_ptr<PlainTextNodeView> weak = view;
    auto tap = std::make_shared<PlainTextNodeTapGesture>([weak](UIGestureRecognizer& recognizer) {
        if (recognizer.state() != UIGestureRecognizerStateRecognized) return;
        if (auto self = weak.lock()) self->onTap(recognizer.locationInView(self.get()));
    });
    view->addGestureRecognizer(tap);
    return view;
}

template <MarkdownAdapter Adapter>
UIView& PlainTextNodeView<Adapter>::loadText(const NSAttributedString& text) {
    if (target_ ? *target_ == text : attributedText() == text) return *this;
    const auto message = context_ ? context_->message.lock() : nullptr;
    const bool written = target_ || (message && message->status == AppModels::MessageStatus::wip);
    ViewFlexLayout::markDirty(*this);
    if (written && goesOn(text, attributedText())) {
        // What was sent ahead for a text this one does not go on from is not shown.
        if (!target_ || !goesOn(text, *target_)) ahead_.reset();
        target_ = text;
        // More than a little is set beside the main thread, from what was sent last.
        const std::size_t from = std::max(ahead_.sent(), attributedText().string().size());
        if (text.string().size() - from > TextIntake::smallBytes || ahead_.waiting() || sendsWhenPlaced_)
            sendAhead(from);
        if (!takeIn()) {
            steps_.stop();
            return *this;
        }
        steps_.start([this] {
            const std::size_t shown = attributedText().string().size();
            const bool more = takeIn();
            if (attributedText().string().size() != shown) TextIntake::grew(*this);
            return more;
        });
        return *this;
    }
    target_.reset();
    ahead_.reset();
    sendsWhenPlaced_ = false;
    steps_.stop();
    setAttributedText(text);
    return *this;
}

template <MarkdownAdapter Adapter>
void PlainTextNodeView<Adapter>::sendAhead(std::size_t from) {
    sendsWhenPlaced_ = !ahead_.send(layoutManager(), *target_, from) && textContainer().size.width <= 0;
}

template <MarkdownAdapter Adapter>
bool PlainTextNodeView<Adapter>::takeIn() {
    const std::string& all = target_->string();
    const std::size_t shown = attributedText().string().size();
    if (sendsWhenPlaced_ && textContainer().size.width > 0) sendAhead(std::max(ahead_.sent(), shown));
    const std::size_t ready = std::min(ahead_.ready(), all.size());
    // What is sent ahead comes as it is set; the rest a frame's share at a time, and only a little
    // while the view waits to be placed.
    const std::size_t rest = all.size() - shown;
    const std::size_t share = sendsWhenPlaced_ ? std::min(rest, TextIntake::smallBytes) : rest;
    std::size_t end =
        ahead_.waiting() || ready > shown ? std::max(shown, ready) : shown + TextIntake::take(share);
    // A character comes whole.
    while (end > shown && end < all.size() && (static_cast<unsigned char>(all[end]) & 0xC0) == 0x80) --end;
    if (end == all.size()) {
        setAttributedText(*target_);
        target_.reset();
        ahead_.reset();
        sendsWhenPlaced_ = false;
        return false;
    }
    if (end > shown) setAttributedText(target_->attributedSubstring({0, target_->utf16Offset(end)}));
    return true;
}

template <MarkdownAdapter Adapter>
UIView& PlainTextNodeView<Adapter>::load(const Markup& markup, const DocumentContext& documentContext) {
    return loadText(MarkupFlatter<Adapter>::childrenText(markup, documentContext));
}

template <MarkdownAdapter Adapter>
void PlainTextNodeView<Adapter>::onTap(CGPoint location) {
    const UIEdgeInsets inset = textContainerInset();
    const CGPoint point{location.x - inset.left, location.y - inset.top};
    const auto index = layoutManager().characterIndexForPoint(point);
    if (!index || *index >= textStorage().length()) return;
    const NSAttributes attributes = attributedText().attributesAt(*index);
    if (attributes.link) {
        // Only what the policy lets through is handed on, whoever built the text.
        const auto url = MarkdownLinkPolicy::openableURL(*attributes.link);
        if (url && context_ && context_->openMarkdownLinkAction) context_->openMarkdownLinkAction(*url);
        return;
    }
    const auto badge = std::dynamic_pointer_cast<CitationMaker::ClickableAttachment>(attributes.attachment);
    if (!badge || !context_) return;
    using Type = CitationMaker::ClickableAttachment::AttachmentType;
    if (const auto* reference = std::get_if<Type::Reference>(&badge->type.value)) {
        if (context_->openReferenceAction)
            context_->openReferenceAction(context_->sessionId, reference->index, reference->responseId);
        return;
    }
    const auto& citation = std::get<Type::Citation>(badge->type.value);
    const auto message = context_->message.lock();
    if (!message) return;
    const auto url = citedURL(*message, citation.index);
    if (url && context_->openCitationAction) context_->openCitationAction(citation.index, *url);
}

template <MarkdownAdapter Adapter>
CGSize PlainTextNodeView<Adapter>::sizeThatFits(CGSize size) const {
    return fittingSize(attributedText(), size, textContainerInset(), this);
}

template <MarkdownAdapter Adapter>
CGSize PlainTextNodeView<Adapter>::fittingSize(const NSAttributedString& text, CGSize size) {
    return fittingSize(text, size, {0, 0, 0, 0}, nullptr);
}

template <MarkdownAdapter Adapter>
bool PlainTextNodeView<Adapter>::prepareFitting(const NSAttributedString& text, CGSize size,
                                                NSLayoutManager::PreparedBatch& batch) {
    if (!std::isfinite(size.width) || size.width <= 0) return false;
    // The same stack as fittingSize's, so that the layout it makes finds what the worker set.
    auto container = NSTextContainer::make({size.width, 0});
    container->lineFragmentPadding = 0;
    NSTextStorage storage(text);
    auto manager = std::make_shared<MarkdownPlainTextLayoutManager>();
    manager->addTextContainer(container);
    storage.addLayoutManager(manager);
    return batch.add(*manager, text);
}

// With a view, its own layout stands in when it was made at the same width.
template <MarkdownAdapter Adapter>
CGSize PlainTextNodeView<Adapter>::fittingSize(const NSAttributedString& text, CGSize size,
                                               const UIEdgeInsets& inset, const PlainTextNodeView* view) {
    const bool bounded = std::isfinite(size.width) && size.width > 0;
    const CGFloat width = bounded ? size.width : 0;
    auto container =
        NSTextContainer::make({bounded ? std::max<CGFloat>(0, width - inset.left - inset.right) : 0, 0});
    container->lineFragmentPadding = 0;
    // A view not placed yet lays its own text out at the width it is measured at: placed there, it
    // shows that layout instead of making another (its bounds set its own width when it is placed).
    if (view && view->bounds().size.width <= 0 && bounded) view->textContainer().size = container->size;
    CGRect used;
    if (NSLayoutManager* own =
            view ? view->ownLayoutFor(*container, typeid(MarkdownPlainTextLayoutManager)) : nullptr) {
        used = own->usedRectForTextContainer();
    } else {
        NSTextStorage storage(text);
        auto manager = std::make_shared<MarkdownPlainTextLayoutManager>();
        manager->addTextContainer(container);
        storage.addLayoutManager(manager);
        used = manager->usedRectForTextContainer();
    }
    const CGFloat usedWidth = std::ceil(used.maxX() + inset.left + inset.right);
    const CGFloat height = std::ceil(used.maxY() + inset.top + inset.bottom);
    return {bounded ? std::min(width, usedWidth) : usedWidth, height};
}

template class PlainTextNodeView<ResponseMarkdownAdapter>;
template class PlainTextNodeView<ThinkingMarkdownAdapter>;
