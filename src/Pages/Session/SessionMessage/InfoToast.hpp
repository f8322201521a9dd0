#pragma once

#include <string>

// An info toast of one line in the app's toast window (nothing while there is none). Main thread.
void showInfoToast(const std::string& text);
