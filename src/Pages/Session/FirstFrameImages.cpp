/*
 * Gathers the names by walking a fixed list of asset entries and copying each entry's name, in the
 * order written.
 */
#include "src/Pages/Session/FirstFrameImages.hpp"

#include "src/foundation/ImageAssets.hpp"

std::vector<std::string> chatScreenFirstFrameImages() {
    namespace Bar = Asset::ChatBottomBar;
    namespace Top = Asset::ChatTopBar;
    namespace Upload = Asset::ChatFileUploadMenu;
    std::vector<std::string> names;
    // The entries are addresses, so each accessor has to return a reference to a lasting object,
    // and all must share one asset type.
    for (const auto* asset : {&Top::siderRegular(), &Top::chatNewRegular(), &Asset::ChatWelcome::brand(),
                              &Bar::add(), &Bar::cancelEditing(), &Bar::send(), &Bar::voice(), &Bar::text(),
                              &Bar::ruminex(), &Bar::searching(), &Bar::backBottom(), &Upload::paperclip(),
                              &Upload::photo(), &Upload::camera()})
        names.push_back(asset->name);
    return names;
}
