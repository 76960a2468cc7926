// engine/tween/detail/DeferredRecycling.h
// Keeps released slots from being cleared while user code (setters, getters, callbacks) runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace detail {

// Slots released while any guard is open, owned by the tween manager. A setter may kill its own
// tween, whose record holds the very std::function running it: the slot is cleared only once the
// outermost guard ends, so nothing user code stands on is destroyed under it.
// Pinned by behaviour (the plain form clears at once and crashes): tests/engine/tween/TweenTests.cpp
// `TweenFixture.ASetterMayKillATweenLaterInTheSameFrameAndItself`,
// `TweenFixture.ACompletionMayKillCompleteAndStartTweens` and tests/engine/tween/TweenFirstLoopTests.cpp
// `FirstLoopFixture.AGetterThatStartsManyTweensDoesNotLoseItsTweensTime`.
class DeferredRecycling {
public:
    // Room for `slots` pending slots, so that releasing never grows the list.
    void Reserve(std::size_t slots) { _pending.reserve(slots); }
    // True when the slot must wait for the outermost guard; it is then noted.
    bool Defer(std::uint32_t slot) {
        if (_depth == 0) return false;
        _pending.push_back(slot);
        return true;
    }

    // Open while user code may run; `recycle(slot)` clears each slot released meanwhile.
    template <class Recycle>
    class Guard {
    public:
        Guard(DeferredRecycling& d, Recycle recycle) : _d(d), _recycle(recycle) { ++_d._depth; }
        ~Guard() {
            if (--_d._depth > 0) return;
            // Popped one at a time: clearing a slot destroys captured state, whose destructor may call back in.
            while (!_d._pending.empty()) {
                const std::uint32_t i = _d._pending.back();
                _d._pending.pop_back();
                _recycle(i);
            }
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        DeferredRecycling& _d;
        Recycle _recycle;
    };

private:
    int _depth = 0;
    std::vector<std::uint32_t> _pending;
};

}  // namespace detail
