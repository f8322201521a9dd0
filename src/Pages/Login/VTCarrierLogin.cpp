/*
 * Runs the carrier client behind a gate that opens once. setUp() publishes its outcome through
 * setupOver, and the task started in the constructor turns those values into one final result.
 * prelogin() and getToken() both go through answerOf(), which awaits that result, then has
 * baseCall() wrap the client's callback as a coroutine, and pass the JSON answer to
 * decodeRecord(). Requests may therefore come before setUp(), but they stay suspended until it
 * publishes an outcome or the instance goes away.
 */
#include "src/Pages/Login/VTCarrierLogin.hpp"

#include "platform/combine/Values.hpp"
#include "platform/concurrency/CheckedContinuation.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"

#include <memory>

namespace {

// A slot that can be emptied, rather than a plain static object, lets resetSharedForTesting() drop
// the instance and shared() build another.
std::shared_ptr<VTCarrierLogin>& sharedSlot() {
    static std::shared_ptr<VTCarrierLogin> instance;
    return instance;
}

VTCarrierLogin::CarrierUIElement decodeUIElement(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    VTCarrierLogin::CarrierUIElement element;
    element.privacyName = object.required<std::string>("privacyName");
    element.privacyUrl = object.required<std::string>("privacyUrl");
    element.slogan = object.required<std::string>("slogan");
    return element;
}

// The carrier stays text at this stage. The response's own channel field defaults to CMCC, so an
// unknown name has to be refused before that default could pass for a real answer.
struct Decoded {
    VTCarrierLogin::GetTokenResponse fields;
    std::string channelText;
};

Decoded decodeFields(const Foundation::JSONNode& node, bool withTokens) {
    const Foundation::JSONObjectDecoder object(node);
    Decoded decoded;
    // A prelogin record is not required to have the two tokens; without withTokens they are not
    // looked up and stay empty.
    if (withTokens) {
        decoded.fields.opToken = object.required<std::string>("opToken");
        decoded.fields.token = object.required<std::string>("token");
    }
    decoded.fields.securityPhone = object.required<std::string>("securityPhone");
    decoded.channelText = object.required<std::string>("channel");
    decoded.fields.uiElement = object.required("uiElement", &decodeUIElement);
    return decoded;
}

// The record's fields, or dataError for a missing key, an unknown carrier or a terms address that
// is not a URL.
std::expected<VTCarrierLogin::GetTokenResponse, VTCarrierLogin::VerifyError> decodeRecord(
    const std::string& json, bool withTokens) {
    // A plain function pointer cannot capture withTokens, so there is one lambda for each value;
    // the unary plus converts both to the same pointer type.
    const auto decoded = Foundation::decodeJSON<Decoded>(
        json, withTokens ? +[](const Foundation::JSONNode& node) { return decodeFields(node, true); }
                         : +[](const Foundation::JSONNode& node) { return decodeFields(node, false); });
    const VTCarrierLogin::VerifyError dataError{VTCarrierLogin::VerifyError::DataError{}};
    if (!decoded) return std::unexpected(dataError);
    const auto channel = VTCarrierLogin::channelFromRaw(decoded->channelText);
    // The URL is parsed only to prove that it can be; the record keeps the address as text. A
    // record with channel "CTCC" and a valid address passes, while "ctcc" fails, since the names
    // are matched exactly.
    if (!channel || !Foundation::URL::fromString(decoded->fields.uiElement.privacyUrl))
        return std::unexpected(dataError);
    auto fields = decoded->fields;
    fields.channel = *channel;
    return fields;
}

}  // namespace

std::optional<VTCarrierLogin::PhoneChannel> VTCarrierLogin::channelFromRaw(std::string_view raw) {
    if (raw == "CTCC") return PhoneChannel::CTCC;
    if (raw == "CMCC") return PhoneChannel::CMCC;
    if (raw == "CUCC") return PhoneChannel::CUCC;
    return std::nullopt;
}

std::string_view VTCarrierLogin::toRaw(PhoneChannel channel) {
    switch (channel) {
        case PhoneChannel::CTCC:
            return "CTCC";
        case PhoneChannel::CMCC:
            return "CMCC";
        case PhoneChannel::CUCC:
            return "CUCC";
    }
    // Reached only by a value outside the enum; the cases above cover the named ones.
    return "CMCC";
}

