// foundation/StateMachine.h
// A small generic state machine: guarded and trigger transitions, any-state transitions, one Tick a frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"

class IState {
public:
    virtual ~IState() = default;
    virtual void Tick() = 0;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
};

// A one-shot flag. Set it, and the machine sees it at its next Tick and clears it at that Tick's end.
class Trigger {
public:
    Trigger() = default;
    // A trigger that is also set whenever `event` is raised.
    explicit Trigger(Event<>& event);
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;
    ~Trigger();

    void SetTrigger() { isTriggered = true; }
    void ResetTrigger() { isTriggered = false; }
    bool isTriggered = false;

private:
    Event<>* _event = nullptr;
};

// Transitions are kept per concrete class of the "from" state, not per state object: every state of
// one class shares one list of outgoing transitions. The owner keeps the states and triggers alive
// for as long as the machine lives.
class StateMachine {
public:
    struct Transition {
        Transition(IState* to, std::function<bool()> condition) : Condition(std::move(condition)), To(to) {}
        const std::function<bool()> Condition;
        IState* const To;
    };

    StateMachine();

    void SetDebugObject(GameObject* debugObject) { this->debugObject = debugObject; }
    void AddTransition(IState* from, IState* to, std::function<bool()> condition);
    void AddAnyTransition(IState* state, std::function<bool()> condition);
    void AddTrigger(IState* from, IState* to, Trigger& trigger);
    void SetState(IState* state);
    // Takes at most one transition (any-transitions first), ticks the current state, clears triggers.
    void Tick();

    IState* _currentState = nullptr;
    bool isDebug = false;
    Ref<GameObject> debugObject;

private:
    const Transition* FindTransition() const;
    static std::string ClassName(const IState& state);

    std::map<std::type_index, std::vector<Transition>> _transitions;
    // The very list held in _transitions for the current state's class, or EmptyTransitions.
    const std::vector<Transition>* _currentTransitions;
    std::vector<Transition> _anyTransitions;
    std::vector<Trigger*> _allTriggers;
    static const std::vector<Transition> EmptyTransitions;
};
