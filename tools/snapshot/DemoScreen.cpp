/*
 * Builds a demo screen in code, with a heading, a shadowed card, a row of buttons, colour
 * swatches, a scrolling list and a blurred bottom bar. makeDemoScreen returns the controller,
 * whose viewDidLoad creates the views, adds them to the tree and then ties them together with
 * constraints. Small helpers make the labels, buttons and SVG images, and a separate data source
 * fills the list. Views have to be in the same tree before constraints between them are activated,
 * and the cell class has to be registered before rows are requested.
 */
#include "tools/snapshot/DemoScreen.hpp"

#include <string>
#include <vector>

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UIStackView.hpp"
#include "platform/uikit/UITableView.hpp"
#include "platform/uikit/UIVisualEffectView.hpp"

using namespace UIKit;

namespace {

// Each pair holds the colour for a light look, then the one for a dark look: the background goes
// from near white to near black, while kPrimary, used for text, goes the other way.
const UIColor kBackground = UIColor::dynamic(UIColor::fromHex(0xF4F5F7), UIColor::fromHex(0x111214));
const UIColor kCard = UIColor::dynamic(UIColor::white(), UIColor::fromHex(0x1F2023));
const UIColor kPrimary = UIColor::dynamic(UIColor::fromHex(0x111111), UIColor::fromHex(0xF2F2F2));
const UIColor kSecondary = UIColor::dynamic(UIColor::fromHex(0x6B6F76), UIColor::fromHex(0x9A9EA6));
const UIColor kAccent = UIColor::dynamic(UIColor::fromHex(0x3B6CF6), UIColor::fromHex(0x5B86FF));

// The body is drawn in a 24 by 24 space and scaled to the given size: at 44 points a radius of 11
// becomes 11 * 44 / 24, about 20. Fractions of a point in the size are cut off by the int casts.
UIImagePtr svg(const std::string& body, CGSize size) {
    const std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='" +
                             std::to_string(int(size.width)) + "' height='" +
                             std::to_string(int(size.height)) + "' viewBox='0 0 24 24'>" + body + "</svg>";
    return UIImage::fromData(std::vector<std::uint8_t>(text.begin(), text.end()), 3);
}

std::shared_ptr<UILabel> label(const std::string& text, UIFontPtr font, const UIColor& color, int lines = 1) {
    auto l = UILabel::make();
    // The label is positioned by constraints alone; constraints derived from its frame would
    // conflict with them. Callers must therefore place it themselves.
    l->setTranslatesAutoresizingMaskIntoConstraints(false);
    l->setFont(std::move(font));
    l->setTextColor(color);
    // 0 means no limit, so the text wraps to as many lines as it needs.
    l->setNumberOfLines(lines);
    l->setText(text);
    return l;
}

// The configuration is taken by value, so changing it here leaves the caller's copy alone. The
// image may be null.
std::shared_ptr<UIButton> button(UIButton::Configuration config, const std::string& title,
                                 UIImagePtr image = nullptr) {
    config.title = title;
    // Template rendering uses only the image's shape and paints it in a colour of the button's
    // choosing, so the black fill in the star's SVG does not show as black.
    config.image = image ? image->withRenderingMode(UIImageRenderingMode::alwaysTemplate) : nullptr;
    config.imagePadding = 6;
    config.cornerStyle = UIButton::Configuration::CornerStyle::capsule;
    auto b = UIButton::make(std::move(config));
    b->setTintColor(kAccent);
    return b;
}

// Rows of the demo list.
class Conversations : public UITableViewDataSource {
  public:
    // At the 44-point row height set in viewDidLoad, 40 rows make 1760 points of content, which
    // gives the list something to scroll.
    int numberOfRowsInSection(UITableView&, int) override { return 40; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& view, IndexPath p) override {
        // A dequeued cell may have shown another row before, so everything that differs per row is
        // set again. "Row" must match the identifier registered in viewDidLoad.
        auto cell = view.dequeueReusableCell("Row", p);
        cell->setBackgroundColor(UIColor::dynamic(UIColor::fromHex(0xF4F5F7), UIColor::fromHex(0x24262B)));
        // Rows count from 0, so the list runs from "Conversation 1" to "Conversation 40".
        cell->textLabel().setText("Conversation " + std::to_string(p.row() + 1));
        cell->textLabel().setFont(UIFont::systemFont(15));
        return cell;
    }
};

// Owns the screen's list data and builds its whole view tree once, when the view loads.
class DemoController : public UIViewController {
  public:
    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(kBackground);

        auto title = label("Good evening", UIFont::systemFont(30, UIFontWeightBold), kPrimary);
        auto subtitle = label(
            "A gallery of the view layer: text with fixed line heights, buttons from "
            "configurations, images, a stack and a shadowed card.",
            UIFont::systemFont(15), kSecondary, 0);
        root->addSubview(title);
        root->addSubview(subtitle);