std::string VTCarrierLogin::PreloginResponse::sloganText(const std::string& localeIdentifier) const {
    // A search allowed to match only at position 0 is a prefix test: "zh-Hans_CN" gets the slogan
    // from the record, "en_US" the English sentence built below from the channel.
    if (localeIdentifier.rfind("zh", 0) == 0) return uiElement.slogan;
    const char* name = "China Mobile";
    if (channel == PhoneChannel::CTCC) name = "China Telecom";
    if (channel == PhoneChannel::CUCC) name = "China Unicom";
    return std::string(name) + " provides authentication services";
}

std::string VTCarrierLogin::PreloginResponse::sloganText() const {
    return sloganText(Foundation::Locale::current().identifier());
}

int VTCarrierLogin::VerifyError::code() const {
    if (const auto* internal = std::get_if<InternalError>(&value)) return internal->error.code;
    if (std::holds_alternative<SetupError>(value)) return 1;
    if (std::holds_alternative<DataError>(value)) return 2;
    // What remains is NotCN. A new alternative in the variant would also report 3 unless it gets
    // its own line above.
    return 3;
}

std::string VTCarrierLogin::defaultAppKey() {
    // Put together at run time, as the provider's key is.
    std::string key = "vt";
    for (const char* part : {"1t9", "k2q", "7m4", "x8"}) key += part;
    return key;
}

// The entries are functions, so the client, key and secret are looked up when setUp() calls them
// and not when the environment is built.
VTCarrierLogin::Environment VTCarrierLogin::appEnvironment() {
    Environment environment;
    environment.region = &RegionManager::sharedRegion;
    environment.client = [] { return Vendor::CarrierLoginClient::shared(); };
    environment.appKey = [] { return Foundation::Settings::shared().string(appKeySetting, defaultAppKey()); };
    environment.appSecret = [] {
        return Foundation::Settings::shared().string(appSecretSetting, defaultAppSecret);
    };
    return environment;
}

namespace {
std::optional<VTCarrierLogin::Environment>& sharedEnvironmentSlot() {
    static std::optional<VTCarrierLogin::Environment> environment;
    return environment;
}
}  // namespace

VTCarrierLogin& VTCarrierLogin::shared() {
    auto& slot = sharedSlot();
    // The environment is copied in when the instance is made; setting another one later has no
    // effect on an existing instance. Ownership by shared_ptr is what lets weak_from_this() work
    // in the coroutines.
    if (!slot) slot = std::make_shared<VTCarrierLogin>(sharedEnvironmentSlot().value_or(appEnvironment()));
    return *slot;
}

void VTCarrierLogin::setSharedEnvironment(Environment environment) {
    sharedEnvironmentSlot() = std::move(environment);
}

void VTCarrierLogin::resetSharedForTesting() {
    sharedSlot().reset();
    sharedEnvironmentSlot().reset();
}

VTCarrierLogin::VTCarrierLogin(Environment environment) : environment_(std::move(environment)) {
    using Outcome = std::expected<void, VerifyError>;
    // The task captures a copy of setupOver and not the instance, so it does not keep the instance
    // alive and the destructor can still run and end the values.
    setupTask = Concurrency::spawnOnMainActor([published = setupOver]() -> Concurrency::Task<Outcome> {
        auto values = Combine::values(published.publisher());
        for (;;) {
            const auto next = co_await values.next();
            if (!next) break;
            // Three layers are unwrapped here: no value means the stream has ended, an error is
            // the refusal, and the bool tells whether set-up is done. The initial false matches
            // neither exit and the loop waits on; a later true ends it with success.
            if (!*next) co_return std::unexpected(next->error());
            if (**next) co_return Outcome{};
        }
        co_return std::unexpected(VerifyError{VerifyError::NotCN{}});
    });
}

// Without this the task would go on waiting for a value nobody can send any more.
VTCarrierLogin::~VTCarrierLogin() { setupOver.projectedValue().sendFinished(); }

