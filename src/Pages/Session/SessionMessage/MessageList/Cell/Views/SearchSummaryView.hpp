/*
 * Declares a button that owns a copy of the search results it summarises, so a tap does not depend
 * on the caller's list still existing.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/UILabel.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/CiteIconsView.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/models/AppModels/Message.hpp"

// The sources button under an answer: the site icons of its search results and how many there
// are; a tap hands the results to the owner.
class SearchSummaryView : public VTButton {
  public:
    using Model = std::vector<AppModels::Message::SearchResult>;
    using OnTap = std::function<void(const std::vector<AppModels::Message::SearchResult>&)>;

    // An empty onTap is allowed; the button then does nothing when tapped.
    explicit SearchSummaryView(OnTap onTap);
    std::string_view className() const override { return "SearchSummaryView"; }

    // Replaces the earlier results as a whole; an empty list hides the icons and shows the text
    // for zero.
    void update(const std::vector<AppModels::Message::SearchResult>& results);
    void configure(const Model& results) { update(results); }
    void themeDidChange() override;

    const std::shared_ptr<CiteIconsView>& icons() const { return icons_; }
    const std::shared_ptr<UIKit::UILabel>& label() const { return lb_; }
    const std::vector<AppModels::Message::SearchResult>& results() const { return results_; }
    std::int64_t currentCount() const { return currentCount_; }

  private:
    void applyBorder();

    std::shared_ptr<CiteIconsView> icons_;
    std::shared_ptr<UIKit::UILabel> lb_;
    std::vector<AppModels::Message::SearchResult> results_;
    // Starts at -1, which no real count equals, so the first update sets the text even for zero
    // results.
    std::int64_t currentCount_ = -1;
    OnTap onTapResults_;
};
