// engine/render/Animator.h
// A state-machine animator's game-facing state: the current state name and named float parameters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

// What the game asked a state-machine animation for; the front end reads it each frame and poses the
// mesh. Parameters are a small flat list, so setting an existing one allocates nothing. Clones copy all.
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
