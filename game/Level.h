// game/Level.h
// Marks a scene template as a level: what it holds (track, coins, decorations) is scene content.
#pragma once

#include "engine/GameObject.h"

class Level : public Component {};
