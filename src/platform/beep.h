#pragma once
// The system beep. The user interface installs the real sound; without it a
// beep is only counted, which is what tests look at.
#include <functional>

namespace platform {

void Beep();
void SetBeepHandler(std::function<void()> handler);
int BeepCount();

}  // namespace platform
