#pragma once

#include "platform/combine/PassthroughSubject.hpp"
#include "src/voice/AudioBufferContent.hpp"
#include "src/voice/VTAudioEngine.hpp"
#include "src/voice/VoiceInputFault.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The engine's audio stream: one element per tap buffer (PCM) or per Opus packet. Capture starts
// before the recogniser subscribes, so what arrives in between is held and replayed, in order, to
// the first subscriber (the first words of a prompt would otherwise be lost); later subscribers see
// only what comes after they attach. Copies are the same stream.
class AudioStream : public Combine::Publisher<AudioBufferContent, VTVoiceInputService::Fault> {
  public:
    using Fault = VTVoiceInputService::Fault;
    using Completion = Combine::Completion<Fault>;

    // About 30 s of 40 ms elements: a stream nobody subscribes to does not grow without end.
    static constexpr std::size_t heldLimit = 750;

    AudioStream() : AudioStream(std::make_shared<State>()) {}

    void send(const AudioBufferContent& content) const {
        std::lock_guard lock(state_->mutex);
        if (state_->attached) {
            state_->inner.send(content);
        } else if (!state_->heldCompletion && state_->held.size() < heldLimit) {
            state_->held.push_back(content);
        }
    }
    void sendFinished() const { complete(Completion::finished()); }
    void sendFailure(Fault fault) const { complete(Completion::failure(std::move(fault))); }

  private:
    struct State {
        // Recursive: a subscriber's callback runs under it and may send again.
        std::recursive_mutex mutex;
        Combine::PassthroughSubject<AudioBufferContent, Fault> inner;
        std::vector<AudioBufferContent> held;
        std::optional<Completion> heldCompletion;
        bool attached = false;
    };

    explicit AudioStream(std::shared_ptr<State> state)
        : Publisher([state](SubscriberType subscriber) {
              std::lock_guard lock(state->mutex);
              auto cancellable = state->inner.subscribe(std::move(subscriber));
              if (!state->attached) {
                  state->attached = true;
                  for (const auto& content : state->held) state->inner.send(content);
                  state->held.clear();
                  if (auto completion = std::exchange(state->heldCompletion, std::nullopt)) {
                      state->inner.send(*completion);
                  }
              }
              return cancellable;
          }),
          state_(std::move(state)) {}

    void complete(Completion completion) const {
        std::lock_guard lock(state_->mutex);
        if (state_->attached) {
            state_->inner.send(completion);
        } else if (!state_->heldCompletion) {
            state_->heldCompletion = std::move(completion);
        }
    }

    std::shared_ptr<State> state_;
};

struct VTVoiceInputService::VTAudioEngine::Capture {
    AudioStream stream;
    AudioContext audioContext;
};
