// engine/render/Animator.cpp
// Flat parameter list lookups, compared by string view so steady-state sets never allocate.
#include "engine/render/Animator.h"

// Keeps the requested state name, a play counter and a linearly searched list of float parameters
// for the front end to read.
void Animator::Play(std::string_view state) {
    _state.assign(state);
    ++_plays;
}

void Animator::SetFloat(std::string_view name, float value) {
    for (Parameter& p : _parameters) {
        if (p.name == name) {
            p.value = value;
            return;
        }
    }
    // Reached only when no entry matched, so names stay unique and GetFloat can return at its
    // first match.
    _parameters.push_back({std::string(name), value});
}

float Animator::GetFloat(std::string_view name) const {
    for (const Parameter& p : _parameters)
        if (p.name == name) return p.value;
    return 0.f;
}

bool Animator::HasParameter(std::string_view name) const {
    for (const Parameter& p : _parameters)
        if (p.name == name) return true;
    return false;
}
