#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/PassthroughSubject.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/storage/AppMMKV.hpp"
#include "src/storage/VTColorTheme.hpp"

// The app-wide settings on the default key-value store, and the decision when the app may start its
// outside clients. Values are read from the store once, at creation; reading gives the current value,
// setting tells the observers first, then publishes, and the store is written in the background.
class APPKVStorage : public std::enable_shared_from_this<APPKVStorage> {
public:
    // The device region as a two-letter code; none until it is resolved.
    using RegionPublisher = Combine::Publisher<std::optional<std::string>, Combine::Never>;

    static constexpr const char* privacyAgreeKey = "privacy.agree";
    static constexpr const char* appUpdateShowKeyKey = "app.update.showKey";
    static constexpr const char* appColorSchemeKey = "app.colorScheme";
    static constexpr const char* appWelcomeShowedKey = "app.welcome.showed";
    static constexpr const char* appRemoteSettingsKey = "app.ab.serverValues";

    // On the shared engine, following the region source below.
    static APPKVStorage& shared();
    // The next shared() reads the engine again, as a new process would.
    static void resetSharedForTesting();
    // Where the shared instance takes the device region from; asked on the main queue after its
    // creation (the region manager installs it at start). Without one, only the consent counts.
    static void setRegionSource(std::function<RegionPublisher()> source);

    // Without consent the region subscription is scheduled on the main queue.
    static std::shared_ptr<APPKVStorage> make(std::shared_ptr<PersistEngine> engine,
                                              std::function<RegionPublisher()> regionSource);

    APPKVStorage(const APPKVStorage&) = delete;
    APPKVStorage& operator=(const APPKVStorage&) = delete;

    // objectWillChange: sent before each setting changes.
    const Combine::PassthroughSubject<Combine::Void>& objectWillChange() const { return objectWillChange_; }

    // False until the outside clients may start; never turns back.
    const CurrentValuePublished<bool>& canCollectData() const { return canCollectData_; }
    // Sends true when the consent is stored and the flag is still false.
    void enableDataCollectionIfAgreed();

    bool privacyAgree() const { return privacyAgree_.value(); }
    void setPrivacyAgree(bool value);
    std::optional<std::string> appUpdateShowKey() const { return appUpdateShowKey_.value(); }
    void setAppUpdateShowKey(const std::optional<std::string>& value);
    VTColorTheme appColorScheme() const { return appColorScheme_.value(); }
    void setAppColorScheme(VTColorTheme value);
    bool appWelcomeShowed() const { return appWelcomeShowed_.value(); }
    void setAppWelcomeShowed(bool value);
    // The last client-settings text.
    std::optional<std::string> appRemoteSettings() const { return appRemoteSettings_.value(); }
    void setAppRemoteSettings(const std::optional<std::string>& value);

    const Combine::CurrentValueSubject<bool>& privacyAgreeSubject() const { return privacyAgree_.subject(); }
    const Combine::CurrentValueSubject<VTColorTheme>& appColorSchemeSubject() const {
        return appColorScheme_.subject();
    }
    const Combine::CurrentValueSubject<bool>& appWelcomeShowedSubject() const { return appWelcomeShowed_.subject(); }

private:
    explicit APPKVStorage(const std::shared_ptr<PersistEngine>& engine);
    void listenForRegion(const std::function<RegionPublisher()>& regionSource);
    void receiveRegion(const std::optional<std::string>& region);

    std::optional<Combine::AnyCancellable> regionListener_;
    CurrentValuePublished<bool> canCollectData_{false};
    AppMMKV<bool> privacyAgree_;
    AppMMKV<std::optional<std::string>> appUpdateShowKey_;
    AppMMKV<VTColorTheme> appColorScheme_;
    AppMMKV<bool> appWelcomeShowed_;
    AppMMKV<std::optional<std::string>> appRemoteSettings_;
    Combine::PassthroughSubject<Combine::Void> objectWillChange_;
};
