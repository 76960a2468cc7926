// engine/Event.h
// Multicast events: handlers run in subscription order over a snapshot of the list.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/ContextLocal.h"

// Identity of a subscription, so that a handler can be removed by what it is rather than by a token:
// an object and a member function, or an object and a caller-chosen tag.
struct EventKey {
    const void* object = nullptr;
    unsigned char method[16] = {};

    bool operator==(const EventKey& o) const { return object == o.object && std::memcmp(method, o.method, sizeof method) == 0; }

    template <class M>
    static EventKey Of(const void* object, M member) {
        static_assert(sizeof(M) <= sizeof(method));
        EventKey key;
        key.object = object;
        std::memcpy(key.method, &member, sizeof(M));
        return key;
    }
    static EventKey Tagged(const void* object, int tag) {
        EventKey key;
        key.object = object;
        std::memcpy(key.method, &tag, sizeof tag);
        return key;
    }
};

// Raising takes a snapshot first: a handler added while the event runs is not called this time, and one
// removed while it runs is still called this time. The snapshot is a shared immutable list, so raising
// allocates nothing; subscribing and unsubscribing copy the list.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // Subscriptions belong to one instance: a copy (a cloned component's event) starts with none.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    // Member-function handler; removed with the same object and member.
    template <class T>
    void Add(T* object, void (T::*member)(Args...)) {
        Add(EventKey::Of(object, member), [object, member](Args... a) { (object->*member)(a...); });
    }
    template <class T>
    void Remove(T* object, void (T::*member)(Args...)) {
        Remove(EventKey::Of(object, member));
    }

    // Any handler under an explicit key (an owner and a tag); removed by the same key.
    void Add(const EventKey& key, Handler handler) {
        auto next = std::make_shared<List>(_list ? *_list : List{});
        next->push_back({key, std::move(handler)});
        _list = std::move(next);
    }
    // Removes the most recent subscription with this key; removing an absent one is harmless.
    void Remove(const EventKey& key) {
        if (!_list) return;
        for (auto it = _list->rbegin(); it != _list->rend(); ++it) {
            if (it->key == key) {
                auto next = std::make_shared<List>(*_list);
                next->erase(next->begin() + (std::distance(it, _list->rend()) - 1));
                _list = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }

    bool HasSubscribers() const { return _list && !_list->empty(); }
    int Count() const { return _list ? static_cast<int>(_list->size()) : 0; }
    void Clear() { _list.reset(); }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = _list;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) e.handler(args...);
    }

private:
    struct Entry {
        EventKey key;
        Handler handler;
    };
    using List = std::vector<Entry>;
    std::shared_ptr<const List> _list;
};

// A game-wide event: one per game context, so that independent games can share a process.
template <class... Args>
class StaticEvent {
public:
    using Handler = typename Event<Args...>::Handler;
    template <class T>
    void Add(T* object, void (T::*member)(Args...)) {
        _event.Get().Add(object, member);
    }
    template <class T>
    void Remove(T* object, void (T::*member)(Args...)) {
        _event.Get().Remove(object, member);
    }
    void Add(const EventKey& key, Handler handler) { _event.Get().Add(key, std::move(handler)); }
    void Remove(const EventKey& key) { _event.Get().Remove(key); }
    bool HasSubscribers() const { return _event.Get().HasSubscribers(); }
    int Count() const { return _event.Get().Count(); }
    void Invoke(Args... args) const { _event.Get().Invoke(args...); }
    Event<Args...>& Get() const { return _event.Get(); }

private:
    ContextLocal<Event<Args...>> _event;
};
