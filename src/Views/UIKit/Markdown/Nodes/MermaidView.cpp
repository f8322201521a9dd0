/*
 * Shows one Mermaid block as a card that is either a rendered preview or its code, with a switch
 * between the two and buttons to save or enlarge the picture. Each load reads the mode from the
 * message; code goes to the base view, while a preview is asked of MermaidService. The answer, at
 * once or later, passes through applyGeneration, which compares it with the stored session,
 * message, fragment, block and theme before it changes previewState_. That state drives both the
 * preview area and the enabled buttons. Work that finishes later runs through callbacks that check
 * whether the view still exists, except saving, which keeps it alive.
 */
#include "src/Views/UIKit/Markdown/Nodes/MermaidView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Markdown/Markup.hpp"
#include "src/Mermaid/MermaidAssets.hpp"
#include "src/Mermaid/MermaidOrientation.hpp"
#include "src/Mermaid/MermaidService.hpp"
#include "src/Views/MermaidViewer/MermaidViewerViewController.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/TapGesture.hpp"
#include "src/models/AppModels/Message.hpp"

using namespace UIKit;

namespace {

// The titles of the card's switch and buttons.
UIFontPtr controlFont() {
    return UIFont::systemFont(13, UIFontWeightMedium);
}

// Left is the preview and right is the code; updateDisplayMode and changeDisplay both rely on this
// order.
VTSwitch::Config mermaidPreviewOrCodeConfig() {
    return VTSwitch::Config{
        .leftString = Foundation::localizedString("mermaidSwitchPreview"),
        .rightString = Foundation::localizedString("mermaidSwitchCode"),
        .highlightColor = Palette::textPrimary(),
        .highlightFont = controlFont(),
        .normalColor = Palette::textTertiary(),
        .normalFont = controlFont(),
        .cornerRadius = 10,
        .sliderSpace = 2,
        .sliderColor = Palette::switchSlider(),
    };
}

}  // namespace

// The base gets a copy of the context, not a moved one, because isShare_ is worked out from it
// afterwards. A card counts as shared when a share delegate is alive at this moment.
template <MarkdownAdapter Adapter>
MermaidView<Adapter>::MermaidView(std::shared_ptr<AgentMessageContext> context)
    : BlockCodeNodeView<Adapter>(context),
      isShare_(context && !context->shareDelegate.expired()),
      regularMermaidButtonGroup_(UIView::make()),
      compactMermaidButtonGroup_(UIView::make()) {}

template <MarkdownAdapter Adapter>
void MermaidView<Adapter>::prepareFonts() {
    using Banner = BlockCodeNodeView<Adapter>;
    // The ascender values are thrown away. What counts is that the fonts of the controls, the
    // loading row and the banner are made and asked for a metric here.
    for (const auto& font :
         {controlFont(), MermaidLoadingView::textFont(), Banner::bannerFont(), Banner::bannerButtonFont()})
        (void)font->ascender();
}

// The layout is set up here and not in the constructor: the buttons and the preview take
// weak_from_this(), which is empty until a shared_ptr owns the view. Building a card by any other
// way would leave its taps without a target.
template <MarkdownAdapter Adapter>
std::shared_ptr<MermaidView<Adapter>> MermaidView<Adapter>::make(
    std::shared_ptr<AgentMessageContext> context) {
    auto view = std::make_shared<MermaidView>(std::move(context));
    view->setupLayout();
    std::weak_ptr<MermaidView> weak = view;
    view->mermaidSwitch().addAction(
        [weak](UIControl&) {
            if (auto self = weak.lock()) self->changeDisplay();
        },
        UIControlEvents::valueChanged);
    view->updateButtonsEnabled();
    return view;
}

