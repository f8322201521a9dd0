/*
 * Isolates each telemetry test: SetUp points the application data directory at a new temporary
 * folder and resets the shared client state, and TearDown undoes the directory setting and deletes
 * the folder. The static helpers read recorded entries back, and answer a missing key or another
 * type with a marker value instead of failing, so the caller's EXPECT_EQ shows what was found.
 */
#pragma once

#include "platform/foundation/FileLocations.hpp"
#include "src/events/GCYManager.hpp"
#include "src/events/RecordedTelemetry.hpp"
#include "src/events/TelemetryClients.hpp"
#include "src/events/VTEvent.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A fresh data folder per test, the recording clients, and monitoring not started.
class TelemetryFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/vt-telemetry-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        Foundation::FileLocations::setApplicationDataDirectory(folder_);
        TelemetryClients::setProductAnalytics(nullptr);
        TelemetryClients::setRealUserMonitoring(nullptr);
        GCYManager::shared().resetForTesting();
        VTEvent::setCurrentChatSessionIdSource(nullptr);
    }
    void TearDown() override {
        GCYManager::shared().resetForTesting();
        Foundation::FileLocations::setApplicationDataDirectory(std::nullopt);
        // With an error code passed, a failed removal is ignored instead of throwing out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    static std::vector<RecordedTelemetry::Entry> eventsNamed(const std::string& name) {
        std::vector<RecordedTelemetry::Entry> found;
        for (auto& entry : RecordedTelemetry::analyticsEvents()) {
            if (entry.name == name) found.push_back(std::move(entry));
        }
        return found;
    }
    static std::string textOf(const RecordedTelemetry::Entry& entry, const std::string& key) {
        const auto it = entry.properties.find(key);
        if (it == entry.properties.end()) return "<absent>";
        if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
        return "<integer>";
    }
    // A property recorded as a JSON list of texts; {"<absent>"} or {"<not a list>"} otherwise.
    static std::vector<std::string> listOf(const RecordedTelemetry::Entry& entry, const std::string& key) {
        const auto it = entry.properties.find(key);
        if (it == entry.properties.end()) return {"<absent>"};
        if (const auto* list = std::get_if<std::vector<std::string>>(&it->second)) return *list;
        return {"<not a list>"};
    }
    static std::int64_t integerOf(const RecordedTelemetry::Entry& entry, const std::string& key) {
        const auto it = entry.properties.find(key);
        // Absent gives -999999 and another type -888888, so neither is mistaken for a recorded
        // value such as -1 or 0.
        if (it == entry.properties.end()) return -999999;
        if (const auto* value = std::get_if<std::int64_t>(&it->second)) return *value;
        return -888888;
    }

    std::filesystem::path folder_;
};
