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

class SystemPathSource final : public PathSource {
public:
    ~SystemPathSource() override { stop(); }

    void start(Handler onPath) override {
        std::lock_guard lock(mutex_);
        if (thread_.joinable()) return;
        wake_ = std::make_unique<FileDescriptor>(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        thread_ = std::thread([this, handler = std::move(onPath)] {
            ::pthread_setname_np(::pthread_self(), "vt-net-path");
            run(handler);
        });
    }

    void stop() override {
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) return;
            const std::uint64_t one = 1;
            if (wake_ && wake_->valid() && ::write(wake_->get(), &one, sizeof one) < 0) {
                // The thread still sees stopping_ at its next turn.
            }
            stopping_ = true;
            thread = std::move(thread_);
        }
        if (thread.get_id() != std::this_thread::get_id()) thread.join();
        else thread.detach();
        std::lock_guard lock(mutex_);
        stopping_ = false;
        wake_.reset();
    }

private:
    static FileDescriptor openNetlink() {
        FileDescriptor fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE));
        if (!fd.valid()) return fd;
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
        if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return FileDescriptor();
        return fd;
    }

    bool stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    void run(const Handler& handler) {
        const FileDescriptor netlink = openNetlink();
        const int wake = wake_->get();
        std::optional<NWPath> last;
        std::array<char, 8192> buffer{};
        for (;;) {
            if (stopping()) return;
            NWPath path = currentPath();
            if (!last || *last != path) {
                last = path;
                handler(path);
            }
            std::array<pollfd, 2> fds{{{wake, POLLIN, 0}, {netlink.get(), POLLIN, 0}}};
            // Without netlink the state is polled; with it the timeout only guards against missed events.
            const int timeout = netlink.valid() ? 30'000 : 2'000;
            const int ready = ::poll(fds.data(), netlink.valid() ? 2 : 1, timeout);
            if (ready < 0 && errno != EINTR) return;
            if (fds[0].revents) return;
            if (netlink.valid() && fds[1].revents) {
                while (::recv(netlink.get(), buffer.data(), buffer.size(), 0) > 0) {
                }
                // A burst of changes (an interface coming up adds links, addresses and routes) settles first.
                std::array<pollfd, 1> settle{{{wake, POLLIN, 0}}};
                if (::poll(settle.data(), 1, 100) > 0) return;
                while (::recv(netlink.get(), buffer.data(), buffer.size(), 0) > 0) {
                }
            }
        }
    }

    std::mutex mutex_;
    std::thread thread_;
    std::unique_ptr<FileDescriptor> wake_;
    bool stopping_ = false;
};

}  // namespace

PathSourceRef makeSystemPathSource() { return std::make_shared<SystemPathSource>(); }

}  // namespace Net
