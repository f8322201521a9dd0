/*
 * Decodes the patches of a stream and completes them from what the stream remembers. Decoding
 * keeps an absent path or operation absent; the AppModels constructor then fills it from the
 * caller's remembered pair and updates that pair. Patches must therefore be completed in the order
 * they arrive.
 */
#include "src/chat/POV.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

#include <boost/json.hpp>

#include <charconv>

namespace ServerModels {

POV POV::decode(const Foundation::JSONNode& node) {
    POV patch;
    if (!node.raw().is_object()) {
        node.fail(Foundation::JSONDecodingError::Kind::typeMismatch, "a patch is a JSON object");
        return patch;
    }
    const auto& object = node.raw().get_object();
    if (const auto* p = object.if_contains("p"); p && p->is_string()) patch.p = std::string(p->get_string());
    if (const auto* o = object.if_contains("o"); o && o->is_string()) {
        const std::string_view text = o->get_string();
        // An unrecognised operation text leaves the field unset, so the patch later repeats the
        // previous operation.
        if (text == "SET") {
            patch.o = POVOperation::set;
        } else if (text == "APPEND") {
            patch.o = POVOperation::append;
        } else if (text == "BATCH") {
            patch.o = POVOperation::batch;
        }
    }
    if (patch.o == POVOperation::batch) {
        const auto decoder = node.object();
        // Decodes recursively, so a batch may hold further batches.
        patch.v = decoder.requiredArray<POV>("v", &POV::decode);
        return patch;
    }
    if (const auto* v = object.if_contains("v")) {
        patch.v = Foundation::JSONValue(*v);
    }
    return patch;
}

}  // namespace ServerModels

namespace AppModels {

namespace {

std::optional<std::int64_t> decimalIndex(std::string_view piece) {
    std::string_view digits = piece;
    bool negative = false;
    // "+3" and "007" are the indexes 3 and 7, while a lone "-" stays a name. The plus sign is
    // dropped because from_chars does not accept one.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // Parse with the sign attached so that the lowest value fits.
    const std::string text = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits is no index, and the caller keeps the piece as a name.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::vector<POVPathType> parsePOVPath(std::string_view text) {
    std::vector<POVPathType> path;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto slash = text.find('/', start);
        const auto end = slash == std::string_view::npos ? text.size() : slash;
        const auto piece = text.substr(start, end - start);
        if (!piece.empty()) {
            // "response/fragments/-1/content" becomes two names, the index -1 and another name.
            if (const auto index = decimalIndex(piece)) {
                path.push_back(POVPathType::index(*index));
            } else {
                path.push_back(POVPathType::string(std::string(piece)));
            }
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return path;
}

POV::POV(const ServerModels::POV& delta, std::vector<POVPathType>& lastPath, POVOperation& lastOperation) {
    // A present but empty path text also replaces the remembered one, with no steps, and so
    // addresses the root.
    if (delta.p) lastPath = parsePOVPath(*delta.p);
    p = lastPath;
    if (delta.o) lastOperation = *delta.o;
    o = lastOperation;
    // The variant holds either nested patches or a plain value, so the second pointer cannot be
    // null once the first is.
    if (const auto* nested = delta.nested()) {
        v = *nested;
    } else {
        v = *delta.value();
    }
}

}  // namespace AppModels