// A null titleKey gives a button with only an icon. `save` chooses what a tap does: save the
// picture, or open it full screen as a button click.
template <MarkdownAdapter Adapter>
std::shared_ptr<VTButton> MermaidView<Adapter>::makeButton(const ImageAsset& image, const char* titleKey,
                                                           const NSDirectionalEdgeInsets& insets, bool save) {
    auto configuration = UIButton::Configuration::plain();
    configuration.image =
        requiredMermaidImage(image)->withRenderingMode(UIImageRenderingMode::alwaysTemplate);
    configuration.imageColorTransformer = [](const UIColor&) { return Palette::textSecondary(); };
    configuration.contentInsets = insets;
    if (titleKey != nullptr) {
        configuration.imagePadding = this->layout.buttonImagePadding;
        const UIFontPtr font = controlFont();
        NSParagraphStyle paragraph;
        paragraph.minimumLineHeight = 20;
        paragraph.maximumLineHeight = 20;
        // The title is fitted to a 20-point line and the spare height is split evenly. With a font
        // line height of 16, the multiple is 1.25 and the baseline is raised by 2.
        paragraph.lineHeightMultiple = 20 / font->lineHeight();
        paragraph.alignment = NSTextAlignment::center;
        NSAttributes title;
        title.font = font;
        title.paragraphStyle = paragraph;
        title.foregroundColor = Palette::textSecondary();
        title.baselineOffset = (20 - font->lineHeight()) / 2;
        configuration.attributedTitle = NSAttributedString(Foundation::localizedString(titleKey), title);
    }
    auto button = VTButton::make();
    button->setConfiguration(configuration);
    button->applyImpactFeedbackOnTap = true;
    button->impactFeedbackStyle = UIImpactFeedbackStyle::light;
    button->configurationUpdateHandler = VTButton::ConfigurationUpdateHandler::pressScale(0.4);
    button->setNeedsUpdateConfiguration();
    // The view owns the button and the button owns this closure, so a strong pointer here would be
    // a cycle and the card would never be freed.
    std::weak_ptr<UIView> weak = this->weak_from_this();
    button->setOnTap([weak, save] {
        auto self = std::static_pointer_cast<MermaidView>(weak.lock());
        if (!self) return;
        if (save)
            self->saveDiagram();
        else
            self->openFullScreen(false);
    });
    return button;
}

// This button, like the three after it, is made on first use and then kept, so the reference stays
// valid as long as the view does. The first call must come after the view is owned by a
// shared_ptr, as makeButton needs it.
template <MarkdownAdapter Adapter>
VTButton& MermaidView<Adapter>::previewButton() {
    if (!previewButton_)
        previewButton_ = makeButton(Asset::Mermaid::fullscreen(), "mermaidButtonFullScreen",
                                    this->layout.buttonContentInset, false);
    return *previewButton_;
}

template <MarkdownAdapter Adapter>
VTButton& MermaidView<Adapter>::previewIconButton() {
    if (!previewIconButton_)
        previewIconButton_ =
            makeButton(Asset::Mermaid::fullscreen(), nullptr, this->layout.imageButtonContentInset, false);
    return *previewIconButton_;
}

template <MarkdownAdapter Adapter>
VTButton& MermaidView<Adapter>::saveButton() {
    if (!saveButton_)
        saveButton_ =
            makeButton(Asset::Mermaid::download(), "mermaidSave", this->layout.buttonContentInset, true);
    return *saveButton_;
}

template <MarkdownAdapter Adapter>
VTButton& MermaidView<Adapter>::saveIconButton() {
    if (!saveIconButton_)
        saveIconButton_ =
            makeButton(Asset::Mermaid::download(), nullptr, this->layout.imageButtonContentInset, true);
    return *saveIconButton_;
}

// A tap on the picture opens the same full screen viewer as the button, but passes true so that
// the tracking event can tell the two apart. Taps before the final picture is there do nothing,
// since openFullScreen checks the state.
template <MarkdownAdapter Adapter>
MermaidPreviewView& MermaidView<Adapter>::previewView() {
    if (!previewView_) {
        previewView_ = std::make_shared<MermaidPreviewView>();
        std::weak_ptr<UIView> weak = this->weak_from_this();
        addTapGesture(*previewView_, [weak] {
            if (auto self = std::static_pointer_cast<MermaidView>(weak.lock())) self->openFullScreen(true);
        });
    }
    return *previewView_;
}

