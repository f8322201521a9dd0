#pragma once

#include "platform/vendor/CaptchaClient.hpp"

namespace Vendor {

// The captcha as a page of the captcha host in a web view, in a window of its own at alert level
// over a dimming mask. The page is fetched over https by the app's HTTP client (the host's
// certificate verified) and handed to the web view with its address; the web view itself reaches
// no network. The page posts to the app through the "captcha" message handler: "ready" once it is
// up, "answer" with the person's answer, which the app verifies with the host
// (POST <host>/captcha/verify), and "close". A wrong answer leaves the challenge up for another try.
// A tap on the mask or the close button cancels. At most one challenge is shown; each ends exactly
// once. Main thread only.
class WebCaptchaClient final : public CaptchaClient {
  public:
    void verify(const Challenge& challenge, Completion completion) override;
};

}  // namespace Vendor
