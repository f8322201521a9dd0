#pragma once

#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/User.hpp"

namespace AppModels::Response {

// The business data of a WeChat bind or unbind: the account after the change.
struct WeChatBind {
    ServerModels::User user;
    static WeChatBind decode(const Foundation::JSONNode& node);
};
using WeChatUnbind = WeChatBind;

}  // namespace AppModels::Response
