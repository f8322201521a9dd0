#pragma once

#include "platform/vendor/CaptchaClient.hpp"

namespace Vendor {

// The slider as a page of the captcha host in a web view, on a card in a window of its own at alert
// level over a dimming mask; the mask and the card fade in, and fade out once the caller has its answer.
// The page is fetched over https by the app's HTTP client (the host's certificate verified) and
// handed to the web view with its address; the web view itself reaches no network. The page posts
// to the app through the "captcha" message handler: "ready" once it is up (the app then hands it
// the option object: captchaConfigure(options)), "answer" with the person's answer, which the app
// verifies with the host (POST <host>/captcha/verify), "error" with a code, which does not end the
// challenge but goes with a later cancel, and "close". A wrong answer leaves the challenge up for
// another try. The close button cancels; the refresh button fetches a new challenge into the page.
// At most one challenge is shown, until its window has faded out; each ends exactly once. Main
// thread only.
class WebCaptchaClient final : public CaptchaClient {
  public:
    void verify(const Challenge& challenge, Completion completion) override;
};

}  // namespace Vendor
