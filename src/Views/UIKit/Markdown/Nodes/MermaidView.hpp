#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UITraitCollection.hpp"
#include "src/Markdown/SourceRange.hpp"
#include "src/Views/UIKit/DispatchWorkItem.hpp"
#include "src/Views/UIKit/Markdown/Mermaid/MermaidPreviewState.hpp"
#include "src/Views/UIKit/Markdown/Mermaid/MermaidPreviewView.hpp"
#include "src/Views/UIKit/Markdown/Mermaid/ResponsiveButtonGroupContainer.hpp"
#include "src/Views/UIKit/Markdown/Nodes/BlockCodeNodeView.hpp"
#include "src/Views/UIKit/VTSwitch.hpp"
#include "src/foundation/ImageAsset.hpp"

// A Mermaid block of an answer: a card whose banner switches between the diagram area and the
// source shown as code. The app has no diagram renderer yet, so every request comes back as a
// failed render: a finished block shows the failure notice, a streaming one the loading row after
// a second; the source, the copy button and the switch work in full.
template <MarkdownAdapter Adapter>
class MermaidView : public BlockCodeNodeView<Adapter> {
  public:
    using State = MermaidPreviewState;
    // The result of one render request.
    struct Generation {
        std::string sessionId;
        std::int64_t messageId = -1;
        std::int64_t mermaidId = -1;
        UIKit::UIUserInterfaceStyle theme = UIKit::UIUserInterfaceStyle::light;
        // An image and the source it shows; no image and no error: the diagram is empty.
        UIKit::UIImagePtr image;
        std::string content;
        bool failed = false;
    };

    explicit MermaidView(std::shared_ptr<AgentMessageContext> context);
    // Made with its layout built and its switch wired.
    static std::shared_ptr<MermaidView> make(std::shared_ptr<AgentMessageContext> context);
    std::string_view className() const override { return "MermaidView"; }

    void setupLayout() override;
    UIKit::UIView& load(const Markup& markup, const DocumentContext& documentContext) override;

    // Asks for an image unless the last request had the same identity, theme, finished flag, end
    // position and source.
    void requestPreview(const std::string& code, const AppModels::Message& message,
                        const std::string& sessionId, std::int64_t mermaidId,
                        const std::optional<SourceRange>& range, bool finished, bool closed);
    void applyGeneration(const Generation& generation, bool finished);
    void setPreviewState(State state);
    void startLoadingTimer();
    void updateButtonsEnabled();
    void applyDisplayMode();
    void openPreview(bool onImage);
    void saveDiagram();
    void changeDisplay();

    const State& previewState() const { return previewState_; }
    bool isCode() const { return isCode_; }
    bool isShare() const { return isShare_; }
    std::int64_t currentMermaidId() const { return currentMermaidId_; }
    const std::string& currentRawMermaid() const { return currentRawMermaid_; }
    // Requests that got past the skip test (tests).
    int requestCount() const { return requestCount_; }
    bool hasLoadingTimer() const { return static_cast<bool>(setLoading_); }

    MermaidPreviewView& previewView();
    VTButton& previewButton();
    VTButton& previewIconButton();
    VTButton& saveButton();
    VTButton& saveIconButton();
    VTSwitch& mermaidSwitch();
    ResponsiveButtonGroupContainer& responsiveMermaidGraphButtonGroup();

  private:
    std::shared_ptr<VTButton> makeButton(const ImageAsset& image, const char* titleKey,
                                         const UIKit::NSDirectionalEdgeInsets& insets, bool save);

    bool isStartingPreview_ = false;
    bool isSaving_ = false;
    std::shared_ptr<MermaidPreviewView> previewView_;
    std::shared_ptr<VTButton> previewButton_;
    std::shared_ptr<VTButton> previewIconButton_;
    std::shared_ptr<VTButton> saveButton_;
    std::shared_ptr<VTButton> saveIconButton_;
    State previewState_;
    std::shared_ptr<VTSwitch> mermaidSwitch_;
    const bool isShare_;
    bool isCode_ = false;
    std::shared_ptr<UIKit::UIView> regularMermaidButtonGroup_;
    std::shared_ptr<UIKit::UIView> compactMermaidButtonGroup_;
    std::shared_ptr<ResponsiveButtonGroupContainer> responsiveMermaidGraphButtonGroup_;
    std::string currentSessionId_;
    std::int64_t currentMessageId_ = -1;
    std::int64_t currentMermaidId_ = -1;
    std::optional<SourceLocation> currentUpperBound_;
    // The source of the last request, compared in full.
    std::optional<std::string> currentMermaidSource_;
    bool currentMermaidClosed_ = false;
    std::optional<UIKit::UIUserInterfaceStyle> currentRenderTheme_;
    std::string currentRawMermaid_;
    std::shared_ptr<DispatchWorkItem> setLoading_;
    int requestCount_ = 0;
};

extern template class MermaidView<ResponseMarkdownAdapter>;
extern template class MermaidView<ThinkingMarkdownAdapter>;
