/*
 * Asks for a year and month of birth on a two-column wheel and submits them. makeWheel() turns a
 * locale and a date into the columns, and the picker reports its selection into the controller's
 * date_. The next button runs submit(), which asks onNext_ and then calls onOk_ or sets isReject_;
 * the subscription to that flag shows the alert that leads to onBack_. checking_ both blocks a
 * second submit and drives the button's spinner. The stored callbacks hold the controller weakly,
 * so they do not keep it alive.
 */
#include "src/Pages/Login/Views/BirthdayChooseViewController.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UIPickerView.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/foundation/UILabelExtensions.hpp"

#include <chrono>
#include <limits>

namespace {

using Component = BirthdayChooseViewController::Component;

// The two-column wheel of years and months, in the order the locale writes them.
class BirthdayPickerView final : public UIKit::UIPickerView,
                                 public UIKit::UIPickerViewDataSource,
                                 public UIKit::UIPickerViewDelegate {
  public:
    using OnUpdate = std::function<void(int year, int month)>;

    // Built in two steps because install() calls shared_from_this(), which needs a shared_ptr that
    // already owns the picker. Inside the constructor there is none.
    static std::shared_ptr<BirthdayPickerView> make(OnUpdate onUpdate) {
        auto picker = std::make_shared<BirthdayPickerView>(std::move(onUpdate));
        picker->install();
        return picker;
    }
    // The columns are computed once, from the locale and date at this moment; the picker does not
    // rebuild them if either changes while it is shown.
    explicit BirthdayPickerView(OnUpdate onUpdate)
        : wheel_(BirthdayChooseViewController::makeWheel(Foundation::Locale::current(),
                                                         Foundation::Date::now())),
          onUpdate_(std::move(onUpdate)) {}
    std::string_view className() const override { return "BirthdayPickerView"; }

    int numberOfComponents(UIKit::UIPickerView&) override { return 2; }
    int numberOfRows(UIKit::UIPickerView&, int component) override {
        return static_cast<int>(items(component).size());
    }
    std::string titleForRow(UIKit::UIPickerView&, int row, int component) override {
        // A row outside the column gets an empty title instead of reading past the vector.
        const auto& column = items(component);
        return row >= 0 && row < static_cast<int>(column.size())
                   ? column[static_cast<std::size_t>(row)].display
                   : std::string();
    }
    // The wheel only reports: whether a date will do is the service's to say.
    void didSelectRow(UIKit::UIPickerView&, int, int) override { report(); }

  private:
    // Years take column 0 when the locale writes them first, otherwise column 1, and months the
    // other one. Titles, the starting selection and the report go through these two methods, so
    // they agree on which column is which.
    int yearColumn() const { return wheel_.isYearFirst ? 0 : 1; }
    int monthColumn() const { return wheel_.isYearFirst ? 1 : 0; }
    const std::vector<Component>& items(int component) const {
        return component == yearColumn() ? wheel_.years : wheel_.months;
    }
    void install() {
        const auto self = std::static_pointer_cast<BirthdayPickerView>(shared_from_this());
        // The picker is its own data source and delegate. Both are set before the reload that asks
        // them for rows, and the reload comes before the rows are selected.
        dataSource = std::static_pointer_cast<UIKit::UIPickerViewDataSource>(self);
        delegate = std::static_pointer_cast<UIKit::UIPickerViewDelegate>(self);
        prepare();
        reloadAllComponents();
        // Rows count from 1900 and from January: 2024 is row 124 and March is row 2. A change of
        // the first year in makeWheel() must be made here too.
        selectRow(wheel_.current.year - 1900, yearColumn(), false);
        selectRow(wheel_.current.month - 1, monthColumn(), false);
        // Passes on the starting selection, so the owner has the current year and month even if
        // the user never turns the wheel.
        report();
    }
    void report() {
        // A column without a valid selected row reports 0, which is not a number the wheel offers.
        const auto pick = [this](int component) {
            const auto& column = items(component);
            const int row = selectedRow(component);
            return row >= 0 && row < static_cast<int>(column.size())
                       ? column[static_cast<std::size_t>(row)].number
                       : 0;
        };
        if (onUpdate_) onUpdate_(pick(yearColumn()), pick(monthColumn()));
    }

    BirthdayChooseViewController::Wheel wheel_;
    OnUpdate onUpdate_;
};

UIKit::NSAttributedString fixedLineText(const std::string& text, const UIKit::UIFontPtr& font,
                                        UIKit::CGFloat lineHeight, const UIKit::UIColor& color) {
    auto attributes = fixedLineHeightAttributes(font, lineHeight, UIKit::NSTextAlignment::center,
                                                UIKit::NSLineBreakMode::byWordWrapping);
    attributes.foregroundColor = color;
    return UIKit::NSAttributedString(text, attributes);
}

}  // namespace

