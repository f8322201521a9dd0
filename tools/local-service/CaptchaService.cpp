#include "tools/local-service/CaptchaService.hpp"

#include "tools/local-service/RateLimiter.hpp"
#include "tools/local-service/ExpiringEntries.hpp"
#include "tools/local-service/WireForms.hpp"

#include <openssl/rand.h>
#include <boost/json.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <optional>

namespace LocalService {

namespace {

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1) return {};
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const auto b : buffer) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

std::string textOf(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

// Both pages share the bridge: the app adds the "captcha" handler before the page runs.
constexpr const char* bridgeScript = R"JS(
const post = (message) => {
  const handler = globalThis.webkit && webkit.messageHandlers && webkit.messageHandlers.captcha;
  if (handler) handler.postMessage(Object.assign({ challenge: CHALLENGE }, message));
};
)JS";

constexpr const char* widgetBody = R"HTML(
<div id="card">
  <div id="check" role="checkbox" aria-checked="false"></div>
  <div id="label">I am a person</div>
</div>
<script>
const check = document.getElementById('check');
let sent = false;
check.addEventListener('pointerup', () => {
  if (sent) return;
  sent = true;
  check.className = 'busy';
  post({ event: 'answer', answer: 'checked' });
});
globalThis.captchaResult = (outcome) => {
  sent = outcome === 'passed';
  check.className = outcome === 'passed' ? 'passed' : 'wrong';
};
// A tap beside the card closes the challenge.
document.addEventListener('pointerup', (e) => {
  if (!document.getElementById('card').contains(e.target)) post({ event: 'close' });
});
post({ event: 'ready' });
</script>
)HTML";

constexpr const char* widgetStyle = R"CSS(
html, body { margin: 0; height: 100%; touch-action: none; font: 16px sans-serif; }
body { display: flex; align-items: center; justify-content: center; }
#card { display: flex; align-items: center; gap: 12px; padding: 16px 20px; width: 260px;
        background: #f9f9f9; border: 1px solid #d0d0d0; border-radius: 6px; }
#check { width: 28px; height: 28px; border: 2px solid #707070; border-radius: 4px; background: #fff; }
#check.busy { background: #c8d8f0; }
#check.passed { background: #3c9a5f; border-color: #3c9a5f; }
#check.wrong { background: #d05050; border-color: #d05050; }
)CSS";

constexpr const char* sliderBody = R"HTML(
<div id="puzzle"><div id="target"></div><div id="piece"></div></div>
<div id="track"><div id="handle"></div></div>
<script>
const track = document.getElementById('track');
const handle = document.getElementById('handle');
const piece = document.getElementById('piece');
const target = document.getElementById('target');
target.style.left = (TARGET * 100) + '%';
let dragging = false, startX = 0, done = false;
const place = (share) => {
  const width = track.clientWidth;
  const left = Math.max(0, Math.min(width - handle.offsetWidth, share * width - handle.offsetWidth / 2));
  handle.style.left = left + 'px';
  piece.style.left = left + 'px';
  return (left + handle.offsetWidth / 2) / width;
};
handle.addEventListener('pointerdown', (e) => { if (!done) { dragging = true; startX = e.clientX; } });
document.addEventListener('pointermove', (e) => {
  if (dragging) place((e.clientX - track.getBoundingClientRect().left) / track.clientWidth);
});
document.addEventListener('pointerup', (e) => {
  if (!dragging) return;
  dragging = false;
  const share = place((e.clientX - track.getBoundingClientRect().left) / track.clientWidth);
  done = true;
  post({ event: 'answer', answer: share.toFixed(4) });
});
globalThis.captchaResult = (outcome) => {
  track.className = outcome;
  if (outcome !== 'passed') { done = false; place(0); }
};
// The app's option object: the language and the look of the slide bar.
globalThis.captchaConfigure = (options) => {
  globalThis.captchaOptions = options;
  const ext = (options && options.extOption) || {};
  if (typeof ext.lang === 'string') document.documentElement.lang = ext.lang;
  const style = ext.style || {};
  if (typeof style.fontFamily === 'string') document.body.style.fontFamily = style.fontFamily;
  const bar = style.slideBar || {};
  if (typeof bar.border === 'string') track.style.border = bar.border;
  if (bar.button && typeof bar.button.background === 'string') {
    handle.style.background = bar.button.background;
    piece.style.background = bar.button.background;
  }
  if (bar.process && typeof bar.process.background === 'string') track.style.background = bar.process.background;
};
place(0);
post({ event: 'ready' });
// A host set to fail reports its error code; the challenge stays up.
if (ERROR_CODE !== null) post({ event: 'error', code: ERROR_CODE });
</script>
)HTML";

