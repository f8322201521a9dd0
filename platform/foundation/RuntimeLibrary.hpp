#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace Foundation {

// A shared library loaded at run time (dlopen) rather than by the loader before main, and its
// functions found by name. The library stays loaded for the rest of the process: threads may still
// call into it while the process exits.
class RuntimeLibrary {
  public:
    // The library under its soname, or "<what> cannot be loaded: <the loader's reason>".
    static std::expected<RuntimeLibrary, std::string> open(const char* soname, std::string_view what);

    // Sets the pointer to the named function; a name that is not there leaves it null and is kept
    // for `missing` when it is the first.
    template <class Pointer>
    void find(Pointer& into, const char* name) {
        into = reinterpret_cast<Pointer>(symbol(name));
        if (!into && missing_.empty()) missing_ = name;
    }
    // "<what> <soname> has no <the first missing name>" once a name was not found; empty before.
    std::string missingError() const;

  private:
    RuntimeLibrary(void* handle, const char* soname, std::string_view what)
        : handle_(handle), soname_(soname), what_(what) {}
    void* symbol(const char* name) const;

    void* handle_;
    std::string soname_;
    std::string what_;
    std::string missing_;
};

}  // namespace Foundation
