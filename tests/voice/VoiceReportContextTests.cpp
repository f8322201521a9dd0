// The analytics of a hold-to-talk session: the events, their clocks and their properties.
#include "platform/concurrency/MainActor.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceReportContext.hpp"
#include "platform/vendor/ProductAnalyticsClient.hpp"
#include "src/events/VTEventValue.hpp"
#include "src/events/TelemetryClients.hpp"
#include "src/events/VTEvent.hpp"
#include "src/voice/RecognizerFault.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>

namespace VoiceReportContextTests {

namespace {

using Mode = AccountContext::InputMode;

class RecordingAnalytics final : public Vendor::ProductAnalyticsClient {
  public:
    void logEvent(const std::string& name, const VTEvent::PropertyMap& properties) override {
        std::lock_guard lock(mutex_);
        sent_.emplace_back(name, properties);
    }
    std::vector<std::string> names() {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& [name, properties] : sent_) out.push_back(name);
        return out;
    }
    std::optional<VTEvent::PropertyMap> last(const std::string& name) {
        std::lock_guard lock(mutex_);
        for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
            if (it->first == name) return it->second;
        return std::nullopt;
    }

  private:
    std::mutex mutex_;
    std::vector<std::pair<std::string, VTEvent::PropertyMap>> sent_;
};

class VoiceReport : public ::testing::Test {
  protected:
    void SetUp() override {
        TelemetryClients::setProductAnalytics(analytics);
        VTEvent::setCurrentChatSessionIdSource([] { return std::string("chat-7"); });
    }
    void TearDown() override {
        TelemetryClients::setProductAnalytics(nullptr);
        VTEvent::setCurrentChatSessionIdSource(nullptr);
    }

