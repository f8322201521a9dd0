// The sheet that "Select text" opens from an answer's menu, on a phone-wide window: its height by
// how much text there is, and by the system version the device reports.
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "platform/uikit/UIContextMenuInteraction.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UISheetPresentationController.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AgentMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/SessionMessageTextSelectView/SessionMessageTextSelectViewController.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace TextSelectionSheetTests {

using Detent = UIKit::UISheetPresentationController::Detent;

class TextSelectionSheet : public ChatScreenFixture {
  protected:
    // The selection page at the root of the sheet's navigation; null for any other sheet.
    static std::shared_ptr<SessionMessageTextSelectViewController> pageOf(
        const std::shared_ptr<UIKit::UIViewController>& sheet) {
        const auto nav = std::dynamic_pointer_cast<UIKit::UINavigationController>(sheet);
        if (!nav || nav->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<SessionMessageTextSelectViewController>(nav->viewControllers().front());
    }
    void TearDown() override {
        Foundation::Settings::shared().set(UIKit::UIDevice::systemVersionSetting, std::nullopt);
        ChatScreenFixture::TearDown();
    }

    // An answer of `words` words in one paragraph, opened in the selection sheet from its menu.
    std::shared_ptr<UIKit::UIViewController> openSelection(int words) {
        std::string content;
        for (int i = 0; i < words; ++i) content += (i ? " word" : "Word");
        useRecordedAnswer(
            "select me",
            "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
            "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\",\"status\":"
            "\"WIP\",\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"" +
                content +
                ".\"}]}}}\n\n"
                "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\nevent: finish\ndata: "
                "{}\n\n");
        showScreen();
        if (!sendAndWait("select me")) return nullptr;
        const auto answer = list().displayedMessages().back();
        const auto index = list().indexPath(answer);
        if (!index) return nullptr;
        const auto row = std::dynamic_pointer_cast<AgentMessageCell>(list().cellForRowAt(*index));
        if (!row) return nullptr;
        // A finger held on the answer: the row's own menu, or the list's on older systems.
        const auto& inner = row->innerView();
        const auto shown = inner.convertRectTo(inner.bounds(), nullptr)
                               .intersection(list().convertRectTo(list().bounds(), nullptr));
        // On the text: the middle of a tall answer, the first line of a short one (above its buttons).
        const UIKit::CGPoint at{shown.minX() + 60, shown.height() > 200 ? shown.midY() : shown.minY() + 12};
        window->sendTouch(1, UIKit::UITouchPhase::began, at, touchTime);
        settle(std::chrono::milliseconds(30));
        window->advanceTouchTime(touchTime + 0.6);
        settle(std::chrono::milliseconds(30));
        window->sendTouch(1, UIKit::UITouchPhase::ended, at, touchTime + 0.6);
        touchTime += 1;
        settle(std::chrono::milliseconds(50));
        const auto selectText = Foundation::localizedString("messageSelectText");
        if (const auto own = UIKit::UIButtonMenuPresentation::presented()) {
            const auto actions = own->menu().flattenedActions();
            const auto entry = std::find_if(actions.begin(), actions.end(),
                                            [&](const auto& a) { return a->title == selectText; });
            if (entry == actions.end()) return nullptr;
            if (!tap(*own->rows().at(static_cast<std::size_t>(entry - actions.begin())))) return nullptr;
        } else {
            auto& menu = *list().contextMenuInteraction();
            if (!menu.isMenuPresented()) return nullptr;
            const auto titles = menu.menuEntryTitles();
            const auto entry = std::find(titles.begin(), titles.end(), selectText);
            if (entry == titles.end()) return nullptr;
            menu.chooseEntry(static_cast<std::size_t>(entry - titles.begin()));
        }
        settle(std::chrono::milliseconds(800));
        return navigation->presentedViewController();
    }
};

TEST_F(TextSelectionSheet, HeightFollowsTheTextAndTheSystemVersion) {
    const struct {
        const char* version;
        int words;
        bool custom;      // a height resolved from the sheet's context
        bool halfHeight;  // else the full sheet
    } rows[] = {
        {"17.5", 5, true, true},
        {"16.0", 5, true, true},
        {"17.5", 600, true, false},
        {"15.4", 5, false, true},
        {"15.4", 600, false, false},
        // Taller than a third of the page and shorter than half: the older rule takes the full sheet.
        {"15.4", 90, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.version) + " with " + std::to_string(row.words) + " words");
        Foundation::Settings::shared().set(UIKit::UIDevice::systemVersionSetting, std::string(row.version));
        const auto sheet = openSelection(row.words);
        ASSERT_TRUE(sheet) << "the selection sheet did not open";
        const auto selection = pageOf(sheet);
        ASSERT_TRUE(selection);
        const auto presentation = sheet->sheetPresentationController();
        ASSERT_TRUE(presentation);
        ASSERT_EQ(presentation->detents().size(), 1u);
        const auto& detent = presentation->detents().front();
        EXPECT_EQ(detent.resolver() != nullptr, row.custom);
        if (!row.custom) {
            EXPECT_EQ(detent.identifier(),
                      row.halfHeight ? Detent::mediumIdentifier : Detent::largeIdentifier);
        }

        const auto pageHeight = page().view()->bounds().height();
        const auto textHeight =
            selection->textView()->sizeThatFits({page().view()->bounds().width(), 1e6}).height;
        if (row.words == 90) {
            ASSERT_GT(textHeight, pageHeight / 3);
            ASSERT_LT(textHeight, pageHeight / 2 - 80);
        }
        const auto container = sheet->view()->superview();
        ASSERT_TRUE(container);
        const auto height = sheet->view()->frame().height();
        const auto medium = std::round(container->bounds().height() / 2);
        if (row.halfHeight) {
            EXPECT_NEAR(height, medium, 1);
        } else {
            EXPECT_GT(height, medium + 100);
        }
        navigation->dismiss(false);
        settle();
        window->setRootViewController(nullptr);
        navigation.reset();
        screen.reset();
    }
}

