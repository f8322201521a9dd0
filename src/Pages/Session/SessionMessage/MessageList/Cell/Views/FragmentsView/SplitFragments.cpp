/*
 * Cuts a message's fragments into items in one pass: responses, links and delimiting tips stand
 * alone, and the runs between them become groups. It also counts the responses and marks the last
 * group by what follows it. Groups are spans over the caller's vector, so they are valid only
 * while that vector lives and is not reallocated.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/SplitFragments.hpp"

using Fragment = AppModels::Message::Fragment;

std::shared_ptr<AppModels::Message::ReadLinkFragment> SplitFragmentItem::readLink() const {
    const auto* link = std::get_if<std::shared_ptr<AppModels::Message::ReadLinkFragment>>(&value);
    return link ? *link : nullptr;
}

std::shared_ptr<AppModels::Message::ResponseFragment> SplitFragmentItem::response() const {
    const auto* response = std::get_if<std::shared_ptr<AppModels::Message::ResponseFragment>>(&value);
    return response ? *response : nullptr;
}

std::shared_ptr<AppModels::Message::TipFragment> SplitFragmentItem::tip() const {
    const auto* tip = std::get_if<std::shared_ptr<AppModels::Message::TipFragment>>(&value);
    return tip ? *tip : nullptr;
}

std::pair<std::vector<SplitFragmentItem>, int> splitFragments(const std::vector<Fragment>& fragments) {
    std::vector<SplitFragmentItem> items;
    int responses = 0;
    std::size_t runStart = 0;
    std::optional<std::size_t> lastGroup;
    const std::span<const Fragment> all(fragments);
    // Closes the run before `end` and starts the next one after it. For a thought, a search and a
    // response, closeRun(2) makes a group of the first two and sets runStart to 3. Neighbouring
    // standalone fragments leave an empty run, which adds no group.
    const auto closeRun = [&](std::size_t end) {
        if (end > runStart) {
            lastGroup = items.size();
            items.push_back({SplitFragmentItem::Group{fragments[runStart].id(), all.subspan(runStart, end - runStart)}});
        }
        runStart = end + 1;
    };
    for (std::size_t i = 0; i < fragments.size(); ++i) {
        const Fragment& fragment = fragments[i];
        switch (fragment.kind()) {
            case Fragment::Case::response:
                closeRun(i);
                items.push_back({fragment.response()});
                ++responses;
                break;
            case Fragment::Case::readLink:
                closeRun(i);
                items.push_back({fragment.readLink()});
                break;
            case Fragment::Case::tip:
                // A tip without the flag counts as a delimiter. One with false stays inside the
                // current run and gets no item.
                if (fragment.tip()->isGroupDelimeter.value_or(true)) {
                    closeRun(i);
                    items.push_back({fragment.tip()});
                }
                break;
            default: break;
        }
    }
    // Fragments after the last standalone one still form a group.
    if (runStart < fragments.size()) {
        lastGroup = items.size();
        items.push_back({SplitFragmentItem::Group{fragments[runStart].id(), all.subspan(runStart)}});
    }
    // Done last, when it is known what follows. With a group and then two tips, isLastGroup is
    // false and isLastNonTipGroup is true; a response after the group makes both false. An index
    // is kept because push_back may move the items.
    if (lastGroup) {
        auto& group = std::get<SplitFragmentItem::Group>(items[*lastGroup].value);
        group.isLastGroup = *lastGroup + 1 == items.size();
        bool onlyTipsAfter = true;
        for (std::size_t k = *lastGroup + 1; k < items.size(); ++k) onlyTipsAfter &= items[k].tip() != nullptr;
        group.isLastNonTipGroup = onlyTipsAfter;
    }
    return {std::move(items), responses};
}
