/*
 * Gives access to the remote settings, one function per key, each returning a single shared reader
 * that carries its key and fallback value. Further functions derive values from these settings: a
 * reader looked up by key, the parsed proof-of-work functions, the captcha mode and the set of
 * file extensions allowed in chat. The extension set is built once under a lock and then read
 * without one; its fallback is a text file in the bundle, which is also read once.
 */
#include "src/app/Settings/AppSettings.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Settings.hpp"
#include "src/network/HttpHooks.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace AppSettings {

namespace {

// The fallback is the list HttpHooks itself holds, so the two can't drift apart.
const std::vector<std::string>& defaultPowHeaderPaths() {
    return HttpHooks::defaultPowHeaderPaths();
}

}  // namespace

// The pattern for the readers below: a function-local static is built on the first call, safely
// even if threads race for it, and each later call returns the same object. This also avoids
// depending on the initialization order of globals in other files, as
// RemoteSettingsManager::shared() is first needed at that call.
LazySettingReader<std::int64_t>& maxInputFiles() {
    static LazySettingReader<std::int64_t> reader(RemoteSettingsManager::shared(), "max_input_files", 50);
    return reader;
}
// The fallback has to be one of the texts passCodeCaptchaMode handles; this one gives mode 5.
LazySettingReader<std::string>& smPassCodeType() {
    static LazySettingReader<std::string> reader(RemoteSettingsManager::shared(), "sm_pass_code_type",
                                                 "spatial_select");
    return reader;
}
LazySettingReader<std::vector<std::string>>& powHeaderPaths() {
    static LazySettingReader<std::vector<std::string>> reader(RemoteSettingsManager::shared(),
                                                              "pow_header_paths", defaultPowHeaderPaths());
    return reader;
}
// Holds raw names only; authedPowFunctions turns them into values and leaves out names it can't
// map.
LazySettingReader<std::vector<std::string>>& authedPowFunctionNames() {
    static LazySettingReader<std::vector<std::string>> reader(
        RemoteSettingsManager::shared(), "authed_pow_functions",
        std::vector<std::string>{"search", "ruminex", "file", "completion"});
    return reader;
}
LazySettingReader<double>& cameraCompressRatio() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "camera_compress_ratio", 0.8);
    return reader;
}
LazySettingReader<double>& queryFilesTimeInterval() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "query_files_time_interval",
                                            1000);
    return reader;
}
// 21600 seconds are 6 hours.
LazySettingReader<double>& launchCleanSessionIntervalSeconds() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(),
                                            "launch_clean_session_interval_seconds", 21600);
    return reader;
}
// The fallback is 100 * 1024 * 1024, or 100 MiB if the size is counted in bytes.
LazySettingReader<std::int64_t>& maxUploadFileSize() {
    static LazySettingReader<std::int64_t> reader(RemoteSettingsManager::shared(), "max_upload_file_size",
                                                  104857600);
    return reader;
}
LazySettingReader<bool>& shouldUseSmDeviceId() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "should_use_sm_device_id", true);
    return reader;
}
LazySettingReader<bool>& enableGoogleSignInCaptcha() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "enable_google_sign_in_captcha",
                                          true);
    return reader;
}
LazySettingReader<std::string>& ruminexButtonSuffix() {
    static LazySettingReader<std::string> reader(RemoteSettingsManager::shared(), "ruminex_button_suffix",
                                                 "");
    return reader;
}
LazySettingReader<bool>& hcaptchaEnabled() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "hcaptcha_enabled", true);
    return reader;
}
LazySettingReader<bool>& deadLinkDetection() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "dead_link_detection", false);
    return reader;
}
LazySettingReader<bool>& showNewChatButtonAboveInput() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "show_new_chat_button_above_input",
                                          false);
    return reader;
}
LazySettingReader<bool>& copyTextWithoutMarkdownSyntax() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(),
                                          "copy_text_without_markdown_syntax", true);
    return reader;
}
LazySettingReader<bool>& selectTextWithoutMarkdownSyntax() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(),
                                          "select_text_without_markdown_syntax", true);
    return reader;
}
LazySettingReader<bool>& gcyEnabled() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "gcy_enabled", true);
    return reader;
}
LazySettingReader<bool>& iosNewInlineLatex() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "ios_new_inline_latex", false);
    return reader;
}
LazySettingReader<bool>& oneTapLoginEnabled() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "one_tap_login_enabled", true);
    return reader;
}
LazySettingReader<bool>& ignoreBluetoothInput() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "ignore_bluetooth_input", true);
    return reader;
}
LazySettingReader<bool>& preConfigureAudioSession() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "pre_configure_audio_session",
                                          true);
    return reader;
}
LazySettingReader<bool>& useUIKitHeaderView() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "use_uikit_header_view", true);
    return reader;
}
LazySettingReader<bool>& windowControlUseEmptyView() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(),
                                          "window_control_use_empty_swiftui_view", true);
    return reader;
}
LazySettingReader<std::int64_t>& asrTimeoutMsBeforeFetchCache() {
    static LazySettingReader<std::int64_t> reader(RemoteSettingsManager::shared(),
                                                  "asr_timeout_ms_before_fetch_cache", 3000);
    return reader;
}
LazySettingReader<bool>& inputViewRequireVoiceGestureToFail() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(),
                                          "input_view_require_voice_gesture_to_fail", true);
    return reader;
}
// The fallback comes from the local settings and is read once, when the reader is built; a later
// change there doesn't reach it.
LazySettingReader<std::string>& supportCenterUrl() {
    static LazySettingReader<std::string> reader(
        RemoteSettingsManager::shared(), "support_center_url",
        Foundation::Settings::shared().string("supportCenter.defaultURL", ""));
    return reader;
}
// Counted in seconds, unlike the request timeouts below, which are in milliseconds; 600 is ten
// minutes.
LazySettingReader<std::uint64_t>& hifMaxRetryIntervalSecs() {
    static LazySettingReader<std::uint64_t> reader(RemoteSettingsManager::shared(),
                                                   "hif_max_retry_interval_secs", 600);
    return reader;
}
// One minute, the same fallback as for the edit, regenerate, continue and resume requests. Each
// has its own key, so changing one leaves the others alone.
LazySettingReader<double>& completionRequestTimeoutMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "completion_request_timeout_ms",
                                            60000);
    return reader;
}
LazySettingReader<double>& editRequestTimeoutMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "edit_request_timeout_ms",
                                            60000);
    return reader;
}
LazySettingReader<double>& regenerateRequestTimeoutMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "regenerate_request_timeout_ms",
                                            60000);
    return reader;
}
LazySettingReader<double>& continueRequestTimeoutMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "continue_request_timeout_ms",
                                            60000);
    return reader;
}
LazySettingReader<double>& resumeRequestTimeoutMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "resume_request_timeout_ms",
                                            60000);
    return reader;
}
// Falls back to 3 seconds, a twentieth of the 60000 used for the plain resume request.
LazySettingReader<double>& autoResumeRequestTimeoutMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "auto_resume_request_timeout_ms",
                                            3000);
    return reader;
}
LazySettingReader<double>& autoResumeMaxTimeMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "auto_resume_max_time_ms", 5000);
    return reader;
}
LazySettingReader<double>& autoResumeIntervalMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "auto_resume_interval_ms", 1000);
    return reader;
}
LazySettingReader<bool>& powPrefetch() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "pow_prefetch", false);
    return reader;
}
// Separate from the powPrefetch switch: the count falls back to 1 even though the switch falls
// back to false, so a caller has to read both.
LazySettingReader<std::int64_t>& powPrefetchCount() {
    static LazySettingReader<std::int64_t> reader(RemoteSettingsManager::shared(), "pow_prefetch_count", 1);
    return reader;
}
LazySettingReader<bool>& sessionPrefetch() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "session_prefetch", false);
    return reader;
}
LazySettingReader<std::int64_t>& sessionPrefetchCount() {
    static LazySettingReader<std::int64_t> reader(RemoteSettingsManager::shared(), "session_prefetch_count",
                                                  1);
    return reader;
}

