#pragma once

#include "platform/concurrency/Task.hpp"
#include "src/chat/AutoResumeTiming.hpp"
#include "src/models/AppModels/MuteInfo.hpp"
#include "src/network/BizResponseError.hpp"
#include "src/network/ChallengResponse.hpp"
#include "src/network/PowError.hpp"

#include <expected>
#include <memory>

class Api;
class StreamSessionList;
namespace AppModels {
class Session;
}
namespace Sse {
struct Transaction;
}

// What the stream engine needs of the signed-in account: its API, its conversation list, proof-of-work
// answers, new conversations, the remote settings the engine reads, and the account's answers to the
// service's mute and log-out behaviours. The account context implements it.
class StreamAccount {
  public:
    using PowResult = std::expected<AppModels::ChallengResponse, PowError>;

    virtual ~StreamAccount() = default;

    virtual std::shared_ptr<Api> streamApi() const = 0;
    // Empty while the account has no conversation list.
    virtual std::shared_ptr<StreamSessionList> streamSessionList() const = 0;

    virtual Concurrency::Task<PowResult> fetchPowChallenge() = 0;
    virtual Concurrency::Task<std::expected<std::shared_ptr<AppModels::Session>, Http::BizResponseError>>
    createSession(const Sse::Transaction& transaction) = 0;

    // The remote settings, each read when the engine needs it.
    virtual Sse::AutoResumeTiming autoResumeTiming() const = 0;
    virtual double autoResumeRequestTimeoutMs() const = 0;
    virtual bool allowFileWithSearch() const = 0;

    // The service muted the user's chat.
    virtual void applyMute(const MuteInfo& mute) = 0;
    // The service ended the signed-in session.
    virtual void logOut() = 0;
};
