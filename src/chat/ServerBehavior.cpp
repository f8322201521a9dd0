/*
 * Translates a failed stream's end into the behaviour the chat should take and the texts it should
 * show. The end is narrowed step by step, from chat error to global code or JSON business code,
 * and the request kind then decides whether that code counts. An end that fits no rule gives no
 * behaviour. Bodies that cannot be used are passed to the error's own reporting callback.
 */
#include "src/chat/ServerBehavior.hpp"

#include "src/chat/StreamBizCodes.hpp"
#include "src/models/ServerModels/MuteInfo.hpp"
#include "src/network/ResponseAsData.hpp"

namespace Sse {

namespace {

using Kind = StreamKind;
using DataType = VTEvent::Properties::HttpBadResponseDataType;

bool reachesMaxMessages(Kind kind) {
    return kind == Kind::completion || kind == Kind::editMessage || kind == Kind::regenerate;
}
bool mutes(Kind kind) { return kind != Kind::resumeStream; }
bool resumesAgent(Kind kind) { return kind == Kind::continueMessage || kind == Kind::resumeStream; }

// The callback may be empty, and calling an empty std::function would throw.
void report(const Http::ChatError::ReportBadResponseData& reportBadResponse, const std::optional<Foundation::Data>& data,
            DataType type, const std::string& description) {
    if (reportBadResponse) reportBadResponse(data, type, description);
}

std::optional<SseBehavior> resumeAgentBehavior(const Http::ChatError::ResponseIsJson& json) {
    // A missing body and one that does not decode both end up as an empty message, and so share
    // the report below.
    const auto message =
        json.responseData ? ResponseAsData<ServerModels::Message>::bizDataOf(json.responseData->view()) : std::nullopt;
    if (!message) {
        report(json.reportBadResponseData, json.responseData, DataType::decodeError, "biz code 22 decode error");
        return std::nullopt;
    }
    return SseBehavior{SseBehavior::ResumeAgent{*message}};
}

}  // namespace

SseBehavior makeMuteBehavior(const std::optional<Foundation::Data>& data,
                             const Http::ChatError::ReportBadResponseData& reportBadResponse) {
    if (!data) {
        report(reportBadResponse, std::nullopt, DataType::missingExpectedData,
               "Message is mute type but no data is received.");
        return SseBehavior{SseBehavior::Mute{MuteInfo{}}};
    }
    const auto mute = ResponseAsData<ServerModels::MuteInfo>::bizDataOf(data->view());
    if (!mute) {
        report(reportBadResponse, data, DataType::decodeError, "Message is mute type but data can't be decoded.");
        return SseBehavior{SseBehavior::Mute{MuteInfo{}}};
    }
    MuteInfo info;
    // A decoded body without an end time is not reported; the mute simply carries no end.
    if (mute->mute_until) info.until = Foundation::Date(*mute->mute_until);
    return SseBehavior{SseBehavior::Mute{info}};
}

// Code 22 on a continuation gives ResumeAgent, but on a completion gives none; code 5 mutes a
// completion but not a resumed stream.
std::optional<SseBehavior> serverBehavior(StreamKind kind, const StreamEndType& end) {
    const auto* error = end.chatError();
    if (!error) return std::nullopt;
    if (const auto* other = error->get<Http::ChatError::OtherError>()) {
        const auto* global = other->error.as<Http::BizResponseError::GlobalCodeError>();
        // Returns here for other errors too, as they carry no JSON business code to look up.
        if (!global) return std::nullopt;
        return SseBehavior{SseBehavior::GlobalCode{global->code, global->data}};
    }
    const auto* json = error->get<Http::ChatError::ResponseIsJson>();
    if (!json || !json->bizCode) return std::nullopt;
    switch (*json->bizCode) {
        case 1: return SseBehavior{SseBehavior::DeleteSession{}};
        case 3:
            if (reachesMaxMessages(kind)) return SseBehavior{SseBehavior::ReachMaxMessages{}};
            return std::nullopt;
        case 5:
            if (mutes(kind)) return makeMuteBehavior(json->responseData, json->reportBadResponseData);
            return std::nullopt;
        case 22:
            if (resumesAgent(kind)) return resumeAgentBehavior(*json);
            return std::nullopt;
        default: return std::nullopt;
    }
}

ErrorInfo errorInfo(StreamKind kind, const Http::ChatError& error) {
    switch (kind) {
        case Kind::completion: return errorInfo<CompletionBizCode>(error);
        case Kind::editMessage: return errorInfo<EditMessageBizCode>(error);
        case Kind::regenerate: return errorInfo<RegenerateBizCode>(error);
        case Kind::continueMessage: return errorInfo<ContinueBizCode>(error);
        case Kind::resumeStream: return errorInfo<ResumeStreamBizCode>(error);
    }
    // Reached when the value matches none of the cases above.
    return ErrorInfo::fallback();
}

}  // namespace Sse
