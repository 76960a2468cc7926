// foundation/StateMachine.cpp
#include "foundation/StateMachine.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/Log.h"

// Runs one current state and moves it along guarded transitions. Each Tick takes the first
// transition whose condition holds, ticks the state that results and then lowers the triggers.
// Which list of outgoing transitions gets tested is settled in SetState, by the class of the state
// being entered.
const std::vector<StateMachine::Transition> StateMachine::EmptyTransitions;

Trigger::Trigger(Event<>& event) : _event(&event) {
    // The handler captures this object, so the destructor must remove it under the same key, and
    // the event has to outlive the trigger.
    event.Add(EventKey::Tagged(this, 0), [this] { SetTrigger(); });
}

Trigger::~Trigger() {
    if (_event) _event->Remove(EventKey::Tagged(this, 0));
}

StateMachine::StateMachine() : _currentTransitions(&EmptyTransitions) {}

void StateMachine::AddTransition(IState* from, IState* to, std::function<bool()> condition) {
    // std::map nodes never move, so a list handed out as _currentTransitions stays valid.
    _transitions[std::type_index(typeid(*from))].emplace_back(to, std::move(condition));
}

void StateMachine::AddAnyTransition(IState* state, std::function<bool()> condition) {
    _anyTransitions.emplace_back(state, std::move(condition));
}

void StateMachine::AddTrigger(IState* from, IState* to, Trigger& trigger) {
    _allTriggers.push_back(&trigger);
    Trigger* t = &trigger;
    AddTransition(from, to, [t] { return t->isTriggered; });
}

const StateMachine::Transition* StateMachine::FindTransition() const {
    for (const Transition& t : _anyTransitions)
        if (t.Condition()) return &t;
    for (const Transition& t : *_currentTransitions)
        if (t.Condition()) return &t;
    return nullptr;
}

void StateMachine::Tick() {
    if (const Transition* t = FindTransition()) SetState(t->To);
    if (_currentState) _currentState->Tick();
    // Lowers unused triggers too, so one raised now cannot fire later from another state.
    for (Trigger* t : _allTriggers) t->isTriggered = false;
}

std::string StateMachine::ClassName(const IState& state) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(state).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(state).name();
    // The demangler allocates its result with malloc; freeing null after a failure does nothing.
    std::free(name);
    return out;
}

void StateMachine::SetState(IState* state) {
    if (state == _currentState) return;
    const std::string prefix = debugObject ? debugObject->name : std::string();
    if (_currentState) {
        _currentState->OnExit();
        if (isDebug) Log::Info(prefix + " " + ClassName(*_currentState) + " OnExit");
    }
    _currentState = state;
    auto it = _transitions.find(std::type_index(typeid(*state)));
    // A class without a list gets the empty one; a first transition added for it afterwards is not
    // seen until such a state is entered again.
    _currentTransitions = it != _transitions.end() ? &it->second : &EmptyTransitions;
    state->OnEnter();
    if (isDebug) Log::Info(prefix + " " + ClassName(*state) + " OnEnter");
}
