// The sidebar's list on its own in a window, fed groups directly: what an apply changes, where the
// next page is asked for, the headers' colours by the container's width and the untitled row.
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UICollectionViewLayoutAttributes.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCell.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCollectionView.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListHeader.hpp"
#include "src/Pages/Session/SessionList/SessionListOperation.hpp"
#include "src/Pages/Session/SessionList/SessionListViewModel.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/models/ServerModels/Session.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SessionListCollectionViewTests {

using Manager = SessionManager;

// Counts the paging calls; every page loads.
class CountingOperation final : public SessionListOperation {
  public:
    void renameSession(const std::shared_ptr<AppModels::Session>&) override {}
    void deleteSession(const std::shared_ptr<AppModels::Session>&) override {}
    void setSessionPinned(const std::shared_ptr<AppModels::Session>&, bool) override {}
    Concurrency::Task<bool> loadMoreSessions() override {
        ++loadMore;
        co_return true;
    }
    Concurrency::Task<void> refreshSessions() override { co_return; }
    int loadMore = 0;
};

std::shared_ptr<AppModels::Session> conversation(const std::string& id, std::optional<std::string> title) {
    ServerModels::Session server;
    server.id = id;
    server.title = std::move(title);
    server.updated_at = 1740000000;
    return AppModels::Session::fromServer(server);
}

Manager::SectionRef sectionOf(Manager::SectionType type) {
    return std::make_shared<Manager::Section>(type);
}

class SessionListCollectionViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        list->setFrame({0, 0, 300, 600});
        root->view()->addSubview(list);
    }
    void TearDown() override {
        window.setRootViewController(nullptr);
        Concurrency::MainActor::drain();
    }
    void apply(const Manager::GroupList& groups,
               const Manager::SessionListSource& source = Manager::SessionListSource::newList()) {
        list->apply(groups, source);
        window.layoutIfNeeded();
    }
    // Twenty conversations a group over the kinds of day.
    Manager::GroupList manyGroups() {
        Manager::GroupList groups{{today, {}}, {yesterday, {}}, {month, {}}};
        for (int i = 0; i < 60; ++i)
            groups[static_cast<std::size_t>(i / 20)].sessions.push_back(
                conversation("c" + std::to_string(i), "Conversation " + std::to_string(i)));
        return groups;
    }
    std::vector<Manager::SectionRef> sections() {
        std::vector<Manager::SectionRef> out;
        const auto snapshot = list->collectionViewDataSource().snapshot();
        for (const auto& section : snapshot.sectionIdentifiers()) out.push_back(section);
        return out;
    }

    UIKit::UIWindow window{UIKit::CGRect{0, 0, 393, 852}};
    std::shared_ptr<UIKit::UIViewController> root = std::make_shared<UIKit::UIViewController>();
    std::shared_ptr<SessionListViewModel> vm = std::make_shared<SessionListViewModel>();
    std::shared_ptr<CountingOperation> operation = std::make_shared<CountingOperation>();
    std::shared_ptr<SessionListCollectionView> list = SessionListCollectionView::make(vm, operation);
    Manager::SectionRef today = sectionOf(Manager::SectionType{Manager::SectionType::Today{}});
    Manager::SectionRef yesterday = sectionOf(Manager::SectionType{Manager::SectionType::Yesterday{}});
    Manager::SectionRef month = sectionOf(Manager::SectionType{Manager::SectionType::CurrentMonth{}});
};

// Nothing over nothing applies nothing; groups come in the given order as moved sections (the same
// objects), an empty group keeps its root row, and nothing over a shown list empties it.
TEST_F(SessionListCollectionViewTest, AppliesSectionsInTheGroupsOrder) {
    apply({});
    EXPECT_EQ(list->numberOfSections(), 0);

    apply(manyGroups());
    EXPECT_EQ(sections(), (std::vector<Manager::SectionRef>{today, yesterday, month}));
    EXPECT_EQ(list->numberOfItemsInSection(0), 21) << "the root row and twenty conversations";

    auto reordered = manyGroups();
    std::swap(reordered[0], reordered[2]);
    reordered[1].sessions.clear();
    apply(reordered);
    EXPECT_EQ(sections(), (std::vector<Manager::SectionRef>{month, yesterday, today}));
    EXPECT_EQ(list->numberOfItemsInSection(1), 1) << "an empty group shows only its root row";

    apply({});
    EXPECT_EQ(list->numberOfSections(), 0);
}

// With the end of the view 88 points or less before the end of the content, the next page is asked
// for; exactly 88 is not enough.
TEST_F(SessionListCollectionViewTest, AsksForTheNextPageNearTheEnd) {
    apply(manyGroups());
    const UIKit::CGFloat threshold =
        list->contentSize().height - SessionListCollectionView::loadMoreDistance - list->frame().size.height;
    ASSERT_GT(threshold, 0);
    const auto askedAt = [&](UIKit::CGFloat y) {
        const int before = operation->loadMore;
        list->setContentOffset({0, y});
        list->scrollViewDidScroll();
        Concurrency::MainActor::runFor(std::chrono::milliseconds(20));
        Concurrency::MainActor::drain();  // a loaded machine may end the wait before the loop ran
        return operation->loadMore > before;
    };
    EXPECT_FALSE(askedAt(threshold - 100));
    EXPECT_FALSE(askedAt(threshold)) << "equal is not past";
    EXPECT_TRUE(askedAt(threshold + 1));
}

// The headers take the sidebar's colour below a width of 1024 points and the wide colour from it,
// following the published width.
TEST_F(SessionListCollectionViewTest, HeadersTakeTheWideColourFrom1024Points) {
    apply(manyGroups());
    const auto headers = list->visibleSupplementaryViews(UIKit::UICollectionElementKindSectionHeader);
    ASSERT_FALSE(headers.empty());
    const struct {
        UIKit::CGFloat width;
        UIKit::UIColor colour;
    } cases[] = {{1023, Palette::backgroundElevated()},
                 {1024, Palette::backgroundPrimary()},
                 {0, Palette::backgroundElevated()}};
    for (const auto& c : cases) {
        vm->horizontalSizePublisher.send(c.width);
        for (const auto& header : headers)
            EXPECT_TRUE(header->backgroundColor() == c.colour) << "width " << c.width;
    }
}

// A conversation without a title, or with an empty one, shows the untitled text.
TEST_F(SessionListCollectionViewTest, AnUntitledRowShowsTheDefaultTitle) {
    apply({{today,
            {conversation("none", std::nullopt), conversation("empty", ""), conversation("t", "Titled")}}});
    std::vector<std::string> titles;
    for (int item = 1; item < list->numberOfItemsInSection(0); ++item) {
        const auto cell = std::dynamic_pointer_cast<SessionListCell>(list->cellForItemAt({0, item}));
        ASSERT_TRUE(cell);
        titles.push_back(cell->titleLabel()->text());
    }
    const auto untitled = Foundation::localizedString("sessionInitTitle");
    EXPECT_EQ(titles, (std::vector<std::string>{untitled, untitled, "Titled"}));
}

}  // namespace SessionListCollectionViewTests