template <MarkdownAdapter Adapter>
VTSwitch& MermaidView<Adapter>::mermaidSwitch() {
    if (!mermaidSwitch_) {
        mermaidSwitch_ = VTSwitch::make(mermaidPreviewOrCodeConfig());
        mermaidSwitch_->setLeftItemMargin({3, 13, 3, 13});
        mermaidSwitch_->invalidateIntrinsicContentSize();
        mermaidSwitch_->setRightItemMargin({3, 13, 3, 13});
        mermaidSwitch_->invalidateIntrinsicContentSize();
    }
    return *mermaidSwitch_;
}

template <MarkdownAdapter Adapter>
ResponsiveButtonGroupContainer& MermaidView<Adapter>::responsiveMermaidGraphButtonGroup() {
    if (!responsiveMermaidGraphButtonGroup_)
        responsiveMermaidGraphButtonGroup_ = std::make_shared<ResponsiveButtonGroupContainer>(
            regularMermaidButtonGroup_, compactMermaidButtonGroup_);
    return *responsiveMermaidGraphButtonGroup_;
}

template <MarkdownAdapter Adapter>
void MermaidView<Adapter>::setupLayout() {
    using namespace ::Layout;
    const auto buttonRow = [this](UIView& group, VTButton& first, VTButton& second) {
        ViewFlexLayout::of(group).direction(flexRowDirection()).gap(this->layout.interButtonSpacing);
        for (VTButton* button : {&first, &second}) {
            ViewFlexLayout::of(*button).height(30);
            group.addSubview(std::static_pointer_cast<UIView>(button->shared_from_this()));
        }
    };
    // The same two actions are built twice, with titles for the regular group and as bare icons
    // for the compact one, and both groups are handed to the responsive container.
    buttonRow(*regularMermaidButtonGroup_, saveButton(), previewButton());
    buttonRow(*compactMermaidButtonGroup_, saveIconButton(), previewIconButton());

    // The paddings and the margin are set on physical edges, so they are swapped by hand: 8 on the
    // leading side and 12 on the trailing one, which is left 8 and right 12 when reading left to
    // right.
    const bool rightToLeft = isRightToLeftLayout();
    ViewFlexLayout::of(*this).direction(FlexDirection::column).alignItems(FlexAlign::stretch);
    auto& banner = this->bannerView();
    ViewFlexLayout::of(banner)
        .direction(flexRowDirection())
        .paddingTop(8)
        .paddingBottom(8)
        .padding(rightToLeft ? FlexEdge::right : FlexEdge::left, 8)
        .padding(rightToLeft ? FlexEdge::left : FlexEdge::right, 12)
        .alignItems(FlexAlign::center)
        .justifyContent(FlexJustify::spaceBetween);
    // The getter has to run before the member is added: it is what creates mermaidSwitch_, which
    // is null until then. The button container and the preview below follow the same order.
    ViewFlexLayout::of(mermaidSwitch()).height(30);
    banner.addSubview(mermaidSwitch_);
    ViewFlexLayout::of(responsiveMermaidGraphButtonGroup())
        .grow(1)
        .shrink(1)
        .height(30)
        .margin(rightToLeft ? FlexEdge::right : FlexEdge::left, 12);
    banner.addSubview(responsiveMermaidGraphButtonGroup_);
    ViewFlexLayout::of(this->copyButton()).height(30);
    banner.addSubview(this->copyButtonPointer());
    // The card starts as a preview, with the copy button and the code hidden. load() calls
    // updateDisplayMode only when the mode changes, so what is hidden here must agree with the
    // initial value of isCode_.
    setFlexShown(this->copyButton(), false);
    this->addSubview(this->bannerViewPointer());

    ViewFlexLayout::of(previewView()).height(368);
    this->addSubview(previewView_);

    ViewFlexLayout::of(this->textView())
        .marginHorizontal(this->layout.textViewHorizontalMargin)
        .marginTop(this->layout.textViewTopMargin - 1)
        .marginBottom(this->layout.textViewBottomMargin);
    this->addSubview(this->textViewPointer());
    setFlexShown(this->textView(), false);
}