constexpr const char* sliderStyle = R"CSS(
html, body { margin: 0; height: 100%; touch-action: none; font: 16px sans-serif; }
body { display: flex; flex-direction: column; justify-content: center; padding: 0 12px; box-sizing: border-box; }
#puzzle { position: relative; height: 96px; background: #e2f3f4; border-radius: 6px; margin-bottom: 12px; }
#target, #piece { position: absolute; top: 28px; width: 40px; height: 40px; border-radius: 6px; }
#target { transform: translateX(-50%); background: #9fb6c0; }
#piece { background: #3c82f6; }
#track { position: relative; height: 44px; border: 1px solid #3c82f6; border-radius: 22px; background: #fff; }
#track.wrong { background: #f3e7e9; }
#track.passed { background: #e2f3f4; }
#handle { position: absolute; top: 0; width: 44px; height: 44px; border-radius: 22px; background: #3c82f6; }
)CSS";

std::string page(const std::string& lang, const std::string& style, const std::string& head,
                 const std::string& body) {
    const bool safeLang =
        lang.size() <= 8 &&
        lang.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-") == std::string::npos;
    return "<!doctype html><html lang=\"" + (safeLang ? lang : std::string("en")) +
           "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\"><style>" +
           style + "</style><script>" + head + bridgeScript + "</script></head><body>" + body +
           "</body></html>";
}

}  // namespace

struct CaptchaService::State {
    explicit State(Options options)
        : options(std::move(options)),
          challenges(this->options.challengeLifetimeSeconds, this->options.challengeLifetimeSeconds),
          tokens(this->options.tokenLifetimeSeconds) {}

    Options options;
    std::mutex mutex;
    struct Challenge {
        std::optional<double> target;  // sliders only
    };
    // A challenge answered late is told it expired, for as long again as it lived.
    ExpiringEntries<Challenge> challenges;
    ExpiringEntries<bool> tokens;
    std::atomic<bool> neverLoad{false};
    std::optional<int> sliderErrorCode;  // under the mutex
    std::atomic<bool> ended{false};
    std::unique_ptr<RateLimiter> pagesPerAddress;

