/*
 * Pairs a content view that shows one merged search with the timeline row that feeds it. Callers
 * configure the row with raw fragments; the row merges them and configures the content it wraps.
 * The content keeps the last fragment and text between calls, because presses and taps arrive
 * later and work from that stored state.
 */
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

// A run of web searches as one line: the query being searched (turning through the queries while
// searching), then the number of results with the sources' icons; a tap opens the results.
class ToolSearchFragmentContentView : public UIKit::UIView {
  public:
    using OnTap = std::function<void(const AppModels::Message::MergedSearchFragment&)>;

    // Both callbacks may be empty: they are tested before each call. With shouldCarouseling false
    // no task is started, and a search with several queries stays on the one its stored index
    // selects.
    ToolSearchFragmentContentView(bool shouldCarouseling, std::function<void()> onCarouseling, OnTap onTap);
    std::string_view className() const override { return "ToolSearchFragmentContentView"; }

    // A null message is accepted and shown as a stopped search if the fragment is still in
    // progress.
    void configure(const std::shared_ptr<AppModels::Message>& message,
                   const AppModels::Message::MergedSearchFragment& fragment);

    const std::shared_ptr<UIKit::UILabel>& searchLabel() const { return searchLabel_; }
    const std::shared_ptr<CiteIconsView>& citeIconsView() const { return citeIconsView_; }
    const std::shared_ptr<VTButton>& button() const { return button_; }
    bool canTap() const { return canTap_; }
    bool carouseling() const { return carouseling_; }
    const std::optional<AppModels::Message::MergedSearchFragment>& currentFragment() const { return currentFragment_; }
    const CarouselTask& carouselTask() const { return carouselTask_; }

  private:
    void showText(const UIKit::UIColor& color);
    void startCarousel(const std::shared_ptr<AppModels::Message>& message, std::int64_t fragmentId);

    std::shared_ptr<UIKit::UILabel> searchLabel_;
    std::shared_ptr<CiteIconsView> citeIconsView_;
    std::shared_ptr<VTButton> button_;
    const bool shouldCarouseling_;
    std::function<void()> onCarouseling_;
    OnTap onTapFragment_;
    // True only after a configure with finished, non-empty results; every configure sets it anew.
    bool canTap_ = false;
    // Empty until the first configure; this is what a tap hands to onTapFragment_.
    std::optional<AppModels::Message::MergedSearchFragment> currentFragment_;
    CarouselTask carouselTask_;
    // The carousel state last acted on, compared with the wanted one so that the task is started
    // or cancelled only on a change.
    bool carouseling_ = false;
    // The text on display, kept so that a press can redraw it in another colour without a
    // configure.
    std::string text_;
};

// A search row on the group's timeline.
class ToolSearchFragmentView final : public ToolCallFragmentWrapperView<ToolSearchFragmentContentView> {
  public:
    explicit ToolSearchFragmentView(std::shared_ptr<ToolSearchFragmentContentView> wrapped)
        : ToolCallFragmentWrapperView(std::move(wrapped)) {}

    // Hidden for a filtered answer and for an empty run.
    void configure(bool isFirstChild, bool isLastChild, const std::shared_ptr<AppModels::Message>& message,
                   const std::vector<std::shared_ptr<AppModels::Message::SearchFragment>>& fragments);
};
