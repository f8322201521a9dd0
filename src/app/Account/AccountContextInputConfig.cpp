#include "src/app/Account/AccountContext.hpp"

#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONObjectEncoder.hpp"
#include "src/app/Account/AccountStoredValues.hpp"
#include "src/events/VTEvent.hpp"
#include "src/network/Api.hpp"
#include "src/network/AppModels/Response/ClientSettings.hpp"
#include "src/network/DeviceInfoManager.hpp"
#include "src/storage/SingleUserKV.hpp"

#include <boost/json.hpp>

#include <algorithm>

AccountContext::InputConfig AccountContext::InputConfig::decode(const Foundation::JSONNode& node) {
    const auto object = node.object();
    InputConfig config;
    config.voiceEnable = object.required<bool>("voiceEnable");
    config.defaultVoice = object.required<bool>("defaultVoice");
    config.maxDurationMs = object.required<std::int64_t>("maxDurationMs");
    config.recordStopDelayMs = object.required<std::int64_t>("recordStopDelayMs");
    config.voiceGestureDurationMs = object.required<std::int64_t>("voiceGestureDurationMs");
    config.voiceMaskAppearDurationMs = object.required<std::int64_t>("voiceMaskAppearDurationMs");
    config.showKeyboardIfNotTriggerVoiceMask = object.required<bool>("showKeyboardIfNotTriggerVoiceMask");
    return config;
}

boost::json::value AccountContext::InputConfig::encode() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder encoder(object);
    encoder.setBool("voiceEnable", voiceEnable);
    encoder.setBool("defaultVoice", defaultVoice);
    encoder.setInt("maxDurationMs", maxDurationMs);
    encoder.setInt("recordStopDelayMs", recordStopDelayMs);
    encoder.setInt("voiceGestureDurationMs", voiceGestureDurationMs);
    encoder.setInt("voiceMaskAppearDurationMs", voiceMaskAppearDurationMs);
    encoder.setBool("showKeyboardIfNotTriggerVoiceMask", showKeyboardIfNotTriggerVoiceMask);
    return object;
}

AccountContext::AudioInputLanguage AccountContext::AudioInputLanguage::decode(
    const Foundation::JSONNode& node) {
    const auto object = node.object();
    return {object.required<std::string>("label"), object.required<std::string>("code")};
}

boost::json::value AccountContext::AudioInputLanguage::encode() const {
    return boost::json::object{{"label", label}, {"code", code}};
}

std::optional<bool> AccountContext::boolSetting(const std::string& key,
                                                const std::map<std::string, boost::json::value>& entries) {
    const auto found = entries.find(key);
    if (found == entries.end() || !found->second.is_bool()) return std::nullopt;
    return found->second.get_bool();
}

std::optional<std::int64_t> AccountContext::intSetting(
    const std::string& key, const std::map<std::string, boost::json::value>& entries) {
    const auto found = entries.find(key);
    if (found == entries.end()) return std::nullopt;
    if (found->second.is_int64()) return found->second.get_int64();
    if (found->second.is_uint64() && found->second.get_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
        return static_cast<std::int64_t>(found->second.get_uint64());
    }
    return std::nullopt;
}

std::optional<std::vector<std::map<std::string, std::string>>> AccountContext::dictionaryListSetting(
    const std::string& key, const std::map<std::string, boost::json::value>& entries) {
    const auto found = entries.find(key);
    if (found == entries.end() || !found->second.is_array()) return std::nullopt;
    std::vector<std::map<std::string, std::string>> list;
    for (const auto& element : found->second.get_array()) {
        if (!element.is_object()) return std::nullopt;
        std::map<std::string, std::string> dictionary;
        for (const auto& [name, value] : element.get_object()) {
            if (!value.is_string()) return std::nullopt;
            dictionary.emplace(std::string(name), std::string(value.get_string()));
        }
        list.push_back(std::move(dictionary));
    }
    return list;
}

namespace {

void reportVoiceConfigFailure(const std::string& description) {
    VTEvent::send("general_error", {{"error_description", description},
                                    {"description", std::string("获取语音配置失败")},
                                    {"function", std::string("fetchVoiceConfig()")},
                                    {"file_id", std::string("Vantorel_Chat/AccountContext+InputConfig")},
                                    {"line", std::int64_t{87}}});
}

}  // namespace

void AccountContext::fetchVoiceConfig() {
    const std::weak_ptr<AccountContext> weak = shared_from_this();
    Concurrency::spawnOnMainActor([account = api, store = kv, weak]() -> Concurrency::Task<void> {
        const auto deviceId = DeviceInfoManager::shared().deviceId();
        auto requesting = account->clientSettings(std::string("voice"), deviceId);
        auto result = co_await std::move(requesting);
        if (!result) {
            reportVoiceConfigFailure(result.error().description());
            co_return;
        }
        auto decoded = result->decodeBizData();
        if (!decoded) {
            reportVoiceConfigFailure(decoded.error().description());
            co_return;
        }
        const AppModels::Response::ClientSettings settings(*decoded);
        std::map<std::string, boost::json::value> entries;
        for (const auto& [key, setting] : settings.settings) entries.emplace(key, setting.value.value());

        std::vector<AudioInputLanguage> languages;
        for (const auto& dictionary : dictionaryListSetting("languages", entries)
                                          .value_or(std::vector<std::map<std::string, std::string>>{})) {
            const auto name = dictionary.find("name");
            const auto code = dictionary.find("code");
            if (name != dictionary.end() && code != dictionary.end())
                languages.push_back({name->second, code->second});
        }

        AccountStoredValues stored(*store);
        const auto voiceEnabled = boolSetting("voice_input_enabled", entries);
        const auto defaultVoice = boolSetting("input_default_voice", entries);
        const auto maxDuration = intSetting("max_duration_ms", entries);
        if (const auto context = weak.lock(); context && voiceEnabled && defaultVoice && maxDuration) {
            InputConfig config;
            config.voiceEnable = *voiceEnabled;
            config.defaultVoice = *defaultVoice;
            config.maxDurationMs = *maxDuration;
            config.recordStopDelayMs = intSetting("record_stop_delay_ms", entries).value_or(0);
            config.voiceGestureDurationMs = intSetting("voice_gesture_duration_ms", entries).value_or(100);
            config.voiceMaskAppearDurationMs =
                intSetting("voice_mask_appear_duration_ms", entries).value_or(150);
            config.showKeyboardIfNotTriggerVoiceMask =
                boolSetting("show_keyboard_if_not_trigger_voice_mask", entries).value_or(true);
            context->inputConfig = config;
            stored.setInputConfig(config);
        }
        if (const auto preferred = store->audioInputPreferredLanguageId.wrappedValue()) {
            const bool offered =
                std::any_of(languages.begin(), languages.end(),
                            [&](const AudioInputLanguage& language) { return language.code == *preferred; });
            if (!offered) store->audioInputPreferredLanguageId = std::nullopt;
        }
        stored.setAudioInputLanguageList(languages);
    });
}
