#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "src/models/AppModels/Message.hpp"

// One item of an answer's fragment list: a read link, a response or a closing tip standing alone,
// or a group of the consecutive fragments between them.
struct SplitFragmentItem {
    struct Group {
        std::int64_t id = 0;  // the id of the group's first fragment
        std::span<const AppModels::Message::Fragment> fragments;
        bool isLastNonTipGroup = false;  // the last group, with nothing but tips after it
        bool isLastGroup = false;        // the last group, and the list's last item
    };
    std::variant<std::shared_ptr<AppModels::Message::ReadLinkFragment>,
                 std::shared_ptr<AppModels::Message::ResponseFragment>,
                 std::shared_ptr<AppModels::Message::TipFragment>, Group>
        value;

    const Group* group() const { return std::get_if<Group>(&value); }
    std::shared_ptr<AppModels::Message::ReadLinkFragment> readLink() const;
    std::shared_ptr<AppModels::Message::ResponseFragment> response() const;
    std::shared_ptr<AppModels::Message::TipFragment> tip() const;
};

// Responses, read links and tips that close groups (no flag, or the flag set) stand alone; every
// other fragment joins the run between them. The groups refer into `fragments`, which must
// outlive them. Also gives the number of responses.
std::pair<std::vector<SplitFragmentItem>, int> splitFragments(const std::vector<AppModels::Message::Fragment>& fragments);