BirthdayChooseViewController::Wheel BirthdayChooseViewController::makeWheel(const Foundation::Locale& locale,
                                                                            Foundation::Date now) {
    Wheel wheel;
    // The locale's pattern for an abbreviated month with a year shows the order: "y MMM" puts
    // years first, "MMM y" months first. An empty pattern, or one that starts with another
    // character, counts as months first.
    const auto order = Foundation::DateFormatter::dateFormatFromTemplate("MMMy", locale);
    wheel.isYearFirst = !order.empty() && order.front() == 'y';
    // The numbers come from the ISO 8601 calendar whatever the locale is; the locale decides the
    // column order and the display texts.
    const Foundation::Calendar calendar(Foundation::Calendar::Identifier::iso8601);
    const auto today = calendar.dateComponents(now);
    // A missing year falls back to 1900, which leaves one year in the list, and a missing month to
    // January.
    wheel.current = {today.year.value_or(1900), today.month.value_or(1)};
    Foundation::DateFormatter yearFormatter;
    yearFormatter.setLocale(locale);
    // Formatting must use the zone the dates are built in. Midnight on 1 January 2000 in one zone
    // is still 31 December 1999 in a zone further west, which would put the wrong year and month
    // on the rows.
    yearFormatter.setTimeZone(calendar.timeZone());
    yearFormatter.setLocalizedDateFormatFromTemplate("yyyy");
    // Copied once the locale and time zone are set, so that the two formatters differ in their
    // template alone.
    Foundation::DateFormatter monthFormatter = yearFormatter;
    monthFormatter.setLocalizedDateFormatFromTemplate("MMM");
    for (int year = 1900; year <= wheel.current.year; ++year) {
        // If the calendar cannot build the date, the plain number is shown. The row is still
        // added, because skipping it would shift the index of each later year.
        const auto first = calendar.date({.year = year, .month = 1, .day = 1});
        wheel.years.push_back({first ? yearFormatter.string(*first) : std::to_string(year), year});
    }
    // All twelve months are listed, even those still to come in the current year; onNext_ decides
    // whether the pair is accepted.
    for (int month = 1; month <= 12; ++month) {
        const auto day = calendar.date({.year = wheel.current.year, .month = month, .day = 1});
        wheel.months.push_back({day ? monthFormatter.string(*day) : std::to_string(month), month});
    }
    return wheel;
}

BirthdayChooseViewController::BirthdayChooseViewController(std::function<void()> onOk,
                                                           std::function<void()> onBack, OnNext onNext)
    : onOk_(std::move(onOk)),
      onBack_(std::move(onBack)),
      onNext_(std::move(onNext)),
      titleLabel_(UIKit::UILabel::make()),
      subtitleLabel_(UIKit::UILabel::make()) {}

// Built on first use and then kept. It calls shared_from_this(), so the controller must already be
// owned by a shared_ptr and its constructor cannot call this.
const std::shared_ptr<UIKit::UIPickerView>& BirthdayChooseViewController::birthdayPickerView() {
    if (birthdayPickerView_) return birthdayPickerView_;
    const std::weak_ptr<BirthdayChooseViewController> weak =
        std::static_pointer_cast<BirthdayChooseViewController>(shared_from_this());
    // make() reports once before it returns, so this callback fills date_ while
    // birthdayPickerView_ is still null. Calling this getter from the callback would start
    // building a second picker.
    birthdayPickerView_ = BirthdayPickerView::make([weak](int year, int month) {
        if (const auto self = weak.lock()) self->date_ = {year, month};
    });
    return birthdayPickerView_;
}