// The readers from here to searchStateOnLogin are of another class, so moving a setting between
// the two groups changes the return type its callers see.
DynamicSettingReader<SearchStateTrigger>& searchStateTrigger() {
    static DynamicSettingReader<SearchStateTrigger> reader(RemoteSettingsManager::shared(),
                                                           "search_state_trigger", SearchStateTrigger{});
    return reader;
}
DynamicSettingReader<bool>& allowFileWithSearch() {
    static DynamicSettingReader<bool> reader(RemoteSettingsManager::shared(), "allow_file_with_search",
                                             false);
    return reader;
}
DynamicSettingReader<std::uint64_t>& normalHistoryAndFileTokenLimit() {
    static DynamicSettingReader<std::uint64_t> reader(RemoteSettingsManager::shared(),
                                                      "normal_history_and_file_token_limit", 61440);
    return reader;
}
// The key doesn't follow the function's name, so a search for one won't find the other. The
// fallback, 60 * 1024, equals that of the normal limit above.
DynamicSettingReader<std::uint64_t>& reasoningHistoryAndFileTokenLimit() {
    static DynamicSettingReader<std::uint64_t> reader(RemoteSettingsManager::shared(),
                                                      "z4_history_and_file_token_limit", 61440);
    return reader;
}
// This and the three readers below share the fallback keep but have separate keys, one for each
// occasion.
DynamicSettingReader<std::string>& searchStateOnLaunch() {
    static DynamicSettingReader<std::string> reader(RemoteSettingsManager::shared(), "search_state_on_launch",
                                                    "keep");
    return reader;
}
DynamicSettingReader<std::string>& searchStateOnManuallyCreatedChat() {
    static DynamicSettingReader<std::string> reader(RemoteSettingsManager::shared(),
                                                    "search_state_on_manually_created_chat", "keep");
    return reader;
}
DynamicSettingReader<std::string>& searchStateOnAutomaticallyCreatedChat() {
    static DynamicSettingReader<std::string> reader(RemoteSettingsManager::shared(),
                                                    "search_state_on_automatically_created_chat", "keep");
    return reader;
}
DynamicSettingReader<std::string>& searchStateOnLogin() {
    static DynamicSettingReader<std::string> reader(RemoteSettingsManager::shared(), "search_state_on_login",
                                                    "keep");
    return reader;
}

