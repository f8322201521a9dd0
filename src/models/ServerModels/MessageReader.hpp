#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/json/JSONEventReader.hpp"
#include "src/models/ServerModels/Message.hpp"

namespace ServerModels {

// Reads a message of a history straight from the parser's events, as Message::decode reads its tree.
// It knows the shape the service sends: known fragment types, their fields of the right kinds, empty
// or null lists of files and tips, no feedback; unknown keys are skipped as the decoder skips them.
// Anything else (a duplicate key, a wrong kind, a missing field, a value the decoder rejects) it gives
// up on, and the message is decoded from its tree.
class MessageReader final : public Foundation::JSONElementReader<Message> {
public:
    void beginElement() override;
    bool beginObject() override;
    bool endObject() override;
    bool beginArray() override;
    bool endArray() override;
    bool key(std::string_view part, bool last) override;
    bool string(std::string_view part, bool last) override;
    bool integer(std::int64_t value) override;
    bool unsignedInteger(std::uint64_t value) override;
    bool number(double value) override;
    bool boolean(bool value) override;
    bool null() override;
    Message take() override;

    // Every field a fragment of any known type reads, as read so far.
    struct FragmentFields {
        std::optional<std::int64_t> id;
        std::optional<std::string> type;
        std::optional<std::string> content;
        std::optional<double> elapsed_secs;
        std::optional<std::vector<Message::FragmentReference>> references;
        std::optional<std::int64_t> stage_id;
        std::optional<std::string> status;
        std::optional<std::vector<SearchResult>> results;
        std::optional<std::vector<Message::SearchQuery>> queries;
        std::optional<SearchResult> result;
        std::optional<Message::FragmentReference> reference;
        std::optional<std::string> pattern;
        std::optional<std::string> style;
        std::optional<bool> hide_on_wip;
        std::optional<bool> is_group_delimeter;
    };
    // A search result as read so far: `site_icon` is parsed once the object ends.
    struct ResultFields {
        std::optional<std::string> url;
        std::optional<std::string> title;
        std::optional<std::int64_t> cite_index;
        std::optional<std::string> snippet;
        std::optional<double> published_at;
        std::optional<std::string> site_name;
        std::optional<std::string> site_icon;
    };

    enum class Frame { message, fragments, fragment, references, reference, results, result, queries, query, emptyList };

private:
    struct Open {
        Frame frame;
        std::uint32_t seen = 0;  // the keys of an object read so far, one bit each
        int field = -1;          // the key whose value comes next
        int previous = -1;       // the key read before it
    };

    bool fieldDone();   // the value of the key on top has been read
    bool skipScalar();  // a scalar inside a skipped value, or that value
    Message::FragmentReference& reference();  // the reference being read
    bool finishFragment();
    bool finishResult();

    std::vector<Open> open_;
    // For each kind of object and key, the key that followed it last time (-1: none yet): the service
    // writes its keys in one order, so a key is mostly found at the first comparison.
    std::array<std::array<std::int8_t, 17>, 10> follows_ = [] {
        std::array<std::array<std::int8_t, 17>, 10> table{};
        for (auto& row : table) row.fill(-1);
        return table;
    }();
    int skipDepth_ = -1;  // inside an unknown key's value, the containers open in it (-1: not skipping)
    bool skipString_ = false;
    bool done_ = false;
    std::string keyText_;
    std::string pieces_;            // the parts of a string so far, but its last
    std::string* text_ = nullptr;  // where the string being read goes
    std::string enumText_;          // for a string read as an enum

    // The message as read so far.
    Message message_;
    std::uint32_t messageRequired_ = 0;
    std::optional<std::string> role_;
    std::optional<std::string> status_;
    std::optional<std::string> quasiStatus_;
    std::vector<Message::Fragment> fragments_;  // the message's fragments so far
    FragmentFields fragment_;
    std::vector<SearchResult> results_;  // the fragment's results so far
    std::optional<ResultFields> result_;
};

}  // namespace ServerModels
