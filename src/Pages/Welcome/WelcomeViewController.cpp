#include "src/Pages/Welcome/WelcomeViewController.hpp"

WelcomeViewController::WelcomeViewController(std::function<void()> onBegin)
    : PlaceholderViewController("Welcome", "Ask anything, attach files, or talk instead of typing.",
                                Action{"Begin", std::move(onBegin)}) {}
