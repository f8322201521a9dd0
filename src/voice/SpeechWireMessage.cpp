/*
 * Writes the client's finish message as JSON and turns a server text into a start, result or end
 * value. Decoding reads "type" first and then only the members that type needs, so further members
 * are ignored. Failures come back as values instead of exceptions.
 */
#include "src/voice/SpeechWireMessage.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json.hpp>

namespace SpeechWireMessage {

std::expected<std::string, JSONEncodingError> encodeJSON(const Finish& finish) {
    boost::json::object object;
    Foundation::JSONObjectEncoder encoder(object);
    encoder.setString("type", finish.type);
    encoder.setString("finish_reason", finish.finish_reason);
    return Foundation::serializeJSON(boost::json::value(std::move(object)));
}

std::expected<Response, DecodeError> decodeResponse(std::string_view text) {
    boost::system::error_code ec;
    const auto value = boost::json::parse(text, ec);
    const auto fail = [](std::string why) { return std::unexpected(DecodeError{std::move(why), -1}); };
    if (ec) return fail("json decode error: " + ec.message());
    const auto* object = value.if_object();
    if (!object) return fail("json decode error: not an object");
    const auto* type = object->if_contains("type");
    if (!type || !type->is_string()) return fail("json decode error: no type");
    const std::string kind(type->as_string());
    const auto requiredString = [&](const char* key) -> std::optional<std::string> {
        const auto* v = object->if_contains(key);
        if (!v || !v->is_string()) return std::nullopt;
        return std::string(v->as_string());
    };
    // A member that is absent or null gives nullopt and is accepted; one of another type also sets
    // bad, which the caller must check. So "msg":null decodes as no message, while "msg":5 makes
    // the whole end message fail.
    const auto optionalString = [&](const char* key, bool& bad) -> std::optional<std::string> {
        const auto* v = object->if_contains(key);
        if (!v || v->is_null()) return std::nullopt;
        if (!v->is_string()) {
            bad = true;
            return std::nullopt;
        }
        return std::string(v->as_string());
    };
    if (kind == "start") {
        auto id = requiredString("audio_id");
        if (!id) return fail("json decode error: start without audio_id");
        return Start{std::move(*id)};
    }
    if (kind == "result") {
        auto result = requiredString("result");
        if (!result) return fail("json decode error: result without result");
        return Result{std::move(*result)};
    }
    if (kind == "end") {
        const auto* code = object->if_contains("code");
        // A code written as 1.0 or "1" is refused, since neither is held as an integer.
        if (!code || !(code->is_int64() || code->is_uint64()))
            return fail("json decode error: end without code");
        bool bad = false;
        End end;
        // The parser uses uint64 only for numbers above the int64 maximum, and the cast wraps
        // those: 18446744073709551615 becomes -1.
        end.code = code->is_int64() ? code->as_int64() : static_cast<std::int64_t>(code->as_uint64());
        end.msg = optionalString("msg", bad);
        end.toast = optionalString("toast", bad);
        if (bad) return fail("json decode error: end with a bad member");
        return end;
    }
    // Reached by well-formed messages of an unknown type; the different prefix tells them from
    // malformed ones.
    return fail("error type: " + kind);
}

}  // namespace SpeechWireMessage
