#pragma once

#include "platform/net/Session.hpp"
#include "tools/local-service/Server.hpp"

// The local service as the app meets it: over https, with a certificate of its own that the test
// process trusts (the app sends no credential over plain http). One identity per process.
namespace LoopbackTls {

inline const LocalService::TlsIdentity& identity() {
    static const LocalService::TlsIdentity made = LocalService::TlsIdentity::makeSelfSigned();
    return made;
}

inline LocalService::Server::Options serverOptions() { return {identity(), 0}; }

// The certificate trusted by every request and websocket of the process while the object lives.
class Trust {
  public:
    Trust() { Net::Session::setDefaultTrustedCertificatesPem(identity().certificatePem); }
    ~Trust() { Net::Session::setDefaultTrustedCertificatesPem(std::nullopt); }
    Trust(const Trust&) = delete;
    Trust& operator=(const Trust&) = delete;
};

}  // namespace LoopbackTls
