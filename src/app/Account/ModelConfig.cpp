/*
 * Converts model configurations between JSON and objects, and builds the fallback one from the app
 * settings. Decoding goes from the text through the top-level object into the nested file feature
 * and tips; encoding mirrors it under the same key names, so a key changed on one side has to
 * change on the other. Optional parts that are absent stay empty and are left out again when
 * written. Apart from a counter of the fallbacks made, the code here keeps no state of its own.
 */
#include "src/app/Account/ModelConfig.hpp"

#include "platform/foundation/UUID.hpp"
#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONObjectEncoder.hpp"
#include "src/app/Settings/AppSettings.hpp"

#include <boost/json.hpp>

#include <atomic>

namespace AppModels {

namespace {

// A feature without fields: any object, its contents ignored.
template <class Feature>
Feature decodeEmptyFeature(const Foundation::JSONNode& node) {
    (void)node.object();
    // Nothing is read from the object: the returned value only marks the feature as present, so
    // {"x": 1} counts the same as {}.
    return Feature{};
}

std::string decodeExtension(const Foundation::JSONNode& node) {
    return node.as<std::string>();
}

}  // namespace

ModelConfig::FileFeature ModelConfig::FileFeature::decode(const Foundation::JSONNode& node) {
    const auto object = node.object();
    FileFeature feature;
    feature.tokenLimit = object.required<std::uint64_t>("token_limit");
    feature.tokenLimitWithThinking = object.required<std::uint64_t>("token_limit_with_thinking");
    feature.maxInputFileCount = object.required<std::int64_t>("max_input_file_count");
    feature.maxUploadFileSize = object.required<std::int64_t>("max_upload_file_size");
    const auto extensions = object.requiredArray<std::string>("support_file_exts", &decodeExtension);
    // The set drops duplicates and sorts, so ["pdf", "doc", "pdf"] is written back as ["doc",
    // "pdf"], and two lists that differ only in order compare equal.
    feature.supportFileExts = std::set<std::string>(extensions.begin(), extensions.end());
    // Absent is kept apart from false: encode leaves the key out for the first and writes it for
    // the second, and == tells the two apart as well.
    feature.conflictWithSearch = object.optional<bool>("conflict_with_search");
    return feature;
}

boost::json::value ModelConfig::FileFeature::encode() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder encoder(object);
    encoder.setUInt("token_limit", tokenLimit);
    encoder.setUInt("token_limit_with_thinking", tokenLimitWithThinking);
    encoder.setInt("max_input_file_count", maxInputFileCount);
    encoder.setInt("max_upload_file_size", maxUploadFileSize);
    boost::json::array extensions;
    for (const auto& extension : supportFileExts) extensions.emplace_back(extension);
    encoder.setValue("support_file_exts", std::move(extensions));
    encoder.setBoolIfPresent("conflict_with_search", conflictWithSearch);
    return object;
}

ModelConfig::Tips ModelConfig::Tips::decode(const Foundation::JSONNode& node) {
    const auto object = node.object();
    Tips tips;
    tips.fileConflictBanner = object.optional<std::string>("file_conflict_banner");
    tips.conflictToast = object.optional<std::string>("conflict_toast");
    return tips;
}

boost::json::value ModelConfig::Tips::encode() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder encoder(object);
    encoder.setStringIfPresent("file_conflict_banner", fileConflictBanner);
    encoder.setStringIfPresent("conflict_toast", conflictToast);
    return object;
}

namespace {
// Atomic, so that concurrent calls of makeDefault lose no count; it starts at zero with the
// process and nothing here resets it.
std::atomic<std::uint64_t> defaultsMadeCount{0};
}  // namespace

std::uint64_t ModelConfig::defaultsMade() {
    return defaultsMadeCount.load();
}

std::shared_ptr<ModelConfig> ModelConfig::makeDefault() {
    ++defaultsMadeCount;
    auto config = std::make_shared<ModelConfig>();
    // The fresh group makes two fallbacks unequal under == even when the settings are the same,
    // and keeps a lookup by group from taking one for the other. Name and description stay empty,
    // and the character limit and tips stay absent.
    config->group = Foundation::UUID().uuidString();
    config->isDefault = true;
    config->enable = true;
    config->switchable = true;
    config->showModelNameInSession = false;
    // An engaged empty struct is what turns these features on; left unset, encode would write no
    // key for them.
    config->thinkFeature = ThinkFeature{};
    config->searchFeature = SearchFeature{};
    config->fileFeature = defaultFileFeature();
    return config;
}

