// Fixture: the simulator borrows from the desktop front end beside it.
#pragma once
#include <CLI/CLI.hpp>
#include "app/desktop/Painter.h"
#include "content/Scene.h"
