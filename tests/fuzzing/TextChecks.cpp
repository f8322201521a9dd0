// Text the app takes from outside and hands on: links (parsed, repaired, opened) and an answer
// copied as text.
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include "tests/fuzzing/CheckSupport.hpp"

#include "platform/foundation/Data.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/json/JSONDecoding.hpp"
#include "src/MarkdownToText/MessageText.hpp"
#include "src/Views/UIKit/Markdown/FixResult.hpp"
#include "src/models/AppModels/Message.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>

namespace OutsideInputChecks {

namespace {

// A URL is kept as written, so reading its text again gives the same URL and the same parts; a URL
// reference holds no space, control character or NUL, so none reaches a program it is handed to.
std::string urlFinding(const Foundation::URL& url, std::string_view what) {
    const auto& text = url.absoluteString();
    const auto again = Foundation::URL::fromString(text);
    if (!again || !(*again == url)) return std::string(what) + " does not read back as itself";
    if (again->scheme() != url.scheme() || again->host() != url.host() || again->port() != url.port() ||
        again->path() != url.path() || again->query() != url.query() || again->fragment() != url.fragment())
        return std::string(what) + " reads back with other parts";
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; }))
        return std::string(what) + " holds a space or a control character";
    if (const auto port = url.port(); port && (*port < 0 || *port > 65535)) return std::string(what) + " has no port";
    (void)url.lastPathComponent();
    (void)url.pathExtension();
    (void)url.percentEncodedPath();
    (void)url.hasDirectoryPath();
    if (url.isFileURL()) (void)url.filePath();
    return {};
}

// A link of an answer written without a scheme is repaired to an e-mail or a web link, never to
// another scheme.
std::string repairFinding(const Foundation::URL& url) {
    const auto repaired = FixResult::repair(url);
    if (url.scheme()) return repaired ? "a link with a scheme was repaired" : "";
    if (!repaired) return {};
    if (const auto* web = repaired->openWithSafari()) {
        if (web->url.scheme() != "https") return "a repaired web link is not https";
        return urlFinding(web->url, "a repaired web link");
    }
    const auto& mail = repaired->openWithApplication()->url;
    if (mail.scheme() != "mailto") return "a repaired link goes to another application than mail";
    return urlFinding(mail, "a repaired mail link");
}

std::string messageJson(std::string_view content) {
    return std::string(R"({"message_id":2,"parent_id":1,"role":"ASSISTANT","status":"FINISHED","fragments":[)") +
           R"({"id":1,"type":"RESPONSE","content":)" + boost::json::serialize(boost::json::value(content)) + "}]}";
}

}  // namespace

std::string linkTextFinding(std::string_view input) {
    const auto base = Foundation::URL::fromString(splitFirstLine(input).first);
    std::string_view lines = input;
    std::string lastSegment;
    while (!lines.empty()) {
        const auto [line, more] = splitFirstLine(lines);
        lines = more;
        const auto url = Foundation::URL::fromString(line);
        if (!url) continue;
        if (auto finding = urlFinding(*url, "a link"); !finding.empty()) return finding;
        if (auto finding = repairFinding(*url); !finding.empty()) return finding;
        if (base && base->scheme()) {
            if (const auto resolved = Foundation::URL::fromString(line, *base)) {
                if (!resolved->scheme()) return "a link resolved against an absolute one has no scheme";
                if (auto finding = urlFinding(*resolved, "a resolved link"); !finding.empty()) return finding;
            }
        }
        if (!lastSegment.empty()) {
            const auto appended = url->appendingPathComponent(lastSegment);
            if (auto finding = urlFinding(appended, "a link with a segment appended"); !finding.empty())
                return finding;
        }
        lastSegment = std::string(line);
    }
    return {};
}

std::string copiedTextFinding(std::string_view input) {
    if (input.empty()) return {};
    static constexpr MessageText::Mode modes[] = {MessageText::Mode::raw, MessageText::Mode::rawWithoutCitations,
                                                  MessageText::Mode::withoutMarkdownSyntax};
    const auto mode = modes[static_cast<unsigned char>(input[0]) % 3];
    const auto content = input.substr(1);
    if (!Foundation::isValidUTF8(content)) return {};  // the service's JSON carries UTF-8 only
    const auto server = Foundation::decodeJSON(messageJson(content), &ServerModels::Message::decode);
    if (!server) return "an answer's text does not decode: " + server.error().description();
    const auto message = AppModels::Message::fromServer(*server, AppModels::MessageChild());
    MessageText::DocumentCache cache;
    const auto text = MessageText::text(*message, mode, cache);
    if (!Foundation::isValidUTF8(text)) return "a copied answer is not UTF-8 text";
    // The cached parse gives what a fresh one gives.
    if (MessageText::text(*message, mode, cache) != text) return "a copied answer differs when copied again";
    // Removing the markers touches nothing else.
    if (mode == MessageText::Mode::rawWithoutCitations && content.find("[citation:") == std::string_view::npos &&
        text != MessageText::text(*message, MessageText::Mode::raw, cache))
        return "an answer without citations copies otherwise without them";
    return {};
}

}  // namespace OutsideInputChecks
