// Event pumping for programs that drive real windows: the window tests and
// the start-up harness.
#include "support/GuiTestMain.h"

#include <wx/app.h>

#include <chrono>
#include <thread>

namespace guitest {

void Pump(int milliseconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

} // namespace guitest
