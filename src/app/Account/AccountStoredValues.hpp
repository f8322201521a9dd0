#pragma once

#include "src/app/Account/AccountContext.hpp"
#include "src/storage/MMKVWrapper.hpp"

#include <optional>
#include <vector>

class SingleUserKV;

// The account context's own values in the user's key-value store, typed: "inputMode" (the raw
// number), "inputConfig" and "audioInputLanguageList". SingleUserKV holds the same keys as plain JSON;
// each of these wrappers reads the store afresh when it is made. A stored value that does not decode
// reads as absent.
class AccountStoredValues {
  public:
    explicit AccountStoredValues(const SingleUserKV& kv);

    std::optional<AccountContext::InputMode> inputMode() { return inputMode_.wrappedValue(); }
    void setInputMode(std::optional<AccountContext::InputMode> mode) { inputMode_ = mode; }
    std::optional<AccountContext::InputConfig> inputConfig() { return inputConfig_.wrappedValue(); }
    void setInputConfig(std::optional<AccountContext::InputConfig> config) { inputConfig_ = config; }
    std::optional<std::vector<AccountContext::AudioInputLanguage>> audioInputLanguageList() {
        return audioInputLanguageList_.wrappedValue();
    }
    void setAudioInputLanguageList(std::optional<std::vector<AccountContext::AudioInputLanguage>> list) {
        audioInputLanguageList_ = list;
    }

  private:
    MMKVWrapper<std::optional<AccountContext::InputMode>> inputMode_;
    MMKVWrapper<std::optional<AccountContext::InputConfig>> inputConfig_;
    MMKVWrapper<std::optional<std::vector<AccountContext::AudioInputLanguage>>> audioInputLanguageList_;
};
