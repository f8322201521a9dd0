#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/CarouselTask.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/models/AppModels/Message.hpp"

// One web search of an answer made without thinking, as one tappable line: the query being
// searched under a shimmer (turning through the queries once a second when there are several),
// then the number of results with an arrow; a tap then opens the results.
class SingleSearchFragmentView : public VTButton {
  public:
    using OnTap = std::function<void(const std::shared_ptr<AppModels::Message::SearchFragment>&)>;

    static constexpr UIKit::CGFloat lineHeight = 22;

    SingleSearchFragmentView(bool shouldCarouseling, std::function<void()> onCarouseling, OnTap onTap);
    std::string_view className() const override { return "SingleSearchFragmentView"; }

    void configure(const AppModels::Message& message, const std::shared_ptr<AppModels::Message::SearchFragment>& fragment);
    void startCarousel();

    bool carouseling() const { return carouseling_; }
    void setCarouseling(bool carouseling);
    bool sweepAnimation() const { return sweepAnimation_; }
    void setSweepAnimation(bool on);
    bool canTap() const { return canTap_; }
    const std::shared_ptr<AppModels::Message::SearchFragment>& currentFragment() const { return currentFragment_; }
    const CarouselTask& carouselTask() const { return carouselTask_; }

    const std::shared_ptr<UIKit::UILabel>& searchLabel() const { return searchLabel_; }
    const std::shared_ptr<UIKit::UIImageView>& arrowImage() const { return arrowImage_; }

  private:
    void showText(const UIKit::UIColor& color);

    std::shared_ptr<UIKit::UILabel> searchLabel_;
    std::shared_ptr<UIKit::UIImageView> arrowImage_;
    std::shared_ptr<AppModels::Message::SearchFragment> currentFragment_;
    const bool shouldCarouseling_;
    std::function<void()> onCarouseling_;
    OnTap onTapFragment_;
    CarouselTask carouselTask_;
    bool carouseling_ = false;
    bool canTap_ = false;
    bool sweepAnimation_ = false;
    std::string text_;
};