// Finds a reader by comparing keys one after another. Building the list calls each function, so
// the first lookup creates the readers that don't exist yet. A key of another type gives nullptr,
// as max_input_files does, and a newly added double reader is not found until it is listed here.
LazySettingReader<double>* doubleReader(std::string_view key) {
    for (auto* reader :
         {&completionRequestTimeoutMs(), &editRequestTimeoutMs(), &regenerateRequestTimeoutMs(),
          &continueRequestTimeoutMs(), &resumeRequestTimeoutMs(), &autoResumeRequestTimeoutMs(),
          &autoResumeMaxTimeMs(), &autoResumeIntervalMs(), &cameraCompressRatio(), &queryFilesTimeInterval(),
          &launchCleanSessionIntervalSeconds()}) {
        if (reader->key() == key) return reader;
    }
    return nullptr;
}

std::vector<PowFunction> authedPowFunctions() {
    std::vector<PowFunction> functions;
    for (const auto& name : authedPowFunctionNames().value()) {
        // A name that fromRaw doesn't know is skipped without an error, so the result may be
        // shorter than the setting, or empty. Order and repeated names are kept.
        if (const auto function = PowFunctions::fromRaw(name)) functions.push_back(*function);
    }
    return functions;
}

// Maps the setting's text to the mode number. The numbers don't follow the order of the tests:
// icon_select gives 4 and seq_select gives 3. The comparison is exact, so Slide with a capital
// falls through to the end.
int passCodeCaptchaMode() {
    const auto& text = smPassCodeType().value();
    if (text == "slide") return 0;
    if (text == "select") return 1;
    if (text == "icon_select") return 4;
    if (text == "spatial_select") return 5;
    if (text == "seq_select") return 3;
    // Unknown text gets the same mode as spatial_select, which is also the setting's fallback.
    return 5;
}

