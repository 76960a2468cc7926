// engine/render/Animator.h
// A state-machine animator's game-facing state: the current state name and named float parameters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

// Headless it holds what the game asked for; the front end reads the state and parameters each frame
// and poses the mesh. Parameters live in a small flat list, so setting an existing one (every frame,
// per object) allocates nothing. Everything here is copied into a clone.
class Animator : public Component {
public:
    float speed = 1;

    // Enters `state` from its start, even when it is already the current one.
    void Play(std::string_view state);
    const std::string& CurrentState() const { return _state; }
    // Counts every Play, so the front end can tell a restart of the same state.
    std::uint32_t PlayCount() const { return _plays; }

    void SetFloat(std::string_view name, float value);
    // 0 for a parameter that was never set.
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    struct Parameter {
        std::string name;
        float value = 0;
    };
    const std::vector<Parameter>& Parameters() const { return _parameters; }

private:
    std::string _state;
    std::uint32_t _plays = 0;
    std::vector<Parameter> _parameters;
};
