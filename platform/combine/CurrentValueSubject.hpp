#pragma once

#include "platform/combine/Publisher.hpp"
#include "platform/combine/detail/SubjectCore.hpp"

namespace Combine {

// CurrentValueSubject: holds a value; a new subscriber receives it at once, then every later send.
// Sending stores the value and delivers it synchronously on the sending thread, also when it equals
// the current one. After a completion, sends are ignored and a new subscriber receives only the
// completion. Copies are the same subject (reference semantics); == compares identity.
template <class Output, class Failure = Never>
class CurrentValueSubject : public Publisher<Output, Failure> {
public:
    explicit CurrentValueSubject(Output initial)
        : CurrentValueSubject(std::make_shared<detail::SubjectCore<Output, Failure>>(std::move(initial))) {}

    Output value() const { return core_->value(); }
    // Assigning value is the same as send(value).
    void setValue(const Output& value) const { core_->send(value); }

    void send(const Output& value) const { core_->send(value); }
    void send(const Completion<Failure>& completion) const { core_->sendCompletion(completion); }
    void sendFinished() const { core_->sendCompletion(Completion<Failure>::finished()); }
    void sendFailure(Failure error) const { core_->sendCompletion(Completion<Failure>::failure(std::move(error))); }

    std::size_t subscriberCount() const { return core_->subscriberCount(); }

    friend bool operator==(const CurrentValueSubject& a, const CurrentValueSubject& b) { return a.core_ == b.core_; }

private:
    explicit CurrentValueSubject(std::shared_ptr<detail::SubjectCore<Output, Failure>> core)
        : Publisher<Output, Failure>([core](Subscriber<Output, Failure> s) { return core->attach(std::move(s)); }),
          core_(std::move(core)) {}

    std::shared_ptr<detail::SubjectCore<Output, Failure>> core_;
};

}  // namespace Combine
