#pragma once

// The login flow's model. Of it, only the birthday step exists yet.
class LoginViewModel {
  public:
    class BirthdayVC;
};
