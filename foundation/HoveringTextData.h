// foundation/HoveringTextData.h
// The tuning record of the floating amount texts: which text to clone and how big its pool is.
#pragma once

#include <memory>

template <class T>
class ObjectPool;
#include "engine/Object.h"

class Hovering3DText;

// Lives in the tuning data for the whole run. The pool is made on first use and belongs to the
// running game, so it is never part of the saved form.
struct HoveringTextData {
    Ref<Hovering3DText> HoveringTextPrefab;  // set when the templates are built
    int defaultPoolSize = 250;
    int maxPoolSize = 500;

    // Created on first use (see the floating text).
    ObjectPool<Hovering3DText>& pool();
    // Forgets the pool and its idle texts (they are destroyed with the level that holds them).
    void ResetPool() { _pool.reset(); }
    bool HasPool() const { return static_cast<bool>(_pool); }

    std::shared_ptr<ObjectPool<Hovering3DText>> _pool;
};
