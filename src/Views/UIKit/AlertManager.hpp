#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/UUID.hpp"
#include "src/Views/UIKit/AlertConfig.hpp"

namespace UIKit {
class UIWindow;
class UIWindowScene;
class UIViewController;
}
class VTModalViewController;

// Owns the modal alerts: one window per alert at alert level in the app's scene, newest on top.
// show() returns a handle; releasing it takes the alert down.
class AlertManager {
public:
    using AlertConfig = AlertManagerTypes::AlertConfig;

    struct AlertViewControllerContainer {
        std::shared_ptr<VTModalViewController> vc;
        Foundation::UUID uuid;
        std::shared_ptr<UIKit::UIWindow> window;
    };

    // The handle of one alert; equality and hashing go by the uuid alone.
    class Dismissable {
    public:
        explicit Dismissable(std::optional<Foundation::UUID> uuid = std::nullopt,
                             std::weak_ptr<UIKit::UIViewController> viewController = {})
            : viewController(std::move(viewController)), uuid_(uuid) {}
        // Dismisses the alert on the next turn of the main queue.
        ~Dismissable();
        Dismissable(const Dismissable&) = delete;
        Dismissable& operator=(const Dismissable&) = delete;

        const std::optional<Foundation::UUID>& uuid() const { return uuid_; }
        // The alert's controller, to present further screens from.
        std::weak_ptr<UIKit::UIViewController> viewController;

        friend bool operator==(const Dismissable& a, const Dismissable& b) { return a.uuid_ == b.uuid_; }
        std::size_t hashValue() const;

    private:
        const std::optional<Foundation::UUID> uuid_;
    };

    static AlertManager& shared();

    std::weak_ptr<UIKit::UIWindowScene> windowScene;
    const std::vector<AlertViewControllerContainer>& alertViewControllerStack() const { return stack_; }

    // Without a scene nothing is shown and the handle is inert.
    [[nodiscard]] std::unique_ptr<Dismissable> show(const AlertConfig& config);
    // Takes the alert down (without its onDismissCompletion) and clears the caller's uuid.
    void dismiss(std::optional<Foundation::UUID>& uuid);

    // Tests: back to no scene and no alerts.
    void reset();

private:
    void finish(const Foundation::UUID& uuid, const std::weak_ptr<UIKit::UIWindow>& window);

    std::vector<AlertViewControllerContainer> stack_;
};
