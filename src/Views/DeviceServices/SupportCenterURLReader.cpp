/*
 * Keeps one replaceable reader behind a mutex and falls back to the deployment setting while none
 * is installed.
 */
#include "src/Views/DeviceServices/SupportCenterURLReader.hpp"

#include <mutex>

#include "platform/foundation/Settings.hpp"

namespace {

std::mutex& readerMutex() {
    static std::mutex mutex;
    return mutex;
}

SupportCenterURLReader::Reader& installedReader() {
    static SupportCenterURLReader::Reader reader;
    return reader;
}

}  // namespace

std::string SupportCenterURLReader::value() {
    Reader reader;
    {
        // The reader is copied under the lock and called after its release, so a slow reader
        // blocks nobody and may itself call `setReader` without deadlock.
        std::lock_guard lock(readerMutex());
        reader = installedReader();
    }
    if (reader) return reader();
    return Foundation::Settings::shared().string(defaultSetting, "");
}

void SupportCenterURLReader::setReader(Reader reader) {
    std::lock_guard lock(readerMutex());
    installedReader() = std::move(reader);
}
