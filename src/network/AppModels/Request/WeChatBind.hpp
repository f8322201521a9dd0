#pragma once

#include <string>

namespace AppModels::Request {

// The body of a WeChat bind: the authorisation code and the channel ("app").
struct WeChatBind {
    std::string code;
    std::string channel;

    std::string jsonText() const;
};

}  // namespace AppModels::Request
