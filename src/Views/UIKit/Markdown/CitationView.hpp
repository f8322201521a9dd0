#pragma once

#include <memory>

#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/Markdown/CitationMaker.hpp"

// One badge as a view: a fully rounded pill, 18 points high, holding a number or the list icon,
// 4 points from the view's left edge. Only lives while its image is drawn.
class CitationView : public UIKit::UIView {
  public:
    explicit CitationView(const CitationMaker::Display& display);
    static std::shared_ptr<CitationView> make(const CitationMaker::Display& display) {
        return std::make_shared<CitationView>(display);
    }
    std::string_view className() const override { return "CitationView"; }

    static constexpr UIKit::CGFloat pillHeight = 18;
    static constexpr UIKit::CGFloat leadingSpace = 4;

    // A label with the number, or an image view with the tinted list icon.
    static std::shared_ptr<UIKit::UIView> makeContent(const CitationMaker::Display& display);

    void layoutSubviews() override;

    const std::shared_ptr<UIKit::UIView>& container() const { return container_; }
    const std::shared_ptr<UIKit::UIView>& labelContainer() const { return labelContainer_; }

  private:
    std::shared_ptr<UIKit::UIView> container_;
    UIKit::UIEdgeInsets containerInset_;
    std::shared_ptr<UIKit::UIView> labelContainer_;
};
