#pragma once

#include "platform/vendor/HCaptcha.hpp"

namespace Vendor {

// The widget as the captcha host's checkbox page: fetched over https by the app's HTTP client
// (GET <jsSrc>?site_key=…&lang=…) and loaded into a web view as the document at the base address.
// The page posts to the widget through the "captcha" message handler: "ready" once it is up (the
// open event), "answer" with the person's answer, which the widget checks with the host
// (POST <host>/captcha/verify), "error" with a code, "challengeExpired", "expired" and "close".
// A wrong answer leaves the challenge up; a lapsed one (with resetOnError) is replaced by a new page.
// How the host answers becomes the widget's error: no connection a network error, 403 an unknown
// site key, 429 the rate limit, an answer given too late a session time-out, any other refusal of
// the page or a page that does not come up within 15 s a load error, no browser a failed set-up.
class WebHCaptcha final : public HCaptcha {
  public:
    static std::expected<std::shared_ptr<HCaptcha>, Error> make(Config config);
};

}  // namespace Vendor
