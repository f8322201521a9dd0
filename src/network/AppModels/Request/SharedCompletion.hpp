#pragma once

#include "src/network/ApiEndpoint.hpp"
#include "src/network/AppModels/Request/ChatCompletion.hpp"
#include "src/network/AppModels/Request/ChatResumeStream.hpp"
#include "src/network/AppModels/Request/ContinueStream.hpp"
#include "src/network/AppModels/Request/EditMessage.hpp"
#include "src/network/AppModels/Request/Regenerate.hpp"
#include "src/network/ChallengResponse.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace AppModels::Request {

// One streamed request: its body and the solved proof-of-work challenge it carries, or, for a
// resume, how long to wait for the response head.
class SharedCompletion {
  public:
    enum class Case { completion, regenerate, resumeStream, editMessage, continueMessage };

    struct CompletionCase {
        ChatCompletion request;
        ChallengResponse challenge;
    };
    struct RegenerateCase {
        Regenerate request;
        ChallengResponse challenge;
    };
    struct ResumeStreamCase {
        ChatResumeStream request;
        // Seconds, used as they are; the setting's time-out when absent.
        std::optional<double> waitHttpResponseTimeout;
    };
    struct EditMessageCase {
        EditMessage request;
        ChallengResponse challenge;
    };
    struct ContinueMessageCase {
        ContinueStream request;
    };
    using Value =
        std::variant<CompletionCase, RegenerateCase, ResumeStreamCase, EditMessageCase, ContinueMessageCase>;

    static SharedCompletion completion(ChatCompletion request, ChallengResponse challenge) {
        return SharedCompletion(CompletionCase{std::move(request), std::move(challenge)});
    }
    static SharedCompletion regenerate(Regenerate request, ChallengResponse challenge) {
        return SharedCompletion(RegenerateCase{std::move(request), std::move(challenge)});
    }
    static SharedCompletion resumeStream(ChatResumeStream request,
                                         std::optional<double> waitHttpResponseTimeout) {
        return SharedCompletion(ResumeStreamCase{std::move(request), waitHttpResponseTimeout});
    }
    static SharedCompletion editMessage(EditMessage request, ChallengResponse challenge) {
        return SharedCompletion(EditMessageCase{std::move(request), std::move(challenge)});
    }
    static SharedCompletion continueMessage(ContinueStream request) {
        return SharedCompletion(ContinueMessageCase{std::move(request)});
    }

    Case kind() const { return static_cast<Case>(value_.index()); }
    const Value& value() const { return value_; }
    template <class K>
    const K* as() const {
        return std::get_if<K>(&value_);
    }

    ApiEndpoint endpoint() const;
    // The challenge whose answer goes out as "X-VT-PoW-Response"; none for a resume or a continuation.
    const ChallengResponse* challenge() const;
    // The JSON body.
    std::string jsonText() const;
    // The remote setting of the kind's response time-out, in milliseconds (default 60000).
    std::string_view timeoutSettingKey() const;
    // Seconds to wait for the response head: a resume's own wait as it is, otherwise the kind's
    // setting divided by 1000. A wait or setting that is negative or not a finite number counts as
    // absent.
    double responseTimeout() const;

  private:
    explicit SharedCompletion(Value value) : value_(std::move(value)) {}
    Value value_;
};

}  // namespace AppModels::Request
