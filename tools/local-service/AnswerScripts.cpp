/*
 * Builds the list of event chunks that answers a prompt, either from a recording loaded from disk
 * or from a fixed script. Loading keys each recording by the prompt on its first line, and a
 * lookup needs exactly that text. Replay cuts a recording into one chunk per event and puts in the
 * given message ids. The script is assembled by a small writer whose calls must come in stream
 * order, since its text and field updates address the last fragment added so far. Each chunk
 * carries its own delay; nothing here waits or sends.
 */
#include "tools/local-service/AnswerScripts.hpp"

#include <boost/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace LocalService {

namespace {

namespace json = boost::json;

// Both prefixes end in a space, while lines are compared after their trailing spaces are cut. A
// bare ": prompt: " shrinks to ": prompt:" and does not match, so a recording cannot stand for the
// empty prompt.
constexpr std::string_view kPromptLine = ": prompt: ";
constexpr std::string_view kPauseLine = ": pause ";
// About the pace of a fast reader's eye over streamed text.
constexpr std::chrono::milliseconds kPieceDelay{35};

// An empty name leaves out the "event:" line, which gives the event the default type. The blank
// line at the end closes the event; without it the next one would run into it.
std::string sseEvent(std::string_view name, const json::value& data) {
    std::string text;
    if (!name.empty()) text += "event: " + std::string(name) + "\n";
    return text + "data: " + json::serialize(data) + "\n\n";
}

// Also cuts the carriage return of Windows line ends, so that a blank line in such a recording
// still counts as empty and ends its event.
std::string trimmedLine(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// The text cut after every few words, as a model's tokens arrive.
std::vector<std::string> pieces(std::string_view text) {
    // Joined again, the pieces give the text unchanged. Cuts fall only after a space or a line
    // break, so a multi-byte character is never split: "a b c d" becomes "a b c " and "d".
    std::vector<std::string> out;
    std::string current;
    int words = 0;
    for (const char c : text) {
        current += c;
        if (c == ' ' || c == '\n') ++words;
        // A line break ends a piece early unless it is all the piece holds, so an empty line goes
        // out together with the text after it.
        if (words == 3 || (c == '\n' && current.size() > 1)) {
            out.push_back(std::move(current));
            current.clear();
            words = 0;
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

struct Writer {
    std::vector<Chunk> chunks;
    void send(std::string_view name, const json::value& data, std::chrono::milliseconds delay = {}) {
        chunks.push_back({sseEvent(name, data), delay});
    }
    // Appends the text to the last fragment's content, piece by piece.
    void stream(std::string_view text) {
        // Only the first piece names the path and the operation; the rest carry the bare value and
        // rely on the reader to remember both. Each call names them again, because other updates
        // may have come in between.
        bool first = true;
        for (auto& piece : pieces(text)) {
            if (first) {
                send("", json::object{{"p", "response/fragments/-1/content"}, {"o", "APPEND"}, {"v", piece}},
                     kPieceDelay);
                first = false;
            } else {
                send("", json::object{{"v", piece}}, kPieceDelay);
            }
        }
    }
    // The new fragment goes out inside an array of one, as the append adds the elements of a list.
    // From here on "-1" in a path means this fragment.
    void appendFragment(json::object fragment, std::chrono::milliseconds delay = kPieceDelay) {
        send("",
             json::object{
                 {"p", "response/fragments"}, {"o", "APPEND"}, {"v", json::array{std::move(fragment)}}},
             delay);
    }
    void setOnLast(std::string_view field, json::value value, std::chrono::milliseconds delay = kPieceDelay) {
        send("",
             json::object{
                 {"p", "response/fragments/-1/" + std::string(field)}, {"o", "SET"}, {"v", std::move(value)}},
             delay);
    }
};

json::object searchResult(int index, std::string_view title, std::string_view site,
                          std::string_view snippet) {
    // `cite_index` is the number the [citation:n] marks of the answer refer to. Each index dates
    // its article one day (86400 seconds) after the one before.
    return json::object{{"url", "https://" + std::string(site) + "/article-" + std::to_string(index)},
                        {"title", title},
                        {"snippet", snippet},
                        {"site_name", site},
                        {"cite_index", index},
                        {"published_at", 1765000000.0 + index * 86400}};
}

std::string answerMarkdown(std::string_view prompt) {
    std::string text;
    text += "## A short answer\n\n";
    text += "You asked: *" + std::string(prompt) + "*. Here is what the sources say [citation:1], ";
    text += "with a second view for balance [citation:2].\n\n";
    text += "### The numbers\n\n";
    text +=
        "| Option | Cost | Time |\n|---|---:|---:|\n| Walk | 0 | 40 min |\n| Tram | 3 | 15 min |\n| Taxi | "
        "12 | 8 min |\n\n";
    text +=
        "### A little code\n\n```python\ndef fastest(options):\n    return min(options, key=lambda o: "
        "o.time)\n```\n\n";
    text += "### Some math\n\nThe average speed is \\(v = \\frac{d}{t}\\), and over the whole trip\n\n";
    text += "$$\nT = \\sum_{i=1}^{n} t_i\n$$\n\n";
    text +=
        "### How it fits together\n\n```mermaid\ngraph LR\n  A[Question] --> B[Search]\n  B --> C[Read]\n  C "
        "--> D[Answer]\n```\n\n";
    text +=
        "1. Start early\n2. Keep **one** plan B\n\n> Sources can disagree; the table shows the common "
        "ground.\n";
    return text;
}

}  // namespace

std::expected<AnswerScripts, std::string> AnswerScripts::load(const std::string& folder) {
    std::error_code ec;
    // With the error code a missing folder comes back as an error text instead of an exception.
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return std::unexpected("cannot read " + folder + ": " + ec.message());
    AnswerScripts scripts;
    for (const auto& entry : it) {
        if (!entry.is_regular_file() || entry.path().extension() != ".sse") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream contents;
        contents << file.rdbuf();
        std::string text = contents.str();
        // Without a line break `find` gives npos and the whole text is taken as the first line. An
        // empty file yields an empty line here and is refused below.
        std::string first = trimmedLine(text.substr(0, text.find('\n')));
        if (first.rfind(kPromptLine, 0) != 0)
            return std::unexpected(entry.path().string() + ": the first line is not \": prompt: <text>\"");
        // When two files have the same prompt, the one listed later replaces the other, and the
        // order of a directory listing is unspecified.
        scripts.recordings_.insert_or_assign(first.substr(kPromptLine.size()), std::move(text));
    }
    return scripts;
}

std::vector<Chunk> AnswerScripts::answer(std::string_view prompt, Ids ids) const {
    if (const auto found = recordings_.find(prompt); found != recordings_.end())
        return replay(found->second, ids);
    return generated(prompt, ids);
}

std::vector<Chunk> AnswerScripts::replay(std::string_view recording, Ids ids) {
    std::vector<Chunk> chunks;
    std::string block;
    std::chrono::milliseconds pause{0};
    const auto flush = [&] {
        // A blank line with no event before it sends nothing and leaves the pause standing for the
        // next event.
        if (block.empty()) return;
        // The ids of the recording give way to the service's own.
        std::string out;
        std::istringstream lines(block);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("data: ", 0) == 0) {
                boost::system::error_code ec;
                auto data = json::parse(std::string_view(line).substr(6), ec);
                // Data that is not a JSON object goes out as it was recorded. In an object, ids
                // are replaced only where the recording has them and none are added.
                if (!ec && data.is_object()) {
                    auto& object = data.as_object();
                    if (object.contains("request_message_id"))
                        object["request_message_id"] = ids.requestMessageId;
                    if (object.contains("response_message_id"))
                        object["response_message_id"] = ids.responseMessageId;
                    if (auto* v = object.if_contains("v"); v && v->is_object()) {
                        if (auto* response = v->as_object().if_contains("response");
                            response && response->is_object()) {
                            auto& message = response->as_object();
                            if (message.contains("message_id")) message["message_id"] = ids.responseMessageId;
                            if (message.contains("parent_id")) message["parent_id"] = ids.requestMessageId;
                        }
                    }
                    line = "data: " + json::serialize(data);
                }
            }
            out += line + "\n";
        }
        // The blank line that ended the block was not stored in it, so it is put back here.
        chunks.push_back({out + "\n", pause});
        block.clear();
        pause = std::chrono::milliseconds{0};
    };
    std::istringstream lines{std::string(recording)};
    for (std::string line; std::getline(lines, line);) {
        line = trimmedLine(std::move(line));
        if (line.empty()) {
            flush();
        } else if (line.rfind(kPauseLine, 0) == 0) {
            try {
                // `stoll` throws when there is no number or it is too large, and the event then
                // gets no pause. Of several pause lines before one event the last counts.
                pause = std::chrono::milliseconds(std::stoll(line.substr(kPauseLine.size())));
            } catch (...) {
                pause = std::chrono::milliseconds{0};
            }
        } else if (line[0] != ':') {
            // Other lines that begin with a colon, the prompt line among them, are comments and
            // are dropped.
            block += line + "\n";
        }
    }
    // Sends the last event of a recording that does not end in a blank line.
    flush();
    return chunks;
}

std::vector<Chunk> AnswerScripts::generated(std::string_view prompt, Ids ids) {
    Writer w;
    w.send("ready", json::object{{"request_message_id", ids.requestMessageId},
                                 {"response_message_id", ids.responseMessageId}});
    // The message starts with an empty THINK fragment, so that the text streamed next has a last
    // fragment to append to.
    w.send("", json::object{
                   {"v", json::object{{"response",
                                       json::object{
                                           {"message_id", ids.responseMessageId},
                                           {"parent_id", ids.requestMessageId},
                                           {"role", "ASSISTANT"},
                                           {"status", "WIP"},
                                           {"thinking_enabled", true},
                                           {"search_enabled", true},
                                           {"fragments", json::array{json::object{
                                                             {"id", 1}, {"type", "THINK"}, {"content", ""}}}},
                                       }}}}});
    w.stream("Let me think about \"" + std::string(prompt) +
             "\". I should check current sources first, then compare the options and put the numbers in a "
             "table.\n\n"
             "A short diagram of the steps will help too.");
    w.setOnLast("elapsed_secs", 4.0);

    w.appendFragment(json::object{{"id", 2},
                                  {"type", "SEARCH"},
                                  {"status", "WIP"},
                                  {"queries", json::array{json::object{{"query", prompt}}}},
                                  {"results", json::array{}}});
    // The search first appears unfinished and without results; they follow after 400 ms and the
    // finished status 200 ms later, so a reader passes through each state.
    w.setOnLast(
        "results",
        json::array{
            searchResult(1, "A practical guide", "guides.example", "What most visitors do first."),
            searchResult(2, "The other side of it", "notes.example", "A dissenting view, with numbers."),
            searchResult(3, "Timetables and prices", "transit.example", "Every line, every fare.")},
        std::chrono::milliseconds(400));
    w.setOnLast("status", "FINISHED", std::chrono::milliseconds(200));

    w.appendFragment(json::object{{"id", 3}, {"type", "TOOL_OPEN"}, {"status", "WIP"}});
    w.setOnLast("result",
                searchResult(3, "Timetables and prices", "transit.example", "Every line, every fare."),
                std::chrono::milliseconds(300));
    w.setOnLast("status", "FINISHED");

    w.appendFragment(json::object{{"id", 4}, {"type", "THINK"}, {"content", ""}});
    w.stream("The timetable confirms the tram is the best trade-off. Now I can answer.");
    w.setOnLast("elapsed_secs", 2.0);

    // Has to come before the answer text, which would otherwise be added to the THINK fragment
    // above.
    w.appendFragment(json::object{{"id", 5}, {"type", "RESPONSE"}, {"content", ""}});
    w.stream(answerMarkdown(prompt));
    w.send("", json::object{{"p", "response/status"}, {"o", "SET"}, {"v", "FINISHED"}});
    w.send("finish", json::object{});
    // A member is not moved implicitly on return, so without `std::move` the whole list would be
    // copied.
    return std::move(w.chunks);
}

}  // namespace LocalService
