/*
 * Holds the one process-wide theme store behind a function-local static and lets it be swapped.
 * current() reads through that slot on each call, so code that asks again after install() reaches
 * the new store, while a reference kept from before still names the old one.
 */
#include "src/storage/VTColorThemeStore.hpp"

#include "src/storage/APPKVStorage.hpp"

namespace {

class InMemoryColorThemeStore final : public VTColorThemeStore {
public:
    VTColorTheme appColorScheme() const override { return theme_; }
    void setAppColorScheme(VTColorTheme theme) override { theme_ = theme; }

private:
    VTColorTheme theme_ = VTColorTheme::system;
};

std::shared_ptr<VTColorThemeStore>& installed() {
    static std::shared_ptr<VTColorThemeStore> store = std::make_shared<InMemoryColorThemeStore>();
    return store;
}

}  // namespace

VTColorThemeStore& VTColorThemeStore::current() { return *installed(); }

void VTColorThemeStore::install(std::shared_ptr<VTColorThemeStore> store) {
    // The slot is never left null, which current() relies on when it dereferences it.
    installed() = store ? std::move(store) : std::make_shared<InMemoryColorThemeStore>();
}

VTColorTheme APPKVStorageColorThemeStore::appColorScheme() const { return storage_.appColorScheme(); }

void APPKVStorageColorThemeStore::setAppColorScheme(VTColorTheme theme) { storage_.setAppColorScheme(theme); }
