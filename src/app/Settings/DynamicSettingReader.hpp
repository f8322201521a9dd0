#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/CurrentValueSubject.hpp"
#include "src/app/Settings/RemoteSettingsManager.hpp"
#include "src/app/Settings/SettingValue.hpp"

#include <string>

// A setting that follows the store: its publisher holds the current value and sends it again after
// every update of the store, changed or not, on the thread that updated the store.
template <class T>
class DynamicSettingReader {
  public:
    DynamicSettingReader(RemoteSettingsManager& manager, std::string key, T defaultValue)
        : manager_(manager),
          key_(std::move(key)),
          defaultValue_(std::move(defaultValue)),
          publisher_(read()),
          cancel_(
              manager_.settingsDidUpdate().sink([this](const Combine::Void&) { publisher_.send(read()); })) {}
    DynamicSettingReader(const DynamicSettingReader&) = delete;
    DynamicSettingReader& operator=(const DynamicSettingReader&) = delete;

    const Combine::CurrentValueSubject<T>& publisher() const { return publisher_; }
    T value() const { return publisher_.value(); }
    const std::string& key() const { return key_; }

  private:
    T read() const {
        const auto values = manager_.abValues();
        const auto found = values->find(key_);
        auto value = SettingValue::dynamicRead<T>(found == values->end() ? nullptr : &found->second);
        return value ? std::move(*value) : defaultValue_;
    }

    RemoteSettingsManager& manager_;
    std::string key_;
    T defaultValue_;
    Combine::CurrentValueSubject<T> publisher_;
    Combine::AnyCancellable cancel_;
};
