// engine/FrameService.h
// A per-context engine part with a frame step: made on first use in a context, stepped every frame after.
#pragma once

#include "engine/Context.h"
#include "engine/ContextLocal.h"

// T needs a default constructor and `void Step(Context&)`. Its one instance per context lives in
// the context's slots and dies with the context, after the scene has been torn down.
template <class T, Context::Phase P>
class FrameService {
public:
    static T& Current() {
        Holder& h = _slot.Get();
        if (!h.registered) [[unlikely]]
            Register(h);
        return h.value;
    }

private:
    struct Holder {
        T value;
        bool registered = false;
    };
    // Out of line: the first use in a context is rare, and Current() is called all the time.
    [[gnu::noinline]] static void Register(Holder& h) {
        h.registered = true;
        Context::Current()->AddFrameStep(P, [](Context& ctx) { _slot.Get().value.Step(ctx); });
    }
    static inline ContextLocal<Holder> _slot;
};
