/*
 * Checks the remote settings readers against a table that pairs each key with a way to read it and
 * the default it falls back to. Readers hold different types, so a read is turned into JSON before
 * it is compared, which lets one loop cover numbers, strings, lists and objects alike. The tests
 * send settings as JSON text, read them back through the table or directly, and compare. Lazy
 * readers and derived settings keep what they first gave, so a test that applies a second set of
 * values has to reset the shared state in between. The last tests cover first reads from several
 * threads, the built-in list of file extensions, and the values worked out from other settings.
 */
#include "src/app/Settings/AppSettings.hpp"
#include "src/app/Settings/SettingValue.hpp"
#include "tests/app/Account/AccountFixture.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace SettingReadersTests {

namespace {

// For a list of strings or a search trigger, the plain overloads win over the template below,
// since a non-template function is preferred when both match equally well.
boost::json::value settingJson(const std::vector<std::string>& list) {
    boost::json::array array;
    for (const auto& text : list) array.emplace_back(text);
    return array;
}
boost::json::value settingJson(const AppSettings::SearchStateTrigger& trigger) {
    // The trigger goes through its own JSON text, so a read also checks that toJSON() writes
    // something parseable: parse throws on malformed text and the test fails.
    return boost::json::parse(trigger.toJSON());
}
template <class T>
boost::json::value settingJson(const T& value) {
    return boost::json::value_from(value);
}

// Deduces the reader's type from the accessor, so lazy and dynamic readers fit the same table
// column.
template <class Reader>
std::function<boost::json::value()> readerOf(Reader& (*reader)()) {
    // Only the accessor's address is captured. Nothing is read until the function is called, and
    // each call asks the reader again, so building the table does not make a lazy reader fix its
    // value.
    return [reader] { return settingJson(reader().value()); };
}

// One setting: the key as the service sends it, a read that can be repeated after the settings
// change, and the value expected when nothing usable was sent.
struct KeyRow {
    const char* key;
    std::function<boost::json::value()> read;
    boost::json::value defaultValue;
};

// Every setting the app reads, with its default, in the order of its declaration.
std::vector<KeyRow> allKeys() {
    using namespace AppSettings;
    const boost::json::value paths = boost::json::array{"/api/v0/users/register",
                                                        "/api/v0/users/register_by_mobile",
                                                        "/api/v0/users/login_by_mobile_sms",
                                                        "/api/v0/users/oauth/google/login",
                                                        "/api/v0/users/create_sms_verification_code",
                                                        "/api/v0/users/create_email_verification_code"};
    // Positions matter: NumbersConvertOnlyWithoutLoss takes the default of pow_header_paths as row
    // 2, so a row added above it shifts that index.
    return {
        {"max_input_files", readerOf(&maxInputFiles), 50},
        {"sm_pass_code_type", readerOf(&smPassCodeType), "spatial_select"},
        {"pow_header_paths", readerOf(&powHeaderPaths), paths},
        {"authed_pow_functions", readerOf(&authedPowFunctionNames),
         boost::json::array{"search", "ruminex", "file", "completion"}},
        {"camera_compress_ratio", readerOf(&cameraCompressRatio), 0.8},
        {"query_files_time_interval", readerOf(&queryFilesTimeInterval), 1000.0},
        {"launch_clean_session_interval_seconds", readerOf(&launchCleanSessionIntervalSeconds), 21600.0},
        {"max_upload_file_size", readerOf(&maxUploadFileSize), 104857600},
        {"should_use_sm_device_id", readerOf(&shouldUseSmDeviceId), true},
        {"enable_google_sign_in_captcha", readerOf(&enableGoogleSignInCaptcha), true},
        {"ruminex_button_suffix", readerOf(&ruminexButtonSuffix), ""},
        {"hcaptcha_enabled", readerOf(&hcaptchaEnabled), true},
        {"dead_link_detection", readerOf(&deadLinkDetection), false},
        {"show_new_chat_button_above_input", readerOf(&showNewChatButtonAboveInput), false},
        {"copy_text_without_markdown_syntax", readerOf(&copyTextWithoutMarkdownSyntax), true},
        {"select_text_without_markdown_syntax", readerOf(&selectTextWithoutMarkdownSyntax), true},
        {"gcy_enabled", readerOf(&gcyEnabled), true},
        {"ios_new_inline_latex", readerOf(&iosNewInlineLatex), false},
        {"one_tap_login_enabled", readerOf(&oneTapLoginEnabled), true},
        {"ignore_bluetooth_input", readerOf(&ignoreBluetoothInput), true},
        {"pre_configure_audio_session", readerOf(&preConfigureAudioSession), true},
        {"use_uikit_header_view", readerOf(&useUIKitHeaderView), true},
        {"window_control_use_empty_swiftui_view", readerOf(&windowControlUseEmptyView), true},
        {"asr_timeout_ms_before_fetch_cache", readerOf(&asrTimeoutMsBeforeFetchCache), 3000},
        {"input_view_require_voice_gesture_to_fail", readerOf(&inputViewRequireVoiceGestureToFail), true},
        {"support_center_url", readerOf(&supportCenterUrl),
         "https://static.example.com/help-center/index.html"},
        {"hif_max_retry_interval_secs", readerOf(&hifMaxRetryIntervalSecs), 600u},
        {"completion_request_timeout_ms", readerOf(&completionRequestTimeoutMs), 60000.0},
        {"edit_request_timeout_ms", readerOf(&editRequestTimeoutMs), 60000.0},
        {"regenerate_request_timeout_ms", readerOf(&regenerateRequestTimeoutMs), 60000.0},
        {"continue_request_timeout_ms", readerOf(&continueRequestTimeoutMs), 60000.0},
        {"resume_request_timeout_ms", readerOf(&resumeRequestTimeoutMs), 60000.0},
        {"auto_resume_request_timeout_ms", readerOf(&autoResumeRequestTimeoutMs), 3000.0},
        {"auto_resume_max_time_ms", readerOf(&autoResumeMaxTimeMs), 5000.0},
        {"auto_resume_interval_ms", readerOf(&autoResumeIntervalMs), 1000.0},
        {"pow_prefetch", readerOf(&powPrefetch), false},
        {"pow_prefetch_count", readerOf(&powPrefetchCount), 1},
        {"session_prefetch", readerOf(&sessionPrefetch), false},
        {"session_prefetch_count", readerOf(&sessionPrefetchCount), 1},
        {"search_state_trigger", readerOf(&searchStateTrigger),
         boost::json::object{{"trigger", "keep"}, {"trigger_version", 0}}},
        {"allow_file_with_search", readerOf(&allowFileWithSearch), false},
        {"normal_history_and_file_token_limit", readerOf(&normalHistoryAndFileTokenLimit), 61440u},
        {"z4_history_and_file_token_limit", readerOf(&reasoningHistoryAndFileTokenLimit), 61440u},
        {"search_state_on_launch", readerOf(&searchStateOnLaunch), "keep"},
        {"search_state_on_manually_created_chat", readerOf(&searchStateOnManuallyCreatedChat), "keep"},
        {"search_state_on_automatically_created_chat", readerOf(&searchStateOnAutomaticallyCreatedChat),
         "keep"},
        {"search_state_on_login", readerOf(&searchStateOnLogin), "keep"},
    };
}

// Numbers compare by value, whatever JSON kind holds them.
bool sameSetting(const boost::json::value& a, const boost::json::value& b) {
    // Under == an integer 20 and a double 20.0 are different kinds and unequal, so both go to
    // double first. Integers beyond 2^53 are rounded by this. Numbers inside lists and objects do
    // not pass here and are compared by ==.
    if (a.is_number() && b.is_number()) return a.to_number<double>() == b.to_number<double>();
    return a == b;
}

using SettingReaders = AccountFixture;

TEST_F(SettingReaders, EveryKeyGivesItsDefaultWhenMissingOrOfAnotherKind) {
    const auto rows = allKeys();
    // A new setting needs both its row and this count raised.
    EXPECT_EQ(rows.size(), 47u);
    for (const auto& row : rows) {
        EXPECT_TRUE(sameSetting(row.read(), row.defaultValue)) << row.key << ": " << row.read();
    }
    // A value of a kind no setting takes, for every key at once.
    std::string wrong = "{";
    // The text holds just the opening brace before the first entry, so a size above 1 means an
    // entry is already there and a comma is due. The closing brace is added when the text is
    // applied.
    for (const auto& row : rows) {
        if (wrong.size() > 1) wrong += ",";
        wrong += std::string("\"") + row.key + R"(":{"id":1,"value":{"unexpected":[1,2]}})";
    }
    RemoteSettingsManager::shared().resetForTesting();  // the lazy readers above cached their defaults
    applySettings(wrong + "}");
    for (const auto& row : rows) {
        EXPECT_TRUE(sameSetting(row.read(), row.defaultValue)) << row.key << ": " << row.read();
    }
}

