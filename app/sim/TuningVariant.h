// app/sim/TuningVariant.h
// Tunings to compare: the shipped tuning data with some fields changed, each as an assets folder
// of its own so that the game loads it the way it loads the shipped one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct TuningVariant {
    std::string name;                                   // "shipped", "NotchAmount=2 AddCoinUpgradeCost=*0.8", or a file's stem
    nlohmann::json changes = nlohmann::json::object();  // field path ("a.b", "RewardsByDay.0") : value or "*factor"
};

// `--set KEY=V1,V2,...` as given, one per key: the grid of every combination, the first key
// varying slowest. Values split at commas outside quotes and brackets; each is JSON, else text;
// "*F" multiplies the shipped value (a number, every number of a list or of a cost text) by F.
std::optional<std::vector<TuningVariant>> VariantGrid(const std::vector<std::string>& sets, std::string* error);
// A variant file: a JSON object of the fields it changes, nested like the tuning data; named after
// the file unless it holds "name".
std::optional<TuningVariant> LoadVariantFile(const std::string& path, std::string* error);

// The shipped tuning data with the variant's changes; an unknown field or a value of the wrong
// kind is an error naming the variant and the field.
std::optional<nlohmann::json> ApplyVariant(const nlohmann::json& shipped, const TuningVariant& variant, std::string* error);

// A folder holding every file of `assetsDirectory` (linked) but Data.json, written with the
// variant applied. Removed with the object.
class VariantAssets {
public:
    VariantAssets() = default;
    VariantAssets(VariantAssets&&) noexcept;
    VariantAssets& operator=(VariantAssets&&) noexcept;
    ~VariantAssets();
    static std::optional<VariantAssets> Make(const std::string& assetsDirectory, const TuningVariant& variant, const std::string& where,
                                             std::string* error);
    const std::string& Directory() const { return _dir; }

private:
    std::string _dir;
};
