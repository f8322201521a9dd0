/*
 * Names time zones through ICU and works out which one is current. A TimeZone holds only an
 * identifier; ICU zones are built from it on demand by makeZone(). current() prefers the zone put
 * in place by setCurrent(), then a cached host zone that is detected anew when the key from
 * hostZoneSources() changes. The override and the cache are function-local statics, each under its
 * own mutex.
 */
#include "platform/foundation/TimeZone.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace Foundation {

namespace {

struct Override {
    std::mutex mutex;
    std::optional<TimeZone> zone;
};

Override& override_() {
    static Override o;
    return o;
}

// ICU answers an identifier it does not recognise with its unknown zone rather than null, so both
// are turned into nullptr.
std::unique_ptr<icu::TimeZone> makeZone(const std::string& identifier) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    if (!zone || *zone == icu::TimeZone::getUnknown()) return nullptr;
    return zone;
}

std::string zoneUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// What the host's zone is found from: the TZ variable and the system's zone files. Finding it reads
// and compares zone files, which every request's headers would pay; the zone found is kept until one
// of these changes.
std::string hostZoneSources() {
    std::string key;
    if (const char* tz = std::getenv("TZ")) key = tz;
    const auto fileStamp = [&key](const char* path, bool follow) {
        struct stat st {};
        // The separator goes in even when the file cannot be read, so each stamp keeps its place
        // in the key.
        key += '|';
        if ((follow ? ::stat(path, &st) : ::lstat(path, &st)) != 0) return;
        key += std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' +
               std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
               std::to_string(st.st_mtim.tv_nsec);
    };
    // Stamped as a link and as its target, so both a repointed link and a rewritten zone file
    // change the key.
    fileStamp("/etc/localtime", false);
    fileStamp("/etc/localtime", true);
    fileStamp("/etc/timezone", true);
    char target[PATH_MAX];
    // readlink writes no terminating zero; its count gives the length.
    const ssize_t n = ::readlink("/etc/localtime", target, sizeof target);
    if (n > 0) key.append(target, static_cast<std::size_t>(n));
    return key;
}

struct HostZone {
    std::mutex mutex;
    std::optional<std::string> sources;
    std::optional<TimeZone> zone;
};

HostZone& hostZone() {
    static HostZone h;
    return h;
}

}  // namespace

std::optional<TimeZone> TimeZone::fromIdentifier(std::string_view identifier) {
    std::string id(identifier);
    if (id.empty() || !makeZone(id)) return std::nullopt;
    return TimeZone(std::move(id));
}

std::optional<TimeZone> TimeZone::fromSecondsFromGMT(int seconds) {
    if (seconds < -18 * 3600 || seconds > 18 * 3600) return std::nullopt;
    if (seconds == 0) return gmt();
    // -19800 gives 330 minutes and "GMT-0530"; seconds short of a full minute are dropped.
    const int minutes = std::abs(seconds) / 60;
    char name[16];
    std::snprintf(name, sizeof name, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return TimeZone(name);
}

TimeZone TimeZone::gmt() {
    return TimeZone("GMT");
}

int TimeZone::secondsFromGMT(Date date) const {
    const auto zone = makeZone(identifier_);
    if (!zone) return 0;
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The instant goes to ICU in milliseconds, with false marking it as UTC rather than local
    // time; both offsets come back in milliseconds too.
    zone->getOffset(date.timeIntervalSince1970() * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status)) return 0;
    return (raw + dst) / 1000;
}

TimeZone TimeZone::current() {
    {
        std::lock_guard lock(override_().mutex);
        if (override_().zone) return *override_().zone;
    }
    auto sources = hostZoneSources();
    auto& host = hostZone();
    std::lock_guard lock(host.mutex);
    if (host.zone && host.sources == sources) return *host.zone;
    host.sources = std::move(sources);
    // Detection runs under the lock, so threads that find the cache stale wait for one result.
    host.zone = detectHost();
    return *host.zone;
}

// A TZ name that ICU does not know falls through to ICU's own detection, and then to GMT, so there
// is a zone to return in every case.
TimeZone TimeZone::detectHost() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string_view name(tz);
        if (name.front() == ':') name.remove_prefix(1);
        if (auto zone = fromIdentifier(name)) return *zone;
    }
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    if (host && *host != icu::TimeZone::getUnknown()) {
        icu::UnicodeString id;
        host->getID(id);
        if (auto zone = fromIdentifier(zoneUtf8(id))) return *zone;
    }
    return gmt();
}

void TimeZone::setCurrent(std::optional<TimeZone> zone) {
    std::lock_guard lock(override_().mutex);
    override_().zone = std::move(zone);
}

}  // namespace Foundation
