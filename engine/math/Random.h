// engine/math/Random.h
// The game's one random source: seedable, deterministic across platforms for a given seed.
#pragma once

#include <cstdint>
#include <random>

#include "engine/math/Vector.h"

class Random {
public:
    explicit Random(std::uint32_t seed = 1) : _engine(seed) {}
    void Seed(std::uint32_t seed) { _engine.seed(seed); }

    // Uniform in [0, 1).
    float Value() { return static_cast<float>((Next() >> 8) * (1.0 / 16777216.0)); }
    // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
        return static_cast<int>(minInclusive + static_cast<std::int64_t>((static_cast<std::uint64_t>(Next()) * span) >> 32));
    }
    // Uniform in [min, max].
    float Range(float min, float max) { return min + (max - min) * Value(); }
    // Uniform inside the unit disc.
    Vec2 InsideUnitCircle() {
        for (;;) {
            const float x = Value() * 2 - 1, y = Value() * 2 - 1;
            if (x * x + y * y <= 1) return {x, y};
        }
    }
    // How many numbers have been drawn; lets tests prove that an operation drew none.
    std::uint64_t DrawCount() const { return _draws; }

    // Static access to the current context's source.
    static Random& Current();

private:
    std::uint32_t Next() {
        ++_draws;
        return static_cast<std::uint32_t>(_engine());
    }
    std::mt19937 _engine;
    std::uint64_t _draws = 0;
};
