#pragma once

#include "platform/foundation/UUID.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/chat/SseTransaction.hpp"
#include "src/models/AppModels/File.hpp"
#include "src/voice/AudioContext.hpp"
#include "src/voice/VoiceInputFault.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The analytics of one hold-to-talk voice session, from its first touch to its end: the session's
// identity and clocks, and the events. The composer keeps one for its life (InputAreaView's
// voiceReportContext) and calls it at each step. Main thread.
class VoiceReportContext {
  public:
    struct Environment {
        // Seconds of the media clock (the real one unless set).
        std::function<double()> mediaTime;
        // How much later than the gesture the overlay comes up for a mode (0 unless set).
        std::function<std::int64_t(AccountContext::InputMode)> voiceMaskAppearDelayMs;
        // Whether the overlay's appearance is still pending (false unless set).
        std::function<bool()> isMaskAppearPending;
    };

    // What "voice_input_send" reads of the chat page and the composer at the moment of the send.
    struct SendState {
        std::int64_t tokenUsage = 0;
        bool isSendButtonNewChat = false;
        bool isThinkEnable = false;
        bool isSearchEnable = false;
        std::vector<std::shared_ptr<AppModels::MessageParts::File>> uploadingFiles;
    };

    VoiceReportContext();
    explicit VoiceReportContext(Environment environment);
    virtual ~VoiceReportContext() = default;

    virtual void reportFetchCache(const std::optional<std::string>& audioId);
    virtual void reportFetchCacheResult(const std::string& audioId, std::int64_t timeElapsed, bool hasResult);
    virtual void reportActivate(AccountContext::InputMode inputMode,
                                VTEvent::Properties::GestureArea gestureArea);
    virtual void reportRecordStart(AccountContext::InputMode inputMode, const AudioContext& audioContext);
    virtual void reportCancel();
    virtual void reportCommit(bool isTimeout);
    virtual void reportSend(const std::string& text, const Sse::Transaction& transaction,
                            const std::optional<std::string>& audioId, const SendState& state,
                            const std::vector<float>& rmsValues);
    void reportInterrupt(const std::optional<std::string>& audioId, const VTVoiceInputService::Fault& fault);
    void reportSendFailure(const std::string& text, const std::optional<std::string>& errorMessage,
                           std::optional<std::int64_t> errorCode, const std::string& errorReason,
                           const std::optional<std::string>& audioId, const std::vector<float>& rmsValues);

    Foundation::UUID voiceUuid;
    double startTime = 0;
    double commitTime = 0;
    AccountContext::InputMode startMode = AccountContext::InputMode::text;

    // The extension of a file name: its last non-empty piece between dots; none for a name that is
    // empty or only dots.
    static std::optional<std::string> fileExtension(const std::string& fileName);
    // A loudness figure as sent: truncated toward zero, -999 when it is not finite.
    static std::int64_t loudnessFigure(float decibels);

  private:
    std::int64_t millisecondsSince(double reference) const;

    Environment environment_;
};
