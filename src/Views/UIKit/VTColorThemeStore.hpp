#pragma once

#include <memory>

#include "src/Views/UIKit/VTColorTheme.hpp"

// Where the kit reads the stored colour theme: the app-wide key-value store's "app.colorScheme"
// once the app installs it, an in-memory value (system) until then.
class VTColorThemeStore {
public:
    virtual ~VTColorThemeStore() = default;
    virtual VTColorTheme appColorScheme() const = 0;
    virtual void setAppColorScheme(VTColorTheme theme) = 0;

    static VTColorThemeStore& current();
    // Null restores the in-memory store.
    static void install(std::shared_ptr<VTColorThemeStore> store);
};
