#pragma once

#include <memory>

#include "src/Views/UIKit/CacheView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/AgentMessageContext.hpp"

// The pool of one kind of node view of a Markdown container: the view pool, whose new views are
// made for the message's context.
template <class View>
using MarkdownViewCache = CacheView<View>;

template <class View, class... Extra>
MarkdownViewCache<View> makeMarkdownViewCache(std::shared_ptr<AgentMessageContext> context, Extra... extra) {
    return MarkdownViewCache<View>(
        [context = std::move(context), extra...] { return View::make(context, extra...); });
}