// Without a context, a living message or a Mermaid block in the node, the card is left just as it
// was.
template <MarkdownAdapter Adapter>
UIView& MermaidView<Adapter>::load(const Markup& markup, const DocumentContext& documentContext) {
    const auto& context = this->context();
    if (!context) return *this;
    const auto message = context->message.lock();
    if (!message) return *this;
    const auto* block = markup.rawData().getIf<RawMarkupData::vantorelMermaid>();
    if (block == nullptr) return *this;
    // Kept in both modes, because saveDiagram falls back on it when no picture is shown.
    currentRawMermaid_ = block->code;
    // The mode belongs to the message, not to the view, so a card that is filled anew shows the
    // block the way the message has it recorded.
    const bool code = message->clientStatus.codeMermaidIds.contains(block->id);
    if (code != isCode_) {
        isCode_ = code;
        updateDisplayMode();
    }
    // A block is finished when its own fence is closed, even if the message is still being
    // written, or when the message has stopped, even if the fence never closed.
    const bool finished = message->status != AppModels::MessageStatus::wip || block->closed;
    if (isCode_) {
        // No picture is asked for in code mode, but the id must still follow the block, as
        // changeDisplay reports the switch under it.
        currentMermaidId_ = block->id;
        this->update(block->code, "mermaid", finished);
    } else {
        update(block->code, *message, context->sessionId, block->id, markup.range(), finished, block->closed,
               documentContext.fragmentId);
    }
    return *this;
}

template <MarkdownAdapter Adapter>
void MermaidView<Adapter>::update(const std::string& code, const AppModels::Message& message,
                                  const std::string& sessionId, std::int64_t mermaidId,
                                  const std::optional<SourceRange>& range, bool finished, bool closed,
                                  std::int64_t fragmentId) {
    // The prefix keeps a shared card's requests and results apart from those of the same session
    // in the chat: "abc" becomes "share-abc".
    const std::string session = isShare_ ? "share-" + sessionId : sessionId;
    const std::optional<SourceLocation> upperBound = range ? std::optional(range->end()) : std::nullopt;
    const MermaidTheme theme = currentMermaidTheme();
    const bool newDiagram = session != currentSessionId_ || message.id != currentMessageId_ ||
                            fragmentId != currentFragmentId_ || mermaidId != currentMermaidId_;
    if (newDiagram) {
        currentSessionId_ = session;
        currentMessageId_ = message.id;
        currentFragmentId_ = fragmentId;
        currentMermaidId_ = mermaidId;
    } else if (currentRenderTheme_ && *currentRenderTheme_ == theme && currentMermaidClosed_ == finished &&
               currentUpperBound_ == upperBound && currentMermaidSource_ && *currentMermaidSource_ == code) {
        // Loads repeat while the answer is written, so an unchanged request is dropped here.
        // currentMermaidClosed_ holds `finished`, not `closed`: if the message ends with the fence
        // still open and the same code, the request goes out again, this time as finished. An
        // empty currentMermaidSource_ also lets it through.
        return;
    }
    // These are stored before the request is made, because applyGeneration compares against them
    // and may run within this very call when the result is known already.
    currentUpperBound_ = upperBound;
    currentMermaidSource_ = code;
    currentRenderTheme_ = theme;
    currentMermaidClosed_ = finished;
    if (auto share = this->context()->shareDelegate.lock()) share->mermaidDidStart(mermaidId);

    std::weak_ptr<UIView> weak = this->weak_from_this();
    // The closure keeps the id and `finished` as they were when the request was made.
    // applyGeneration needs that old value to tell a result of the streaming block from one of the
    // finished block.
    auto completion = [weak, mermaidId, finished](const MermaidGeneration& generation) {
        if (auto self = std::static_pointer_cast<MermaidView>(weak.lock()))
            self->applyGeneration(generation, mermaidId, finished);
    };
    const MermaidService::Request request{
        session,
        message.id,
        mermaidId,
        code,
        closed,
        message.status == AppModels::MessageStatus::wip,
        std::move(completion),
        fragmentId,
    };
    if (const auto known = MermaidService::shared().render(request)) {
        // Known already: shown at once, nothing is queued.
        MermaidGeneration hit{
            MermaidGenerationParams{session, message.id, mermaidId, code, finished, nullptr, fragmentId},
            theme, containerSize(currentMermaidOrientation()), MermaidGenerationOutput::empty()};
        // There are three outcomes: an error becomes a failed generation, a success without a
        // diagram keeps the empty output set above, and a diagram replaces it.
        if (!*known)
            hit.result = std::unexpected(known->error());
        else if (**known)
            hit.result =
                MermaidGenerationOutput::nonempty((**known)->image, std::nullopt, (**known)->content);
        applyGeneration(hit, mermaidId, finished);
        return;
    }

    // Queued: the area waits for the result.
    using Case = State::Case;
    // Only a new diagram clears the area unconditionally. For a newer version of the same one, a
    // picture already shown stays until its successor arrives, so the preview does not blink while
    // the code grows.
    if (newDiagram) {
        setPreviewState(State::of(Case::idle));
        scheduleLoadingState();
    } else if (previewState_.kind == Case::idle) {
        scheduleLoadingState();
    } else if (previewState_.kind == Case::empty || previewState_.kind == Case::fail) {
        setPreviewState(State::of(Case::idle));
        scheduleLoadingState();
    }
}