        // The card.
        auto card = UIView::make();
        card->setTranslatesAutoresizingMaskIntoConstraints(false);
        card->setBackgroundColor(kCard);
        // The shadow falls outside the card's bounds, so clipping this layer to its rounded
        // corners would cut the shadow off.
        card->layer()->cornerRadius = 20;
        card->layer()->cornerCurve = CALayerCornerCurve::continuous;
        card->layer()->shadowOpacity = 0.12f;
        card->layer()->shadowRadius = 16;
        card->layer()->shadowOffset = {0, 8};
        root->addSubview(card);

        auto icon = UIImageView::make(
            svg("<circle cx='12' cy='12' r='11' fill='#3B6CF6'/><path d='M7 12.5l3 3 7-7' stroke='white' "
                "stroke-width='2.2' fill='none' stroke-linecap='round' stroke-linejoin='round'/>",
                {44, 44}));
        icon->setTranslatesAutoresizingMaskIntoConstraints(false);
        card->addSubview(icon);
        auto cardTitle =
            label("Everything is in place", UIFont::systemFont(17, UIFontWeightSemibold), kPrimary);
        NSAttributes body;
        body.font = UIFont::systemFont(14);
        body.foregroundColor = kSecondary;
        NSParagraphStyle para;
        // Equal minimum and maximum fix every line at 21 points, whatever the font's own height.
        para.minimumLineHeight = para.maximumLineHeight = 21;
        body.paragraphStyle = para;
        // Raises the text by half of the spare height so that it sits in the middle of its line: a
        // font line height of 17 gives (21 - 17) / 2 = 2. The font has to be set first, because it
        // is read here.
        body.baselineOffset = (21 - body.font->lineHeight()) / 2;
        auto cardBody = label("", UIFont::systemFont(14), kSecondary, 0);
        NSAttributedString text(
            "Layout runs on our own constraint solver; text is set by pango with the "
            "line heights the screens ask for, and ",
            body);
        // Copying body keeps the font, line height and baseline offset, so the link differs only
        // in colour, underline and target. The text after it is appended with body again, which
        // ends the link style.
        NSAttributes link = body;
        link.foregroundColor = kAccent;
        link.underlineStyle = NSUnderlineStyle::single;
        link.link = "https://example.invalid/help";
        text.append("links", link);
        text.append(" keep their style.", body);
        // Replaces the empty string the label was made with; the styling now comes from the
        // attributes of each run.
        cardBody->setAttributedText(text);
        card->addSubview(cardTitle);
        card->addSubview(cardBody);

        auto spinner = UIActivityIndicatorView::make();
        spinner->setTranslatesAutoresizingMaskIntoConstraints(false);
        spinner->color = kSecondary;
        // UIKit hides a stopped indicator by default, so it has to be started to be visible.
        spinner->startAnimating();
        card->addSubview(spinner);

        // Buttons in a stack.
        auto star =
            svg("<path d='M12 2l3 6.5 7 .8-5.2 4.8 1.5 7L12 17.6 5.7 21l1.5-7L2 9.3l7-.8z' fill='black'/>",
                {18, 18});
        auto stack = UIStackView::make({button(UIButton::Configuration::filled(), "Start", star),
                                        button(UIButton::Configuration::tinted(), "Later"),
                                        button(UIButton::Configuration::gray(), "Skip")});
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        stack->setSpacing(10);
        // The buttons share the width equally: on a 390-point screen the stack is 350 wide, and
        // (350 - 2 * 10) / 3 gives 110 each. Center alignment leaves their height alone.
        stack->setDistribution(UIStackViewDistribution::fillEqually);
        stack->setAlignment(UIStackViewAlignment::center);
        root->addSubview(stack);

        // Swatches across the width.
        auto swatches = UIStackView::make();
        swatches->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The dots keep their size and the space between them stretches: on a 390-point screen the
        // row is 326 wide, five dots take 180, and the four gaps get 36.5 each.
        swatches->setDistribution(UIStackViewDistribution::equalSpacing);
        for (auto hex : {0xF25C54u, 0xF7B267u, 0x4ECDC4u, 0x3B6CF6u, 0x9B5DE5u}) {
            auto dot = UIView::make();
            dot->setTranslatesAutoresizingMaskIntoConstraints(false);
            dot->setBackgroundColor(UIColor::fromHex(hex));
            // Half of the 36-point side set below, which makes the square a circle; the two
            // numbers must change together.
            dot->layer()->cornerRadius = 18;
            dot->layer()->borderWidth = 3;
            dot->layer()->borderColor = UIColor(1, 1, 1, 0.8).cgColor();
            // A plain view has no natural size, so without these two constraints the dots would
            // have no defined width or height. They involve just the dot itself, so they can be
            // activated before it joins the tree.
            NSLayoutConstraint::activate({dot->widthAnchor().constraintEqualToConstant(36),
                                          dot->heightAnchor().constraintEqualToConstant(36)});
            swatches->addArrangedSubview(dot);
        }
        root->addSubview(swatches);

