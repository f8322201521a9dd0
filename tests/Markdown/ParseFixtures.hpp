#pragma once

// Helpers for tests that parse real text: a compact text form of a tree, and node lookup by kind.

#include "src/Markdown/CommonMarkConverter.hpp"
#include "src/Markdown/MarkupVisitor.hpp"

#include <functional>
#include <string>
#include <vector>

namespace ParseFixtures {

// kind(payload)[children...], e.g. document[paragraph[text("a"), softBreak, text("b")]]
inline std::string shape(const RawMarkup& raw) {
    std::string text = raw.data().description();
    if (raw.childCount() == 0) return text;
    text += "[";
    for (int64_t i = 0; i < raw.childCount(); ++i) {
        if (i > 0) text += ", ";
        text += shape(*raw.child(i));
    }
    return text + "]";
}

inline std::string shape(const Markup& markup) {
    return shape(*markup.raw().markup);
}

// The document's children only, without the document around them.
inline std::string body(const Document& document) {
    std::string text;
    for (int64_t i = 0; i < document.childCount(); ++i) {
        if (i > 0) text += ", ";
        text += shape(*document.raw().markup->child(i));
    }
    return text;
}

inline std::string parsed(std::string_view markdown, ParseOptions options = {}) {
    return body(CommonMarkConverter::parse(markdown, std::nullopt, options));
}

// Every node of the tree in pre-order.
inline void forEachNode(const Markup& markup, const std::function<void(const Markup&)>& action) {
    action(markup);
    for (auto child : markup.children()) forEachNode(*child, action);
}

inline std::vector<MarkupPtr> nodesOfKind(const Markup& root, RawMarkupKind kind) {
    std::vector<MarkupPtr> nodes;
    forEachNode(root, [&](const Markup& node) {
        if (node.rawData().kind() == kind) nodes.push_back(node.boxed());
    });
    return nodes;
}

inline std::string rangeText(const std::optional<SourceRange>& range) {
    return range ? range->diagnosticDescription(false) : "none";
}

// Ranges of every node in pre-order, to compare two trees position by position.
inline std::vector<std::string> rangesOf(const Markup& root) {
    std::vector<std::string> ranges;
    forEachNode(root, [&](const Markup& node) { ranges.push_back(rangeText(node.range())); });
    return ranges;
}

}  // namespace ParseFixtures
