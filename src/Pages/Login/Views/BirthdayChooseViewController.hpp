#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "src/Views/UIKit/AlertManager.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {
class UILabel;
class UIPickerView;
}  // namespace UIKit
class VTButton;

// The age-verification screen: a year and a month on a wheel and a next button. It holds no age
// rule: the owner's answer accepts, rejects (with an alert whose only button leaves the step) or
// decides nothing, leaving the choice as it was.
class BirthdayChooseViewController final : public UIKit::UIViewController {
  public:
    enum class BirthdayChooseResult { ok, reject };
    struct YearMonth {
        int year = 1900;
        int month = 1;
        friend bool operator==(const YearMonth&, const YearMonth&) = default;
    };
    using OnNext = std::function<Concurrency::Task<std::optional<BirthdayChooseResult>>(int year, int month)>;

    // One row of the wheel: its title and the year or month it stands for.
    struct Component {
        std::string display;
        int number = 0;
    };
    // The wheel's rows for a locale at a moment: 1900 to this year, the twelve months, the order
    // the locale writes a month and a year in, and the row the wheel opens on.
    struct Wheel {
        bool isYearFirst = false;
        std::vector<Component> years;
        std::vector<Component> months;
        YearMonth current;
    };
    static Wheel makeWheel(const Foundation::Locale& locale, Foundation::Date now);

    BirthdayChooseViewController(std::function<void()> onOk, std::function<void()> onBack, OnNext onNext);
    std::string_view className() const override { return "BirthdayChooseViewController"; }

    void viewDidLoad() override;
    void submit();
    void showRejectAlert();

    const YearMonth& date() const { return date_; }
    bool checking() const { return checking_.wrappedValue(); }
    bool isReject() const { return isReject_.wrappedValue(); }
    bool hasRejectAlert() const { return rejectAlertDismissable_ != nullptr; }
    const std::shared_ptr<UIKit::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UIKit::UILabel>& subtitleLabel() const { return subtitleLabel_; }
    const std::shared_ptr<UIKit::UIPickerView>& birthdayPickerView();
    const std::shared_ptr<VTButton>& nextButton();
    // The task of the last submission, for whoever must wait for it.
    const std::optional<Concurrency::TaskHandle<void>>& lastSubmit() const { return lastSubmit_; }

  private:
    void applyNextButtonConfiguration(bool checking);

    std::function<void()> onOk_;
    std::function<void()> onBack_;
    OnNext onNext_;
    std::shared_ptr<UIKit::UILabel> titleLabel_;
    std::shared_ptr<UIKit::UILabel> subtitleLabel_;
    std::shared_ptr<UIKit::UIPickerView> birthdayPickerView_;
    std::shared_ptr<VTButton> nextButton_;
    Combine::Cancellables cancellables_;
    CurrentValuePublished<bool> isReject_{false};
    CurrentValuePublished<bool> checking_{false};
    YearMonth date_;
    std::unique_ptr<AlertManager::Dismissable> rejectAlertDismissable_;
    std::optional<Concurrency::TaskHandle<void>> lastSubmit_;
};
