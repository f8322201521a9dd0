#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/models/AppModels/Fragment.hpp"

namespace AppModels::MessageParts {

// A run of consecutive tool searches shown as one item. Built anew from the members on every update.
class MergedSearchFragment {
public:
    struct Status {
        enum class Case { finished, wip, failed };
        Case kind = Case::failed;
        bool partial = false;  // finished while another member still runs
        friend bool operator==(const Status&, const Status&) = default;
    };

    static std::optional<MergedSearchFragment> merging(const std::vector<std::shared_ptr<SearchFragment>>& members);
    static Status mergedStatus(const std::vector<SearchStatus>& statuses);

    std::int64_t id = 0;
    bool isToolSearch = false;
    Status status;
    std::vector<SearchResult> results;                   // without repeated URLs
    std::vector<std::shared_ptr<SearchQuery>> queries;  // without repeated texts
    std::optional<std::string> content;
};

// A run of opened pages; `rawOpens` are the members themselves.
class MergedOpenFragment {
public:
    using Status = MergedSearchFragment::Status;

    static std::optional<MergedOpenFragment> merging(const std::vector<std::shared_ptr<ToolOpenFragment>>& members);
    static Status mergedStatus(const std::vector<ToolOpenFragment::Status>& statuses);

    std::int64_t id = 0;
    Status status;
    std::optional<std::string> content;
    std::vector<std::shared_ptr<ToolOpenFragment>> rawOpens;
};

// A run of finds inside opened pages.
class MergedFindFragment {
public:
    static std::optional<MergedFindFragment> merging(const std::vector<std::shared_ptr<ToolFindFragment>>& members);
    static ToolFindFragment::Status mergedStatus(const std::vector<ToolFindFragment::Status>& statuses);

    std::int64_t id = 0;
    ToolFindFragment::Status status = ToolFindFragment::Status::failed;
    std::optional<std::string> content;
    std::vector<std::string> patterns;
    std::vector<std::shared_ptr<FragmentReference>> references;
};

// Whether `next` joins the run that `first` started: same case, and no stage or the first member's stage.
bool joinsRun(const Fragment& first, const Fragment& next);

}  // namespace AppModels::MessageParts
