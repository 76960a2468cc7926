// Fixture: an engine header that includes only the engine and the standard library.
#pragma once
#include <cstdint>
#include "engine/Time.h"
