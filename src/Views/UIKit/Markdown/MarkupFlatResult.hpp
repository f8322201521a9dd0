#pragma once

#include <string>
#include <utility>

#include "platform/uikit/NSAttributedString.hpp"
#include "src/Markdown/Markup.hpp"

// One piece of a flattened Markdown node: a run of styled prose, or a block that needs a node view
// of its own (carrying its node, or the source of a block formula).
class MarkupFlatResult {
  public:
    enum class Case {
        text,
        latex,
        mermaid,
        blockQuote,
        thematicBreak,
        orderedList,
        unorderedList,
        table,
        codeBlock
    };

    static MarkupFlatResult text(UIKit::NSAttributedString string) {
        MarkupFlatResult r(Case::text);
        r.text_ = std::move(string);
        return r;
    }
    static MarkupFlatResult latex(std::string source) {
        MarkupFlatResult r(Case::latex);
        r.latex_ = std::move(source);
        return r;
    }
    // One of the node-carrying cases.
    static MarkupFlatResult node(Case kind, MarkupPtr node) {
        MarkupFlatResult r(kind);
        r.node_ = std::move(node);
        return r;
    }

    Case kind() const { return kind_; }
    bool isText() const { return kind_ == Case::text; }
    const UIKit::NSAttributedString& textValue() const { return text_; }
    UIKit::NSAttributedString& textValue() { return text_; }
    const std::string& latexSource() const { return latex_; }
    const MarkupPtr& nodeValue() const { return node_; }

  private:
    explicit MarkupFlatResult(Case kind) : kind_(kind) {}
    Case kind_;
    UIKit::NSAttributedString text_;
    std::string latex_;
    MarkupPtr node_;
};
