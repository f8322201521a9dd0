#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Markdown/Document.hpp"
#include "src/Markdown/ParseOptions.hpp"
#include "src/Views/UIKit/Markdown/MathString.hpp"
#include "src/Views/UIKit/Markdown/Nodes/AgentMessageContext.hpp"
#include "src/Views/UIKit/Markdown/Nodes/DocumentContext.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "src/models/AppModels/Message.hpp"

namespace MarkdownViewsTest {

inline Document parse(std::string_view markdown) {
    return Document::parsing(markdown, std::nullopt, ParseOptions::chatExtensions);
}

inline std::shared_ptr<AppModels::Message> message(
    AppModels::MessageStatus status = AppModels::MessageStatus::finished, AppModels::MessageId id = 7) {
    return std::make_shared<AppModels::Message>(
        id, 0, "DEFAULT", AppModels::MessageRole::assistant, std::nullopt, false,
        std::vector<AppModels::Message::Fragment>{}, status, ServerModels::MessageStatus::FINISHED,
        AppModels::MessageChild());
}

// Lays a view out as a flex root at the width, as tall as its content, then runs the views' own
// layout passes (scrollers place their content there).
inline UIKit::CGSize layOut(UIKit::UIView& view, UIKit::CGFloat width) {
    view.setFrame({0, 0, width, 0});
    const auto size = UIKit::ViewFlexLayout::layout(view, Layout::FlexLayoutMode::adjustHeight);
    view.layoutIfNeeded();
    return size;
}

// The frame of a view in another's coordinates.
inline UIKit::CGRect frameIn(const UIKit::UIView& view, const UIKit::UIView& ancestor) {
    return view.convertRectTo(view.bounds(), &ancestor);
}

// The view setting of the view tests: light appearance, left to right, the stepped animation clock
// and empty formula caches for each test; screen, direction and theme back to their defaults
// afterwards.
class ViewSetting : public ::testing::Test {
  protected:
    void SetUp() override {
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
        MathString::clearCaches();
    }
    void TearDown() override {
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
        UIKit::UIScreen::main().reset();
        UIKit::UIApplication::shared().userInterfaceLayoutDirection =
            UIKit::UIUserInterfaceLayoutDirection::leftToRight;
        VTColorThemeStore::install(nullptr);
        MathString::clearCaches();
    }
    static void setStyle(UIKit::UIUserInterfaceStyle style) {
        UIKit::UIScreen::main().userInterfaceStyle = style;
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
    }
};

// The setting with an answer's context and a document's.
class MarkdownViewTest : public ViewSetting {
  protected:
    void SetUp() override {
        ViewSetting::SetUp();
        context = AgentMessageContext::make();
        answer = message();
        context->message = answer;
        context->sessionId = "session-1";
        documentContext = DocumentContext::make();
    }

    std::shared_ptr<AgentMessageContext> context;
    std::shared_ptr<AppModels::Message> answer;
    std::shared_ptr<DocumentContext> documentContext;
};

}  // namespace MarkdownViewsTest
