#pragma once

#include "platform/combine/Publisher.hpp"
#include "platform/combine/detail/SubjectCore.hpp"

namespace Combine {

// PassthroughSubject: passes each sent value to the subscribers attached at that moment,
// synchronously on the sending thread. After a completion it ignores further sends, and a new
// subscriber receives only the completion. Copies are the same subject (reference semantics);
// == compares identity.
template <class Output, class Failure = Never>
class PassthroughSubject : public Publisher<Output, Failure> {
public:
    PassthroughSubject() : PassthroughSubject(std::make_shared<detail::SubjectCore<Output, Failure>>()) {}

    void send(const Output& value) const { core_->send(value); }
    void send() const
        requires std::is_same_v<Output, Void>
    {
        core_->send(Void{});
    }
    void send(const Completion<Failure>& completion) const { core_->sendCompletion(completion); }
    void sendFinished() const { core_->sendCompletion(Completion<Failure>::finished()); }
    void sendFailure(Failure error) const { core_->sendCompletion(Completion<Failure>::failure(std::move(error))); }

    std::size_t subscriberCount() const { return core_->subscriberCount(); }

    friend bool operator==(const PassthroughSubject& a, const PassthroughSubject& b) { return a.core_ == b.core_; }

private:
    explicit PassthroughSubject(std::shared_ptr<detail::SubjectCore<Output, Failure>> core)
        : Publisher<Output, Failure>([core](Subscriber<Output, Failure> s) { return core->attach(std::move(s)); }),
          core_(std::move(core)) {}

    std::shared_ptr<detail::SubjectCore<Output, Failure>> core_;
};

}  // namespace Combine
