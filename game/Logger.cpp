// game/Logger.cpp
#include "game/Logger.h"

#include "engine/Context.h"
#include "engine/Screen.h"

// Stores debug texts by key and takes the overlay's dimensions from the screen once, on the first
// frame.
void Logger::OnFirstFrame() {
    width = Screen::width();
    height = Screen::height();
    // Integer division drops the remainder: height 1080 with multiplier 3 gives 32.
    fontSize = height * fontSizeMultiplier / 100;
}

void Logger::SetDebugText(const std::string& key, const std::optional<std::string>& value, bool showKey) {
    debugTexts[key] = showKey ? key + ": " + value.value_or("") : value.value_or("");
}