template <MarkdownAdapter Adapter>
void MermaidView<Adapter>::applyGeneration(const MermaidGeneration& generation, std::int64_t mermaidId,
                                           bool finished) {
    const auto share = this->context() ? this->context()->shareDelegate.lock() : nullptr;
    const auto& params = generation.params;
    // The theme is part of the match: a picture drawn for the light theme is ignored once the card
    // has asked for the dark one.
    const bool forThisDiagram = params.sessionId == currentSessionId_ && params.messageId == currentMessageId_ &&
                                params.fragmentId == currentFragmentId_ && params.mermaidId == currentMermaidId_ &&
                                currentRenderTheme_ && generation.theme == *currentRenderTheme_;
    // Shown as code, the result is not applied: the preview asks again when it comes back, or it would
    // wait for a result that has come and gone.
    if (isCode_ && forThisDiagram) currentMermaidSource_.reset();
    // Once the finished block has been asked for, a late result of a request made while it still
    // streamed is an older version of it (the finished one may have come from the cache at once).
    const bool belongs = !isCode_ && forThisDiagram && (finished || !currentMermaidClosed_);
    if (belongs) {
        using Case = State::Case;
        const auto* diagram = generation.result ? generation.result->diagram() : nullptr;
        // Only a settled result stops the loading row from coming.
        const auto settle = [this](State state) {
            // Otherwise the waiting item would still fire, up to a second later, and put the
            // loading row over the result just shown.
            if (setLoading_) {
                setLoading_->cancel();
                setLoading_.reset();
            }
            setPreviewState(std::move(state));
        };
        if (diagram) {
            settle(
                {finished ? Case::finalSuccess : Case::temporarySuccess, diagram->image, diagram->content});
        } else if (finished) {
            // With nothing more to come, the lack of a diagram is shown: a success that holds none
            // is empty, an error is a failure.
            settle(State::of(generation.result ? Case::empty : Case::fail));
        } else if (previewState_.kind == Case::idle) {
            // Code that is still being written often cannot be drawn yet, so a missing diagram is
            // not reported here. An earlier temporary picture stays as it is, and an old empty or
            // failed state goes back to waiting.
            scheduleLoadingState();
        } else if (previewState_.kind == Case::empty || previewState_.kind == Case::fail) {
            setPreviewState(State::of(Case::idle));
            scheduleLoadingState();
        }
    }
    // The share delegate hears of each result that gets here, even one that was not applied.
    if (share) share->mermaidDidFinish(mermaidId);
}

