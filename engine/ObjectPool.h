// engine/ObjectPool.h
// A pool of reusable items handed out and taken back by pointer, so that busy effects stop allocating.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

// Keeps released items idle for the next Take, most recently released first (a stack), so the item
// handed out is the one most likely still warm. The pool does not own the items: `create` makes them
// and `onDiscard` disposes of them, and destroying the pool leaves idle items alone (call Clear first
// when the pool is their only keeper). Owned by whoever pools; lives as long as that owner wants.
// Not copyable; move it into place, or keep it behind NotCopied in a component.
template <class T>
class ObjectPool {
public:
    ObjectPool() = default;
    // initialCapacity reserves room for that many idle items and creates none. Up to maxSize items
    // are kept idle; a release beyond that discards the item. collectionCheck refuses (and logs) the
    // release of an item that is already idle, at the cost of a search through the idle ones.
    // Any hook may be empty except `create`.
    ObjectPool(std::function<T*()> create, std::function<void(T*)> onTake, std::function<void(T*)> onRelease,
               std::function<void(T*)> onDiscard, bool collectionCheck, int initialCapacity, int maxSize)
        : _create(std::move(create)),
          _onTake(std::move(onTake)),
          _onRelease(std::move(onRelease)),
          _onDiscard(std::move(onDiscard)),
          _collectionCheck(collectionCheck),
          _maxSize(maxSize) {
        if (maxSize < 0) {
            Log::Error("ObjectPool: maxSize cannot be negative (got " + std::to_string(maxSize) + "); keeping none idle");
            _maxSize = 0;
        }
        _idle.reserve(static_cast<std::size_t>(std::clamp(initialCapacity, 0, _maxSize)));
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ObjectPool(ObjectPool&&) noexcept = default;
    ObjectPool& operator=(ObjectPool&&) noexcept = default;
    ~ObjectPool() = default;

    // The most recently released idle item, or a new one when none is idle; null (logged) when the
    // pool has no way to create one or creation fails.
    T* Take() {
        T* item = nullptr;
        if (!_idle.empty()) {
            item = _idle.back();
            _idle.pop_back();
        } else {
            if (!_create) {
                Log::Error("ObjectPool: Take on a pool with no create function");
                return nullptr;
            }
            item = _create();
            if (!item) {
                Log::Error("ObjectPool: the create function answered null");
                return nullptr;
            }
            ++_all;
        }
        if (_onTake) _onTake(item);
        return item;
    }

    // Back into the pool, or discarded when maxSize items are already idle.
    void Release(T* item) {
        if (!item) {
            Log::Error("ObjectPool: release of a null item ignored");
            return;
        }
        if (_collectionCheck && std::find(_idle.begin(), _idle.end(), item) != _idle.end()) {
            Log::Error("ObjectPool: an item already in the pool was released again; ignored");
            return;
        }
        if (static_cast<int>(_idle.size()) >= _maxSize) {
            --_all;
            if (_onDiscard) _onDiscard(item);
            return;
        }
        if (_onRelease) _onRelease(item);
        _idle.push_back(item);
    }

    // Discards every idle item; items out on loan are untouched and may still be released later.
    void Clear() {
        // One at a time, so a discard hook that reaches back into the pool sees it consistent.
        while (!_idle.empty()) {
            T* item = _idle.back();
            _idle.pop_back();
            --_all;
            if (_onDiscard) _onDiscard(item);
        }
    }

    // Forgets the idle items for which `predicate` holds, without discarding them: for items that
    // are already gone (a level destroyed its pooled objects), so Take never hands one out.
    void DropIdleIf(std::function<bool(T*)> predicate) {
        if (!predicate) return;
        const std::size_t before = _idle.size();
        std::erase_if(_idle, [&](T* item) { return predicate(item); });
        _all -= static_cast<int>(before - _idle.size());
    }

    int CountIdle() const { return static_cast<int>(_idle.size()); }
    // Created and not discarded (or dropped): idle plus out on loan.
    int CountAll() const { return _all; }
    int CountActive() const { return _all - CountIdle(); }

private:
    std::function<T*()> _create;
    std::function<void(T*)> _onTake;
    std::function<void(T*)> _onRelease;
    std::function<void(T*)> _onDiscard;
    bool _collectionCheck = true;
    int _maxSize = 0;
    int _all = 0;
    std::vector<T*> _idle;  // the top of the stack is the back
};
