// game/Logger.h
// Developer aid: a table of named debug texts plus the settings of an on-screen text overlay.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/Input.h"
#include "engine/math/Color.h"
#include "foundation/MonoSingleton.h"

class Logger : public MonoSingleton<Logger> {
public:
    // Overlay settings; the desktop's developer panel shows debugTexts, nothing reads the rest.
    bool disableAll = false;
    bool enabledByHotkey = false;
    std::optional<Key> enablingKey;
    std::map<std::string, std::string> debugTexts;
    int width = 0;
    int height = 0;
    int fontSize = 0;
    int fontSizeMultiplier = 3;  // percent of the screen height
    Color textColor{0, 0, 0, 1};
    bool visibilitySwap = false;

    void OnFirstFrame() override;

    // Stores "key: value" (showKey) or the value alone under key, replacing an earlier text.
    // With showKey and no value the text is "key: ".
    void SetDebugText(const std::string& key, const std::optional<std::string>& value, bool showKey);
};