template <MarkdownAdapter Adapter>
void MermaidView<Adapter>::setPreviewState(State state) {
    // Compared before the move, which overwrites the old state. An equal state touches neither the
    // buttons nor the preview.
    const bool changed = !(state == previewState_);
    previewState_ = std::move(state);
    if (!changed) return;
    updateButtonsEnabled();
    previewView().update(previewState_);
}

template <MarkdownAdapter Adapter>
void MermaidView<Adapter>::scheduleLoadingState() {
    // One item waits at a time. Repeated calls while the code streams in do not push the loading
    // row further away: it comes a second after the first call, and a result that settles after
    // 0.3 seconds prevents it altogether.
    if (setLoading_) return;
    std::weak_ptr<UIView> weak = this->weak_from_this();
    setLoading_ = DispatchWorkItem::make([weak] {
        auto self = std::static_pointer_cast<MermaidView>(weak.lock());
        if (!self) return;
        // Cleared first, so that a later wait can schedule a new item; the check above would
        // otherwise refuse it for good.
        self->setLoading_.reset();
        self->setPreviewState(State::of(State::Case::loading));
    });
    setLoading_->scheduleOnMainQueue(1.0);
}

template <MarkdownAdapter Adapter>
void MermaidView<Adapter>::updateButtonsEnabled() {
    // A temporary picture does not enable the buttons, since its code may still change.
    const bool enabled = previewState_.kind == State::Case::finalSuccess;
    for (VTButton* button : {&saveButton(), &saveIconButton(), &previewButton(), &previewIconButton()})
        button->setEnabled(enabled);
}

template <MarkdownAdapter Adapter>
void MermaidView<Adapter>::updateDisplayMode() {
    auto& toggle = mermaidSwitch();
    const VTSwitch::Item item = isCode_ ? VTSwitch::Item::right : VTSwitch::Item::left;
    // After a tap the switch already stands on the right item. It differs when the mode comes from
    // the message, as when a card is first filled with a block recorded as code.
    if (toggle.selectedItem() != item) {
        toggle.setSelectedItem(item);
        toggle.updateItemLabels();
    }
    std::weak_ptr<VTSwitch> weakSwitch = mermaidSwitch_;
    UIView::animateSpring(0.2, 0, 1.0, 0, UIViewAnimationOptions::allowUserInteraction, [weakSwitch] {
        if (auto s = weakSwitch.lock()) s->moveSliderToSelectedItem();
    });
    setFlexShown(this->copyButton(), isCode_);
    setFlexShown(this->textView(), isCode_);
    setFlexShown(responsiveMermaidGraphButtonGroup(), !isCode_);
    setFlexShown(previewView(), !isCode_);
}

