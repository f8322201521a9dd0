#pragma once

#include <functional>
#include <memory>

#include "platform/uikit/UIMenu.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageHeaderModel.hpp"

// The model menu of a new chat's title, the same in both bars: an untitled menu with one action per
// switchable model, in catalogue order, titled with its name and subtitled with its description;
// the current model (the same one, or one of its group) carries the checkmark image. Choosing an
// entry hands its model to `select`.
namespace SessionMessageHeaderMenu {

std::shared_ptr<UIKit::UIMenu> make(const SessionMessageHeaderModel::HeaderState::New& state,
                                    std::function<void(const SessionMessageHeaderModel::ConfigRef&)> select);

}  // namespace SessionMessageHeaderMenu
