#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UILabel.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/CiteIconsView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/CarouselTask.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolCallFragmentWrapperView.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/models/AppModels/Message.hpp"

// A run of opened pages as one line: the site being opened (turning through the sites while the
// answer streams), then how many pages were read with their icons.
class ToolOpenFragmentContentView : public UIKit::UIView {
  public:
    // (conversation id, the run); the receiver decides what a tap on it does.
    using OnTap = std::function<void(const std::string&, const AppModels::Message::MergedOpenFragment&)>;

    ToolOpenFragmentContentView(OnTap onTap, std::function<void()> onCarouseling);
    std::string_view className() const override { return "ToolOpenFragmentContentView"; }

    void configure(const std::string& sessionId, const std::shared_ptr<AppModels::Message>& message,
                   const AppModels::Message::MergedOpenFragment& fragment);

    const std::string& labelText() const { return labelText_; }
    // Restyles the label only when the text changes.
    void setLabelText(const std::string& text);

    const std::shared_ptr<VTButton>& buttonWrapper() const { return buttonWrapper_; }
    const std::shared_ptr<UIKit::UILabel>& labelView() const { return labelView_; }
    const std::shared_ptr<CiteIconsView>& iconsView() const { return iconsView_; }
    const std::optional<std::string>& currentSessionId() const { return currentSessionId_; }
    const std::optional<AppModels::Message::MergedOpenFragment>& currentFragment() const { return currentFragment_; }
    bool carouseling() const { return carouseling_; }
    const CarouselTask& carouselingTask() const { return carouselingTask_; }

  private:
    std::string openingText(AppModels::Message& message, const AppModels::Message::MergedOpenFragment& fragment,
                            bool& carousel) const;
    void startCarousel(const std::shared_ptr<AppModels::Message>& message, std::int64_t fragmentId);

    std::shared_ptr<VTButton> buttonWrapper_;
    std::shared_ptr<UIKit::UILabel> labelView_;
    std::shared_ptr<CiteIconsView> iconsView_;
    std::optional<std::string> currentSessionId_;
    std::optional<AppModels::Message::MergedOpenFragment> currentFragment_;
    bool carouseling_ = false;
    CarouselTask carouselingTask_;
    std::function<void()> onCarouseling_;
    std::string labelText_;
    OnTap onTapFragment_;
};

// An opened-pages row on the group's timeline.
class ToolOpenFragmentView final : public ToolCallFragmentWrapperView<ToolOpenFragmentContentView> {
  public:
    explicit ToolOpenFragmentView(std::shared_ptr<ToolOpenFragmentContentView> wrapped)
        : ToolCallFragmentWrapperView(std::move(wrapped)) {}

    // Hidden for an empty run.
    void configure(const std::string& sessionId, bool isFirstChild, bool isLastChild,
                   const std::shared_ptr<AppModels::Message>& message,
                   const std::vector<std::shared_ptr<AppModels::Message::ToolOpenFragment>>& opens);
};