Concurrency::Task<void> VTCarrierLogin::setUp() {
    Concurrency::MainActor::assertIsolated();
    // A shared instance outlives its suspensions even when a test lets go of it.
    const auto keep = weak_from_this().lock();
    auto lookUp = environment_.region();
    const auto region = co_await std::move(lookUp);
    if (region != RegionManager::Region::CN) {
        // Outside mainland China the client is not even fetched, and waiting requests fail with
        // this error.
        setupOver.setWrappedValue(std::unexpected(VerifyError{VerifyError::NotCN{}}));
        co_return;
    }
    const auto client = environment_.client();
    client->initialize(environment_.appKey(), environment_.appSecret(), 2);
    client->setPrivacyAgreed(true);
    client->setPrefetchTimeout(4.0);
    // Published last: this value releases the waiting requests, which must find the client already
    // initialized and configured.
    setupOver.setWrappedValue(SetupState(true));
}

Concurrency::Task<std::pair<std::optional<std::string>, std::optional<Vendor::CarrierLoginClient::Error>>>
VTCarrierLogin::baseCall(
    std::function<void(Vendor::CarrierLoginClient&, Vendor::CarrierLoginClient::Completion)> start) {
    using Answer = std::pair<std::optional<std::string>, std::optional<Vendor::CarrierLoginClient::Error>>;
    const auto client = environment_.client();
    // The closure shares ownership of the client, so the client is alive when start runs. The
    // request resumes only through the completion, so start has to hand it on to the client.
    auto body = [client, start = std::move(start)](Concurrency::CheckedContinuation<Answer> continuation) {
        start(*client, [continuation](std::optional<std::string> result,
                                      std::optional<Vendor::CarrierLoginClient::Error> error) {
            // The client may answer on any thread: the main queue resumes.
            Concurrency::MainActor::post(
                [continuation, result = std::move(result), error = std::move(error)] {
                    continuation.resume(Answer{result, error});
                });
        });
    };
    co_return co_await Concurrency::withCheckedContinuation<Answer>("VTCarrierLogin.baseCall",
                                                                    std::move(body));
}

std::expected<VTCarrierLogin::PreloginResponse, VTCarrierLogin::VerifyError> VTCarrierLogin::decodePrelogin(
    const std::string& json) {
    const auto record = VT_TRY(decodeRecord(json, false));
    return PreloginResponse{record.securityPhone, record.channel, record.uiElement};
}

std::expected<VTCarrierLogin::GetTokenResponse, VTCarrierLogin::VerifyError> VTCarrierLogin::decodeGetToken(
    const std::string& json) {
    return decodeRecord(json, true);
}

// The common path of both requests; they differ only in the client call passed as start and in how
// the text is decoded.
Concurrency::Task<std::expected<std::string, VTCarrierLogin::VerifyError>> VTCarrierLogin::answerOf(
    std::function<void(Vendor::CarrierLoginClient&, Vendor::CarrierLoginClient::Completion)> start) {
    const auto keep = weak_from_this().lock();
    // Requests made before the set-up wait; later ones find its outcome at once.
    auto ready = co_await setupTask.value();
    // A failed set-up returns its error from here, so the client is not contacted.
    VT_CO_TRY(std::move(ready));
    auto call = baseCall(std::move(start));
    const auto [result, error] = co_await std::move(call);
    // The test is for presence, not content: an empty string still counts as an answer and is left
    // to the decoder. With neither answer nor error, the request ends as a DataError.
    if (result) co_return *result;
    if (error) co_return std::unexpected(VerifyError{VerifyError::InternalError{*error}});
    co_return std::unexpected(VerifyError{VerifyError::DataError{}});
}

Concurrency::Task<std::expected<VTCarrierLogin::PreloginResponse, VTCarrierLogin::VerifyError>>
VTCarrierLogin::prelogin() {
    auto call = answerOf([](Vendor::CarrierLoginClient& client, Vendor::CarrierLoginClient::Completion completion) {
        client.prefetchNumber(std::move(completion));
    });
    auto answerResult = co_await std::move(call);
    auto answer = VT_CO_TRY(std::move(answerResult));
    co_return decodePrelogin(answer);
}

// Takes the same path as prelogin() but decodes strictly: an answer without opToken or token is a
// DataError. Nothing here checks that prelogin() ran first.
Concurrency::Task<std::expected<VTCarrierLogin::GetTokenResponse, VTCarrierLogin::VerifyError>>
VTCarrierLogin::getToken() {
    auto call = answerOf([](Vendor::CarrierLoginClient& client, Vendor::CarrierLoginClient::Completion completion) {
        client.requestLoginToken(std::move(completion));
    });
    auto answerResult = co_await std::move(call);
    auto answer = VT_CO_TRY(std::move(answerResult));
    co_return decodeGetToken(answer);
}