// Each row sends one value for one key and names what the reader should then give, which is the
// key's default when the value cannot be converted exactly.
TEST_F(SettingReaders, NumbersConvertOnlyWithoutLoss) {
    struct Row {
        const char* key;
        // Raw JSON spliced into the message as it stands, so a string has to bring its own quotes:
        // "\"20\"" is sent as text, "20.0" as a number.
        const char* sent;
        boost::json::value expected;
    };
    // Some limits at work: 9223372036854775808 is 2^63, one more than a signed 64-bit integer
    // holds, so 50 stays; 9007199254740993 is 2^53 + 1, which no double holds, so 0.8 stays. One
    // element that is not a string rejects a whole list, while an empty list is taken. A trigger
    // without its version is rejected whole, and a field it does not know is ignored.
    const Row rows[] = {
        {"max_input_files", "20.0", 20},
        {"max_input_files", "20.5", 50},
        {"max_input_files", "\"20\"", 50},
        {"max_input_files", "true", 50},
        {"max_input_files", "null", 50},
        {"max_input_files", "9223372036854775808", 50},
        {"dead_link_detection", "1", true},
        {"dead_link_detection", "1.0", true},
        {"dead_link_detection", "2", false},
        {"dead_link_detection", "\"true\"", false},
        {"gcy_enabled", "0", false},
        {"hif_max_retry_interval_secs", "-5", 600u},
        {"hif_max_retry_interval_secs", "18446744073709551615", 18446744073709551615u},
        {"camera_compress_ratio", "1", 1.0},
        {"camera_compress_ratio", "9007199254740993", 0.8},
        {"ruminex_button_suffix", "7", ""},
        {"pow_header_paths", R"(["/a",3])", allKeys()[2].defaultValue},
        {"pow_header_paths", "[]", boost::json::array{}},
        {"normal_history_and_file_token_limit", "-1", 61440u},
        {"normal_history_and_file_token_limit", "100.0", 100u},
        {"search_state_trigger", R"({"trigger":"on"})",
         boost::json::object{{"trigger", "keep"}, {"trigger_version", 0}}},
        {"search_state_trigger", R"({"trigger":"off","trigger_version":3,"other":1})",
         boost::json::object{{"trigger", "off"}, {"trigger_version", 3}}},
        {"search_state_trigger", R"({"trigger":"ON","trigger_version":3})",
         boost::json::object{{"trigger", "keep"}, {"trigger_version", 0}}},
    };
    const auto keys = allKeys();
    for (const auto& row : rows) {
        // Several rows share a key, and a lazy reader would go on giving the previous row's value
        // without this reset.
        RemoteSettingsManager::shared().resetForTesting();
        // The first row becomes {"max_input_files":{"id":1,"value":20.0}}.
        applySettings(std::string("{\"") + row.key + R"(":{"id":1,"value":)" + row.sent + "}}");
        const auto found = std::find_if(keys.begin(), keys.end(),
                                        [&](const KeyRow& key) { return std::string(key.key) == row.key; });
        // Stops the test on a key that is not in the table, before the end iterator is
        // dereferenced.
        ASSERT_NE(found, keys.end());
        EXPECT_TRUE(sameSetting(found->read(), row.expected))
            << row.key << " = " << row.sent << ": " << found->read();
    }
}

