#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace Vendor {

// The captcha widget: shows a challenge for the site key and answers with a token to send to the
// service, or with why there is none.
class CaptchaClient {
  public:
    struct Challenge {
        std::string siteKey;
        std::string host;
        std::string locale;
    };
    enum class Failure { cancelled, failed };
    using Completion = std::function<void(std::expected<std::string, Failure>)>;

    static std::shared_ptr<CaptchaClient> shared();
    // nullptr puts the recording stand-in back.
    static void setShared(std::shared_ptr<CaptchaClient> client);

    virtual ~CaptchaClient() = default;
    virtual void verify(const Challenge& challenge, Completion completion) = 0;
};

}  // namespace Vendor
