// The service's answers beyond the history, the conversation list, the user and the settings: every
// other payload type an endpoint decodes, read as the typed await and the caller read it.
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include "src/models/AppModels/File.hpp"
#include "src/models/AppModels/Message.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/models/AppModels/User.hpp"
#include "src/models/ServerModels/MuteInfo.hpp"
#include "src/models/ServerModels/Response/ChallengeResponse.hpp"
#include "src/network/Api.hpp"
#include "src/network/AppModels/Response/UpdateCheck.hpp"
#include "src/network/BizData.hpp"
#include "src/network/BizCodes.hpp"
#include "src/network/DefaultVTBizCode.hpp"
#include "src/network/GlobalResponseErrorClientTooOldData.hpp"
#include "src/network/GuestApi.hpp"
#include "src/network/GuestChallengeResponse.hpp"
#include "src/network/Http.hpp"
#include "src/network/ResponseBodyExcerpt.hpp"
#include "src/network/ServerModels/Response/UsersOauthAppleLogin.hpp"
#include "src/network/ServerModels/Response/UsersOauthAppleMobileVerification.hpp"
#include "src/network/ServerModels/Response/UsersOauthGoogleLogin.hpp"
#include "src/network/ServerModels/Response/UsersOauthWechatLogin.hpp"
#include "src/network/ServerModels/Response/UsersOauthWechatMobileVerification.hpp"
#include "src/storage/StoredRows.hpp"

#include <array>
#include <cmath>
#include <concepts>
#include <functional>

