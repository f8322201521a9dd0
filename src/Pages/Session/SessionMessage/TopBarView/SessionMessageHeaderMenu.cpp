/*
 * Builds the title's menu from the entries switchableConfigs keeps, so null, disabled and fixed
 * models get no action, and hands the chosen one to the caller's callback.
 */
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageHeaderMenu.hpp"

#include "src/foundation/ImageAssets.hpp"

namespace SessionMessageHeaderMenu {

std::shared_ptr<UIKit::UIMenu> make(const SessionMessageHeaderModel::HeaderState::New& state,
                                    std::function<void(const SessionMessageHeaderModel::ConfigRef&)> select) {
    const auto checkmark = Asset::ChatTopBar::modelChooseCheckmark().image();
    std::vector<UIKit::UIMenuElementPtr> children;
    for (const auto& config : SessionMessageHeaderModel::switchableConfigs(state.configs)) {
        // The group test also marks an entry when the current model is another member of its
        // group; current may be null, so it is checked before its group is read.
        const bool isCurrent =
            config == state.current || (state.current && config->group == state.current->group);
        auto action = UIKit::UIAction::make(
            config->name,
            isCurrent && checkmark ? checkmark->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate)
                                   : nullptr,
            [select, config](UIKit::UIAction&) {
                // The action holds its own copies of the callback and the model, so it still works
                // after this function returns.
                if (select) select(config);
            });
        action->subtitle = config->description;
        children.push_back(std::move(action));
    }
    return UIKit::UIMenu::make("", std::move(children));
}

}  // namespace SessionMessageHeaderMenu
