#pragma once

#include "tools/local-service/BodyDecryptor.hpp"
#include "tests/support/TestPaths.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// The service's key pair in the tests: the client's setting holds the public half, the local service
// opens request bodies with the private half.
inline const LocalService::BodyDecryptor& testBodyDecryptor() {
    static const LocalService::BodyDecryptor decryptor = [] {
        std::ifstream in(VtTest::sourceRoot().string() + "/tests/network/fixtures/request-encryption-key.pem");
        const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto loaded = LocalService::BodyDecryptor::fromPem(pem);
        if (!loaded) std::abort();
        return *loaded;
    }();
    return decryptor;
}
