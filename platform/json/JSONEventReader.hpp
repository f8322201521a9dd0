#pragma once

#include <cstdint>
#include <string_view>

namespace Foundation {

// Reads one element of a streamed array straight from the parser's events, without a tree. It reads
// only input it is sure to read as the element's tree decoder would, and gives up (false) on anything
// else, failures included: that element is then decoded from its tree, as if there were no reader.
class JSONEventReader {
public:
    virtual ~JSONEventReader() = default;

    virtual void beginElement() = 0;
    virtual bool beginObject() = 0;
    virtual bool endObject() = 0;
    virtual bool beginArray() = 0;
    virtual bool endArray() = 0;
    // A key or a string may come in parts; `last` marks the part that ends it.
    virtual bool key(std::string_view part, bool last) = 0;
    virtual bool string(std::string_view part, bool last) = 0;
    virtual bool integer(std::int64_t value) = 0;
    virtual bool unsignedInteger(std::uint64_t value) = 0;
    virtual bool number(double value) = 0;
    virtual bool boolean(bool value) = 0;
    virtual bool null() = 0;
};

// The reader of elements of type T: after the element's last event, `take` gives the element.
template <class T>
class JSONElementReader : public JSONEventReader {
public:
    virtual T take() = 0;
};

}  // namespace Foundation