    double now() const {
        if (options.clock) return options.clock();
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // A page that stays unanswered while never-load is on; the page itself once it is off.
    static Response held(const std::shared_ptr<State>& self, Response response) {
        response.holdUntil = [weak = std::weak_ptr<State>(self)] {
            const auto s = weak.lock();
            return !s || s->ended || !s->neverLoad;
        };
        return response;
    }

    std::string newChallenge(std::optional<double> target) {
        const std::lock_guard lock(mutex);
        auto id = randomHex(16);
        challenges.put(id, Challenge{target}, now());
        return id;
    }

    Response verify(const Request& request) {
        boost::system::error_code error;
        const auto body = boost::json::parse(request.body, error);
        if (error || !body.is_object()) return Response::json(R"({"error":"unknown"})", 404);
        const auto id = textOf(body.as_object(), "challenge");
        const auto answer = textOf(body.as_object(), "answer");
        const std::lock_guard lock(mutex);
        const auto t = now();
        switch (challenges.state(id, t)) {
            case ExpiringEntries<Challenge>::State::unknown:
                return Response::json(R"({"error":"unknown"})", 404);
            case ExpiringEntries<Challenge>::State::expired:
                challenges.erase(id);
                return Response::json(R"({"error":"expired"})", 410);
            case ExpiringEntries<Challenge>::State::live:
                break;
        }
        const auto& challenge = *challenges.find(id, t);
        bool passed = false;
        if (challenge.target) {
            char* end = nullptr;
            const double share = std::strtod(answer.c_str(), &end);
            passed = !answer.empty() && end && *end == '\0' && std::isfinite(share) &&
                     std::abs(share - *challenge.target) <= options.sliderTolerance;
        } else {
            passed = answer == "checked";
        }
        if (!passed) return Response::json(R"({"error":"wrong"})", 400);
        challenges.erase(id);
        const auto token = randomHex(24);
        tokens.put(token, true, t);
        return Response::json(boost::json::serialize(boost::json::object{{"token", token}}));
    }
};

std::unique_ptr<CaptchaService> CaptchaService::make(Server& server, Options options) {
    auto state = std::make_shared<State>(std::move(options));
    state->pagesPerAddress = std::make_unique<RateLimiter>(state->options.pagesPerAddress);
    const std::weak_ptr<State> weak = state;
    server.route("GET", "/captcha/widget", [weak](const Request& request) {
        const auto self = weak.lock();
        if (!self) return Response::text("", 503);
        if (!self->pagesPerAddress->take(request.remoteAddress, self->now()))
            return Response::json(R"({"error":"rate_limited"})", 429);
        if (queryValue(request.query, "site_key") != self->options.siteKey)
            return Response::text("unknown site key", 403);
        const auto id = self->newChallenge(std::nullopt);
        const auto lang = queryValue(request.query, "lang").value_or("en");
        auto response = Response::text(page(lang, widgetStyle, "const CHALLENGE = '" + id + "';", widgetBody),
                                       200, "text/html; charset=utf-8");
        return self->neverLoad ? State::held(self, std::move(response)) : response;
    });
    server.route("GET", "/captcha/slider", [weak](const Request& request) {
        const auto self = weak.lock();
        if (!self) return Response::text("", 503);
        if (!self->pagesPerAddress->take(request.remoteAddress, self->now()))
            return Response::json(R"({"error":"rate_limited"})", 429);
        if (queryValue(request.query, "organization") != self->options.organization)
            return Response::text("unknown organization", 403);
        unsigned char byte = 0;
        RAND_bytes(&byte, 1);
        const double target = 0.45 + 0.4 * (byte / 255.0);
        const auto id = self->newChallenge(target);
        const auto lang = queryValue(request.query, "lang").value_or("en");
        std::optional<int> errorCode;
        {
            const std::lock_guard lock(self->mutex);
            errorCode = self->sliderErrorCode;
        }
        const auto head = "const CHALLENGE = '" + id + "'; const TARGET = " + std::to_string(target) +
                          "; const ERROR_CODE = " + (errorCode ? std::to_string(*errorCode) : "null") + ";";
        auto response = Response::text(page(lang, sliderStyle, head, sliderBody), 200, "text/html; charset=utf-8");
        return self->neverLoad ? State::held(self, std::move(response)) : response;
    });
    server.route("POST", "/captcha/verify", [weak](const Request& request) {
        const auto self = weak.lock();
        if (!self) return Response::text("", 503);
        return self->verify(request);
    });
    return std::make_unique<CaptchaService>(std::move(state));
}

CaptchaService::~CaptchaService() {
    state_->ended = true;
}

void CaptchaService::setNeverLoad(bool on) {
    state_->neverLoad = on;
}

void CaptchaService::setSliderErrorCode(std::optional<int> code) {
    const std::lock_guard lock(state_->mutex);
    state_->sliderErrorCode = code;
}

bool CaptchaService::useToken(const std::string& token) {
    const std::lock_guard lock(state_->mutex);
    return state_->tokens.take(token, state_->now()).has_value();
}

}  // namespace LocalService
