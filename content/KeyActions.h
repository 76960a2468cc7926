// content/KeyActions.h
// What the game's keyboard keys do, by key name: one table every front end shares.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The named keys: "1" to "4" buy the four upgrades as the shop row shows them, left to right;
// "escape" closes the panel on top where that panel can be closed; "enter" presses the top panel's
// main button; "s" switches sound; "space" reloads the level, a developer's key heard only with
// `developerKeys`. A front end turns its own key codes into these names.
namespace KeyActions {

const std::vector<std::string>& Names();
// The key's action in the current game, as a press of the control a player would press. False with
// `why` for an unknown key, a key with nothing to do now, or a control that refuses the press.
bool Press(std::string_view key, bool developerKeys, std::string* why = nullptr);
// The control name of the panel on top now, as the Esc and Enter keys find it; empty when none is up.
std::string TopPanel();

}  // namespace KeyActions
