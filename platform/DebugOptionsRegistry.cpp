// platform/DebugOptionsRegistry.cpp
#include "platform/DebugOptionsRegistry.h"

// Keeps the panel's options in one list, in the order they were added. Each Add method fills only
// the callbacks that fit its kind and leaves the others empty, so check the kind before calling
// one.
void DebugOptionsRegistry::AddInt(std::string group, std::string name, int step, std::function<int()> get, std::function<void(int)> set) {
    Option o;
    o.group = std::move(group);
    o.name = std::move(name);
    o.kind = Option::Kind::Int;
    o.step = step;
    o.getInt = std::move(get);
    o.setInt = std::move(set);
    _options.push_back(std::move(o));
}

void DebugOptionsRegistry::AddFloat(std::string group, std::string name, std::function<double()> get, std::function<void(double)> set) {
    Option o;
    o.group = std::move(group);
    o.name = std::move(name);
    o.kind = Option::Kind::Float;
    o.getFloat = std::move(get);
    o.setFloat = std::move(set);
    _options.push_back(std::move(o));
}

void DebugOptionsRegistry::AddAction(std::string group, std::string name, std::function<void()> action) {
    Option o;
    o.group = std::move(group);
    o.name = std::move(name);
    o.kind = Option::Kind::Action;
    o.action = std::move(action);
    _options.push_back(std::move(o));
}

// The group is not compared, so of two options with the same name the one added first is found.
// The pointer refers into the list and may dangle after a later Add or Clear.
const DebugOptionsRegistry::Option* DebugOptionsRegistry::Find(const std::string& name) const {
    for (const Option& o : _options)
        if (o.name == name) return &o;
    return nullptr;
}
