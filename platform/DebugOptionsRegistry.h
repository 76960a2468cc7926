// platform/DebugOptionsRegistry.h
// The developer panel's model: pages of options (ints with a step, floats, actions) by group.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Option pages register here; the desktop shows them in its developer panel and the driver reaches
// them by name. Nothing here draws.
class DebugOptionsRegistry {
public:
    struct Option {
        enum class Kind { Int, Float, Action };
        std::string group;
        std::string name;
        Kind kind = Kind::Action;
        int step = 1;
        std::function<int()> getInt;
        std::function<void(int)> setInt;
        std::function<double()> getFloat;  // in double: the money total is one
        std::function<void(double)> setFloat;
        std::function<void()> action;
    };

    void AddInt(std::string group, std::string name, int step, std::function<int()> get, std::function<void(int)> set);
    void AddFloat(std::string group, std::string name, std::function<double()> get, std::function<void(double)> set);
    void AddAction(std::string group, std::string name, std::function<void()> action);

    const std::vector<Option>& Options() const { return _options; }
    const Option* Find(const std::string& name) const;
    void Clear() { _options.clear(); }

private:
    std::vector<Option> _options;
};
