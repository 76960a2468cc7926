// foundation/MonoSingleton.h
// The base of every scene component of which the game has exactly one, reached through ins().
#pragma once

#include "engine/Context.h"
#include "engine/ContextLocal.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Scene.h"

// One registered instance per concrete type T per game. ins() finds and initialises the scene's
// object of type T on demand, so a component that needs another during its own creation step can
// reach it whatever order the engine creates them in. A registration lasts until its object is
// destroyed; the next ins() after that searches the scene again.
template <class T>
class MonoSingleton : public Component {
public:
    // The registered T: searched for (first active object of type T) and initialised when absent.
    // May be none when the scene holds no active T.
    static T* ins() {
        Ref<T>& registered = *_instance;
        if (!registered) {
            registered = Ref<T>(Context::Current()->scene().FindFirstActive<T>());
            if (registered && !registered->isInitialized.value) registered->Initialize();
        }
        return registered.get();
    }

    // Whether an instance is registered right now, without searching.
    static bool IsRegistered() { return static_cast<bool>(*_instance); }

protected:
    virtual void Initialize() { isInitialized.value = true; }

    // The base creation step: register this object unless a live one is registered already.
    // A second object of the same type is neither registered nor destroyed.
    void OnCreate() override {
        Ref<T>& registered = *_instance;
        if (!registered) registered = Ref<T>(static_cast<T*>(this));
        if (!registered->isInitialized.value) registered->Initialize();
    }

    NotCopied<bool> isInitialized;

private:
    static inline ContextLocal<Ref<T>> _instance;
};
