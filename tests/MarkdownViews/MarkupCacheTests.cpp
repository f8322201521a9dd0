/*
 * Checks that reloading a markdown container hands back the view objects it already has instead of
 * building new ones. The first test drives the bare cache through a loader: views are requested in
 * order, then finish ends the pass and detaches whatever was not requested. The other two parse
 * markdown, load it into a container through the fixture and compare view pointers between
 * successive loads. Comparisons are by identity, so a rebuilt view with equal content would still
 * fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "src/Views/UIKit/CacheView.hpp"
#include "src/Views/UIKit/Markdown/MarkupCache.hpp"
#include "src/Views/UIKit/Markdown/Nodes/BlockCodeNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/ListNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/PlainTextNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/UnorderedListNodeView.hpp"
#include "tests/MarkdownViews/MarkdownViewsTestSupport.hpp"

namespace MarkupCacheTests {

using namespace MarkdownViewsTest;
using namespace UIKit;
using Container = NormalContainerNodeView<ResponseMarkdownAdapter>;
using Text = PlainTextNodeView<ResponseMarkdownAdapter>;
using Code = BlockCodeNodeView<ResponseMarkdownAdapter>;
using Table = TableNodeView<ResponseMarkdownAdapter>;

namespace {

class MarkupCacheTest : public MarkdownViewTest {
  protected:
    // Parses the markdown, loads it into the container and returns the container's views in cache
    // order. The parsed document is stored in the fixture, so it outlives this call and stays
    // alive until the test ends. The returned vector is a separate copy that a later load does not
    // change.
    std::vector<std::shared_ptr<UIView>> load(Container& container, const std::string& markdown) {
        documents.push_back(std::make_shared<Document>(parse(markdown)));
        container.load(*documents.back(), *documentContext);
        std::vector<std::shared_ptr<UIView>> views;
        for (const auto& item : container.cache().views()) views.push_back(item.view());
        return views;
    }
    // Filters by dynamic type and keeps the order, so index k in the result is the k-th view of
    // that kind and can be compared with index k of another pass.
    template <class View>
    static std::vector<std::shared_ptr<UIView>> ofKind(const std::vector<std::shared_ptr<UIView>>& views) {
        std::vector<std::shared_ptr<UIView>> out;
        for (const auto& v : views)
            if (std::dynamic_pointer_cast<View>(v)) out.push_back(v);
        return out;
    }
    std::vector<std::shared_ptr<Document>> documents;
};

struct Counter : UIView {
    using Model = int;
    void configure(const int& value) { shown = value; }
    // Starts at a value the test never loads, so a view that was never configured cannot be
    // mistaken for one showing 0.
    int shown = -1;
};

}  // namespace

TEST(CacheViewTest, HandsOutTheViewsOfThePreviousPassInOrderAndDropsTheRest) {
    int built = 0;
    CacheView<Counter> cache([&] {
        ++built;
        return std::make_shared<Counter>();
    });
    auto parent = UIView::make();
    {
        auto loader = cache.loader();
        for (int i = 0; i < 3; ++i) parent->addSubview(loader.load(i));
        loader.finish();
    }
    // A copy of the first pass, which stays comparable after the second pass has changed the
    // cache.
    const auto first = cache.current();
    EXPECT_EQ(built, 3);
    {
        // The second pass asks for two views where the first asked for three. Views 0 and 1 must
        // come back in that order, and view 2 is left over.
        auto loader = cache.loader();
        EXPECT_EQ(loader.load(10), first[0]);
        EXPECT_EQ(loader.load(11), first[1]);
        loader.finish();
        // Finishing twice must be harmless: the checks below still expect two current views, with
        // view 1 attached to its parent.
        loader.finish();
    }
    // Still three, so the second pass ran the factory for neither of its loads.
    EXPECT_EQ(built, 3);
    EXPECT_EQ(first[0]->shown, 10);
    EXPECT_EQ(first[2]->superview(), nullptr);
    EXPECT_EQ(first[1]->superview(), parent);
    EXPECT_EQ(cache.current().size(), 2u);
}

// The k-th block of a kind gets the k-th view of that kind, whatever moved around it: views of a
// kind are made only when it occurs more often than before, and the surplus ones leave.
TEST_F(MarkupCacheTest, ViewsAreReusedByKindAndPosition) {
    const auto container = Container::make(context, Container::FlatKind::whole);
    // The number of code blocks goes 2, 1, 3, 0 over these versions. In the third, code view 0
    // must be the one kept from the second, while views 1 and 2 must be absent from the second
    // pass.
    const char* versions[] = {
        "one\n\n```\na\n```\n\ntwo\n\n```\nb\n```\n\nthree",
        // code first, a table between, one code less
        "```\na\n```\n\nfour\n\n|x|\n|-|\n|1|\n\nfive",
        "|x|\n|-|\n|1|\n\n```\nc\n```\n\n```\nd\n```\n\n```\ne\n```",
        "only text",
    };
    std::vector<std::shared_ptr<UIView>> previous;
    for (const char* markdown : versions) {
        const auto views = load(*container, markdown);
        // The view type appears only as a template argument and cannot be deduced from the call,
        // hence the explicit operator() calls below.
        const auto check = [&]<class View>(const char* kind) {
            const auto before = ofKind<View>(previous);
            const auto now = ofKind<View>(views);
            for (std::size_t k = 0; k < now.size(); ++k) {
                if (k < before.size())
                    EXPECT_EQ(now[k], before[k]) << kind << " " << k << " in " << markdown;
                else
                    EXPECT_EQ(std::count(previous.begin(), previous.end(), now[k]), 0) << kind << " " << k;
            }
            for (std::size_t k = now.size(); k < before.size(); ++k)
                EXPECT_EQ(before[k]->superview(), nullptr) << kind << " " << k << " in " << markdown;
        };
        check.template operator()<Text>("text");
        check.template operator()<Code>("code");
        check.template operator()<Table>("table");
        // The container's subviews must match the cache in content and in order, so no dropped
        // view lingers and the stacking follows the document.
        std::vector<std::shared_ptr<UIView>> subviews(container->subviews().begin(),
                                                      container->subviews().end());
        EXPECT_EQ(subviews, views) << markdown;
        previous = views;
    }
    // The pass before this one had no code block, so this checks that a code view still appears
    // and shows the new source after its kind was absent.
    const auto codes = ofKind<Code>(load(*container, "```\nlast\n```"));
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<Code>(codes[0])->lastCode(), std::optional<std::string>("last"));
}

// Each list item holds a container with its own cache, so a streamed item keeps its inner views.
TEST_F(MarkupCacheTest, NestedContainersKeepTheirOwnViews) {
    const auto container = Container::make(context, Container::FlatKind::whole);
    const auto v1 = load(*container, "- item\n\n  ```\n  code\n  ```\n");
    ASSERT_EQ(v1.size(), 1u);
    const auto list = std::dynamic_pointer_cast<UnorderedListNodeView<ResponseMarkdownAdapter>>(v1[0]);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->cache().size(), 1u);
    // Copied before the second load, because the nested cache is updated in place. The item yields
    // two views: its text at index 0 and its code block at index 1.
    const auto innerV1 = list->cache()[0]->inner().cache().views();
    ASSERT_EQ(innerV1.size(), 2u);
    const auto code = innerV1[1].view();

    // The item's text and code both grow and a second item arrives. The outer list view, and the
    // code view inside the first item, must nevertheless be the same objects as before.
    const auto v2 = load(*container, "- item grows\n\n  ```\n  code more\n  ```\n- second\n");
    ASSERT_EQ(v2.size(), 1u);
    EXPECT_EQ(v2[0], v1[0]);
    ASSERT_EQ(list->cache().size(), 2u);
    const auto innerV2 = list->cache()[0]->inner().cache().views();
    ASSERT_EQ(innerV2.size(), 2u);
    EXPECT_EQ(innerV2[1].view(), code);
    EXPECT_EQ(std::dynamic_pointer_cast<Code>(code)->lastCode(), std::optional<std::string>("code more"));
}

}  // namespace MarkupCacheTests
