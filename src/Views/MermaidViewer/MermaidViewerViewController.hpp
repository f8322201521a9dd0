#pragma once

#include <cstdint>
#include <memory>

#include "platform/concurrency/Task.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "src/Views/MermaidViewer/MermaidViewerView.hpp"
#include "src/Views/MermaidViewer/MermaidViewerViewDelegate.hpp"

// The full-screen Mermaid viewer: one diagram of an answer on black, pushed by the inline diagram
// view; off screen, the same screen draws a diagram for a save from the inline view.
class MermaidViewerViewController : public UIKit::UIViewController, public MermaidViewerViewDelegate {
  public:
    MermaidViewerViewController(std::int64_t messageId, std::int64_t mermaidId, bool isInline);
    std::string_view className() const override { return "MermaidViewerViewController"; }

    MermaidViewerView& mermaidViewerView();
    // A render is running; set and cleared by the code that starts renders.
    bool isLoading = false;

    std::int64_t messageId() const override { return messageId_; }
    std::int64_t mermaidId() const override { return mermaidId_; }
    bool isInline() const override { return isInline_; }
    std::shared_ptr<UIKit::UIViewController> viewerViewController() override { return shared_from_this(); }

    void loadView() override;
    // Saves the displayed diagram, presenting any prompt from the presenter (this screen when null).
    Concurrency::Task<void> saveImage(std::shared_ptr<UIKit::UIViewController> presenter, bool isInline);

  private:
    std::shared_ptr<MermaidViewerView> mermaidViewerView_;
    const std::int64_t messageId_;
    const std::int64_t mermaidId_;
    const bool isInline_;
};