namespace OutsideInputChecks {

namespace {

using namespace ServerModels::Response;
namespace App = AppModels::Response;

// Puts a decoding failure into words so that payloadFinding can compare two failures of one body.
// Only a JSON decoding error brings its own description; other decoding errors share one text and
// so compare as equal.
std::string describe(const Http::BizResponseError& error) {
    const auto* decode = error.as<Http::BizResponseError::BizDecodeError>();
    if (!decode) return "not a decoding error";
    if (const auto* json = std::get_if<Foundation::JSONDecodingError>(&decode->error)) return json->description();
    return "a missing field";
}

// What the app does with a payload once it has it: nothing more than the record, or its own models.
template <class T>
struct Use {
    // Payload types without a specialization below end here: for them it is enough that both
    // decodes agree.
    static std::string finding(const T&) { return {}; }
};

// Takes the server's user through the app's model, out to JSON, back in and out again. Comparing
// the two JSON forms shows a field that is written but not read back, without needing a comparison
// of the models themselves.
std::string userFinding(const ServerModels::User& server) {
    const AppModels::User user(server);
    const auto again = AppModels::User::fromJSON(user.toJSON());
    if (!again || again->toJSON() != user.toJSON()) return "a signed-in user as the app keeps it reads back changed";
    return {};
}

// Checks both things made from a server conversation: the app's model, which must exist and keep
// the id, and the stored row, whose column values must read back as a session.
std::string sessionFinding(const ServerModels::Session& server) {
    const auto session = AppModels::Session::fromServer(server);
    if (!session || session->id != server.id) return "a conversation of an answer changed its id";
    // The row is built from the server's record, not from the app's model above, so a fault in
    // either conversion shows by itself.
    const auto row = StoredRows::sessionRow(server);
    if (!DBModel::Session::fromColumns(row.columnValues())) return "a conversation of an answer cannot be stored";
    return {};
}

// Turns away NaN and both infinities; zero, negative and very large finite values pass. The second
// argument begins the finding's sentence, so it has to read as its subject.
std::string finiteTime(double seconds, std::string_view what) {
    if (!std::isfinite(seconds)) return std::string(what) + " is not a finite time";
    return {};
}

template <>
struct Use<ServerModels::Session> {
    static std::string finding(const ServerModels::Session& session) { return sessionFinding(session); }
};
template <>
struct Use<Api::R> {
    // The lifetime is looked at first, so a payload with both faults reports the time. The
    // conversation inside then gets the same checks as a bare one.
    static std::string finding(const Api::R& r) {
        if (auto f = finiteTime(r.ttl_seconds, "a conversation's time to live"); !f.empty()) return f;
        return sessionFinding(r.chat_session);
    }
};
template <>
struct Use<FetchFile> {
    // Stops at the first file whose id differs after conversion; a page without files passes.
    static std::string finding(const FetchFile& page) {
        for (const auto& server : page.files) {
            const AppModels::MessageParts::File file(server);
            if (file.id != server.id) return "a fetched file changed its id";
        }
        return {};
    }
};
template <>
struct Use<ServerModels::File> {
    static std::string finding(const ServerModels::File& server) {
        const AppModels::MessageParts::File file(server);
        return file.id == server.id ? "" : "an uploaded file changed its id";
    }
};
template <>
struct Use<ShareContent> {
    static std::string finding(const ShareContent& content) {
        for (const auto& server : content.messages) {
            // Each message is converted on its own with a default MessageChild, so links between
            // the shared messages play no part in this check. A message the app's model refuses
            // counts as a finding too.
            const auto message = AppModels::Message::fromServer(server, AppModels::MessageChild());
            if (!message || message->id != server.message_id) return "a shared message changed its id";
        }
        return {};
    }
};
template <>
struct Use<ShareList> {
    static std::string finding(const ShareList& list) {
        for (const auto& item : list.shares) {
            // The initializer keeps the finding for the return, so the first bad date ends the
            // loop with its own text.
            if (auto f = finiteTime(item.created_at, "a shared link's date"); !f.empty()) return f;
        }
        return {};
    }
};
template <>
struct Use<ChatSessionUpdatePinned::Body> {
    static std::string finding(const ChatSessionUpdatePinned::Body& body) {
        return finiteTime(body.chat_session_updated_at, "a pinned conversation's date");
    }
};
template <>
struct Use<UpdateTitle> {
    static std::string finding(const UpdateTitle& title) {
        // The date is optional in this answer; a title without one has nothing to check.
        return title.chat_session_updated_at ? finiteTime(*title.chat_session_updated_at, "a retitled date") : "";
    }
};
template <>
struct Use<std::optional<UpdateCheck>> {
    // An absent check is a valid answer, so it passes before the app's model is built from the
    // value.
    static std::string finding(const std::optional<UpdateCheck>& check) {
        if (!check) return {};
        const App::UpdateCheck app(*check);
        if (app.showKey != check->show_key) return "an update check changed its key";
        return {};
    }
};
template <>
struct Use<std::optional<UsersLogin>> {
    // The whole payload may be absent here, unlike the sign-in answers below that hold the user
    // directly.
    static std::string finding(const std::optional<UsersLogin>& login) { return login ? userFinding(login->user) : ""; }
};
template <>
struct Use<App::UsersLoginByMobileSmsResponse> {
    // Both the SMS login and the one-tap login decode this type, so a change here affects two
    // endpoints.
    static std::string finding(const App::UsersLoginByMobileSmsResponse& r) { return userFinding(r.user); }
};
template <>
struct Use<EmailSignUp> {
    static std::string finding(const EmailSignUp& r) { return userFinding(r.user); }
};
template <>
struct Use<UsersOauthAppleLogin> {
    // The user is optional in this answer, and one without a user passes. The mobile verification
    // that follows always holds a user, so it is checked without a test.
    static std::string finding(const UsersOauthAppleLogin& r) { return r.user ? userFinding(*r.user) : ""; }
};
template <>
struct Use<UsersOauthAppleMobileVerification> {
    static std::string finding(const UsersOauthAppleMobileVerification& r) { return userFinding(r.user); }
};
template <>
struct Use<UsersOauthGoogleLogin> {
    static std::string finding(const UsersOauthGoogleLogin& r) { return r.user ? userFinding(*r.user) : ""; }
};
template <>
struct Use<UsersOauthWechatLogin> {
    static std::string finding(const UsersOauthWechatLogin& r) { return r.user ? userFinding(*r.user) : ""; }
};
template <>
struct Use<UsersOauthWechatMobileVerification> {
    static std::string finding(const UsersOauthWechatMobileVerification& r) { return userFinding(r.user); }
};
template <>
struct Use<App::WeChatBind> {
    // Only the bind answer has a user to check; the unbind type has no specialization and falls
    // back to the general template.
    static std::string finding(const App::WeChatBind& r) { return userFinding(r.user); }
};
template <>
struct Use<App::RebindMobileFinish> {
    static std::string finding(const App::RebindMobileFinish& r) { return userFinding(r.user); }
};
template <>
struct Use<ChallengeResponse> {
    // The lifetime is the one field checked beyond decoding; the guest form below differs only in
    // the name of the member that holds the challenge.
    static std::string finding(const ChallengeResponse& r) {
        return finiteTime(r.challenge.expire_after, "a challenge's lifetime");
    }
};
template <>
struct Use<GuestChallengeResponse> {
    static std::string finding(const GuestChallengeResponse& r) {
        return finiteTime(r.guest_challenge.expire_after, "a challenge's lifetime");
    }
};

// One body through the typed await (BizData::parseBody: the head and the payload from one parse),
// the handler's checks of the head (a handled response has code 0 and a business code), then the
// caller's decodeBizData, twice: the payload of the parse, and the body decoded again.
template <class T, class C>
std::string payloadFinding(std::string_view body) {
    // Kept in a variable that can be changed because its payload is moved out further down; the
    // head has to be compared before that.
    auto parsed = Http::BizData<T, C>::parseBody(body);
    const auto head = Http::decodeResponseMeta(body);
    // The head is read twice, once along with the payload and once alone. Both readings must agree
    // on whether there is a head at all, which also makes it sound to dereference both after the
    // next line.
    if (parsed.meta.has_value() != head.has_value()) return "a body's head reads otherwise with its payload";
    if (!head) return {};
    if (parsed.meta->code != head->code || parsed.meta->bizCode != head->bizCode)
        return "a body's codes read otherwise with its payload";
    // Agreement on the codes was checked first, so bodies with an error code are still compared
    // before they leave here. Only a body with code 0 and a business code goes on to the payload.
    if (head->code != 0 || !head->bizCode) return {};
    Http::BizDataBase base;
    // The base owns a copy of the body, since the input is only a view and the payload may have to
    // be decoded from the text again.
    base.responseData = std::string(body);
    base.bizCode = *head->bizCode;
    const Http::BizData<T, C> data(base, std::move(parsed.payload));
    // Compiled only for code types that offer knownBizCode; for the others the block is dropped
    // instead of failing to build.
    if constexpr (requires { data.knownBizCode(); }) {
        const auto known = data.knownBizCode();
        // The number must survive either way: a recognised code carries it as its raw value, an
        // unrecognised one in the error. A body with business code 7 must therefore give 7 from
        // whichever side is filled.
        if (known ? known->rawValue != data.bizCode : known.error().code != data.bizCode)
            return "a business code changed its value";
    }
    // The order of these two calls matters: the first is the one that can take the payload handed
    // over from the parse, and the second must come to the same result from the same object.
    const auto first = data.decodeBizData();
    const auto second = data.decodeBizData();
    if (first.has_value() != second.has_value()) return "a payload decodes otherwise from the handler's parse";
    if (!first) {
        // A payload that does not decode is no finding in itself, as the input may be anything;
        // only two different reasons are.
        if (describe(first.error()) != describe(second.error()))
            return "a payload fails otherwise from the handler's parse";
        return {};
    }
    // Reached only when both decodes succeeded, so the conversions are never tried on a payload
    // the app would have refused.
    return Use<T>::finding(*first);
}

// A global code's data is read from the whole body (GlobalCodeHandling): any body gives the data, none,
// or a typed error.
std::string tooOldFinding(std::string_view body) {
    // A value, an empty one included, passes as it is. Only an error is looked into, and it must
    // describe itself.
    const auto data = Http::GlobalResponseErrorClientTooOldData::decode(body);
    if (!data && data.error().description().empty()) return "a client-too-old body fails without a reason";
    return {};
}

// A row of the table below. The check is a plain function pointer, which lets each row name its
// own instance of payloadFinding while the table stays a compile-time constant.
struct Endpoint {
    const char* name;
    std::string (*finding)(std::string_view body);
};

// In a fixed order: the first byte of an input picks by its value modulo the count. New endpoints go
// at the end, so that the seeds keep theirs.
constexpr std::array endpoints{
    Endpoint{"chat_session/create", &payloadFinding<Api::R, Http::DefaultVTBizCode>},
    Endpoint{"chat_session/create (bare)", &payloadFinding<ServerModels::Session, Http::DefaultVTBizCode>},
    Endpoint{"chat_session/delete", &payloadFinding<ChatSessionDelete, BizCodes::ChatSessionDelete>},
    Endpoint{"chat_session/update_pinned",
             &payloadFinding<ChatSessionUpdatePinned::Body, BizCodes::ChatSessionUpdatePinned>},
    Endpoint{"chat_session/update_title", &payloadFinding<UpdateTitle, BizCodes::ChatSessionUpdateTitle>},
    Endpoint{"chat/message_feedback", &payloadFinding<MessageFeedBack, MessageFeedBackBizCode>},
    Endpoint{"file/fetch_files", &payloadFinding<FetchFile, Http::DefaultVTBizCode>},
    Endpoint{"file/upload_file", &payloadFinding<ServerModels::File, UploadFileErrorCode>},
    Endpoint{"file/upload_file (muted)", &payloadFinding<std::optional<ServerModels::MuteInfo>, UploadFileErrorCode>},
    Endpoint{"asr/fetch_cached", &payloadFinding<ASRCacheContent, BizCodes::AsrFetchCached>},
    Endpoint{"share/create", &payloadFinding<ShareCreate, BizCodes::ShareCreate>},
    Endpoint{"share/list", &payloadFinding<ShareList, Http::DefaultVTBizCode>},
    Endpoint{"share/content", &payloadFinding<ShareContent, BizCodes::ShareContent>},
    Endpoint{"share/fork", &payloadFinding<ShareFork, BizCodes::ShareFork>},
    Endpoint{"share/delete", &payloadFinding<Foundation::JSONValue, BizCodes::ShareDelete>},
    Endpoint{"chat/create_pow_challenge", &payloadFinding<ChallengeResponse, Http::DefaultVTBizCode>},
    Endpoint{"guest challenge", &payloadFinding<GuestChallengeResponse, Http::DefaultVTBizCode>},
    Endpoint{"guest value", &payloadFinding<GuestApi::R, Http::DefaultVTBizCode>},
    Endpoint{"ip to region", &payloadFinding<IpToRegion, Http::DefaultVTBizCode>},
    Endpoint{"update check", &payloadFinding<std::optional<UpdateCheck>, Http::DefaultVTBizCode>},
    Endpoint{"users/create_sms_verification_code",
             &payloadFinding<App::UsersCreateSmsVerificationCode, BizCodes::CreateSmsVerificationCode>},
    Endpoint{"users/create_email_verification_code",
             &payloadFinding<App::UsersCreateEmailVerificationCode, BizCodes::CreateEmailVerificationCode>},
    Endpoint{"users/login_by_mobile_sms",
             &payloadFinding<App::UsersLoginByMobileSmsResponse, BizCodes::LoginByMobileSms>},
    Endpoint{"users/one_tap_login", &payloadFinding<App::UsersLoginByMobileSmsResponse, BizCodes::OneTapLogin>},
    Endpoint{"users/login", &payloadFinding<std::optional<UsersLogin>, BizCodes::Login>},
    Endpoint{"users/register", &payloadFinding<EmailSignUp, BizCodes::Register>},
    Endpoint{"users/oauth/apple", &payloadFinding<UsersOauthAppleLogin, BizCodes::OauthAppleLogin>},
    Endpoint{"users/oauth/apple/mobile",
             &payloadFinding<UsersOauthAppleMobileVerification, BizCodes::OauthAppleMobileVerification>},
    Endpoint{"users/oauth/google", &payloadFinding<UsersOauthGoogleLogin, BizCodes::OauthGoogleLogin>},
    Endpoint{"users/oauth/wechat", &payloadFinding<UsersOauthWechatLogin, BizCodes::OauthWechatLogin>},
    Endpoint{"users/oauth/wechat/mobile",
             &payloadFinding<UsersOauthWechatMobileVerification, BizCodes::OauthWechatMobileVerification>},
    Endpoint{"users/oauth/wechat/bind", &payloadFinding<App::WeChatBind, BizCodes::OauthWechatBind>},
    Endpoint{"users/oauth/wechat/unbind", &payloadFinding<App::WeChatUnbind, BizCodes::OauthWechatUnbind>},
    Endpoint{"users/rebind_mobile/start", &payloadFinding<App::RebindMobileStart, BizCodes::RebindMobileStart>},
    Endpoint{"users/rebind_mobile/finish", &payloadFinding<App::RebindMobileFinish, BizCodes::RebindMobileFinish>},
    Endpoint{"users/logout_all_sessions",
             &payloadFinding<Foundation::JSONValue, UsersLogoutAllSessions::BizCode>},
    Endpoint{"client too old (global code)", &tooOldFinding},
};

}  // namespace

// Follows the table's size, so callers need no number of their own when an endpoint is added.
std::size_t serviceAnswerEndpointCount() { return endpoints.size(); }

// Wraps in the same way as the choice by first byte, so a raw byte value can be passed as the
// index. The view stays valid for the whole run, because the names are string literals.
std::string_view serviceAnswerEndpointName(std::size_t index) { return endpoints[index % endpoints.size()].name; }

std::string serviceAnswerFinding(std::string_view input) {
    // Without a first byte there is no endpoint to pick. An input of one byte does go on, and
    // gives its endpoint an empty body.
    if (input.empty()) return {};
    // With 37 endpoints, the byte 'A' (65) picks index 28, users/oauth/google, and the byte 200
    // picks index 15, chat/create_pow_challenge. The cast keeps bytes above 127 from turning
    // negative where char is signed, which would pick another endpoint.
    const auto& endpoint = endpoints[static_cast<unsigned char>(input[0]) % endpoints.size()];
    return endpoint.finding(input.substr(1));
}

// Takes the input as raw bytes with no endpoint byte in front, so it may be cut anywhere, even
// inside a character, and the excerpt must still be valid UTF-8.
std::string bodyExcerptFinding(std::string_view input) {
    const auto excerpt = ResponseBodyExcerpt::make(input);
    if (!ResponseBodyExcerpt::isValidUTF8(excerpt)) return "an excerpt is not UTF-8 text";
    // Cutting to the limit must change nothing: an excerpt within it comes back whole, while one a
    // single character over comes back shorter and so differs.
    if (ResponseBodyExcerpt::prefixCharacters(excerpt, ResponseBodyExcerpt::characterLimit) != excerpt)
        return "an excerpt is longer than its limit";
    // Characters take up to four bytes in UTF-8, so the limit in characters does not by itself
    // settle the size in bytes.
    if (excerpt.size() > ResponseBodyExcerpt::byteLimit) return "an excerpt is longer than the bytes it may read";
    return {};
}

}  // namespace OutsideInputChecks