TEST_F(SettingReaders, ALazyReaderKeepsWhatItFirstReadADynamicOneFollows) {
    // This first read is what fixes the lazy value at 50; the 7 sent below comes too late for it.
    EXPECT_EQ(AppSettings::maxInputFiles().value(), 50);
    // Declared before the subscription that writes to it, so it is destroyed after it.
    std::vector<std::uint64_t> limits;
    auto watching = AppSettings::normalHistoryAndFileTokenLimit().publisher().sink(
        [&](const std::uint64_t& value) { limits.push_back(value); });
    applySettings(
        R"({"max_input_files":{"id":1,"value":7},"normal_history_and_file_token_limit":{"id":2,"value":9}})");
    // The same message again on purpose: the publisher sends 9 a second time rather than dropping
    // a repeat.
    applySettings(
        R"({"max_input_files":{"id":1,"value":7},"normal_history_and_file_token_limit":{"id":2,"value":9}})");
    applySettings("{}");
    EXPECT_EQ(AppSettings::maxInputFiles().value(), 50);
    // 61440 on subscribing, 9 for each of the two equal messages, then 61440 again once the key is
    // gone.
    EXPECT_EQ(limits, (std::vector<std::uint64_t>{61440, 9, 9, 61440}));
}

TEST_F(SettingReaders, ManyThreadsReadingFirstAllGetTheSameValue) {
    // Applied before the threads start, and unlike the default of 3000, so a thread that got the
    // default would not be counted.
    applySettings(R"({"asr_timeout_ms_before_fetch_cache":{"id":1,"value":1234}})");
    std::vector<std::thread> threads;
    std::atomic<int> agreeing{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            if (AppSettings::asrTimeoutMsBeforeFetchCache().value() == 1234) ++agreeing;
        });
    }
    // The count is final only after every thread has been joined.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(agreeing.load(), 8);
}

