// Fixture: the simulator borrows from the desktop front end beside it.
#pragma once
#include <CLI/CLI.hpp>
#include "content/Scene.h"
  #  include "app/desktop/Painter.h"
