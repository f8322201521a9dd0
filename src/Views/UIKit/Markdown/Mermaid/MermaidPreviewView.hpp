#pragma once

#include <memory>

#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/Markdown/Mermaid/MermaidExceptionView.hpp"
#include "src/Views/UIKit/Markdown/Mermaid/MermaidLoadingView.hpp"
#include "src/Views/UIKit/Markdown/Mermaid/MermaidPreviewState.hpp"

// The diagram area of a Mermaid block: the image, a notice or the loading row, 16 points in from
// top and bottom and 8 from the sides.
class MermaidPreviewView : public UIKit::UIView {
  public:
    MermaidPreviewView();
    std::string_view className() const override { return "MermaidPreviewView"; }

    MermaidLoadingView& loadingView() { return *loadingView_; }
    MermaidExceptionView& exceptionView() { return *exceptionView_; }
    UIKit::UIImageView& imageView() { return *imageView_; }

    void update(const MermaidPreviewState& state);
    void layoutSubviews() override;

  private:
    std::shared_ptr<MermaidLoadingView> loadingView_;
    std::shared_ptr<MermaidExceptionView> exceptionView_;
    std::shared_ptr<UIKit::UIImageView> imageView_;
};
