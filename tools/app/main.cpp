#include "platform/foundation/Log.hpp"

#include <cstdio>
#include <string_view>

// The program's entry. It grows with the app; today it only reports what it is.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            std::puts("vantorel 0.1.0");
            return 0;
        }
    }
    Foundation::print("vantorel 0.1.0: the chat client is being built; nothing to show yet");
    return 0;
}