ModelConfig::FileFeature ModelConfig::defaultFileFeature() {
    // A snapshot of the settings at the time of the call: a setting that changes later does not
    // alter a configuration already made, so ModelConfigService makes a new fallback when a token
    // limit changes.
    FileFeature feature;
    feature.tokenLimit = AppSettings::normalHistoryAndFileTokenLimit().value();
    feature.tokenLimitWithThinking = AppSettings::reasoningHistoryAndFileTokenLimit().value();
    feature.maxInputFileCount = AppSettings::maxInputFiles().value();
    feature.maxUploadFileSize = AppSettings::maxUploadFileSize().value();
    feature.supportFileExts = AppSettings::supportChatFileExts();
    feature.conflictWithSearch = true;
    return feature;
}

ModelConfig ModelConfig::decode(const Foundation::JSONNode& node) {
    const auto object = node.object();
    ModelConfig config;
    config.group = object.required<std::string>("group");
    config.name = object.required<std::string>("name");
    config.description = object.required<std::string>("description");
    config.isDefault = object.required<bool>("is_default");
    config.enable = object.required<bool>("enable");
    config.switchable = object.required<bool>("switchable");
    config.showModelNameInSession = object.required<bool>("show_model_name_in_session");
    config.inputCharacterLimit = object.optional<std::int64_t>("input_character_limit");
    config.thinkFeature = object.optional<ThinkFeature>("think_feature", &decodeEmptyFeature<ThinkFeature>);
    config.searchFeature =
        object.optional<SearchFeature>("search_feature", &decodeEmptyFeature<SearchFeature>);
    config.fileFeature = object.optional<FileFeature>("file_feature", &FileFeature::decode);
    config.tips = object.optional<Tips>("tips", &Tips::decode);
    return config;
}

Foundation::JSONResult<ModelConfig> ModelConfig::fromJSON(std::string_view text) {
    return Foundation::decodeJSON<ModelConfig>(text, &ModelConfig::decode);
}

boost::json::value ModelConfig::encode() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder encoder(object);
    encoder.setString("group", group);
    encoder.setString("name", name);
    encoder.setString("description", description);
    encoder.setBool("is_default", isDefault);
    encoder.setBool("enable", enable);
    encoder.setBool("switchable", switchable);
    encoder.setBool("show_model_name_in_session", showModelNameInSession);
    encoder.setIntIfPresent("input_character_limit", inputCharacterLimit);
    // Presence is the whole information, so an empty object is written for each of the two;
    // reading "think_feature": {} engages the feature again, while a missing key leaves it off.
    if (thinkFeature) encoder.setValue("think_feature", boost::json::object());
    if (searchFeature) encoder.setValue("search_feature", boost::json::object());
    if (fileFeature) encoder.setValue("file_feature", fileFeature->encode());
    if (tips) encoder.setValue("tips", tips->encode());
    return object;
}

std::string ModelConfig::toJSON() const {
    return Foundation::serializeJSON(encode());
}

bool operator==(const ModelConfig& lhs, const ModelConfig& rhs) {
    // The two features without fields are compared by has_value because nothing else in them could
    // differ; a field added to either would need a comparison by value here. A new member of the
    // class likewise takes part only once it is listed, since this operator is written by hand.
    return lhs.group == rhs.group && lhs.name == rhs.name && lhs.description == rhs.description &&
           lhs.isDefault == rhs.isDefault && lhs.enable == rhs.enable && lhs.switchable == rhs.switchable &&
           lhs.showModelNameInSession == rhs.showModelNameInSession &&
           lhs.thinkFeature.has_value() == rhs.thinkFeature.has_value() &&
           lhs.searchFeature.has_value() == rhs.searchFeature.has_value() &&
           lhs.fileFeature == rhs.fileFeature && lhs.tips == rhs.tips;
}

}  // namespace AppModels
