/*
 * Builds chat answers in memory for view tests. Each fragment builder makes one kind of fragment
 * as a shared object, fills in the optional fields its constructor does not take, and wraps it in
 * a Fragment; answer() then gathers fragments into an assistant message that is either streaming
 * or finished. The two maker functions return callbacks that turn a fragment's text into parsed
 * markdown for the views. The fixture gives each test a new context and a view maker bound to it,
 * on top of the markdown view setting.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/Markdown/Document.hpp"
#include "src/Markdown/ParseOptions.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentViewMaker.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentMarkdownMakers.hpp"
#include "src/Views/UIKit/Markdown/Nodes/AgentMessageContext.hpp"
#include "src/models/AppModels/Message.hpp"
#include "tests/MarkdownViews/MarkdownViewsTestSupport.hpp"

// Builders of answers and their fragments, and the view setting of the fragment tests.
namespace FragmentTest {

using AppModels::Message;
using Fragment = AppModels::Message::Fragment;

// The address has to be one that URL::fromString accepts, because its optional result is
// dereferenced directly.
inline Message::SearchResult result(const std::string& url, const std::string& title = "A page",
                                    std::optional<std::string> snippet = std::nullopt,
                                    std::optional<std::int64_t> citeIndex = std::nullopt) {
    // The values are matched to fields by position, and citeIndex comes before the snippet here
    // although the parameters list them the other way round. A reordered field in SearchResult has
    // to be followed in this list.
    Message::SearchResult r{*Foundation::URL::fromString(url), title, citeIndex, std::move(snippet), std::nullopt,
                            std::nullopt, std::nullopt};
    return r;
}

inline Fragment think(std::int64_t id, std::string content = "Let me think about it.",
                      std::optional<double> seconds = std::nullopt) {
    auto f = std::make_shared<Message::ThinkFragment>(id, std::move(content));
    f->elapsedSecs = seconds;
    return Fragment(f);
}
inline Fragment response(std::int64_t id, std::string content = "The answer.") {
    return Fragment(std::make_shared<Message::ResponseFragment>(id, std::move(content)));
}
inline Fragment search(std::int64_t id, bool tool, Message::SearchStatus status,
                       std::vector<Message::SearchResult> results = {}, std::vector<std::string> queries = {},
                       std::optional<std::int64_t> stage = std::nullopt) {
    auto f = std::make_shared<Message::SearchFragment>(id, tool, status);
    // An empty list leaves the field as the constructor set it, so passing {} builds the same
    // fragment as leaving the argument out.
    if (!results.empty()) f->results = std::move(results);
    if (!queries.empty()) {
        std::vector<std::shared_ptr<AppModels::MessageParts::SearchQuery>> list;
        for (auto& q : queries) list.push_back(std::make_shared<AppModels::MessageParts::SearchQuery>(q));
        f->queries = std::move(list);
    }
    f->stageId = stage;
    return Fragment(f);
}
inline Fragment toolOpen(std::int64_t id, Message::ToolOpenFragment::Status status,
                         std::optional<Message::SearchResult> opened = std::nullopt,
                         std::optional<std::int64_t> stage = std::nullopt) {
    auto f = std::make_shared<Message::ToolOpenFragment>(id, status);
    // Assigned even when empty: nullopt is how a test says that no page was opened.
    f->result = std::move(opened);
    f->stageId = stage;
    return Fragment(f);
}
inline Fragment toolFind(std::int64_t id, Message::ToolFindFragment::Status status, std::string pattern = "boiling",
                         std::optional<std::int64_t> stage = std::nullopt) {
    auto f = std::make_shared<Message::ToolFindFragment>(id, status, std::move(pattern));
    f->stageId = stage;
    return Fragment(f);
}
inline Fragment readLink(std::int64_t id, Message::ReadLinkFragment::Status status) {
    return Fragment(std::make_shared<Message::ReadLinkFragment>(id, status));
}
// The delimiter has no default, so a caller has to choose between true, false and absent.
inline Fragment tip(std::int64_t id, std::optional<bool> delimiter, std::optional<std::string> style = std::nullopt,
                    std::string content = "A tip about this answer.") {
    auto f = std::make_shared<Message::TipFragment>(id, std::move(content));
    f->isGroupDelimeter = delimiter;
    f->style = std::move(style);
    return Fragment(f);
}

// The one streaming flag sets both the app's status and the server's, so the two cannot disagree:
// true gives wip with WIP, false gives finished with FINISHED.
inline std::shared_ptr<Message> answer(std::vector<Fragment> fragments, bool streaming, bool thinkEnable = true,
                                       AppModels::MessageId id = 7) {
    auto message = std::make_shared<Message>(
        id, 0, "DEFAULT", AppModels::MessageRole::assistant, std::nullopt, thinkEnable, std::move(fragments),
        streaming ? AppModels::MessageStatus::wip : AppModels::MessageStatus::finished,
        streaming ? ServerModels::MessageStatus::WIP : ServerModels::MessageStatus::FINISHED, AppModels::MessageChild());
    return message;
}

inline ParsedFragmentMarkdown parsed(const std::string& text) {
    return {Document::parsing(text, std::nullopt, ParseOptions::chatExtensions), DocumentContext::make()};
}
// The flag and the live parse are ignored: the whole content is parsed again on every call, so the
// result depends on the fragment's text alone, even in a streaming answer.
inline MakeResponseMarkdown responseMaker() {
    return [](const Message&, const Message::ResponseFragment& f, bool, LiveFragmentParse&) {
        return parsed(f.content);
    };
}
inline MakeThinkMarkdown thinkMaker() {
    return
        [](const Message&, const Message::ThinkFragment& f, LiveFragmentParse&) { return parsed(f.content); };
}

// The view setting of the view tests, with an answer's context and an inert view maker.
class FragmentViewTest : public MarkdownViewsTest::ViewSetting {
  protected:
    void SetUp() override {
        ViewSetting::SetUp();
        // The context has to exist before the view maker, which is made from it.
        context = AgentMessageContext::make();
        context->sessionId = "session-1";
        viewMaker = AgentViewMaker::inert(context);
    }
    static UIKit::CGSize layOut(UIKit::UIView& view, UIKit::CGFloat width) {
        return MarkdownViewsTest::layOut(view, width);
    }

    std::shared_ptr<AgentMessageContext> context;
    std::shared_ptr<AgentViewMaker> viewMaker;
};

}  // namespace FragmentTest
