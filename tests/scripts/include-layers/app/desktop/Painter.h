// Fixture: the desktop front end, the one place that includes SDL.
#pragma once
#include <SDL.h>
#include "content/Scene.h"
