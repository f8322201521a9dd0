#pragma once

#include "platform/combine/PassthroughSubject.hpp"
#include "src/foundation/PauseablePublisher.hpp"

#include <memory>
#include <optional>
#include <vector>

// A relay that can hold back what it receives. It is a publisher (subscribers attach to
// its passthrough subject), a subscriber (subscribe it to an upstream with subscribeTo) and a
// PauseablePublisher. While paused it buffers values and keeps the first completion (a stream ends
// once: a later one, such as a time-out after a normal finish, is dropped); resume() replays them in
// order. It takes no lock: pause, resume and the subscriber side must not run concurrently.
// Create it with PauseableSubject::make().
template <class Output, class Failure = Combine::Never>
class PauseableSubject : public Combine::Publisher<Output, Failure>,
                         public PauseablePublisher,
                         public std::enable_shared_from_this<PauseableSubject<Output, Failure>> {
public:
    using Subject = Combine::PassthroughSubject<Output, Failure>;

    static std::shared_ptr<PauseableSubject> make() {
        return std::shared_ptr<PauseableSubject>(new PauseableSubject(Subject()));
    }

    // The subscriber side.
    void receive(const Output& value) {
        if (paused) {
            buffer.push_back(value);
            return;
        }
        subject.send(value);
    }
    void receive(const Combine::Completion<Failure>& completion) {
        if (paused) {
            if (!completionBuffer) completionBuffer = completion;
            return;
        }
        subject.send(completion);
    }
    // Subscribes this relay to upstream with unlimited demand; the relay is held weakly.
    Combine::AnyCancellable subscribeTo(const Combine::Publisher<Output, Failure>& upstream) {
        const std::weak_ptr<PauseableSubject> weak = this->shared_from_this();
        return upstream.subscribe(Combine::Subscriber<Output, Failure>{
            [weak](const Output& v) {
                if (auto self = weak.lock()) self->receive(v);
            },
            [weak](const Combine::Completion<Failure>& c) {
                if (auto self = weak.lock()) self->receive(c);
            }});
    }

    void pause() override { paused = true; }

    void resume() override {
        const bool wasPaused = paused;
        paused = false;
        if (wasPaused) flush();
    }

    bool isPaused() const { return paused; }

    Subject subject;
    std::vector<Output> buffer;
    std::optional<Combine::Completion<Failure>> completionBuffer;
    bool paused = false;

private:
    explicit PauseableSubject(Subject s) : Combine::Publisher<Output, Failure>(s), subject(std::move(s)) {}

    // Values that arrive during the flush pass straight through (paused is already false).
    void flush() {
        std::vector<Output> values;
        values.swap(buffer);
        for (const auto& v : values) subject.send(v);
        if (completionBuffer) subject.send(*completionBuffer);
        completionBuffer.reset();
        values.clear();
        if (buffer.empty()) buffer.swap(values);  // keeps the capacity
    }
};
