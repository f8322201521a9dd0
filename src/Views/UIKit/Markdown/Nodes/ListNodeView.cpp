/*
 * Turns a list node into a column of rows, each with a prefix and its own content container.
 * load() collects the list items, matches them to the rows in cache_ by position, makes rows that
 * are lacking and hides those left over. prefix() supplies the label texts from a cache, and each
 * row remembers what its label was built for, so an unchanged prefix is not set again.
 */
#include "src/Views/UIKit/Markdown/Nodes/ListNodeView.hpp"

#include <cstdlib>
#include <string>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/NSTextAttachment.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Markdown/Markup.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

using namespace UIKit;

namespace {

// The checkbox symbols, looked up once; they ship with the app.
UIImagePtr checkboxSymbol(Checkbox checkbox) {
    const auto lookup = [](const char* name) {
        auto image = UIImage::systemImageNamed(name);
        if (!image) {
            Foundation::log(Foundation::LogLevel::error, std::string("the symbol image is missing: ") + name);
            std::abort();
        }
        return image;
    };
    // Both symbols are looked up on the first call, whichever is asked for, so a missing one ends
    // the program then.
    static const UIImagePtr checked = lookup("checkmark.square.fill");
    static const UIImagePtr unchecked = lookup("square");
    return checkbox == Checkbox::checked ? checked : unchecked;
}

}  // namespace

template <MarkdownAdapter Adapter>
ListNodeView<Adapter>::ListNodeView(std::shared_ptr<AgentMessageContext> context, int nestingLevel)
    : context_(std::move(context)), nestingLevel_(nestingLevel) {
    ViewFlexLayout::of(*this).direction(::Layout::FlexDirection::column);
}

template <MarkdownAdapter Adapter>
const NSAttributedString& ListNodeView<Adapter>::prefix(const std::optional<Checkbox>& checkBox,
                                                        std::int64_t displayedIndex) {
    // The number is part of the key for bullets and checkboxes too, so an unordered list holds one
    // entry per position.
    const PrefixCacheKey key{displayedIndex, checkBox};
    if (auto found = prefixCache_.find(key); found != prefixCache_.end()) return found->second;
    ++prefixBuildCount_;
    NSAttributedString text;
    if (checkBox) {
        text = NSAttributedString::withAttachment(NSTextAttachment::make(checkboxSymbol(*checkBox)));
    } else {
        const MarkdownConfig& config = Adapter::config();
        std::string string;
        // Item 3 reads "3." left to right and ".3" right to left; a bullet ignores the number.
        if (!isOrdered())
            string = "\u2022";
        else if (isRightToLeftLayout())
            string = "." + std::to_string(displayedIndex);
        else
            string = std::to_string(displayedIndex) + ".";
        NSAttributes attributes;
        attributes.foregroundColor = config.bodyColor;
        attributes.font = config.bodyFont;
        text = NSAttributedString(string, attributes);
    }
    // The returned reference outlives later insertions, as an unordered_map keeps its elements in
    // place when it rehashes.
    return prefixCache_.emplace(key, std::move(text)).first->second;
}

template <MarkdownAdapter Adapter>
UIView& ListNodeView<Adapter>::load(const Markup& markup, const DocumentContext& documentContext) {
    const RawMarkupKind kind = markup.rawData().kind();
    if (kind != RawMarkupKind::orderedList && kind != RawMarkupKind::unorderedList) return *this;
    const CGFloat spacing = Adapter::config().listItemSpace;
    std::int64_t start = 1;
    if (const auto* ordered = markup.rawData().getIf<RawMarkupData::orderedList>())
        start = static_cast<std::int64_t>(ordered->startIndex);

    std::vector<MarkupPtr> items;
    // Children of other kinds are skipped before numbering, so they leave no gap in the numbers.
    for (auto child : markup.children())
        if (child->rawData().kind() == RawMarkupKind::listItem) items.push_back(std::move(child));

    for (std::size_t i = 0; i < items.size(); ++i) {
        std::shared_ptr<ListNodeItemView<Adapter>> row;
        if (i < cache_.size()) {
            row = cache_[i];
            setFlexShown(*row, true);
        } else {
            // isOrdered() is pure virtual and cannot be asked in this class's constructor; rows
            // are made during load, when the derived class is complete.
            row = std::make_shared<ListNodeItemView<Adapter>>(context_, isOrdered(), nestingLevel_);
            ViewFlexLayout::of(*row);
            addSubview(row);
            cache_.push_back(row);
        }
        // A list that starts at 5 shows 7 for the item at index 2.
        const std::int64_t displayed = start + static_cast<std::int64_t>(i);
        const auto* item = items[i]->rawData().template getIf<RawMarkupData::listItem>();
        const std::optional<Checkbox> checkBox = item ? item->checkbox : std::nullopt;
        // A new row holds -1, so a first item numbered 1 differs and gets its prefix.
        if (displayed != row->lastDisplayedIndex || checkBox != row->lastCheckBox) {
            row->lb().setAttributedText(prefix(checkBox, displayed));
            ViewFlexLayout::markDirty(row->lb());
            row->lastDisplayedIndex = displayed;
            row->lastCheckBox = checkBox;
        }
        // Loaded even when the prefix is unchanged, since the item's content can grow while its
        // number stays the same.
        row->inner().load(*items[i], documentContext);
        // Set on each load because the last row changes: when a third item arrives, the second
        // goes from 0 to the spacing.
        ViewFlexLayout::of(*row).marginBottom(i + 1 == items.size() ? 0 : spacing);
    }
    // Hidden rows stay in cache_ with their last number and checkbox, so one that returns
    // unchanged needs no new prefix.
    for (std::size_t i = items.size(); i < cache_.size(); ++i) setFlexShown(*cache_[i], false);
    return *this;
}

template class ListNodeView<ResponseMarkdownAdapter>;
template class ListNodeView<ThinkingMarkdownAdapter>;
