#pragma once

// What the either-kind account check found.
enum class AccountKind { email, mobile };
