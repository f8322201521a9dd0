#pragma once

#include "platform/json/JSONDecodingError.hpp"
#include "platform/json/JSONNode.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace AppModels {

// What one model offers: reasoning, web search, attachments with their limits, an input limit and
// the texts of file and search conflicts. Compared by identity where selection matters, by value
// with ==.
class ModelConfig {
  public:
    struct ThinkFeature {
        friend bool operator==(const ThinkFeature&, const ThinkFeature&) = default;
    };
    struct SearchFeature {
        friend bool operator==(const SearchFeature&, const SearchFeature&) = default;
    };
    struct FileFeature {
        std::uint64_t tokenLimit = 0;
        std::uint64_t tokenLimitWithThinking = 0;
        std::int64_t maxInputFileCount = 0;
        std::int64_t maxUploadFileSize = 0;
        std::set<std::string> supportFileExts;
        std::optional<bool> conflictWithSearch;

        static FileFeature decode(const Foundation::JSONNode& node);
        boost::json::value encode() const;
        friend bool operator==(const FileFeature&, const FileFeature&) = default;
    };
    struct Tips {
        std::optional<std::string> fileConflictBanner;
        std::optional<std::string> conflictToast;

        static Tips decode(const Foundation::JSONNode& node);
        boost::json::value encode() const;
        friend bool operator==(const Tips&, const Tips&) = default;
    };

    std::string group;
    std::string name;
    std::string description;
    bool isDefault = false;
    bool enable = false;
    bool switchable = false;
    bool showModelNameInSession = false;
    std::optional<std::int64_t> inputCharacterLimit;
    std::optional<ThinkFeature> thinkFeature;
    std::optional<SearchFeature> searchFeature;
    std::optional<FileFeature> fileFeature;
    std::optional<Tips> tips;

    // The fallback configuration, built from the remote settings; a new random group every time.
    static std::shared_ptr<ModelConfig> makeDefault();
    // How many makeDefault made: each copies the list of file kinds.
    static std::uint64_t defaultsMade();
    static FileFeature defaultFileFeature();

    static ModelConfig decode(const Foundation::JSONNode& node);
    static Foundation::JSONResult<ModelConfig> fromJSON(std::string_view text);
    boost::json::value encode() const;
    std::string toJSON() const;

    // Everything but inputCharacterLimit; the features by presence, the file feature and tips by value.
    friend bool operator==(const ModelConfig& lhs, const ModelConfig& rhs);
};

}  // namespace AppModels
