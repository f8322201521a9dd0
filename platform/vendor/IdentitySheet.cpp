#include "platform/vendor/IdentitySheet.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/net/Session.hpp"
#include "platform/uikit/UIAlertController.hpp"

#include <boost/json.hpp>

#include <memory>
#include <utility>

namespace Vendor::IdentitySheet {

namespace {

Net::Session& sheetSession() {
    static Net::Session session;
    return session;
}

// Resumes the caller once, whichever of the choices, the failures and the cancel comes first.
struct Once {
    Completion completion;
    void finish(std::expected<std::string, Failure> outcome) {
        if (auto done = std::exchange(completion, nullptr)) done(std::move(outcome));
    }
};

std::string textOf(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

std::optional<boost::json::object> jsonObject(const Net::DataResponse& response) {
    if (response.error || !response.response || response.response->statusCode != 200 || !response.data)
        return std::nullopt;
    boost::system::error_code error;
    auto value = boost::json::parse(*response.data, error);
    if (error || !value.is_object()) return std::nullopt;
    return std::move(value.as_object());
}

void authorize(const std::shared_ptr<Once>& once, const std::string& providerURL, const std::string& clientId,
               const std::string& sub) {
    const boost::json::object body{{"sub", sub}, {"client_id", clientId}};
    sheetSession()
        .request(providerURL + "/authorize", Net::HTTPMethod::post, boost::json::serialize(body),
                 Net::JSONParameterEncoder::makeDefault())
        ->response(Concurrency::MainActor::executor(), [once](const Net::DataResponse& response) {
            const auto object = jsonObject(response);
            const auto token = object ? textOf(*object, "id_token") : std::string();
            if (token.empty()) {
                Foundation::log(Foundation::LogLevel::warning, "sign-in sheet: no identity token");
                once->finish(std::unexpected(Failure::unavailable));
                return;
            }
            once->finish(token);
        });
}

}  // namespace

void run(UIKit::UIViewController& presenter, const std::string& providerURL, const std::string& clientId,
         const std::string& title, Completion completion) {
    Concurrency::MainActor::assertIsolated();
    auto once = std::make_shared<Once>(Once{std::move(completion)});
    if (providerURL.rfind("https://", 0) != 0) {
        Foundation::log(Foundation::LogLevel::warning, "sign-in sheet: the provider's address is not https");
        Concurrency::MainActor::post([once] { once->finish(std::unexpected(Failure::unavailable)); });
        return;
    }
    const std::weak_ptr<UIKit::UIViewController> weakPresenter =
        std::static_pointer_cast<UIKit::UIViewController>(presenter.shared_from_this());
    sheetSession()
        .request(providerURL + "/identities", Net::HTTPMethod::get)
        ->response(Concurrency::MainActor::executor(), [once, weakPresenter, providerURL, clientId,
                                                        title](const Net::DataResponse& response) {
            const auto object = jsonObject(response);
            const auto* list = object ? object->if_contains("identities") : nullptr;
            const auto screen = weakPresenter.lock();
            if (!list || !list->is_array() || !screen) {
                Foundation::log(Foundation::LogLevel::warning, "sign-in sheet: no identities");
                once->finish(std::unexpected(Failure::unavailable));
                return;
            }
            auto sheet = UIKit::UIAlertController::make(title, std::nullopt,
                                                        UIKit::UIAlertControllerStyle::actionSheet);
            for (const auto& entry : list->as_array()) {
                if (!entry.is_object()) continue;
                const auto sub = textOf(entry.as_object(), "sub");
                const auto email = textOf(entry.as_object(), "email");
                if (sub.empty()) continue;
                sheet->addAction(
                    UIKit::UIAlertAction::make(email.empty() ? textOf(entry.as_object(), "name") : email,
                                               UIKit::UIAlertActionStyle::default_,
                                               [once, providerURL, clientId, sub](UIKit::UIAlertAction&) {
                                                   authorize(once, providerURL, clientId, sub);
                                               }));
            }
            sheet->addAction(UIKit::UIAlertAction::make(
                "Cancel", UIKit::UIAlertActionStyle::cancel,
                [once](UIKit::UIAlertAction&) { once->finish(std::unexpected(Failure::cancelled)); }));
            screen->present(sheet, true);
        });
}

}  // namespace Vendor::IdentitySheet
