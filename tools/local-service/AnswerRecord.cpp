/*
 * Turns streams of server-sent events back into plain data: the answer message as JSON, the title
 * a stream announces, and a short title cut from a prompt. The fold walks the "data: " lines in
 * order and applies each JSON object to one growing message, carrying the last path and operation
 * along because later events may leave them out. Only the text in `bytes` is read, and each chunk
 * has to hold whole lines, since a line split over two chunks is not joined.
 */
#include "tools/local-service/AnswerRecord.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <sstream>

namespace LocalService {

namespace {

namespace json = boost::json;

// The fragment a path of the form "response/fragments/-1/<field>" names, and the field.
json::value* lastFragmentField(json::object& message, std::string_view path, std::string& field) {
    constexpr std::string_view prefix = "response/fragments/-1/";
    if (!path.starts_with(prefix)) return nullptr;
    auto* fragments = message.if_contains("fragments");
    if (!fragments || !fragments->is_array() || fragments->as_array().empty()) return nullptr;
    auto& last = fragments->as_array().back();
    if (!last.is_object()) return nullptr;
    field = std::string(path.substr(prefix.size()));
    return &last;
}

// An event without "p" or "o" goes on with the ones before it: after "a" is appended to
// "response/fragments/-1/content", a bare {"v": "b"} makes that content "ab". The caller therefore
// keeps `lastPath` and `lastOp` between calls.
void applyAnswerEvent(json::object& message, std::string& lastPath, std::string& lastOp,
                      const json::object& event) {
    const auto* v = event.if_contains("v");
    if (!v) return;
    const auto* p = event.if_contains("p");
    const auto* o = event.if_contains("o");
    if (!p && !o && v->is_object() && v->as_object().contains("response")) {
        if (const auto& response = v->as_object().at("response"); response.is_object())
            message = response.as_object();
        return;
    }
    if (p && p->is_string()) lastPath = std::string(p->as_string());
    if (o && o->is_string()) lastOp = std::string(o->as_string());
    if (lastPath == "response/status" && v->is_string()) {
        message["status"] = *v;
        return;
    }
    if (lastPath == "response/fragments" && lastOp == "APPEND" && v->is_array()) {
        auto& fragments = message["fragments"];
        if (!fragments.is_array()) fragments = json::array{};
        for (const auto& fragment : v->as_array()) fragments.as_array().push_back(fragment);
        return;
    }
    std::string field;
    auto* fragment = lastFragmentField(message, lastPath, field);
    if (!fragment) return;
    // A field the fragment lacks is created as null, and an append to it starts from the empty
    // text.
    auto& target = fragment->as_object()[field];
    if (lastOp == "APPEND" && v->is_string()) {
        const std::string before = target.is_string() ? std::string(target.as_string()) : std::string();
        target = before + std::string(v->as_string());
    } else {
        target = *v;
    }
}

}  // namespace

std::optional<std::string> foldAnswerMessage(const std::vector<Chunk>& chunks) {
    json::object message;
    bool seen = false;
    std::string lastPath;
    std::string lastOp;
    for (const auto& chunk : chunks) {
        std::istringstream lines(chunk.bytes);
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("data: ")) continue;
            boost::system::error_code ec;
            const auto data = json::parse(line.substr(6), ec);
            if (ec || !data.is_object()) continue;
            const auto before = message.size();
            applyAnswerEvent(message, lastPath, lastOp, data.as_object());
            seen = seen || message.size() != before || message.contains("message_id");
        }
    }
    // Updates that no whole message came before can leave a status behind but no id, and such a
    // remainder is not returned.
    if (!seen || !message.contains("message_id")) return std::nullopt;
    return json::serialize(message);
}

std::optional<StreamTitle> streamTitle(const std::vector<Chunk>& chunks) {
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        std::istringstream lines(chunks[i].bytes);
        // Starts afresh for each chunk, so the event's name and its data must share one chunk.
        bool named = false;
        for (std::string line; std::getline(lines, line);) {
            if (line == "event: title") named = true;
            if (!named || !line.starts_with("data: ")) continue;
            boost::system::error_code ec;
            const auto data = json::parse(line.substr(6), ec);
            const auto* content = !ec && data.is_object() ? data.as_object().if_contains("content") : nullptr;
            if (content && content->is_string()) return StreamTitle{i, std::string(content->as_string())};
        }
    }
    return std::nullopt;
}

std::string conversationTitle(const std::string& prompt) {
    // `end` is the first byte left out. If it is a UTF-8 continuation byte (10xxxxxx), it moves
    // back to the lead byte: with 39 ASCII letters and then "é", byte 40 is a continuation and 39
    // bytes are kept.
    std::size_t end = std::min<std::size_t>(40, prompt.size());
    while (end < prompt.size() && end > 0 && (static_cast<unsigned char>(prompt[end]) & 0xC0) == 0x80) --end;
    return prompt.substr(0, end);
}

}  // namespace LocalService