namespace {

// The extension set and its published pointer. value owns the set and changes only under mutex;
// ready is null or points at the set in value, and lets readers skip the lock.
struct ChatFileExtsCache {
    std::mutex mutex;
    std::atomic<const std::set<std::string>*> ready{nullptr};
    std::unique_ptr<const std::set<std::string>> value;
};

ChatFileExtsCache& chatFileExtsCache() {
    static ChatFileExtsCache cache;
    return cache;
}

}  // namespace

// Returns the allowed extensions, built on the first call and then kept, so a remote value
// arriving later has no effect on the set until it is reset. The reference points into the cache
// and is not a copy.
const std::set<std::string>& supportChatFileExts() {
    auto& cache = chatFileExtsCache();
    // Acquire pairs with the release store below: a thread that sees the pointer also sees the
    // finished set behind it.
    if (const auto* ready = cache.ready.load(std::memory_order_acquire)) return *ready;
    const std::lock_guard lock(cache.mutex);
    // Checked again because another thread may have built the set while this one waited for the
    // lock. Relaxed is enough here, as the mutex already orders the two.
    if (const auto* ready = cache.ready.load(std::memory_order_relaxed)) return *ready;
    // Kept in a local while found is in use, since found is an iterator into this map.
    const auto values = RemoteSettingsManager::shared().abValues();
    const auto found = values->find("support_chat_file_exts");
    std::optional<std::vector<std::string>> listed;
    if (found != values->end())
        listed = SettingValue::Reading<std::vector<std::string>>::exact(found->second);
    std::set<std::string> extensions;
    // An empty list in the settings still counts as listed and gives an empty set. The built-in
    // list is used only when the key is missing or its value can't be read as a list of strings.
    if (listed) {
        extensions.insert(listed->begin(), listed->end());
    } else {
        const auto& builtIn = builtInChatFileExts();
        extensions.insert(builtIn.begin(), builtIn.end());
    }
    // Frees the set left from before a reset, which ends the life of references to it. The pointer
    // is published only after this, so no reader can reach an unfinished set.
    cache.value = std::make_unique<const std::set<std::string>>(std::move(extensions));
    cache.ready.store(cache.value.get(), std::memory_order_release);
    return *cache.value;
}

// Makes the next supportChatFileExts call read the settings again. The lock keeps the reset from
// falling into the middle of a build, which would then publish its set over it.
void resetDerivedForTesting() {
    auto& cache = chatFileExtsCache();
    const std::lock_guard lock(cache.mutex);
    cache.ready.store(nullptr, std::memory_order_release);
    // The old set is kept until the next read replaces it, so a reference handed out stays valid
    // until then.
}

// Reads the bundled file once, when first called. A failed read is kept as well: the list then
// stays empty for the life of the process, and the error is logged a single time.
const std::vector<std::string>& builtInChatFileExts() {
    static const std::vector<std::string> extensions = [] {
        std::vector<std::string> read;
        const auto path = Foundation::Bundle::main().path("chat-file-extensions", "txt");
        const auto bytes = path ? Foundation::Data::contentsOfFile(*path) : std::nullopt;
        if (!bytes) {
            Foundation::log(Foundation::LogLevel::error,
                            "chat-file-extensions.txt is missing: no file can be attached");
            return read;
        }
        // The view points into bytes, which lives only inside this lambda; emplace_back copies
        // each line into its own string, so the result doesn't depend on it.
        std::string_view text = bytes->view();
        while (!text.empty()) {
            // Without a further newline find returns npos, and min turns that into the end of the
            // text, so a last line without a line break is read too.
            const auto end = std::min(text.find('\n'), text.size());
            std::string_view line = text.substr(0, end);
            // Bounded because remove_prefix past the end is undefined. For a final line txt, end
            // is 3 and 3 characters are removed, not 4, which leaves the text empty and ends the
            // loop.
            text.remove_prefix(std::min(end + 1, text.size()));
            // Accepts files with Windows line ends: pdf followed by \r\n gives pdf.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // Only a # in the first column marks a comment. Spaces are not trimmed, so an
            // extension with a trailing space would be kept with it and match nothing written
            // without it.
            if (!line.empty() && line.front() != '#') read.emplace_back(line);
        }
        return read;
    }();
    return extensions;
}

}  // namespace AppSettings
