#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/concurrency/Task.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Views/MermaidViewer/MermaidRunMermaidError.hpp"
#include "src/Views/MermaidViewer/MermaidWebviewWrapperView.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/foundation/DynamicTextSize.hpp"

// The full-screen viewer's root view: the diagram's page on black, a close button at the top
// leading corner, a save button at the bottom trailing corner once the diagram is drawn, and a
// notice when it cannot be drawn.
class MermaidViewerView : public UIKit::UIView, public DynamicTextSize {
  public:
    using RunMermaidError = MermaidRunMermaidError;

    struct Layout {
        UIKit::CGFloat downloadButtonTrailingMargin = 16;
        UIKit::CGFloat downloadButtonBottomMargin = 16;
        UIKit::CGFloat closeButtonLeadingMargin = 14;
        UIKit::CGFloat closeButtonTopMargin = 10;
        UIKit::CGFloat previewFailedIconSize = 40;
        UIKit::CGFloat previewFailedImageTextPadding = 16;
    };

    // A 32-point round button that answers touches in a 64-point square.
    class CloseButton : public VTButton {
      public:
        struct Layout {
            UIKit::CGFloat touchSize = 64;
            UIKit::CGFloat imageSize = 16;
            UIKit::CGFloat buttonSize = 32;
        };
        CloseButton();
        std::string_view className() const override { return "MermaidViewerView.CloseButton"; }
        const Layout layout;
        void applyConfiguration();
    };

    // "mermaidSave" with its icon, 44 points high at every text size.
    class SaveButton : public VTButton {
      public:
        SaveButton();
        std::string_view className() const override { return "MermaidViewerView.SaveButton"; }
        void applyConfiguration();
        void contentSizeCategoryDidChange() override;
    };

    MermaidViewerView();
    // Built, with its page loading.
    static std::shared_ptr<MermaidViewerView> make();
    std::string_view className() const override { return "MermaidViewerView"; }

    const Layout layout;
    // The ids of the last render.
    std::int64_t messageId = -1;
    std::int64_t mermaidId = -1;

    MermaidWebviewWrapperView& mermaidWebviewWrapperView() { return *mermaidWebviewWrapperView_; }
    SaveButton& downloadButton() { return *downloadButton_; }
    UIKit::UILabel& previewFailedLabel() { return *previewFailedLabel_; }
    UIKit::UIImageView& previewFailedImageView() { return *previewFailedImageView_; }
    UIKit::UIView& previewFailedView() { return *previewFailedView_; }
    CloseButton& closeButton() { return *closeButton_; }
    // The source last drawn: the one the save button saves.
    const std::optional<std::string>& displayedMermaid() const { return displayedMermaid_; }

    // Draws the source and reports "mermaid_preview_result"; a failure shows the notice.
    Concurrency::Task<void> render(std::string source, std::int64_t messageId, std::int64_t mermaidId,
                                   bool isInline);

    void updateTextSize();
    void contentSizeCategoryDidChange() override { updateTextSize(); }
    void layoutSubviews() override;

  private:
    void build();
    void tapDownload();
    void tapClose();

    std::shared_ptr<MermaidWebviewWrapperView> mermaidWebviewWrapperView_;
    std::shared_ptr<SaveButton> downloadButton_;
    std::shared_ptr<UIKit::UILabel> previewFailedLabel_;
    std::shared_ptr<UIKit::UIImageView> previewFailedImageView_;
    std::shared_ptr<UIKit::UIView> previewFailedView_;
    std::shared_ptr<CloseButton> closeButton_;
    std::optional<std::string> displayedMermaid_;
};
