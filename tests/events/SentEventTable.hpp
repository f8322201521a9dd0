#pragma once

#include "src/events/RecordedTelemetry.hpp"
#include "src/events/VTEvent.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Tables of analytics senders against the recording client: a row's sender, and the name and whole
// property map of the one event it must record.
namespace SentEventTable {

struct Row {
    std::function<void()> send;
    std::string name;
    VTEvent::PropertyMap properties;
};

// Property values of the table, typed as the map holds them.
inline std::string s(const char* text) {
    return text;
}
inline std::int64_t i(std::int64_t value) {
    return value;
}

// Each row's sender, alone, records one event: the row's.
inline void expectEachSendsItsEvent(const std::vector<Row>& rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordedTelemetry::clear();
        row.send();
        const auto events = RecordedTelemetry::analyticsEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, row.name);
        EXPECT_EQ(events[0].properties, row.properties);
    }
}

}  // namespace SentEventTable
