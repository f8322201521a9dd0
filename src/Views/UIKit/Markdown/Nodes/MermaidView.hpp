#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "src/Markdown/SourceRange.hpp"
#include "src/Mermaid/MermaidGeneration.hpp"
#include "src/Mermaid/MermaidTheme.hpp"
#include "src/Views/UIKit/DispatchWorkItem.hpp"
#include "src/Views/UIKit/Markdown/Mermaid/MermaidPreviewState.hpp"
#include "src/Views/UIKit/Markdown/Mermaid/MermaidPreviewView.hpp"
#include "src/Views/UIKit/Markdown/Mermaid/ResponsiveButtonGroupContainer.hpp"
#include "src/Views/UIKit/Markdown/Nodes/BlockCodeNodeView.hpp"
#include "src/Views/UIKit/VTSwitch.hpp"
#include "src/foundation/ImageAsset.hpp"

// A Mermaid block of an answer: a card whose banner switches between the diagram, rendered off
// screen by the Mermaid service, and the source shown as code. While the block streams it keeps its
// last image and shows failures only once the block is finished; its buttons open the diagram full
// screen and save it to the photo library. Every load compares the request with the last one, so a
// message reloaded on each streamed batch renders a diagram again only when it changed.
template <MarkdownAdapter Adapter>
class MermaidView : public BlockCodeNodeView<Adapter> {
  public:
    using State = MermaidPreviewState;

    explicit MermaidView(std::shared_ptr<AgentMessageContext> context);
    // Made with its layout built and its switch wired.
    static std::shared_ptr<MermaidView> make(std::shared_ptr<AgentMessageContext> context);
    // Opens the fonts of the card's banner, buttons, switch and loading row: the first card made finds
    // them open.
    static void prepareFonts();
    std::string_view className() const override { return "MermaidView"; }

    void setupLayout() override;
    UIKit::UIView& load(const Markup& markup, const DocumentContext& documentContext) override;

    using BlockCodeNodeView<Adapter>::update;
    // Asks for an image unless the last request had the same identity (conversation, message,
    // fragment, diagram), theme, finished flag, end position and source.
    void update(const std::string& code, const AppModels::Message& message, const std::string& sessionId,
                std::int64_t mermaidId, const std::optional<SourceRange>& range, bool finished, bool closed,
                std::int64_t fragmentId);
    // A result (or cache hit) for the request of that diagram id; dropped unless it belongs to the
    // view's current identity and theme.
    void applyGeneration(const MermaidGeneration& generation, std::int64_t mermaidId, bool finished);
    void setPreviewState(State state);
    void scheduleLoadingState();
    void updateButtonsEnabled();
    void updateDisplayMode();
    void openFullScreen(bool onImage);
    void saveDiagram();
    void changeDisplay();

    const State& previewState() const { return previewState_; }
    bool isCode() const { return isCode_; }
    bool isShare() const { return isShare_; }
    bool isStartingPreview() const { return isStartingPreview_; }
    bool isSaving() const { return isSaving_; }
    std::int64_t currentMermaidId() const { return currentMermaidId_; }
    std::int64_t currentMessageId() const { return currentMessageId_; }
    const std::string& currentSessionId() const { return currentSessionId_; }
    const std::string& currentRawMermaid() const { return currentRawMermaid_; }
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
    std::int64_t currentFragmentId_ = -1;
    std::int64_t currentMermaidId_ = -1;
    std::optional<SourceLocation> currentUpperBound_;
    // The source of the last request, compared in full: two sources never pass for one.
    std::optional<std::string> currentMermaidSource_;
    bool currentMermaidClosed_ = false;
    std::optional<MermaidTheme> currentRenderTheme_;
    std::string currentRawMermaid_;
    std::shared_ptr<DispatchWorkItem> setLoading_;
};

extern template class MermaidView<ResponseMarkdownAdapter>;
extern template class MermaidView<ThinkingMarkdownAdapter>;
