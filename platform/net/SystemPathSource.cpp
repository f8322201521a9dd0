// The kernel's view of the network: interfaces that are up and running with an address, and the
// default routes of /proc/net. rtnetlink wakes the reader on every link, address or route change.
#include "platform/net/PathSource.hpp"

#include <pthread.h>

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace Net {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

struct IfAddrsFree {
    void operator()(ifaddrs* list) const { ::freeifaddrs(list); }
};

NWInterface::InterfaceType interfaceType(const std::string& name, unsigned flags) {
    using Type = NWInterface::InterfaceType;
    if (flags & IFF_LOOPBACK) return Type::loopback;
    const std::filesystem::path sys = std::filesystem::path("/sys/class/net") / name;
    std::error_code ec;
    if (std::filesystem::exists(sys / "wireless", ec) || std::filesystem::exists(sys / "phy80211", ec)) return Type::wifi;
    if (name.starts_with("wwan") || name.starts_with("rmnet")) return Type::cellular;
    std::ifstream typeFile(sys / "type");
    int arpType = 0;
    if (typeFile >> arpType && arpType == 1 && !std::filesystem::exists(sys / "bridge", ec) &&
        std::filesystem::exists(sys / "device", ec)) {
        return Type::wiredEthernet;  // ARPHRD_ETHER with a device behind it
    }
    return Type::other;
}

// Interfaces with a default route, in the order the kernel lists them.
std::vector<std::string> defaultRouteInterfaces() {
    std::vector<std::string> names;
    const auto add = [&names](const std::string& name) {
        if (name != "lo" && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    std::ifstream v4("/proc/net/route");
    std::string line;
    std::getline(v4, line);  // header
    while (std::getline(v4, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway;
        unsigned flags = 0;
        fields >> iface >> destination >> gateway >> std::hex >> flags;
        if (destination == "00000000" && (flags & 0x0001U) && !(flags & 0x0200U)) add(iface);
    }
    std::ifstream v6("/proc/net/ipv6_route");
    while (std::getline(v6, line)) {
        std::istringstream fields(line);
        std::array<std::string, 10> f;
        for (auto& field : f) fields >> field;
        if (f[9].empty()) continue;
        const unsigned flags = static_cast<unsigned>(std::strtoul(f[8].c_str(), nullptr, 16));
        if (f[0] == std::string(32, '0') && f[1] == "00" && (flags & 0x0001U) && !(flags & 0x0200U)) add(f[9]);
    }
    return names;
}

NWPath currentPath() {
    NWPath path;
    ifaddrs* raw = nullptr;
    if (::getifaddrs(&raw) != 0) return path;
    std::unique_ptr<ifaddrs, IfAddrsFree> list(raw);

    std::map<std::string, unsigned> usable;  // name -> flags
    for (const ifaddrs* a = list.get(); a; a = a->ifa_next) {
        if (!a->ifa_addr || !a->ifa_name) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK)) {
            usable[a->ifa_name] = a->ifa_flags;
        }
    }
    const auto routed = defaultRouteInterfaces();
    for (const auto& name : routed) {
        if (auto it = usable.find(name); it != usable.end()) {
            path.availableInterfaces.push_back({name, interfaceType(name, it->second)});
        }
    }
    const bool hasRoute = !path.availableInterfaces.empty();
    for (const auto& [name, flags] : usable) {
        if (std::find(routed.begin(), routed.end(), name) == routed.end()) {
            path.availableInterfaces.push_back({name, interfaceType(name, flags)});
        }
    }
    path.status = hasRoute ? NWPath::Status::satisfied : NWPath::Status::unsatisfied;
    path.isExpensive = hasRoute && path.availableInterfaces.front().type == NWInterface::InterfaceType::cellular;
    return path;
}

// The one reader of the kernel's state for the process, on a thread of its own while any source is
// started: every source shares its reads. A source joining gets the path last read, then the changes.
class KernelPaths {
public:
    using Handler = PathSource::Handler;

    static KernelPaths& shared() {
        static auto* paths = new KernelPaths;  // NOLINT: process lifetime, its thread may outlive exit
        return *paths;
    }

    void add(const void* source, Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_[source] = std::move(handler);
        joined_.insert(source);
        if (!run_) {
            run_ = std::make_shared<Run>();
            run_->thread = std::thread([this, run = run_] {
                ::pthread_setname_np(::pthread_self(), "vt-net-path");
                read(*run);
            });
        } else {
            run_->wake();
        }
    }

    // Returns once no call to the source runs and none will follow.
    void remove(const void* source) {
        std::shared_ptr<Run> ended;
        {
            const std::lock_guard calls(calls_);
            std::lock_guard lock(mutex_);
            handlers_.erase(source);
            joined_.erase(source);
            if (!handlers_.empty() || !run_) return;
            ended = std::move(run_);
            ended->stopping = true;
            ended->wake();
        }
        if (ended->thread.get_id() != std::this_thread::get_id()) ended->thread.join();
        else ended->thread.detach();
    }

private:
    struct Run {
        FileDescriptor wakeFd{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
        std::atomic<bool> stopping{false};
        std::thread thread;
        void wake() const {
            const std::uint64_t one = 1;
            if (wakeFd.valid() && ::write(wakeFd.get(), &one, sizeof one) < 0) {
                // The thread still sees the change at its next turn.
            }
        }
        void drainWake() const {
            std::uint64_t count = 0;
            if (wakeFd.valid() && ::read(wakeFd.get(), &count, sizeof count) < 0) {
                // Nothing was written since the last read.
            }
        }
    };

    static FileDescriptor openNetlink() {
        FileDescriptor fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE));
        if (!fd.valid()) return fd;
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
        if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return FileDescriptor();
        return fd;
    }

    // The path to every source when it changed, else to the sources that joined since the last call.
    void deliver(const Run& run, const NWPath& path, bool changed) {
        const std::lock_guard calls(calls_);
        std::vector<const void*> sources;
        {
            std::lock_guard lock(mutex_);
            if (run.stopping) return;
            if (changed)
                for (const auto& [source, handler] : handlers_) sources.push_back(source);
            else
                sources.assign(joined_.begin(), joined_.end());
            joined_.clear();
        }
        for (const void* source : sources) {
            Handler handler;
            {
                // A call may have removed the source.
                std::lock_guard lock(mutex_);
                const auto found = handlers_.find(source);
                if (found == handlers_.end()) continue;
                handler = found->second;
            }
            handler(path);
        }
    }

    void read(const Run& run) {
        const FileDescriptor netlink = openNetlink();
        std::optional<NWPath> last;
        std::array<char, 8192> buffer{};
        for (bool reread = true;;) {
            if (run.stopping) return;
            bool changed = false;
            if (reread) {
                NWPath path = currentPath();
                changed = !last || *last != path;
                if (changed) last = std::move(path);
            }
            deliver(run, *last, changed);
            std::array<pollfd, 2> fds{{{run.wakeFd.get(), POLLIN, 0}, {netlink.get(), POLLIN, 0}}};
            // Without netlink the state is polled; with it the timeout only guards against missed events.
            const int timeout = netlink.valid() ? 30'000 : 2'000;
            const int ready = ::poll(fds.data(), netlink.valid() ? 2 : 1, timeout);
            if (ready < 0 && errno != EINTR) return;
            reread = !fds[0].revents;  // a wake is a source joining or the end
            if (fds[0].revents) run.drainWake();
            if (netlink.valid() && fds[1].revents) {
                reread = true;
                while (::recv(netlink.get(), buffer.data(), buffer.size(), 0) > 0) {
                }
                // A burst of changes (an interface coming up adds links, addresses and routes) settles first.
                std::array<pollfd, 1> settle{{{run.wakeFd.get(), POLLIN, 0}}};
                if (!run.stopping && ::poll(settle.data(), 1, 100) > 0) run.drainWake();
                while (::recv(netlink.get(), buffer.data(), buffer.size(), 0) > 0) {
                }
            }
        }
    }

    // Held while sources are called, so that a source removed waits for its call to end. Recursive: a
    // call may stop its own source.
    std::recursive_mutex calls_;
    std::mutex mutex_;
    std::map<const void*, Handler> handlers_;
    std::set<const void*> joined_;  // started since the last call: they have no path yet
    std::shared_ptr<Run> run_;
};

class SystemPathSource final : public PathSource {
public:
    ~SystemPathSource() override { stop(); }

    void start(Handler onPath) override {
        if (!started_.exchange(true)) KernelPaths::shared().add(this, std::move(onPath));
    }

    void stop() override {
        if (started_.exchange(false)) KernelPaths::shared().remove(this);
    }

private:
    std::atomic<bool> started_{false};
};

}  // namespace

PathSourceRef makeSystemPathSource() { return std::make_shared<SystemPathSource>(); }

}  // namespace Net
