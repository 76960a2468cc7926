// engine/data/JsonFields.h
// Reads typed fields out of a JSON asset and keeps the first error, naming the file and the field.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Usage: JsonFields f(json, "assets/Data.json"); f.Required("NotchAmount", data.NotchAmount); ...;
// if (!f.Ok()) log f.Error(). After the first error the reader keeps going but records nothing more,
// so the message a designer sees is the first thing wrong.
class JsonFields {
public:
    JsonFields(const nlohmann::json& object, std::string file, std::string path = {})
        : _object(object), _file(std::move(file)), _path(std::move(path)) {
        if (!_object.is_object()) Fail("", "expected an object");
    }

    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }

    template <class T>
    bool Required(const char* name, T& out) {
        if (!Ok() || !_object.is_object()) return false;
        auto it = _object.find(name);
        if (it == _object.end()) return Fail(name, "is missing");
        return Read(name, *it, out);
    }
    // Absent keeps `out` as it is (its default); present must have the right type.
    template <class T>
    bool Optional(const char* name, T& out) {
        if (!Ok() || !_object.is_object()) return false;
        auto it = _object.find(name);
        if (it == _object.end() || it->is_null()) return true;
        return Read(name, *it, out);
    }
    // A nested object, read with its own reader that reports into this one.
    const nlohmann::json* Child(const char* name, bool required = true) {
        if (!Ok() || !_object.is_object()) return nullptr;
        auto it = _object.find(name);
        if (it == _object.end()) {
            if (required) Fail(name, "is missing");
            return nullptr;
        }
        if (!it->is_object()) {
            Fail(name, "expected an object");
            return nullptr;
        }
        return &*it;
    }
    std::string PathOf(const char* name) const {
        if (_path.empty()) return name;
        return *name ? _path + "." + name : _path;  // "" names the object itself
    }
    const std::string& File() const { return _file; }
    // Records a problem found by the caller (a range check, say).
    bool Fail(const std::string& name, const std::string& what) {
        if (Ok()) _error = _file + ": field \"" + PathOf(name.c_str()) + "\" " + what;
        return false;
    }
    void Adopt(const JsonFields& child) {
        if (Ok() && !child.Ok()) _error = child.Error();
    }

private:
    static const char* Kind(const nlohmann::json& v) {
        if (v.is_null()) return "null";
        if (v.is_boolean()) return "a boolean";
        if (v.is_number()) return "a number";
        if (v.is_string()) return "a text";
        if (v.is_array()) return "a list";
        return "an object";
    }
    bool Mismatch(const char* name, const char* expected, const nlohmann::json& v) {
        return Fail(name, std::string("expected ") + expected + ", found " + Kind(v));
    }
    bool Read(const char* name, const nlohmann::json& v, float& out) {
        if (!v.is_number()) return Mismatch(name, "a number", v);
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return Fail(name, "is out of range");
        out = static_cast<float>(d);
        return true;
    }
    bool Read(const char* name, const nlohmann::json& v, double& out) {
        if (!v.is_number()) return Mismatch(name, "a number", v);
        const double d = v.get<double>();
        if (!std::isfinite(d)) return Fail(name, "is out of range");
        out = d;
        return true;
    }
    bool Read(const char* name, const nlohmann::json& v, int& out) {
        if (!v.is_number_integer()) return Mismatch(name, "a whole number", v);
        // Past 2^63 a number is held unsigned; read signed it would wrap into range (2^64 - 1 as -1).
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return Fail(name, "is out of range");
        const std::int64_t i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return Fail(name, "is out of range");
        out = static_cast<int>(i);
        return true;
    }
    bool Read(const char* name, const nlohmann::json& v, bool& out) {
        if (!v.is_boolean()) return Mismatch(name, "true or false", v);
        out = v.get<bool>();
        return true;
    }
    bool Read(const char* name, const nlohmann::json& v, std::string& out) {
        if (!v.is_string()) return Mismatch(name, "a text", v);
        out = v.get<std::string>();
        return true;
    }
    template <class T>
    bool Read(const char* name, const nlohmann::json& v, std::vector<T>& out) {
        if (!v.is_array()) return Mismatch(name, "a list", v);
        std::vector<T> items;
        for (std::size_t i = 0; i < v.size(); ++i) {
            T item{};
            const std::string element = std::string(name) + "[" + std::to_string(i) + "]";
            if (!Read(element.c_str(), v[i], item)) return false;
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }

    const nlohmann::json& _object;
    std::string _file;
    std::string _path;
    std::string _error;
};
