/*
 * Renders one Markdown document inside a single node container. The make overloads form a chain:
 * the bundled sample is read into text, text is checked and parsed into a Document, and the
 * Document goes to show, where the container's cache supplies the node views that are stacked in a
 * column. Height comes from laying the container out at a given width.
 */
#include "src/Views/UIKit/Markdown/MarkdownWrapperView.hpp"

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Markdown/Document.hpp"
#include "src/Markdown/ParseOptions.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

using namespace UIKit;

MarkdownWrapperView::MarkdownWrapperView(const CGRect& frame)
    : UIView(frame),
      markdownContainerView_(NormalContainerNodeView<ResponseMarkdownAdapter>::make(
          AgentMessageContext::make(), NormalContainerNodeView<ResponseMarkdownAdapter>::FlatKind::whole)) {
    addSubview(markdownContainerView_);
    markdownContainerView_->layer()->borderColor = {1, 0, 0, 1};
    markdownContainerView_->layer()->borderWidth = 1;
}

std::expected<std::shared_ptr<MarkdownWrapperView>, MarkdownWrapperView::Error> MarkdownWrapperView::make(
    const CGRect& frame) {
    const auto path = Foundation::Bundle::main().resourcePath() / "MarkdownTest.md";
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened ends as an error, not as an empty document.
    if (!file) return std::unexpected(Error{"the sample document is missing: " + path.string()});
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return make(frame, text);
}

std::expected<std::shared_ptr<MarkdownWrapperView>, MarkdownWrapperView::Error> MarkdownWrapperView::make(
    const CGRect& frame, std::string_view markdown, std::shared_ptr<AppModels::Message> message) {
    // Checked before parsing, so malformed bytes end as an error here and do not reach the parser.
    if (!Foundation::isValidUTF8(markdown)) return std::unexpected(Error{"the document is not valid UTF-8"});
    return make(frame, Document::parsing(markdown, std::nullopt, ParseOptions::chatExtensions),
                DocumentContext::make(), std::move(message));
}

std::shared_ptr<MarkdownWrapperView> MarkdownWrapperView::make(const CGRect& frame, const Document& document,
                                                               const std::shared_ptr<DocumentContext>& context,
                                                               std::shared_ptr<AppModels::Message> message) {
    auto view = std::make_shared<MarkdownWrapperView>(frame);
    view->message_ = std::move(message);
    // The message goes into the container's context before show runs, so it is already there when
    // the cache updates the node views.
    view->markdownContainerView_->context()->message = view->message_;
    // show dereferences documentContext_, so it must be set by now; a null argument gets a fresh
    // context.
    view->documentContext_ = context ? context : DocumentContext::make();
    view->show(document);
    return view;
}

void MarkdownWrapperView::show(const Document& document) {
    // The views are collected in the order of the cache's items, which becomes their order in the
    // column.
    const auto& items = markdownContainerView_->cache().update(document, *documentContext_);
    std::vector<std::shared_ptr<UIView>> views;
    views.reserve(items.size());
    for (const auto& item : items) views.push_back(item.view());
    setFlexColumnItems(*markdownContainerView_, views, 0);
}

void MarkdownWrapperView::layoutSubviews() {
    UIView::layoutSubviews();
    // This call is needed for more than the log line: it is what sizes and lays out the container
    // at the current width.
    const CGFloat height = heightForWidth(bounds().size.width);
    std::ostringstream line;
    line << "Markdown height: " << height;
    Foundation::print(line.str());
}

// Not a pure query. It resets the container to the given width and zero height, then lets the flex
// layout find the height that fits. Asking about a width other than the view's own leaves the
// container laid out for that width until the next layout pass.
CGFloat MarkdownWrapperView::heightForWidth(CGFloat width) {
    markdownContainerView_->setFrame({0, 0, width, 0});
    return ViewFlexLayout::layout(*markdownContainerView_, ::Layout::FlexLayoutMode::adjustHeight).height;
}
