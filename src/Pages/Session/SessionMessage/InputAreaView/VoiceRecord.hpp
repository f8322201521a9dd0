#pragma once

#include <memory>
#include <optional>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/concurrency/Task.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"
#include "src/voice/VTVoiceInputService.hpp"

// The composer's one hold-to-talk recorder, kept for the composer's life: its voice input service,
// the subscription to the latest start's results, the spectrum feed, and the tasks of a start.
// Main actor.
class InputAreaView::VoiceRecord {
  public:
    // A service over fresh parts: the speech websocket recogniser of the signed-in account (a 5 s
    // wait for the last result) and the machine's capture engine.
    VoiceRecord();
    explicit VoiceRecord(std::shared_ptr<VTVoiceInputService> service);
    ~VoiceRecord();
    VoiceRecord(const VoiceRecord&) = delete;
    VoiceRecord& operator=(const VoiceRecord&) = delete;

    // Ends the recording for the reason: the recogniser's session is finished ("done" for a commit,
    // "cancel" otherwise, which also ends the result stream), the capture stops, and the start's
    // tasks are cancelled. The result subscription stays, so a committed recording's text arrives.
    void stop(VoiceEndReason reason);

    const std::shared_ptr<VTVoiceInputService> service;
    std::optional<Combine::AnyCancellable> recordListener;
    // Copies the engine's bars into the composer; released when the recording ends.
    std::optional<Combine::AnyCancellable> spectrumTask;
    std::optional<Concurrency::TaskHandle<void>> stopSessionTask;
    std::optional<Concurrency::TaskHandle<void>> startTask;

    // The recogniser's account, time-out and language from the signed-in account.
    static std::shared_ptr<VTVoiceInputService> makeService();
};
