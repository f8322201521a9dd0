#pragma once

#include <memory>

#include "src/storage/VTColorTheme.hpp"

// Where the kit reads the stored colour theme: the app-wide key-value store's "app.colorScheme"
// once the app installs APPKVStorageColorThemeStore at start, an in-memory value (system) until
// then (and in tests, which keep away from the real store).
class VTColorThemeStore {
public:
    virtual ~VTColorThemeStore() = default;
    virtual VTColorTheme appColorScheme() const = 0;
    virtual void setAppColorScheme(VTColorTheme theme) = 0;

    static VTColorThemeStore& current();
    // Null restores the in-memory store.
    static void install(std::shared_ptr<VTColorThemeStore> store);
};

class APPKVStorage;

// The stored theme of the app-wide key-value store.
class APPKVStorageColorThemeStore final : public VTColorThemeStore {
public:
    explicit APPKVStorageColorThemeStore(APPKVStorage& storage) : storage_(storage) {}
    VTColorTheme appColorScheme() const override;
    void setAppColorScheme(VTColorTheme theme) override;

private:
    APPKVStorage& storage_;
};
