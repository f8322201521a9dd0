#pragma once

#include <chrono>

namespace ImageLoading {

// How long a cached entry lives from the moment it is stored or renewed.
class StorageExpiration {
  public:
    static StorageExpiration never() { return StorageExpiration(Kind::never, 0); }
    static StorageExpiration seconds(double seconds) { return StorageExpiration(Kind::lifetime, seconds); }
    static StorageExpiration days(int days) { return StorageExpiration(Kind::lifetime, days * 86400.0); }
    // Already expired: nothing stored with it is kept.
    static StorageExpiration expired() { return StorageExpiration(Kind::expired, 0); }

    bool isExpired() const { return kind_ == Kind::expired || (kind_ == Kind::lifetime && seconds_ <= 0); }
    bool isNever() const { return kind_ == Kind::never; }
    // The lifetime; zero when expired, and a century for never (dates stay representable).
    std::chrono::milliseconds lifetime() const;

  private:
    enum class Kind { never, lifetime, expired };
    StorageExpiration(Kind kind, double seconds) : kind_(kind), seconds_(seconds) {}
    Kind kind_;
    double seconds_;
};

}  // namespace ImageLoading
