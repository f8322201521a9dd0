#include "src/network/GuestManager.hpp"

GuestManager& GuestManager::shared() {
    static GuestManager manager;
    return manager;
}
