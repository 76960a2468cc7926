// foundation/CyclingList.h
// A list whose indexer wraps around: index Count gives the first element again.
#pragma once

#include <algorithm>
#include <cassert>
#include <vector>

#include "engine/math/Random.h"

template <class T>
class CyclingList {
public:
    CyclingList() = default;
    explicit CyclingList(const std::vector<T>& elements) : _elements(elements) {}

    int Count() const { return static_cast<int>(_elements.size()); }

    // The position `index` wraps to: the remainder with the sign of the index (truncating division).
    int WrappedPosition(int index) const { return Count() == 0 ? index : index % Count(); }
    // The list never reads outside itself: a negative index wraps up into range (-1 is the last
    // element). The list must not be empty; callers check Count() first.
    T& operator[](int index) {
        assert(Count() > 0);
        int p = WrappedPosition(index);
        if (p < 0) p += Count();
        return _elements[static_cast<std::size_t>(p)];
    }
    const T& operator[](int index) const { return const_cast<CyclingList&>(*this)[index]; }

    void Add(const T& item) { _elements.push_back(item); }
    void Add(const std::vector<T>& items) { _elements.insert(_elements.end(), items.begin(), items.end()); }
    bool Remove(const T& item) {
        auto it = std::find(_elements.begin(), _elements.end(), item);
        if (it == _elements.end()) return false;
        _elements.erase(it);
        return true;
    }
    int IndexOf(const T& item) const {
        auto it = std::find(_elements.begin(), _elements.end(), item);
        return it == _elements.end() ? -1 : static_cast<int>(it - _elements.begin());
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    void Insert(int index, const T& item) { _elements.insert(_elements.begin() + index, item); }
    void RemoveAt(int index) { _elements.erase(_elements.begin() + index); }
    void Clear() { _elements.clear(); }
    void CopyTo(std::vector<T>& array, int arrayIndex) const {
        if (array.size() < static_cast<std::size_t>(arrayIndex) + _elements.size()) array.resize(arrayIndex + _elements.size());
        std::copy(_elements.begin(), _elements.end(), array.begin() + arrayIndex);
    }
    void Swap(int left, int right) { std::swap(_elements[left], _elements[right]); }
    // Fisher-Yates with the game's random source; a list of 0 or 1 elements draws nothing.
    void Shuffle() {
        int n = Count();
        while (n > 1) {
            const int k = Random::Current().Range(0, n);
            --n;
            Swap(k, n);
        }
    }

    auto begin() { return _elements.begin(); }
    auto end() { return _elements.end(); }
    auto begin() const { return _elements.begin(); }
    auto end() const { return _elements.end(); }

private:
    std::vector<T> _elements;
};
