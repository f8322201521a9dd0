#pragma once

#include <memory>

#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/AgentMessageContext.hpp"
#include "src/Views/UIKit/Markdown/Nodes/DocumentContext.hpp"

class Markup;

// A node view: made empty for a message's context, then filled from one Markdown node, again and
// again as newer versions of the document arrive. A load updates in place and does nothing visible
// when its input did not change; a node it cannot show leaves it as it was.
class MarkupLoader {
  public:
    virtual ~MarkupLoader() = default;
    virtual UIKit::UIView& load(const Markup& markup, const DocumentContext& documentContext) = 0;
    virtual const std::shared_ptr<AgentMessageContext>& context() const = 0;
    virtual void setContext(std::shared_ptr<AgentMessageContext> context) = 0;
};

// A node view that shows ready attributed text.
class MarkupTextLoader : public MarkupLoader {
  public:
    // Replaces the text only when it differs from the shown one, and then marks the view for
    // measuring again.
    virtual UIKit::UIView& loadText(const UIKit::NSAttributedString& text) = 0;
};

// A node view that scrolls sideways.
class ScrollableView {
  public:
    virtual ~ScrollableView() = default;
    virtual void resetScrollOffset() = 0;
};
