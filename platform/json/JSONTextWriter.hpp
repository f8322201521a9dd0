#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/fwd.hpp>

namespace Foundation {

// Writes compact JSON text straight into a string, without building a tree: the same text that
// serializeJSON gives for the tree JSONObjectEncoder would build from the same calls (members in the
// order written, strings escaped alike, whole doubles written as integers).
class JSONTextWriter {
public:
    explicit JSONTextWriter(std::string& out) : out_(&out) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // Inside an object: the key of the member whose value comes next.
    void key(std::string_view key);

    void string(std::string_view value);
    void integer(std::int64_t value);
    void unsignedInteger(std::uint64_t value);
    void number(double value);
    void boolean(bool value);
    void null();
    void value(const boost::json::value& value);

    // Members, as JSONObjectEncoder sets them; the "IfPresent" forms leave an absent value out.
    void setString(std::string_view name, std::string_view value);
    void setInt(std::string_view name, std::int64_t value);
    void setUInt(std::string_view name, std::uint64_t value);
    void setNumber(std::string_view name, double value);
    void setBool(std::string_view name, bool value);
    void setStringIfPresent(std::string_view name, const std::optional<std::string>& value);
    void setIntIfPresent(std::string_view name, const std::optional<std::int64_t>& value);
    void setNumberIfPresent(std::string_view name, const std::optional<double>& value);
    void setBoolIfPresent(std::string_view name, const std::optional<bool>& value);

private:
    void beforeValue();

    std::string* out_;
    // One entry per open object or array: whether it has an element yet.
    std::string started_;
    bool afterKey_ = false;
};

}  // namespace Foundation
