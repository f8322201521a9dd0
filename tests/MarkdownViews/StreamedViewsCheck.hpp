#pragma once

// Compares the views of a streamed answer with views given the same prefix parsed from scratch: kind,
// visibility, alpha, text, attributes, attachments, image sizes and frames.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/uikit/NSTextAttachment.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Markdown/CharacterCount.hpp"
#include "src/Markdown/Document.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPreprocessResult.hpp"
#include "src/VTMarkdownUtils/StreamedMarkdown.hpp"
#include "src/Views/UIKit/Markdown/Nodes/AgentMessageContext.hpp"
#include "src/Views/UIKit/Markdown/Nodes/DocumentContext.hpp"
#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"
#include "src/models/AppModels/Message.hpp"

namespace StreamedViewsCheck {

inline std::string describe(const UIKit::CGRect& r) {
    std::ostringstream out;
    out << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height;
    return out.str();
}

// Attachments made for the same badge or image are alike, not the same object.
inline bool sameAttachment(const std::shared_ptr<UIKit::NSTextAttachment>& a,
                           const std::shared_ptr<UIKit::NSTextAttachment>& b) {
    if (a == b) return true;
    if (!a || !b || typeid(*a) != typeid(*b) || a->bounds != b->bounds) return false;
    if (static_cast<bool>(a->image) != static_cast<bool>(b->image)) return false;
    return !a->image || a->image->size() == b->image->size();
}

inline std::string textDifference(const UIKit::NSAttributedString& got, const UIKit::NSAttributedString& want,
                                  const std::string& here) {
    if (got.string() != want.string())
        return here + ": text \"" + got.string() + "\" instead of \"" + want.string() + "\"";
    const auto& gotRuns = got.runs();
    const auto& wantRuns = want.runs();
    bool same = gotRuns.size() == wantRuns.size();
    for (std::size_t i = 0; same && i < wantRuns.size(); ++i) {
        UIKit::NSAttributes gotAttributes = gotRuns[i].attributes;
        UIKit::NSAttributes wantAttributes = wantRuns[i].attributes;
        same = gotRuns[i].range == wantRuns[i].range &&
               sameAttachment(gotAttributes.attachment, wantAttributes.attachment);
        gotAttributes.attachment = wantAttributes.attachment = nullptr;
        same = same && gotAttributes == wantAttributes;
    }
    if (!same) return here + ": the attributes of \"" + want.string() + "\" differ";
    return {};
}

// Where two view trees first differ; empty when they do not.
inline std::string firstDifference(const UIKit::UIView& got, const UIKit::UIView& want,
                                   const std::string& path) {
    const std::string here = path + "/" + std::string(want.className());
    if (got.className() != want.className()) return here + ": " + std::string(got.className()) + " instead";
    if (got.isHidden() != want.isHidden()) return here + ": hidden " + std::to_string(got.isHidden());
    if (got.alpha() != want.alpha()) return here + ": alpha " + std::to_string(got.alpha());
    std::string difference;
    if (const auto* text = dynamic_cast<const UIKit::UITextView*>(&want))
        difference = textDifference(dynamic_cast<const UIKit::UITextView&>(got).attributedText(),
                                    text->attributedText(), here);
    if (const auto* label = dynamic_cast<const UIKit::UILabel*>(&want))
        difference = textDifference(dynamic_cast<const UIKit::UILabel&>(got).attributedText(),
                                    label->attributedText(), here);
    if (const auto* image = dynamic_cast<const UIKit::UIImageView*>(&want)) {
        const auto& gotImage = dynamic_cast<const UIKit::UIImageView&>(got).image();
        if (static_cast<bool>(gotImage) != static_cast<bool>(image->image()) ||
            (gotImage && gotImage->size() != image->image()->size()))
            difference = here + ": another image";
    }
    if (!difference.empty()) return difference;
    const auto& gotViews = got.subviews();
    const auto& wantViews = want.subviews();
    if (gotViews.size() != wantViews.size())
        return here + ": " + std::to_string(gotViews.size()) + " subviews instead of " +
               std::to_string(wantViews.size());
    for (std::size_t i = 0; i < wantViews.size(); ++i) {
        difference = firstDifference(*gotViews[i], *wantViews[i], here + "[" + std::to_string(i) + "]");
        if (!difference.empty()) return difference;
    }
    // Last: a view placed differently because its content differs shows where.
    if (got.frame() != want.frame())
        return here + ": frame " + describe(got.frame()) + " instead of " + describe(want.frame());
    return {};
}

using AnswerContainer = NormalContainerNodeView<ResponseMarkdownAdapter>;

// Lays a container out as the answer view does: a flex root at the width, as tall as its content,
// then the views' own layout passes.
inline void layOutAnswer(AnswerContainer& container, UIKit::CGFloat width) {
    container.setFrame({0, 0, width, 0});
    UIKit::ViewFlexLayout::layout(container, Layout::FlexLayoutMode::adjustHeight);
    container.layoutIfNeeded();
}

// One answer streamed in steps of pseudo-random length (1 up to `longestStep` characters), its views
// checked after every step against views given the prefix parsed from scratch. Citations and
// references resolve, some citations do not. Gives the first difference, with the byte count it
// appeared after; empty when there is none.
inline std::string streamedViewsDifference(std::string_view text, std::size_t longestStep,
                                           std::uint32_t seed) {
    auto message = std::make_shared<AppModels::Message>(
        7, 0, "DEFAULT", AppModels::MessageRole::assistant, std::nullopt, false,
        std::vector<AppModels::Message::Fragment>{}, AppModels::MessageStatus::wip,
        ServerModels::MessageStatus::FINISHED, AppModels::MessageChild());
    auto context = AgentMessageContext::make();
    context->message = message;
    context->sessionId = "session-1";
    DocumentContext documentContext;
    documentContext.citationDisplayResolver = [](std::int64_t n) -> std::optional<std::int64_t> {
        if (n % 3 == 0) return std::nullopt;
        return n + 10;
    };
    documentContext.referenceDisplayResolver =
        [](std::int64_t n) -> std::optional<DocumentContext::ReferenceDisplay> {
        return DocumentContext::ReferenceDisplay{CitationMaker::Display::number(n), 40 + n};
    };
    constexpr UIKit::CGFloat width = 361;

    VTMarkdownUtils::StreamedMarkdown stream(ParseOptions::chatExtensions);
    auto container = AnswerContainer::make(context, AnswerContainer::FlatKind::whole);
    auto reference = AnswerContainer::make(context, AnswerContainer::FlatKind::whole);
    // What the views show stays alive as long as they show it, as in the answer view.
    std::optional<VTMarkdownUtils::StreamedMarkdownUpdate> shown;
    std::shared_ptr<Document> scratchDocument;
    std::size_t at = 0;
    while (at < text.size()) {
        seed = seed * 1664525u + 1013904223u;
        const std::size_t characters = 1 + (seed >> 8) % std::max<std::size_t>(1, longestStep);
        std::size_t end = at;
        for (std::size_t i = 0; i < characters && end < text.size(); ++i)
            end = CharacterCount::nextBoundary(text, end);
        auto update = stream.append(text.substr(at, end - at));
        at = end;
        DocumentContext streamedContext = documentContext;
        streamedContext.textUpperBoundary = update.sourceEndRelativePositionInOutputUTF8;
        container->loadStreamed(update, streamedContext);
        layOutAnswer(*container, width);
        shown = std::move(update);

        auto preprocessed = VTMarkdownUtils::preprocessMarkdownText(text.substr(0, at));
        auto document = std::make_shared<Document>(
            Document::parsing(preprocessed.output, std::nullopt, ParseOptions::chatExtensions));
        DocumentContext scratchContext = documentContext;
        scratchContext.textUpperBoundary = VTMarkdownUtils::EndPositionMap(preprocessed.output);
        reference->load(*document, scratchContext);
        layOutAnswer(*reference, width);
        scratchDocument = std::move(document);

        auto difference = firstDifference(*container, *reference, "");
        if (!difference.empty()) return "after " + std::to_string(at) + " bytes: " + difference;
    }
    return {};
}

// One input of the views' fuzz target: a byte that bounds the steps, then the answer. The steps keep
// the number of scratch renderings of one input near a few dozen.
inline std::string inputDifference(std::string_view input) {
    if (input.empty()) return {};
    const auto bound = static_cast<unsigned char>(input.front());
    const std::string_view text = input.substr(1);
    const std::size_t longestStep = 1 + bound % 16 + text.size() / 24;
    return streamedViewsDifference(text, longestStep, 2166136261u ^ static_cast<std::uint32_t>(input.size()));
}

}  // namespace StreamedViewsCheck
