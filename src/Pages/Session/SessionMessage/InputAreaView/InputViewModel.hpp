#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/Geometry.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/ModelConfig.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/models/AppModels/Message.hpp"

namespace UIKit {
class CADisplayLink;
}

class MessageViewModel;
class OperationViewModel;
class SearchOperation;
class ThinkingOperation;
class TextInputView;

// The state of one composer, derived from the chat page's session bindings, the account (its input
// mode and configuration, the current model), "allow_file_with_search", the prompt field and the
// toggles: the send button, the primary buttons, the upload button, the banner, the attachment
// strip, the message being edited, the input mode and the hold-to-talk state. Every state is
// recomputed from the current values of its inputs whenever one of them publishes. It makes no views;
// it shares the composer's text input view, whose text it reads and which it focuses, and locks while
// a new conversation is being created. Main actor.
class InputViewModel : public std::enable_shared_from_this<InputViewModel> {
  public:
    using File = AppModels::Message::File;

    struct PrimaryButtonState {
        bool voice = false;
        bool text = false;
        bool send = false;
        friend bool operator==(const PrimaryButtonState&, const PrimaryButtonState&) = default;
    };

    enum class SendButtonCanSendReason { normalSend, sendToNewChat };

    // Why a prompt may not be sent; two reasons carry a figure.
    class CanNotSendReason {
      public:
        enum class Case {
            inputLimitExceeds,
            fileTokenExceeds,
            emptyInput,
            fetching,
            fetchError,
            isStreaming,
            contextLimit,
            needDeleteFile,
            fileNotValid,
            fileParsing,
            reachMaxMessages,
            hasContentFilterFile
        };
        constexpr CanNotSendReason(Case kind = Case::emptyInput) : kind_(kind) {}
        static CanNotSendReason inputLimitExceeds(std::int64_t exceedCount);
        static CanNotSendReason fileTokenExceeds(UIKit::CGFloat percent);

        Case kind() const { return kind_; }
        std::int64_t exceedCount() const { return exceedCount_; }
        UIKit::CGFloat percent() const { return percent_; }
        // The case name, with the payload in parentheses for the two that carry one.
        std::string description() const;
        // The reason's info toast, for the reasons that have one.
        void showRefusalToast() const;

        friend bool operator==(const CanNotSendReason& a, const CanNotSendReason& b);

      private:
        Case kind_;
        std::int64_t exceedCount_ = 0;
        UIKit::CGFloat percent_ = 0;
    };

    // The send button's states: the prompt may be sent (how), sending is refused (why), a new
    // conversation is being created, or an answer streams and the button stops it.
    struct CanSend {
        SendButtonCanSendReason reason = SendButtonCanSendReason::normalSend;
        friend bool operator==(const CanSend&, const CanSend&) = default;
    };
    struct CannotSend {
        CanNotSendReason reason;
        friend bool operator==(const CannotSend&, const CannotSend&) = default;
    };
    struct Loading {
        friend bool operator==(const Loading&, const Loading&) = default;
    };
    struct CanStop {
        friend bool operator==(const CanStop&, const CanStop&) = default;
    };
    using SendButtonState = std::variant<CanSend, CannotSend, Loading, CanStop>;
    // Every state but Loading.
    static bool isNotLoading(const SendButtonState& state) { return !std::holds_alternative<Loading>(state); }

    class UploadBtnState {
      public:
        enum class Case { enableButCannotClick, hide, disable, enable };
        UploadBtnState(Case kind = Case::enable, std::string toastReason = {})
            : kind_(kind), toastReason_(std::move(toastReason)) {}
        static UploadBtnState enableButCannotClick(std::string toastReason) {
            return {Case::enableButCannotClick, std::move(toastReason)};
        }
        Case kind() const { return kind_; }
        const std::string& toastReason() const { return toastReason_; }
        friend bool operator==(const UploadBtnState& a, const UploadBtnState& b) {
            return a.kind_ == b.kind_ &&
                   (a.kind_ != Case::enableButCannotClick || a.toastReason_ == b.toastReason_);
        }

      private:
        Case kind_;
        std::string toastReason_;
    };

    class BannerState {
      public:
        enum class Case { fileTokenExceeds, hideFiles, fileOverSize, sendToNewChat };
        BannerState(Case kind, UIKit::CGFloat percent = 0, std::string tip = {})
            : kind_(kind), percent_(percent), tip_(std::move(tip)) {}
        static BannerState fileTokenExceeds(UIKit::CGFloat percent) {
            return {Case::fileTokenExceeds, percent};
        }
        static BannerState hideFiles(std::string tip) { return {Case::hideFiles, 0, std::move(tip)}; }
        Case kind() const { return kind_; }
        UIKit::CGFloat percent() const { return percent_; }
        const std::string& tip() const { return tip_; }
        // The strip's text.
        std::string text() const;
        // The percent shown: truncated, at most 99, at least 1 below 2.
        static std::int64_t shownPercent(UIKit::CGFloat percent);
        friend bool operator==(const BannerState& a, const BannerState& b);

      private:
        Case kind_;
        UIKit::CGFloat percent_;
        std::string tip_;
    };

    class InputFileState {
      public:
        static InputFileState normal(std::vector<std::shared_ptr<File>> files) {
            return InputFileState(false, std::move(files));
        }
        static InputFileState hide() { return InputFileState(true, {}); }
        bool isHidden() const { return hidden_; }
        const std::vector<std::shared_ptr<File>>& files() const { return files_; }

