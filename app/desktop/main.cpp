// app/desktop/main.cpp
// The desktop game's entry: read the command line, run the game in a window (or draw one picture).
#include "app/desktop/DesktopApp.h"
#include "app/desktop/DesktopOptions.h"

int main(int argc, char** argv) {
    DesktopOptions options;
    if (const auto exitCode = DesktopCommandLine::Parse(argc, argv, options)) return *exitCode;
    DesktopApp app(std::move(options));
    return app.Run();
}