// Kept after the first call, so the layout and applyNextButtonConfiguration() work on the same
// button.
const std::shared_ptr<VTButton>& BirthdayChooseViewController::nextButton() {
    if (nextButton_) return nextButton_;
    auto button = VTButton::make();
    button->setTintColor(UIKit::UIColor::white());
    button->configurationUpdateHandler = VTButton::ConfigurationUpdateHandler::fadeOnPress();
    button->autoMaxCornerConfig =
        VTButton::AutoMaxCornerConfig{std::numeric_limits<UIKit::CGFloat>::infinity()};
    button->accessibilityLabel = Foundation::localizedString("birthdayChooseNext");
    const std::weak_ptr<BirthdayChooseViewController> weak =
        std::static_pointer_cast<BirthdayChooseViewController>(shared_from_this());
    button->addAction(
        [weak](UIKit::UIControl&) {
            if (const auto self = weak.lock()) self->submit();
        },
        UIKit::UIControlEvents::touchUpInside);
    nextButton_ = button;
    return nextButton_;
}

// Rebuilds the whole configuration for each state. While checking, the title is left out and the
// activity indicator stands alone; the accessibility label set in nextButton() still names the
// button.
void BirthdayChooseViewController::applyNextButtonConfiguration(bool checking) {
    auto configuration = UIKit::UIButton::Configuration::plain();
    configuration.baseBackgroundColor = Palette::buttonPrimaryBackground();
    configuration.cornerStyle = UIKit::UIButton::Configuration::CornerStyle::fixed;
    configuration.backgroundCornerRadius = 16;
    configuration.showsActivityIndicator = checking;
    configuration.baseForegroundColor = UIKit::UIColor::white();
    if (!checking) {
        configuration.attributedTitle = fixedLineText(
            Foundation::localizedString("birthdayChooseNext"),
            UIKit::UIFont::systemFont(17, UIKit::UIFontWeightMedium), 25.5, UIKit::UIColor::white());
    }
    nextButton()->setConfiguration(std::move(configuration));
}

