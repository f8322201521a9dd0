/*
 * Checks the list, quote and thematic break views by loading markdown blocks and measuring the
 * frames after layout. Lists keep their row views in a cache that outlives a reload, so several
 * tests load one list repeatedly and look at which rows are hidden, reused or rebuilt.
 * Right-to-left cases switch the shared application direction before making a view. The last test
 * runs a very deep list through the whole container and reads back the text that its innermost
 * levels end up in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Views/UIKit/Markdown/Nodes/BlockQuoteNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/PlainTextNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/OrderedListNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/ThematicBreakNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/UnorderedListNodeView.hpp"
#include "tests/MarkdownViews/MarkdownViewsTestSupport.hpp"

namespace ListAndQuoteViewTests {

using namespace MarkdownViewsTest;
using namespace UIKit;
using Ordered = OrderedListNodeView<ResponseMarkdownAdapter>;
using Unordered = UnorderedListNodeView<ResponseMarkdownAdapter>;
using ThinkingUnordered = UnorderedListNodeView<ThinkingMarkdownAdapter>;
using Quote = BlockQuoteNodeView<ResponseMarkdownAdapter>;

namespace {

class ListAndQuoteViewTest : public MarkdownViewTest {
  protected:
    template <class View>
    void loadBlock(View& view, const std::string& markdown) {
        // Stored before loading, because the view is given a node inside the document and tests
        // load that node again through documents.back().
        documents.push_back(std::make_shared<Document>(parse(markdown)));
        view.load(*documents.back()->childAt(0), *documentContext);
    }
    // Collects the markers of the visible rows in order. Rows left over from a longer list stay in
    // the cache hidden, so they are skipped.
    static std::vector<std::string> prefixes(ListNodeView<ResponseMarkdownAdapter>& list) {
        std::vector<std::string> out;
        for (const auto& row : list.cache())
            if (!row->isHidden()) out.push_back(row->lb().text());
        return out;
    }
    std::vector<std::shared_ptr<Document>> documents;
};

// Writes one item a line, numbered from 0. With tasks, odd items are ticked: items(2, true) gives
// "- [ ] item 0" and "- [x] item 1".
std::string items(int count, bool tasks = false) {
    std::string md;
    for (int i = 0; i < count; ++i)
        md +=
            std::string("- ") + (tasks ? (i % 2 ? "[x] " : "[ ] ") : "") + "item " + std::to_string(i) + "\n";
    return md;
}

}  // namespace

TEST_F(ListAndQuoteViewTest, OrderedPrefixesCountFromTheStartIndex) {
    const auto list = Ordered::make(context, 1);
    loadBlock(*list, "7. a\n8. b\n9. c\n");
    EXPECT_EQ(prefixes(*list), (std::vector<std::string>{"7.", "8.", "9."}));

    UIApplication::shared().userInterfaceLayoutDirection = UIUserInterfaceLayoutDirection::rightToLeft;
    // Made after the switch of direction; the dot now comes before the number.
    const auto rtl = Ordered::make(context, 1);
    loadBlock(*rtl, "1. a\n2. b\n");
    EXPECT_EQ(prefixes(*rtl), (std::vector<std::string>{".1", ".2"}));
    layOut(*rtl, 300);
    auto& row = *rtl->cache()[0];
    // The marker lies to the right of the content, with one point of overlap allowed for rounding.
    EXPECT_GT(frameIn(row.lb(), row).minX(), frameIn(row.inner(), row).maxX() - 1);
}

TEST_F(ListAndQuoteViewTest, RowsSpacedByTheItemSpaceAndTheLastWithoutMargin) {
    const auto list = Unordered::make(context, 1);
    loadBlock(*list, items(3));
    const CGSize size = layOut(*list, 320);
    const auto& rows = list->cache();
    ASSERT_EQ(rows.size(), 3u);
    const CGFloat space = ResponseMarkdownAdapter::config().listItemSpace;
    // Pins the configured value itself, as the loop below would pass with any spacing that matched
    // the configuration.
    EXPECT_EQ(space, 8);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        EXPECT_DOUBLE_EQ(rows[i + 1]->frame().minY() - rows[i]->frame().maxY(), space);
    // No space follows the last row, so the list ends exactly where that row does.
    EXPECT_DOUBLE_EQ(size.height, rows.back()->frame().maxY());
    // The bullet: 3 points in, 5 before the content, one body line high.
    auto& row = *rows[0];
    EXPECT_EQ(row.lb().text(), "\u2022");
    EXPECT_DOUBLE_EQ(row.lb().frame().minX(), 3);
    EXPECT_DOUBLE_EQ(row.inner().frame().minX() - row.lb().frame().maxX(), 5);
    EXPECT_DOUBLE_EQ(row.lb().frame().size.height, ResponseMarkdownAdapter::config().bodyLineHeight);

    // Loads the same node into the reasoning variant, which must take the spacing from its own
    // configuration.
    const auto thinking = ThinkingUnordered::make(context, 1);
    thinking->load(*documents.back()->childAt(0), *documentContext);
    layOut(*thinking, 320);
    EXPECT_DOUBLE_EQ(thinking->cache()[1]->frame().minY() - thinking->cache()[0]->frame().maxY(),
                     ThinkingMarkdownAdapter::config().listItemSpace);
}

TEST_F(ListAndQuoteViewTest, AShrinkingListHidesItsRowsAndShowsThemAgain) {
    const auto list = Unordered::make(context, 1);
    loadBlock(*list, items(5));
    const CGFloat five = layOut(*list, 320).height;
    // A copy of the cache, not a reference, so that later checks can compare the rows with those
    // of the first load.
    const auto rows = list->cache();
    loadBlock(*list, items(3));
    const CGFloat three = layOut(*list, 320).height;
    // The list shows three items but keeps all five rows for reuse.
    ASSERT_EQ(list->cache().size(), 5u);
    EXPECT_TRUE(rows[3]->isHidden());
    EXPECT_TRUE(rows[4]->isHidden());
    // A hidden row must be gone for assistive technology too, not just from the screen.
    EXPECT_TRUE(rows[4]->accessibilityElementsHidden);
    // Hidden rows take no height: the list ends at the third row.
    EXPECT_DOUBLE_EQ(three, rows[2]->frame().maxY());
    EXPECT_LT(three, five);
    loadBlock(*list, "- a\n- b\n- c\n- fresh four\n- fresh five\n");
    // The new items are again one line each, so the height returns to exactly that of the first
    // five.
    EXPECT_EQ(layOut(*list, 320).height, five);
    EXPECT_FALSE(rows[4]->isHidden());
    // The fifth row is the same object as before, filled with new content, and not a newly made
    // one.
    EXPECT_EQ(list->cache()[4], rows[4]);
    EXPECT_NE(rows[4]->inner().cache().views()[0].view(), nullptr);
}

TEST_F(ListAndQuoteViewTest, TaskPrefixesAreBuiltOncePerNumberAndCheckbox) {
    const auto list = Unordered::make(context, 1);
    loadBlock(*list, items(4, true));
    // Four items, four builds, one for each row.
    const int built = list->prefixBuildCount();
    EXPECT_EQ(built, 4);
    for (const auto& row : list->cache()) {
        // A task's marker is a picture attached to the first character of the label, so the label
        // has no bullet text to compare.
        const auto attachment = row->lb().attributedText().attributesAt(0).attachment;
        ASSERT_TRUE(attachment);
        ASSERT_TRUE(attachment->image);
    }
    // Item 0 is open and item 1 is ticked, so their pictures must differ.
    EXPECT_NE(list->cache()[0]->lb().attributedText().attributesAt(0).attachment->image,
              list->cache()[1]->lb().attributedText().attributesAt(0).attachment->image);
    // Ticking the first task rebuilds that prefix only.
    loadBlock(*list, "- [x] item 0\n- [x] item 1\n- [ ] item 2\n- [x] item 3\n");
    // The ticks go from off, on, off, on to on, on, off, on. Row 0 alone changes, so the count
    // goes from 4 to 5.
    EXPECT_EQ(list->prefixBuildCount(), built + 1);
    loadBlock(*list, "- [x] item 0\n- [x] item 1\n- [ ] item 2\n- [x] item 3\n");
    // Loading equal markdown from a newly parsed document builds nothing: the number and the
    // checkbox decide, not the identity of the node.
    EXPECT_EQ(list->prefixBuildCount(), built + 1);
    EXPECT_EQ(list->cache()[0]->lastCheckBox, std::optional(Checkbox::checked));
}

TEST_F(ListAndQuoteViewTest, AnItemWithTwoParagraphsStacksThemEightApart) {
    const auto list = Unordered::make(context, 1);
    // The fence is indented by two spaces, which keeps it inside the item; at the margin it would
    // end the list.
    loadBlock(*list, "- first paragraph\n\n  ```\n  code\n  ```\n");
    layOut(*list, 320);
    // The item's content must be two views, the paragraph and the code block, for the gap between
    // them to be measured.
    const auto views = list->cache()[0]->inner().cache().views();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_DOUBLE_EQ(views[1].view()->frame().minY() - views[0].view()->frame().maxY(), 8);
}

TEST_F(ListAndQuoteViewTest, NestedQuotesShowBarsThirteenApartAlongTheirContent) {
    const auto quote = Quote::make(context, 1);
    loadBlock(*quote, "> outer text\n> that is long enough to wrap at this narrow width\n>\n> > inner\n");
    const CGSize size = layOut(*quote, 240);
    EXPECT_DOUBLE_EQ(quote->leadingBar().frame().size.width, 3);
    // The bar spans the whole quote, including the wrapped lines and the nested quote.
    EXPECT_DOUBLE_EQ(quote->leadingBar().frame().size.height, size.height);
    // The 3-point bar and a gap of 10 put the content at 13.
    EXPECT_DOUBLE_EQ(quote->contentView().frame().minX(), 13);
    std::shared_ptr<Quote> inner;
    // The content mixes paragraphs and quotes, so the nested quote is found by its type.
    for (const auto& item : quote->contentView().cache().views())
        if (auto q = std::dynamic_pointer_cast<Quote>(item.view())) inner = q;
    ASSERT_TRUE(inner);
    // The nested quote starts where the outer content does, so its bar is 13 points further in.
    // frameIn() brings both bars into the outer quote's coordinates.
    EXPECT_DOUBLE_EQ(frameIn(inner->leadingBar(), *quote).minX() - quote->leadingBar().frame().minX(), 13);

    UIApplication::shared().userInterfaceLayoutDirection = UIUserInterfaceLayoutDirection::rightToLeft;
    // Mirrored: the bar ends at the right edge, 240, and the content stops at 240 - 3 - 10 = 227.
    const auto rtl = Quote::make(context, 1);
    loadBlock(*rtl, "> text\n");
    layOut(*rtl, 240);
    EXPECT_DOUBLE_EQ(rtl->leadingBar().frame().maxX(), 240);
    EXPECT_DOUBLE_EQ(rtl->leadingBar().frame().minX() - rtl->contentView().frame().maxX(), 10);
}

TEST_F(ListAndQuoteViewTest, AThematicBreakIsOnePointAcrossItsColumn) {
    auto column = UIView::make();
    // The line is given no size of its own here; the column must stretch it to 300 while it keeps
    // its height of 1.
    ViewFlexLayout::of(*column).direction(Layout::FlexDirection::column);
    const auto line = ThematicBreakNodeView<ResponseMarkdownAdapter>::make(context);
    column->addSubview(line);
    layOut(*column, 300);
    EXPECT_EQ(line->frame().size, (CGSize{300, 1}));
}

// A list nested far deeper than its views go: past the last level that nests, the rest of it is
// text in a column wide enough to read, one item a line with its marker.
TEST_F(ListAndQuoteViewTest, AListNestedPastItsViewsReadsAsAListInAWideEnoughColumn) {
    constexpr int levels = 60;
    std::string md;
    // Each level is indented two spaces more than the one above: level 1 by none, level 3 by four.
    for (int i = 1; i <= levels; ++i) md += std::string(2 * (i - 1), ' ') + "- level " + std::to_string(i) + "\n";
    const Document document = parse(md);
    auto container = NormalContainerNodeView<ResponseMarkdownAdapter>::make(context,
        NormalContainerNodeView<ResponseMarkdownAdapter>::FlatKind::whole);
    container->load(document, *documentContext);
    constexpr CGFloat width = 361;
    layOut(*container, width);
    // The text view that shows the last level.
    std::vector<const PlainTextNodeView<ResponseMarkdownAdapter>*> texts;
    // Walks the whole view tree with a stack of its own. Hidden text views are not collected,
    // since reused views may hold text that isn't shown.
    std::vector<const UIView*> stack{container.get()};
    while (!stack.empty()) {
        const UIView* view = stack.back();
        stack.pop_back();
        if (const auto* text = dynamic_cast<const PlainTextNodeView<ResponseMarkdownAdapter>*>(view))
            if (!text->isHidden() && text->attributedText().string().find("level 60") != std::string::npos)
                texts.push_back(text);
        for (const auto& sub : view->subviews()) stack.push_back(sub.get());
    }
    // Exactly one visible view may hold the last level; two would mean that the text is drawn
    // twice, none that it was lost.
    ASSERT_EQ(texts.size(), 1u);
    // Each level the text holds is a line of its own, after its marker: a bullet where the list
    // still parses as a list, the source's dash where it is too deep to.
    std::vector<std::string> lines;
    const std::string& text = texts.front()->attributedText().string();
    // Splits the text at line breaks. When none is left, find() gives npos, which min() turns into
    // the text's size, and the step past it ends the loop: "a\nb" gives "a" from 0 to 1, then "b"
    // from 2 to 3.
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    ASSERT_GE(lines.size(), 10u) << text;
    // The text ends at level 60, so its first level follows from the number of lines: ten lines
    // would start at 60 - 10 + 1 = 51. Where nesting stops is thus not fixed by the test.
    const int first = levels - static_cast<int>(lines.size()) + 1;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string level = "level " + std::to_string(first + static_cast<int>(k));
        // Checks the full line, so a missing level, a changed order or leftover indentation fails.
        EXPECT_TRUE(lines[k] == "\u2022 " + level || lines[k] == "- " + level) << "line " << k << ": " << lines[k];
    }
    // At least half of 361, or 180.5 points, must remain however deep the list goes.
    EXPECT_GE(frameIn(*texts.front(), *container).size.width, width / 2)
        << "the last levels are squeezed into a narrow column";
}

}  // namespace ListAndQuoteViewTests
