#pragma once

#include <boost/json/fwd.hpp>

#include <string>

namespace AppModels::Request {

// The anti-fraud and domestic-captcha part of a code request: the captcha region and the slider's
// result id (empty when the other captcha was used).
struct ShumeiVerify {
    std::string region;
    std::string rid;

    boost::json::value jsonValue() const;
};

}  // namespace AppModels::Request
