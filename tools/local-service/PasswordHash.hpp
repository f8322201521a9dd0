#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Passwords as the service keeps them: only a salted scrypt hash, in one text
// "scrypt$N$r$p$<salt hex>$<hash hex>", so that the work factor can differ from row to row.
namespace LocalService::PasswordHash {

struct Cost {
    std::uint64_t n = 1U << 14;  // 16 MB with r = 8
    std::uint64_t r = 8;
    std::uint64_t p = 1;
};

// A fresh 16-byte salt each time; empty when the hash cannot be made.
std::string make(std::string_view password, Cost cost = {});
// False for a wrong password and for a stored text that is not a hash of this form.
bool verify(std::string_view stored, std::string_view password);

}  // namespace LocalService::PasswordHash