        // A translucent bar at the bottom.
        auto bar = UIVisualEffectView::make(UIVisualEffect::blur(UIBlurEffectStyle::systemThinMaterial));
        bar->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(bar);
        auto barLabel = label("Headless snapshot", UIFont::systemFont(13, UIFontWeightMedium), kSecondary);
        barLabel->setTextAlignment(NSTextAlignment::center);
        // Subviews of an effect view belong in its contentView, not in the effect view itself.
        bar->contentView()->addSubview(barLabel);

        // A scrolling list of recent conversations.
        auto table = UITableView::make();
        table->setTranslatesAutoresizingMaskIntoConstraints(false);
        table->rowHeight = 44;
        table->setBackgroundColor(UIColor::clear());
        // Keeps the table from adding safe-area insets of its own; the constraints below already
        // hold it clear of the bar.
        table->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::never);
        table->registerClass<UITableViewCell>("Row");
        // The controller keeps its own reference, so the data source lives as long as the
        // controller whether or not the table holds on to it.
        rows_ = std::make_shared<Conversations>();
        table->dataSource = rows_;
        table->layer()->cornerRadius = 12;
        root->addSubview(table);

        // The title hangs from the safe area's top and the bar is measured from its bottom, so
        // both follow the device's insets.
        auto& safe = root->safeAreaLayoutGuide();
        // Each block hangs from the one above it, and the table, having no height of its own,
        // takes what is left above the bar. The card's height comes from its content: 20 + 44 for
        // the icon + 14 + the body text + 20, so two lines of 21 give 140. The bar starts 44
        // points above the safe area's bottom but reaches the view's edge, so an inset of 34 makes
        // it 78 high. Negative constants move trailing and bottom edges inward.
        NSLayoutConstraint::activate({
            title->topAnchor().constraintEqualTo(safe.topAnchor(), 24),
            title->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 24),
            title->trailingAnchor().constraintLessThanOrEqualTo(root->trailingAnchor(), -24),
            subtitle->topAnchor().constraintEqualTo(title->bottomAnchor(), 8),
            subtitle->leadingAnchor().constraintEqualTo(title->leadingAnchor()),
            subtitle->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -24),

            card->topAnchor().constraintEqualTo(subtitle->bottomAnchor(), 28),
            card->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 20),
            card->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -20),
            icon->topAnchor().constraintEqualTo(card->topAnchor(), 20),
            icon->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 20),
            cardTitle->centerYAnchor().constraintEqualTo(icon->centerYAnchor()),
            cardTitle->leadingAnchor().constraintEqualTo(icon->trailingAnchor(), 14),
            cardTitle->trailingAnchor().constraintLessThanOrEqualTo(spinner->leadingAnchor(), -8),
            spinner->centerYAnchor().constraintEqualTo(icon->centerYAnchor()),
            spinner->trailingAnchor().constraintEqualTo(card->trailingAnchor(), -20),
            cardBody->topAnchor().constraintEqualTo(icon->bottomAnchor(), 14),
            cardBody->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 20),
            cardBody->trailingAnchor().constraintEqualTo(card->trailingAnchor(), -20),
            cardBody->bottomAnchor().constraintEqualTo(card->bottomAnchor(), -20),

            stack->topAnchor().constraintEqualTo(card->bottomAnchor(), 28),
            stack->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 20),
            stack->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -20),

            swatches->topAnchor().constraintEqualTo(stack->bottomAnchor(), 32),
            swatches->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 32),
            swatches->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -32),

            table->topAnchor().constraintEqualTo(swatches->bottomAnchor(), 24),
            table->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 20),
            table->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -20),
            table->bottomAnchor().constraintEqualTo(bar->topAnchor(), -8),

            bar->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
            bar->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
            bar->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
            bar->topAnchor().constraintEqualTo(safe.bottomAnchor(), -44),
        });
        barLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The label hangs from the bar's top instead of being centred vertically, which keeps it
        // in the 44-point strip above the bottom inset.
        NSLayoutConstraint::activate({
            barLabel->centerXAnchor().constraintEqualTo(bar->contentView()->centerXAnchor()),
            barLabel->topAnchor().constraintEqualTo(bar->contentView()->topAnchor(), 14),
        });
    }

  private:
    std::shared_ptr<Conversations> rows_;
};

}  // namespace

// The controller class is local to its source file, so callers create the screen here and see only
// the base type.
std::shared_ptr<UIViewController> makeDemoScreen() {
    return std::make_shared<DemoController>();
}
