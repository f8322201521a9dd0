#pragma once

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONValue.hpp"
#include "platform/media/AudioEngine.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/media/ScriptedAudioSessionBackend.hpp"
#include "platform/media/WavFileInput.hpp"
#include "platform/net/Session.hpp"
#include "src/network/BizResponse.hpp"
#include "src/network/BizResponseInstances.hpp"
#include "src/network/Http.hpp"
#include "src/network/HttpHooks.hpp"
#include "src/voice/ASR.hpp"
#include "src/voice/ASRWrapper.hpp"
#include "src/voice/AudioStream.hpp"
#include "src/voice/VTAudioEngine.hpp"
#include "src/voice/VTVoiceInputService.hpp"
#include "src/voice/VTWebsocketSpeechRecognizer.hpp"
#include "src/voice/VoiceInputFault.hpp"
#include "tests/events/TelemetryFixture.hpp"
#include "tests/network/ServiceAccounts.hpp"
#include "tools/local-service/AsrService.hpp"
#include "tools/local-service/Server.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <mutex>

// What a result stream delivered, from whichever thread it came.
struct ResultLog {
    mutable std::mutex mutex;
    std::vector<VTSpeechRecognizerResult> values;
    std::optional<Combine::Completion<VTVoiceInputService::Fault>> completion;

    Combine::AnyCancellable attach(
        const Combine::PassthroughSubject<VTSpeechRecognizerResult, VTVoiceInputService::Fault>& stream) {
        return stream.sink(
            [this](const Combine::Completion<VTVoiceInputService::Fault>& c) {
                std::lock_guard lock(mutex);
                completion = c;
            },
            [this](const VTSpeechRecognizerResult& r) {
                std::lock_guard lock(mutex);
                values.push_back(r);
            });
    }
    bool completed() const {
        std::lock_guard lock(mutex);
        return completion.has_value();
    }
    std::optional<VTVoiceInputService::Fault> fault() const {
        std::lock_guard lock(mutex);
        return completion ? completion->error : std::nullopt;
    }
    std::vector<VTSpeechRecognizerResult> results() const {
        std::lock_guard lock(mutex);
        return values;
    }
    // The last text, which replaces the ones before it.
    std::string text() const {
        std::lock_guard lock(mutex);
        std::string last;
        for (const auto& v : values) {
            if (v.string) last = *v.string;
        }
        return last;
    }
};

// A TLS local service with the speech recogniser as the API host, an account signed in on it with a
// token the service's own accounts issued, and fresh telemetry.
class VoiceFixture : public TelemetryFixture, protected ServiceAccounts {
  protected:
    void SetUp() override {
        TelemetryFixture::SetUp();
        Net::Session::setDefaultTrustedCertificatesPem(identity.certificatePem);
        Foundation::Settings::shared().set("api.baseURL", server.baseUrl());
        HttpHooks::shared() = HttpHooks{};
        openServiceAccounts();
        http = std::make_shared<Http>(issuedToken(), std::nullopt);
    }
    void TearDown() override {
        endParkedSessions();
        Concurrency::MainActor::drain();
        Foundation::Settings::shared().set("api.baseURL", std::nullopt);
        Net::Session::setDefaultTrustedCertificatesPem(std::nullopt);
        Media::AudioSession::sharedInstance().setBackend(nullptr);
        TelemetryFixture::TearDown();
    }

    // A parked session outlives the test's wrapper, and its fallback reads the account through this
    // fixture: end each one, and wait until neither its waiting task nor its fallback holds it.
    static void endParkedSessions() {
        std::vector<std::weak_ptr<ASR>> parked;
        for (const auto& [id, session] : ASRWrapper::pendingSessions()) {
            parked.push_back(session);
            session->complete(std::nullopt);
        }
        const auto released = [&] {
            return std::all_of(parked.begin(), parked.end(), [](const auto& s) { return s.expired(); });
        };
        EXPECT_TRUE(Concurrency::MainActor::runUntil(released));
        EXPECT_TRUE(ASRWrapper::pendingSessions().empty());
        ASRWrapper::pendingSessions().clear();
    }

    // The recogniser's options, its socket and cache taking only the tokens the service issued.
    LocalService::AsrService::Options asrOptions() const {
        LocalService::AsrService::Options options;
        options.accountOfToken = accountOfToken();
        return options;
    }

    // The account's cached-result request, as the account's API makes it.
    static Concurrency::Task<std::optional<ASRCachedResult>> fetchCachedOver(std::shared_ptr<Http> http,
                                                                             std::string audioId,
                                                                             double timeout) {
        boost::json::object body;
        body["audio_id"] = audioId;
        Http::RequestOptions options;
        options.timeout = timeout;
        auto making =
            http->request(ApiEndpoint::asrFetchCached, boost::json::serialize(body), std::move(options));
        auto request = co_await std::move(making);
        auto awaiting = bizResponse<Foundation::JSONValue, Http::DefaultVTBizCode>(
            std::move(request), Http::BizResponseOptions::none());
        auto response = co_await std::move(awaiting);
        if (!response) co_return std::nullopt;
        auto data = response->decodeBizData();
        if (!data || !data->value().is_object()) co_return std::nullopt;
        const auto& object = data->value().as_object();
        ASRCachedResult result;
        if (const auto* t = object.if_contains("text"); t && t->is_string())
            result.text = std::string(t->as_string());
        if (const auto* c = object.if_contains("code"); c && c->is_int64()) result.code = c->as_int64();
        if (const auto* t = object.if_contains("toast"); t && t->is_string())
            result.toast = std::string(t->as_string());
        co_return result;
    }

    SpeechAccount account(std::optional<std::string> language = std::nullopt) {
        SpeechAccount a;
        a.http = http;
        a.preferredLanguageId = std::move(language);
        auto client = http;
        a.fetchCached = [client](std::string audioId, double timeout) {
            return fetchCachedOver(client, std::move(audioId), timeout);
        };
        return a;
    }

    ASRWrapper::Environment recognizerEnvironment() {
        ASRWrapper::Environment environment;
        environment.currentAccount = [this]() -> std::optional<SpeechAccount> {
            if (signedOut) return std::nullopt;
            return account(language);
        };
        environment.fetchCacheThresholdMs = [this] { return thresholdMs; };
        return environment;
    }

    // An engine whose input is the given audio, played as fast as it is taken.
    std::shared_ptr<VTVoiceInputService::VTAudioEngine> makeEngine(
        std::shared_ptr<Media::WavFileInput> input) {
        VTVoiceInputService::VTAudioEngine::Environment environment;
        environment.makeAudioEngine = [input] { return std::make_shared<Media::AudioEngine>(input); };
        return VTVoiceInputService::VTAudioEngine::make(std::move(environment));
    }

    template <class Fn>
    auto runOnMain(Fn body, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        auto handle = Concurrency::spawnOnMainActor(std::move(body));
        const bool finished = Concurrency::runUntilFinished(handle, limit);
        if (!finished || !handle.result()) {
            ADD_FAILURE() << "task did not finish";
            std::abort();
        }
        using T = std::decay_t<decltype(*handle.result())>;
        return T(*handle.result());
    }

    LocalService::TlsIdentity identity = LocalService::TlsIdentity::makeSelfSigned();
    LocalService::Server server{LocalService::Server::Options{identity, 0}};
    std::shared_ptr<Http> http;
    std::optional<std::string> language;
    std::int64_t thresholdMs = 3000;
    bool signedOut = false;
};