// The sheet's close button sits in its navigation bar, and a tap on it there closes the sheet.
TEST_F(TextSelectionSheet, TheBarsCloseButtonClosesTheSheet) {
    const auto sheet = openSelection(5);
    ASSERT_TRUE(sheet) << "the selection sheet did not open";
    const auto selection = pageOf(sheet);
    ASSERT_TRUE(selection);
    const auto& bar = *std::static_pointer_cast<UIKit::UINavigationController>(sheet)->navigationBar();
    const auto& close = selection->closeView();
    ASSERT_TRUE(close);
    ASSERT_TRUE(close->window()) << "the close button is not on screen";
    EXPECT_TRUE(close->isDescendant(bar)) << "the close button is not in the bar";
    const auto button = close->convertRectTo(close->bounds(), nullptr);
    EXPECT_GT(button.midX(), bar.convertRectTo(bar.bounds(), nullptr).midX()) << "at the bar's trailing end";
    ASSERT_TRUE(tap(*close)) << "something covers the close button";
    settle(std::chrono::milliseconds(800));
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

// The sheet's bar shows the page's title, centred, in the label colour, in light and dark.
TEST_F(TextSelectionSheet, TheBarShowsTheTitle) {
    // One short word, which stays clear of the middle of the bar.
    const auto sheet = openSelection(1);
    ASSERT_TRUE(sheet) << "the selection sheet did not open";
    const auto& bar = *std::static_pointer_cast<UIKit::UINavigationController>(sheet)->navigationBar();
    const auto& closeView = *pageOf(sheet)->closeView();
    const auto close = closeView.convertRectTo(closeView.bounds(), nullptr);
    const auto frame = bar.convertRectTo(bar.bounds(), nullptr);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const auto shot = snapshot("text-selection-bar", dark);
        const auto at = [&](double x, double y) {
            return shot->pixelColor(static_cast<int>(x * 2), static_cast<int>(y * 2));
        };
        const auto behind = at(frame.minX() + 4, frame.midY());
        const auto differs = [&](const UIKit::CGColor& c) {
            return std::abs(c.red - behind.red) + std::abs(c.green - behind.green) +
                   std::abs(c.blue - behind.blue) > 0.45;
        };
        // Ink between the word and the close button: its extent and its strongest pixel.
        double left = 1e9, right = -1e9, strongest = dark ? 0 : 1;
        for (double y = frame.minY() + 2; y < frame.maxY() - 2; y += 0.5)
            for (double x = frame.minX() + 80; x < close.minX() - 2; x += 0.5) {
                const auto c = at(x, y);
                if (!differs(c)) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                strongest = dark ? std::max(strongest, c.red) : std::min(strongest, c.red);
            }
        ASSERT_LT(left, right) << "no title in the bar";
        EXPECT_GT(right - left, 40) << "the title is cut to nothing";
        EXPECT_NEAR((left + right) / 2, frame.midX(), 2) << "the title is not centred in the bar";
        EXPECT_NEAR(strongest, dark ? 1.0 : 0.0, 0.12) << "the title is not in the label colour";
    }
}

}  // namespace TextSelectionSheetTests
