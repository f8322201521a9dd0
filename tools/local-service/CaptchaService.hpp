#pragma once

#include "tools/local-service/RateLimiter.hpp"
#include "tools/local-service/Server.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace LocalService {

// The captcha host: two small pages of our own and their verify endpoint.
//   GET /captcha/widget?site_key=…&lang=…       a checkbox challenge for the site key
//   GET /captcha/slider?organization=…&lang=…   a slider puzzle for the organisation
//     (either page: 429 {"error": "rate_limited"} past the pages an address may fetch in a minute)
//   POST /captcha/verify {"challenge", "answer"}
//     200 {"token"}  the challenge is passed and used up; the token is good once, until it expires
//     400 {"error": "wrong"}    the answer is wrong; the challenge stays for another try
//     410 {"error": "expired"}  the challenge is too old (told for as long again as it lived)
//     404 {"error": "unknown"}  no such challenge (or it was used, or forgotten after that)
// A page has no network of its own: it posts its answer to the app through the "captcha" message
// handler ({"event": "ready" | "answer" | "error" | "close", "challenge", "answer", "code"}), and the
// app verifies; the checkbox closes on a tap beside its card. Once up, the slider takes the app's
// option object (captchaConfigure(options)): its language and slide-bar colours; what it was given
// stays in globalThis.captchaOptions.
// Safe to use from several threads.
class CaptchaService {
  public:
    struct Options {
        std::string siteKey = "3f1c2e84-6d0b-4a57-9e21-b8c4d7a05f36";
        std::string organization = "Kq7TwdNr3LhYeG2vJc5M";
        double challengeLifetimeSeconds = 120;
        double tokenLifetimeSeconds = 120;
        // How far from the target a slider answer may be, as a share of the track.
        double sliderTolerance = 0.04;
        // Pages one address may fetch; past that it is told to wait (429 {"error": "rate_limited"}).
        RateLimiter::Rule pagesPerAddress{30, 60};
        // Seconds; a steady clock when empty.
        std::function<double()> clock;
    };
    static std::unique_ptr<CaptchaService> make(Server& server, Options options);
    ~CaptchaService();

    // While on, page requests get no answer; when it goes off, the waiting ones get their pages.
    void setNeverLoad(bool on);
    // Slider pages served while set report this error code once they are up (and stay up).
    void setSliderErrorCode(std::optional<int> code);
    // Takes a token issued by a pass: true once, while it has not expired.
    bool useToken(const std::string& token);

    struct State;
    explicit CaptchaService(std::shared_ptr<State> state) : state_(std::move(state)) {}

  private:
    std::shared_ptr<State> state_;
};

}  // namespace LocalService