    VoiceReportContext context() {
        return VoiceReportContext(VoiceReportContext::Environment{
            .mediaTime = [this] { return now; },
            .voiceMaskAppearDelayMs =
                [this](Mode mode) { return mode == Mode::text ? delay : std::int64_t{0}; },
            .isMaskAppearPending = [this] { return pending; },
        });
    }
    VTEvent::PropertyMap awaitEvent(const std::string& name) {
        EXPECT_TRUE(Concurrency::MainActor::runUntil([&] { return analytics->last(name).has_value(); }));
        return analytics->last(name).value_or(VTEvent::PropertyMap{});
    }
    static std::string text(const VTEvent::PropertyMap& p, const std::string& key) {
        const auto it = p.find(key);
        if (it == p.end()) return "<absent>";
        const auto* value = std::get_if<std::string>(&it->second);
        return value ? *value : "<not text>";
    }
    static std::vector<std::string> list(const VTEvent::PropertyMap& p, const std::string& key) {
        const auto it = p.find(key);
        if (it == p.end()) return {"<absent>"};
        const auto* value = std::get_if<std::vector<std::string>>(&it->second);
        return value ? *value : std::vector<std::string>{"<not a list>"};
    }
    static std::int64_t number(const VTEvent::PropertyMap& p, const std::string& key) {
        const auto it = p.find(key);
        if (it == p.end()) return -123456;
        const auto* value = std::get_if<std::int64_t>(&it->second);
        return value ? *value : -654321;
    }

    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    double now = 100.0;
    std::int64_t delay = 0;
    bool pending = false;
};

TEST_F(VoiceReport, ASessionFromActivationToSendKeepsOneIdAndItsClocks) {
    auto report = context();
    delay = 50;
    report.reportActivate(Mode::text, VTEvent::Properties::GestureArea::actionBar);
    const auto activate = awaitEvent("voice_input_activate");
    const std::string uuid = text(activate, "voice_session_uuid");
    EXPECT_EQ(text(activate, "chat_session_id"), "chat-7");
    EXPECT_EQ(text(activate, "input_mode"), "text");
    EXPECT_EQ(text(activate, "gesture_area"), "action_bar");
    EXPECT_EQ(number(activate, "is_pre_record"), 1);

    now = 100.25;
    AudioContext audio;
    audio.insert(AudioContext::otherAudioPlaying);
    audio.insert(AudioContext::bluetoothA2DP);
    report.reportRecordStart(Mode::text, audio);
    const auto start = awaitEvent("voice_record_start");
    EXPECT_EQ(text(start, "voice_session_uuid"), uuid);
    EXPECT_EQ(number(start, "time_elapsed"), 250);
    EXPECT_EQ(list(start, "voice_record_context"),
              (std::vector<std::string>{"otherAudioPlaying", "bluetoothA2DP"}));

    now = 103.0;
    report.reportCommit(true);
    const auto commit = awaitEvent("voice_input_commit");
    EXPECT_EQ(number(commit, "time_elapsed"), 3000);
    EXPECT_EQ(number(commit, "is_timeout"), 1);

    now = 103.5;
    report.reportFetchCache(std::string("audio-1"));
    const auto fetch = awaitEvent("voice_fetch_cache");
    EXPECT_EQ(text(fetch, "voice_session_uuid"), uuid);
    EXPECT_EQ(number(fetch, "time_elapsed"), 500);
    report.reportFetchCacheResult("audio-1", 420, true);
    const auto fetched = awaitEvent("voice_fetch_cache_success");
    EXPECT_EQ(number(fetched, "time_elapsed"), 420);
    EXPECT_EQ(number(fetched, "has_result"), 1);
    EXPECT_EQ(text(fetched, "audio_id"), "audio-1");

    now = 104.0;
    auto image = std::make_shared<AppModels::MessageParts::File>("f1", "Photo.PNG");
    image->uploadSource = AppModels::MessageParts::File::UploadSource::camera;
    auto again = std::make_shared<AppModels::MessageParts::File>("f2", "scan.png");
    again->uploadSource = AppModels::MessageParts::File::UploadSource::photoLibrary;
    auto bare = std::make_shared<AppModels::MessageParts::File>("f3", "README");
    const Sse::Transaction transaction;
    report.reportSend("héllo 👋", transaction, std::string("audio-1"),
                      {.tokenUsage = 1234,
                       .isSendButtonNewChat = true,
                       .isThinkEnable = false,
                       .isSearchEnable = true,
                       .uploadingFiles = {image, again, bare}},
                      {0.1F, 0.1F, 0.1F});
    const auto send = awaitEvent("voice_input_send");
    EXPECT_EQ(text(send, "voice_session_uuid"), uuid);
    EXPECT_EQ(text(send, "chat_session_id"), "chat-7");
    EXPECT_EQ(number(send, "time_elapsed"), 1000);
    EXPECT_EQ(number(send, "prompt_length"), 7);
    EXPECT_EQ(number(send, "chat_context_length"), 1234);
    EXPECT_EQ(number(send, "is_send_button_new_chat"), 1);
    EXPECT_EQ(number(send, "is_think_enable"), 0);
    EXPECT_EQ(number(send, "is_search_enable"), 1);
    EXPECT_EQ(number(send, "file_count"), 3);
    EXPECT_EQ(list(send, "file_extensions"), (std::vector<std::string>{"PNG", "png", "README"}));
    EXPECT_EQ(list(send, "file_sources"), (std::vector<std::string>{"camera", "photo_library", "unknown"}));
    EXPECT_EQ(text(send, "sse_transaction_uuid"), transaction._sseId.uuidString());
    EXPECT_EQ(number(send, "voice_loud_avg"), -20);
    EXPECT_EQ(number(send, "voice_loud_p50"), -20);
    EXPECT_EQ(number(send, "voice_loud_p90"), -20);
}

TEST_F(VoiceReport, ACancelTellsWhetherTheOverlayWasStillToComeAndANewActivationIsANewSession) {
    auto report = context();
    report.reportActivate(Mode::voice, VTEvent::Properties::GestureArea::inputField);
    const std::string first = text(awaitEvent("voice_input_activate"), "voice_session_uuid");
    EXPECT_EQ(number(*analytics->last("voice_input_activate"), "is_pre_record"), 0);
    pending = true;
    now = 100.125;
    report.reportCancel();
    const auto cancel = awaitEvent("voice_input_cancel");
    EXPECT_EQ(text(cancel, "input_mode"), "voice");
    EXPECT_EQ(number(cancel, "time_elapsed"), 125);
    EXPECT_EQ(number(cancel, "is_pre_record"), 1);

    report.reportActivate(Mode::text, VTEvent::Properties::GestureArea::inputField);
    EXPECT_NE(text(awaitEvent("voice_input_activate"), "voice_session_uuid"), first);
}

TEST_F(VoiceReport, AnInterruptCarriesTheReasonAndABusinessErrorsCodeAndMessage) {
    auto report = context();
    report.reportActivate(Mode::text, VTEvent::Properties::GestureArea::inputField);
    using Recognizer = VTWebsocketSpeechRecognizer::Fault;
    report.reportInterrupt(std::string("audio-9"),
                           VTVoiceInputService::Fault::recognizerError(
                               Recognizer{Recognizer::BizError{40003, "too long", std::nullopt}}));
    auto interrupt = awaitEvent("voice_input_interrupt");
    EXPECT_EQ(text(interrupt, "audio_id"), "audio-9");
    EXPECT_EQ(number(interrupt, "error_code"), 40003);
    EXPECT_EQ(text(interrupt, "error_message"), "too long");
    EXPECT_EQ(text(interrupt, "error_reason"), "reg error: bizError(40003)");

    report.reportInterrupt(std::nullopt, VTVoiceInputService::Fault::waitResultTimeout());
    interrupt = awaitEvent("voice_input_interrupt");
    EXPECT_EQ(text(interrupt, "audio_id"), "<absent>");
    EXPECT_EQ(text(interrupt, "error_code"), "<absent>");
    EXPECT_EQ(text(interrupt, "error_reason"), "wait ws timeout");
}

TEST_F(VoiceReport, ASendFailureWithoutAResultHasSilentLoudness) {
    auto report = context();
    report.reportActivate(Mode::text, VTEvent::Properties::GestureArea::inputField);
    report.reportCommit(false);
    now = 100.625;
    report.reportSendFailure("", std::nullopt, std::nullopt, "client_no_result", std::nullopt, {});
    const auto failure = awaitEvent("voice_input_send_failure");
    EXPECT_EQ(text(failure, "error_reason"), "client_no_result");
    EXPECT_EQ(text(failure, "audio_id"), "");
    EXPECT_EQ(text(failure, "error_message"), "<absent>");
    EXPECT_EQ(number(failure, "time_elapsed"), 625);  // whole milliseconds, truncated
    EXPECT_EQ(number(failure, "prompt_length"), 0);
    EXPECT_EQ(text(failure, "chat_session_id"), "chat-7");

    report.reportSendFailure("x", std::string("server said no"), 500, "biz_error", std::string("a"),
                             {0.0F, 0.5F});
    EXPECT_TRUE(Concurrency::MainActor::runUntil([&] {
        return text(analytics->last("voice_input_send_failure").value(), "error_reason") == "biz_error";
    }));
    const auto second = *analytics->last("voice_input_send_failure");
    EXPECT_EQ(number(second, "error_code"), 500);
    EXPECT_EQ(text(second, "error_message"), "server said no");
    EXPECT_EQ(number(second, "voice_loud_p50"), -999);  // the level 0 is minus infinity
    EXPECT_EQ(number(second, "voice_loud_p90"), -999);
}

TEST(VoiceReportFigures, ExtensionsAndLoudness) {
    EXPECT_EQ(VoiceReportContext::fileExtension("a.tar.gz"), "gz");
    EXPECT_EQ(VoiceReportContext::fileExtension("name."), "name");
    EXPECT_EQ(VoiceReportContext::fileExtension("plain"), "plain");
    EXPECT_EQ(VoiceReportContext::fileExtension(""), std::nullopt);
    EXPECT_EQ(VoiceReportContext::fileExtension("..."), std::nullopt);
    EXPECT_EQ(VoiceReportContext::loudnessFigure(-20.7F), -20);
    EXPECT_EQ(VoiceReportContext::loudnessFigure(-std::numeric_limits<float>::infinity()), -999);
    EXPECT_EQ(VoiceReportContext::loudnessFigure(std::nanf("")), -999);
}

}  // namespace

}  // namespace VoiceReportContextTests