void BirthdayChooseViewController::viewDidLoad() {
    UIKit::UIViewController::viewDidLoad();
    auto& root = *view();
    root.setBackgroundColor(Palette::backgroundPrimary());

    const auto titleFont = UIKit::UIFont::systemFont(22, UIKit::UIFontWeightMedium);
    titleLabel_->setFont(titleFont);
    titleLabel_->setAttributedText(fixedLineText(Foundation::localizedString("birthdayChooseTitle"),
                                                 titleFont, 33, Palette::textPrimary()));
    const auto subtitleFont = UIKit::UIFont::systemFont(14);
    subtitleLabel_->setFont(subtitleFont);
    subtitleLabel_->setAttributedText(fixedLineText(Foundation::localizedString("birthdayChooseSubtitle"),
                                                    subtitleFont, 21, Palette::textCaption()));

    auto column = UIKit::UILayoutGuide::make();
    auto wheelArea = UIKit::UILayoutGuide::make();
    root.addLayoutGuide(column);
    root.addLayoutGuide(wheelArea);
    const auto& picker = birthdayPickerView();
    const auto& next = nextButton();
    for (const auto& v :
         std::vector<std::shared_ptr<UIKit::UIView>>{titleLabel_, subtitleLabel_, picker, next}) {
        root.addSubview(v);
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    auto& safe = root.safeAreaLayoutGuide();
    // The column wants the root's width less 64 at priority 750 and gives way to the required
    // limit of 536: a root 390 wide gives 326, one 1024 wide gives 536 instead of 960. The wheel's
    // area takes the height left between the subtitle and the button.
    UIKit::NSLayoutConstraint::activate({
        column->widthAnchor().constraintEqualTo(root.widthAnchor(), -64)->withPriority(750),
        column->widthAnchor().constraintLessThanOrEqualToConstant(536),
        column->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
        column->topAnchor().constraintEqualTo(safe.topAnchor()),
        column->bottomAnchor().constraintEqualTo(safe.bottomAnchor()),
        titleLabel_->topAnchor().constraintEqualTo(column->topAnchor(), 40),
        titleLabel_->leadingAnchor().constraintEqualTo(column->leadingAnchor()),
        titleLabel_->trailingAnchor().constraintEqualTo(column->trailingAnchor()),
        subtitleLabel_->topAnchor().constraintEqualTo(titleLabel_->bottomAnchor(), 6),
        subtitleLabel_->leadingAnchor().constraintEqualTo(column->leadingAnchor()),
        subtitleLabel_->trailingAnchor().constraintEqualTo(column->trailingAnchor()),
        wheelArea->topAnchor().constraintEqualTo(subtitleLabel_->bottomAnchor(), 24),
        wheelArea->leadingAnchor().constraintEqualTo(column->leadingAnchor()),
        wheelArea->trailingAnchor().constraintEqualTo(column->trailingAnchor()),
        wheelArea->bottomAnchor().constraintEqualTo(next->topAnchor(), -40),
        picker->centerXAnchor().constraintEqualTo(wheelArea->centerXAnchor()),
        picker->centerYAnchor().constraintEqualTo(wheelArea->centerYAnchor()),
        picker->widthAnchor().constraintEqualTo(wheelArea->widthAnchor()),
        picker->heightAnchor().constraintLessThanOrEqualTo(wheelArea->heightAnchor()),
        next->leadingAnchor().constraintEqualTo(column->leadingAnchor()),
        next->trailingAnchor().constraintEqualTo(column->trailingAnchor()),
        next->heightAnchor().constraintEqualToConstant(50),
        next->bottomAnchor().constraintEqualTo(column->bottomAnchor(), -16),
    });

    const std::weak_ptr<BirthdayChooseViewController> weak =
        std::static_pointer_cast<BirthdayChooseViewController>(shared_from_this());
    // A false value is ignored; a refusal opens the alert.
    isReject_
        .sink([weak](bool rejected) {
            if (const auto self = weak.lock(); self && rejected) self->showRejectAlert();
        })
        .store(cancellables_);
    // The button's title and spinner follow checking_ through this subscription, so submit() just
    // sets the flag.
    checking_
        .sink([weak](bool checking) {
            if (const auto self = weak.lock()) self->applyNextButtonConfiguration(checking);
        })
        .store(cancellables_);
}

void BirthdayChooseViewController::submit() {
    if (checking_.wrappedValue()) return;
    // Set before the task is spawned, so a second tap during the pause or the request returns at
    // the check above.
    checking_ = true;
    const std::weak_ptr<BirthdayChooseViewController> weak =
        std::static_pointer_cast<BirthdayChooseViewController>(shared_from_this());
    lastSubmit_ = Concurrency::spawnOnMainActor([weak]() -> Concurrency::Task<void> {
        // The spinner stays long enough to be seen; a cancelled wait goes on at once.
        auto pause = Concurrency::sleep(std::chrono::milliseconds(500));
        (void)co_await std::move(pause);
        // The controller may have gone during the pause; then nothing is asked and no callback
        // runs.
        auto self = weak.lock();
        if (!self) co_return;
        // Stays empty when there is no onNext_. An empty result matches neither branch below, so
        // the spinner ends and the screen stays as it is.
        std::optional<BirthdayChooseResult> result;
        if (self->onNext_) {
            // The wheel as it stands once the pause is over.
            const auto chosen = self->date_;
            auto ask = self->onNext_(chosen.year, chosen.month);
            // The strong reference is given up for the length of the request, so a slow answer
            // does not keep a dismissed controller alive. The call is made first because onNext_
            // belongs to the controller, which is locked again afterwards.
            self.reset();
            result = co_await std::move(ask);
            self = weak.lock();
            if (!self) co_return;
        }
        if (result == BirthdayChooseResult::ok) {
            if (self->onOk_) self->onOk_();
        } else if (result == BirthdayChooseResult::reject) {
            self->isReject_ = true;
        }
        // Cleared last, after onOk_ or the refusal has been handled, so the button starts no new
        // submit in between.
        self->checking_ = false;
    });
}

void BirthdayChooseViewController::showRejectAlert() {
    // A held handle means the alert is still up, so another refusal does not stack a second one.
    if (rejectAlertDismissable_) return;
    const std::weak_ptr<BirthdayChooseViewController> weak =
        std::static_pointer_cast<BirthdayChooseViewController>(shared_from_this());
    AlertManager::AlertConfig config;
    config.title = Foundation::localizedString("birthdayChooseReject");
    config.okButtonTitle = Foundation::localizedString("birthdayChooseRejectConfirm");
    config.tintColor = Palette::textLink();
    // Confirming the refusal takes the user back, provided the controller still exists and was
    // given an onBack_.
    config.onOk = [weak]() -> Concurrency::Task<void> {
        if (const auto self = weak.lock(); self && self->onBack_) self->onBack_();
        co_return;
    };
    config.dismissAfterOk = true;
    config.dismissAfterCancel = true;
    // Drops the handle once the alert has gone. Without this, the check at the top would suppress
    // each later refusal's alert.
    config.onDismissCompletion = [weak] {
        if (const auto self = weak.lock()) self->rejectAlertDismissable_.reset();
    };
    rejectAlertDismissable_ = AlertManager::shared().show(config);
}
