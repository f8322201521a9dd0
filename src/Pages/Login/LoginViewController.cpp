#include "src/Pages/Login/LoginViewController.hpp"

LoginViewController::LoginViewController(bool isGuestLogin)
    : BaseLoginViewController("Sign in", isGuestLogin
                                             ? "Sign in to keep your conversations, or go on as a guest."
                                             : "You are signed out. Sign in to go on."),
      isGuestLogin_(isGuestLogin) {}
