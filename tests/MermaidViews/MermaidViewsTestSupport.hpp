#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MermaidView.hpp"
#include "tests/MarkdownViews/MarkdownViewsTestSupport.hpp"
#include "tests/Mermaid/MermaidTestSupport.hpp"

namespace MermaidViewsTest {

using namespace std::chrono_literals;

using MermaidTest::browserStarts;

// Runs the main loop until the condition holds (renders take a moment in the browser).
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 90s) {
    return Concurrency::MainActor::runUntil(condition, limit);
}

// A fenced Mermaid block, closed or still open. The block's code is the source with its line break.
inline std::string mermaidBlock(const std::string& source, bool closed = true) {
    return "```mermaid\n" + source + "\n" + (closed ? "```" : "");
}

// The node views of one kind in a view tree, in order.
template <class View>
void collect(UIKit::UIView& view, std::vector<View*>& found) {
    if (auto* match = dynamic_cast<View*>(&view)) found.push_back(match);
    for (const auto& sub : view.subviews()) collect(*sub, found);
}

// Inline diagram views over the real service and browser, with the analytics events recorded.
// The service and its cache live for the whole program: each test draws sources of its own.
class MermaidViewsTestBase : public MarkdownViewsTest::MarkdownViewTest {
  protected:
    void SetUp() override {
        MarkdownViewTest::SetUp();
        MermaidTest::resetScreenAndTheme();
        events = std::make_shared<MermaidTest::CapturedEvents>();
        TelemetryClients::setProductAnalytics(events);
        ASSERT_TRUE(browserStarts());
    }
    void TearDown() override {
        TelemetryClients::setProductAnalytics(nullptr);
        Concurrency::MainActor::drain();
        MermaidTest::resetScreenAndTheme();
        MarkdownViewTest::TearDown();
    }

    // A source no other test draws: the test's name rides along as a Mermaid comment.
    std::string unique(const std::string& source) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return source + "\n%% " + info->name() + " " + std::to_string(++sources_);
    }
    // The code a block of the source holds.
    static std::string code(const std::string& source) { return source + "\n"; }
    // Another message of the conversation, kept for the test (the context holds it weakly).
    void useMessage(AppModels::MessageId id,
                    AppModels::MessageStatus status = AppModels::MessageStatus::finished) {
        messages_.push_back(MarkdownViewsTest::message(status, id));
        context->message = messages_.back();
    }

    template <class View>
    void loadBlock(View& view, const std::string& markdown,
                   const std::shared_ptr<DocumentContext>& document = nullptr) {
        documents_.push_back(std::make_shared<Document>(MarkdownViewsTest::parse(markdown)));
        view.load(*documents_.back()->childAt(0), document ? *document : *documentContext);
    }

    std::shared_ptr<MermaidTest::CapturedEvents> events;

  private:
    std::vector<std::shared_ptr<Document>> documents_;
    std::vector<std::shared_ptr<AppModels::Message>> messages_;
    int sources_ = 0;
};

}  // namespace MermaidViewsTest