template <MarkdownAdapter Adapter>
void MermaidView<Adapter>::openFullScreen(bool onImage) {
    if (previewState_.kind != State::Case::finalSuccess || isStartingPreview_) return;
    UIWindow* window = this->window();
    if (window == nullptr) return;
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(window->rootViewController());
    if (!navigation) return;
    // Set only after the early returns above, since nothing but the task below clears it. Until
    // then a second tap cannot push another viewer.
    isStartingPreview_ = true;
    const auto message = this->context() ? this->context()->message.lock() : nullptr;
    const std::int64_t messageId = message ? message->id : -1;
    VTEvent::trackMermaidPreviewClick(VTEvent::currentChatSessionId(), messageId, currentMermaidId_, onImage);
    auto controller = std::make_shared<MermaidViewerViewController>(messageId, currentMermaidId_, false);
    controller->mermaidViewerView().mermaidWebviewWrapperView().delegate = controller;
    navigation->pushViewController(controller, true);

    std::weak_ptr<UIView> weak = this->weak_from_this();
    // The controller is held strongly so that it lasts through the rendering, the card only
    // weakly. The source is copied, so a newer state of the card does not change what is being
    // drawn.
    auto body = [weak, controller, source = previewState_.content]() -> Concurrency::Task<void> {
        // A viewer that is already loading is not asked to render a second time; the card's flag
        // is cleared either way.
        if (!controller->isLoading) {
            controller->isLoading = true;
            auto rendering = controller->mermaidViewerView().render(
                source, controller->messageId(), controller->mermaidId(), controller->isInline());
            co_await std::move(rendering);
            controller->isLoading = false;
        }
        if (auto self = std::static_pointer_cast<MermaidView>(weak.lock())) self->isStartingPreview_ = false;
    };
    (void)Concurrency::spawnOnMainActor(std::move(body));
}

// The nearest view controller up the responder chain, if any.
template <MarkdownAdapter Adapter>
static std::shared_ptr<UIViewController> mermaidViewController(const MermaidView<Adapter>& view) {
    for (UIResponder* next = view.nextResponder(); next != nullptr; next = next->nextResponder()) {
        if (auto* controller = dynamic_cast<UIViewController*>(next)) return controller->shared_from_this();
    }
    return nullptr;
}

template <MarkdownAdapter Adapter>
void MermaidView<Adapter>::saveDiagram() {
    if (isSaving_) return;
    isSaving_ = true;
    auto controller =
        std::make_shared<MermaidViewerViewController>(currentMessageId_, currentMermaidId_, true);
    controller->mermaidViewerView().mermaidWebviewWrapperView().delegate = controller;
    // The code of the picture on show is preferred, so that the saved image matches it. Without a
    // picture, the latest code of the block is used.
    const std::string source = previewState_.isSuccess() ? previewState_.content : currentRawMermaid_;
    // Held strongly, unlike in openFullScreen: after the rendering, the card is still needed to
    // find a view controller and to clear isSaving_.
    auto self = std::static_pointer_cast<MermaidView>(this->shared_from_this());
    auto body = [self, controller, source]() -> Concurrency::Task<void> {
        const auto& root = controller->view();
        // This controller is never pushed on screen, so nothing else gives its view a size. It
        // must be framed and laid out before the diagram is rendered in it.
        root->setFrame(UIScreen::main().bounds());
        root->layoutIfNeeded();
        if (!controller->isLoading) {
            controller->isLoading = true;
            auto rendering = controller->mermaidViewerView().render(
                source, controller->messageId(), controller->mermaidId(), controller->isInline());
            co_await std::move(rendering);
            controller->isLoading = false;
        }
        auto saving = controller->saveImage(mermaidViewController(*self), true);
        co_await std::move(saving);
        self->isSaving_ = false;
    };
    (void)Concurrency::spawnOnMainActor(std::move(body));
}

// Only reports the choice: isCode_ and the visible parts stay as they are until a load finds the
// block's id added to, or gone from, the message's codeMermaidIds. The event's last argument is
// true for the preview, hence the negation.
template <MarkdownAdapter Adapter>
void MermaidView<Adapter>::changeDisplay() {
    const bool showCode = mermaidSwitch().selectedItem() == VTSwitch::Item::right;
    const auto& context = this->context();
    if (context && context->onMermaidDisplayChange)
        context->onMermaidDisplayChange(currentMermaidId_, showCode);
    VTEvent::trackMermaidTabChange(VTEvent::currentChatSessionId(), currentMessageId_, currentMermaidId_,
                                   !showCode);
}

// The template's bodies live in this source file, so the adapters used elsewhere must be
// instantiated here; another one would fail to link.
template class MermaidView<ResponseMarkdownAdapter>;
template class MermaidView<ThinkingMarkdownAdapter>;
