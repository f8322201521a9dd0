#include "platform/vendor/HCaptcha.hpp"

#include "platform/vendor/WebHCaptcha.hpp"

namespace Vendor {

namespace {
HCaptcha::Factory& factory() {
    static HCaptcha::Factory made;
    return made;
}
}  // namespace

std::expected<std::shared_ptr<HCaptcha>, HCaptcha::Error> HCaptcha::make(Config config) {
    if (const auto& chosen = factory()) return chosen(std::move(config));
    return WebHCaptcha::make(std::move(config));
}

void HCaptcha::setFactory(Factory made) {
    factory() = std::move(made);
}

std::string HCaptcha::Error::description() const {
    switch (kind) {
        case Kind::networkError:
            return "the captcha host could not be reached";
        case Kind::htmlLoadError:
            return "the challenge page did not load";
        case Kind::apiKeyNotFound:
            return "the site key was not found";
        case Kind::baseURLNotFound:
            return "the challenge page has no usable address";
        case Kind::wrongMessageFormat:
            return "the challenge sent a message that could not be read";
        case Kind::failedSetup:
            return "the challenge could not be set up";
        case Kind::sessionTimeout:
            return "the challenge timed out";
        case Kind::challengeClosed:
            return "the challenge was closed";
        case Kind::rateLimit:
            return "too many challenges";
        case Kind::invalidCustomTheme:
            return "the custom theme is not valid";
        case Kind::unexpected:
            return detail;
    }
    return detail;
}

}  // namespace Vendor