// Without the service's list, the attachable extensions are the app's own: the resource file read once,
// in its order, without its comment lines.
TEST_F(SettingReaders, TheBuiltInExtensionsAreTheResourceList) {
    const auto& builtIn = AppSettings::builtInChatFileExts();
    ASSERT_EQ(builtIn.size(), 970u);
    EXPECT_EQ(builtIn.front(), "pdf");
    EXPECT_EQ(builtIn[3], "jpeg");
    EXPECT_EQ(builtIn.back(), "mobi");
    // A set drops repeats, so equal sizes mean that no extension is listed twice.
    EXPECT_EQ(std::set<std::string>(builtIn.begin(), builtIn.end()).size(), builtIn.size());
    for (const auto& extension : builtIn) EXPECT_FALSE(extension.empty() || extension.starts_with("#"));
    // The same address means a later call hands out the same list, not a new copy.
    EXPECT_EQ(&AppSettings::builtInChatFileExts(), &builtIn);
    // Makes the supported extensions be worked out anew. The built-in list has to survive this, as
    // the reference to it is used on the next line.
    AppSettings::resetDerivedForTesting();
    EXPECT_EQ(AppSettings::supportChatFileExts(), std::set<std::string>(builtIn.begin(), builtIn.end()));
    // Keeps the set just worked out from reaching a later test.
    AppSettings::resetDerivedForTesting();
}

TEST_F(SettingReaders, DerivedSettings) {
    applySettings(
        R"({"authed_pow_functions":{"id":1,"value":["file","bogus","file","ruminex"]},)"
        R"("sm_pass_code_type":{"id":2,"value":"Slide"},"support_chat_file_exts":{"id":3,"value":[]}})");
    // Names that are not known are dropped, while order and repeats are kept: "bogus" goes, both
    // "file" entries stay, and "ruminex" gives PowFunction::reasoning.
    EXPECT_EQ(AppSettings::authedPowFunctions(),
              (std::vector<PowFunction>{PowFunction::file, PowFunction::file, PowFunction::reasoning}));
    EXPECT_EQ(AppSettings::passCodeCaptchaMode(), 5);
    // An empty list from the service counts as an answer and does not bring back the built-in
    // extensions.
    EXPECT_TRUE(AppSettings::supportChatFileExts().empty());

    // Both resets are needed: one for the settings and the readers that cached them, the other for
    // the values derived from those.
    RemoteSettingsManager::shared().resetForTesting();
    AppSettings::resetDerivedForTesting();
    applySettings(
        R"({"sm_pass_code_type":{"id":2,"value":"seq_select"},"support_chat_file_exts":{"id":3,"value":[1]}})");
    EXPECT_EQ(AppSettings::passCodeCaptchaMode(), 3);
    // A list holding a number is not a list of strings, so the built-in extensions apply.
    // Comparing a set's size with the list's works because the list has no repeats.
    EXPECT_EQ(AppSettings::supportChatFileExts().size(), AppSettings::builtInChatFileExts().size());
    // This message leaves out authed_pow_functions, so its four default names are used, and each
    // of them is known.
    EXPECT_EQ(AppSettings::authedPowFunctions().size(), 4u);
}

}  // namespace

}  // namespace SettingReadersTests