      private:
        InputFileState(bool hidden, std::vector<std::shared_ptr<File>> files)
            : hidden_(hidden), files_(std::move(files)) {}
        bool hidden_;
        std::vector<std::shared_ptr<File>> files_;
    };

    class VoiceInputState {
      public:
        enum class Case { starting, recording, idle, stopping };
        static VoiceInputState starting(bool willCancel, bool isSlow) {
            return {Case::starting, willCancel, isSlow, {}};
        }
        static VoiceInputState recording(bool willCancel, std::optional<int> countDown) {
            return {Case::recording, willCancel, false, countDown};
        }
        static VoiceInputState idle() { return {Case::idle, false, false, {}}; }
        static VoiceInputState stopping() { return {Case::stopping, false, false, {}}; }
        Case kind() const { return kind_; }
        bool willCancel() const { return willCancel_; }
        bool isSlow() const { return isSlow_; }
        std::optional<int> countDown() const { return countDown_; }
        friend bool operator==(const VoiceInputState&, const VoiceInputState&) = default;

      private:
        VoiceInputState(Case kind, bool willCancel, bool isSlow, std::optional<int> countDown)
            : kind_(kind), willCancel_(willCancel), isSlow_(isSlow), countDown_(countDown) {}
        Case kind_;
        bool willCancel_;
        bool isSlow_;
        std::optional<int> countDown_;
    };

    // The holder of the loading wave's task.
    class VoiceLoadingContext {
      public:
        std::optional<Concurrency::TaskHandle<void>> loadingTask;
    };

    enum class TextSwitchReason { userTap, sendFailure, beginEdit, nonEmptyInput, voiceUnavailable };

    static constexpr std::size_t spectrumBarCount = 55;

    // Binds every state at once; each is computed before this returns.
    static std::shared_ptr<InputViewModel> make(std::shared_ptr<MessageViewModel> viewModel,
                                                std::shared_ptr<TextInputView> textInputView);
    InputViewModel(std::shared_ptr<MessageViewModel> viewModel, std::shared_ptr<TextInputView> textInputView);
    ~InputViewModel();
    InputViewModel(const InputViewModel&) = delete;
    InputViewModel& operator=(const InputViewModel&) = delete;

    const std::shared_ptr<MessageViewModel> viewModel;
    const std::shared_ptr<SearchOperation> searchOperation;
    const std::shared_ptr<ThinkingOperation> reasoningOperation;
    const std::shared_ptr<OperationViewModel> operationViewModel;
    const std::shared_ptr<VoiceLoadingContext> voiceLoadingContext = std::make_shared<VoiceLoadingContext>();
    const std::shared_ptr<TextInputView> textInputView;

    CurrentValuePublished<InputFileState> inputFileState{InputFileState::normal({})};
    CurrentValuePublished<std::optional<BannerState>> bannerState{std::nullopt};
    CurrentValuePublished<UploadBtnState> uploadBtnState{UploadBtnState()};
    CurrentValuePublished<std::shared_ptr<AppModels::Message>> edittingMessage{nullptr};
    CurrentValuePublished<SendButtonState> sendButtonState{CannotSend{CanNotSendReason::Case::emptyInput}};
    CurrentValuePublished<AccountContext::InputMode> inputMode;
    CurrentValuePublished<PrimaryButtonState> primaryButtonState;
    CurrentValuePublished<VoiceInputState> voiceInputState{VoiceInputState::idle()};
    CurrentValuePublished<double> voiceInputRemainingTime{60.0};
    CurrentValuePublished<std::vector<UIKit::CGFloat>> voiceInputSpectrum{
        std::vector<UIKit::CGFloat>(spectrumBarCount, 0)};
    CurrentValuePublished<bool> voiceEnable;

    void updateSendButtonState();
    // The send-button state first, then the primary buttons (published also when unchanged).
    void updatePrimaryButtonState();

    void switchToVoiceInput(bool silently);
    void switchToTextInput(TextSwitchReason reason);
    void startVoiceLoadingAnimation();
    void stopVoiceLoadingAnimation();

    // One frame of the loading wave: the bar heights for a centre.
    static std::vector<UIKit::CGFloat> loadingSpectrum(double centre);
    // The centre after the one given.
    static double nextLoadingCentre(double centre);

    // Derived states from the current inputs.
    SendButtonState computeSendButtonState() const;
    PrimaryButtonState computePrimaryButtonState() const;
    std::optional<BannerState> computeBannerState() const;
    UploadBtnState computeUploadBtnState() const;

  private:
    void bind();
    void bindPrimaryButtonState();
    void syncInputModeToAccount();
    void bindVoiceEnable();
    void handleVoiceEnableChange(bool enabled);
    void bindOperationRefresh();
    void bindEditingMessage();
    void bindTextInputInteraction();
    void bindSendButtonState();
    void bindBannerState();
    void updateBannerState();
    void bindInputFileState();
    void updateInputFileState();
    void bindUploadBtnState();
    void updateUploadBtnState();
    std::shared_ptr<AppModels::ModelConfig> currentModelConfig() const;

    void applySendButtonState(const SendButtonState& state);

    Combine::Cancellables cancels_;
    std::vector<Foundation::NotificationCenter::Observation> observations_;
    // The stop button's change back, waiting for the next frame.
    std::shared_ptr<UIKit::CADisplayLink> stopEnds_;
};
