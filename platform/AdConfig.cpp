// platform/AdConfig.cpp
// Reading and checking the ad service settings.
#include "platform/AdConfig.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

// Returns false in every case, so a reader can report and give up in one statement. `error` may be
// null, in which case the text is dropped.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = "ads config: " + text;
    return false;
}

std::string Quote(std::string_view field) { return "\"" + std::string(field) + "\""; }

// A number field and the range it must fall in; `minExclusive` rejects the minimum itself (durations).
struct NumberField {
    const char* name;
    // A pointer to member lets one ReadNumber fill whichever field the row names.
    double AdConfig::*member;
    double min;
    double max;
    bool minExclusive;
};

// The largest finite double, so the ordinary `v <= max` test lets every finite value through.
// Describe also compares with it to tell an open range from a closed one.
constexpr double kNoMax = std::numeric_limits<double>::max();

// Each row ties a JSON name to its field and range, and ReadField searches this table first.
// Another top-level double setting needs a row here and no new branch.
const NumberField kNumberFields[] = {
    {"initLatency", &AdConfig::initLatency, 0.0, kNoMax, false},
    {"loadLatency", &AdConfig::loadLatency, 0.0, kNoMax, false},
    {"fillRate", &AdConfig::fillRate, 0.0, 1.0, false},
    {"rewardedDuration", &AdConfig::rewardedDuration, 0.0, kNoMax, true},
    {"interstitialDuration", &AdConfig::interstitialDuration, 0.0, kNoMax, true},
    {"bannerRefresh", &AdConfig::bannerRefresh, 0.0, kNoMax, true},
};

// These names are looked up only inside the "revenue" object; errors show them with their path,
// such as "revenue.banner".
const NumberField kRevenueFields[] = {
    {"rewarded", &AdConfig::rewardedRevenue, 0.0, kNoMax, false},
    {"interstitial", &AdConfig::interstitialRevenue, 0.0, kNoMax, false},
    {"banner", &AdConfig::bannerRevenue, 0.0, kNoMax, false},
};

// The bounds are printed only for a closed range: fillRate gives "a number from 0.0 to 1.0". The
// open-ended wordings have 0 written in, so a row with another minimum and no maximum would need
// its own text.
std::string Describe(const NumberField& f) {
    if (f.max != kNoMax) return "a number from " + nlohmann::json(f.min).dump() + " to " + nlohmann::json(f.max).dump();
    return f.minExclusive ? "a number above 0" : "a number of 0 or more";
}

bool ReadNumber(const NumberField& f, const std::string& path, const nlohmann::json& value, AdConfig& out, std::string* error) {
    // The type is checked first because get<double>() throws on a value that is not a number.
    // Whole numbers pass too and are converted.
    if (!value.is_number()) return Fail(error, Quote(path) + " must be " + Describe(f) + ", not " + value.type_name());
    double v = value.get<double>();
    // A json value built in code can hold NaN or infinity, hence the finite check. A 0 passes for
    // initLatency but fails for rewardedDuration, whose minimum is excluded.
    bool inRange = std::isfinite(v) && (f.minExclusive ? v > f.min : v >= f.min) && v <= f.max;
    if (!inRange) return Fail(error, Quote(path) + " must be " + Describe(f) + " (got " + value.dump() + ")");
    out.*f.member = v;
    return true;
}

// The object may name just some of the three amounts; the others keep their defaults. {"banner":
// 0.001} changes bannerRevenue alone.
bool ReadRevenue(const nlohmann::json& value, AdConfig& out, std::string* error) {
    if (!value.is_object())
        return Fail(error, "\"revenue\" must be an object {rewarded, interstitial, banner}, not " + std::string(value.type_name()));
    for (const auto& [key, item] : value.items()) {
        const NumberField* field = nullptr;
        for (const NumberField& f : kRevenueFields)
            if (key == f.name) field = &f;
        if (!field) return Fail(error, "unknown field " + Quote("revenue." + key) + " (expected rewarded, interstitial or banner)");
        if (!ReadNumber(*field, "revenue." + key, item, out, error)) return false;
    }
    return true;
}

// The secret fields: the value is never echoed in full, even when it is wrong.
bool ReadSecret(const std::string& key, const nlohmann::json& value, bool (*valid)(std::string_view), const char* form, std::string& out,
                std::string* error) {
    // The message gives the JSON type but not the value, which might be a secret typed without its
    // quotes.
    if (!value.is_string()) return Fail(error, Quote(key) + " must be a string of " + form + ", not " + value.type_name());
    const std::string& text = value.get_ref<const std::string&>();
    // Both validators want an exact length, so an empty string is refused as well. An id stays
    // unset only by leaving its field out.
    if (!valid(text)) return Fail(error, Quote(key) + " must be " + form + " (got " + MaskSecret(text) + ")");
    out = text;
    return true;
}

bool ReadText(const std::string& key, const nlohmann::json& value, std::string& out, std::string* error) {
    // The order matters: get_ref throws on a value that is not a string, so the type test must
    // short-circuit it.
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) return Fail(error, Quote(key) + " must be a non-empty string");
    out = value.get<std::string>();
    return true;
}

// Finds the reader for one top-level field and passes its verdict on. A name that matches nothing
// is an error, so a misspelt setting cannot silently leave its default in force.
bool ReadField(const std::string& key, const nlohmann::json& value, AdConfig& out, std::string* error) {
    for (const NumberField& f : kNumberFields)
        if (key == f.name) return ReadNumber(f, key, value, out, error);
    if (key == "revenue") return ReadRevenue(value, out, error);

    constexpr const char* kKeyForm = "86 letters, digits or hyphens";
    constexpr const char* kUnitForm = "16 lowercase hexadecimal digits";
    if (key == "sdkKey") return ReadSecret(key, value, IsValidSdkKey, kKeyForm, out.sdkKey, error);
    if (key == "bannerUnitId") return ReadSecret(key, value, IsValidAdUnitId, kUnitForm, out.bannerUnitId, error);
    if (key == "rewardedUnitId") return ReadSecret(key, value, IsValidAdUnitId, kUnitForm, out.rewardedUnitId, error);
    if (key == "interstitialUnitId") return ReadSecret(key, value, IsValidAdUnitId, kUnitForm, out.interstitialUnitId, error);

    if (key == "networkName") return ReadText(key, value, out.networkName, error);
    if (key == "rewardLabel") return ReadText(key, value, out.rewardLabel, error);
    if (key == "rewardAmount") {
        // A number with a decimal point is refused, even 1.0. The upper bound keeps the cast to
        // int in range: 2147483648 fails. Unsigned values too large for 64 signed bits turn
        // negative in the conversion and fail the lower bound.
        if (!value.is_number_integer() || value.get<std::int64_t>() < 1 || value.get<std::int64_t>() > std::numeric_limits<int>::max())
            return Fail(error, "\"rewardAmount\" must be a whole number of 1 or more (got " + value.dump() + ")");
        out.rewardAmount = static_cast<int>(value.get<std::int64_t>());
        return true;
    }
    if (key == "seed") {
        // The parser stores non-negative whole numbers as unsigned, but a value built in code from
        // an int is signed; the second half accepts that one. `!ok` is tested first below, so a
        // negative number is not converted to unsigned.
        bool ok = value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
        if (!ok || value.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
            return Fail(error, "\"seed\" must be a whole number from 0 to 4294967295 (got " + value.dump() + ")");
        out.seed = static_cast<std::uint32_t>(value.get<std::uint64_t>());
        return true;
    }
    return Fail(error, "unknown field " + Quote(key));
}

}  // namespace

// Fields are read over a default-constructed config, so an empty object yields the defaults. The
// first bad field ends the reading, and the half-filled config is discarded with it.
std::optional<AdConfig> AdConfig::FromJson(const nlohmann::json& json, std::string* error) {
    if (!json.is_object()) {
        Fail(error, std::string("settings must be a JSON object, not ") + json.type_name());
        return std::nullopt;
    }
    AdConfig config;
    for (const auto& [key, value] : json.items())
        if (!ReadField(key, value, config, error)) return std::nullopt;
    return config;
}

std::optional<AdConfig> AdConfig::FromFile(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Fail(error, "cannot open " + path);
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    // With exceptions off, a syntax error comes back as a discarded value, tested next. An empty
    // file ends up there too.
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        Fail(error, path + " is not valid JSON");
        return std::nullopt;
    }
    std::optional<AdConfig> config = FromJson(json, error);
    // FromJson does not know the path, so it is added here, giving for example: ads config:
    // unknown field "x" in assets/ads.json.
    if (!config && error) *error += " in " + path;
    return config;
}

bool IsValidSdkKey(std::string_view key) {
    if (key.size() != 86) return false;
    for (char c : key) {
        // Spelled-out ASCII ranges keep the result independent of the locale. An underscore is
        // refused.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool IsValidAdUnitId(std::string_view unitId) {
    if (unitId.size() != 16) return false;
    for (char c : unitId) {
        // Uppercase A to F is refused, so an id must already be in lowercase.
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (!ok) return false;
    }
    return true;
}

// Lengths are counted in bytes. For 5 characters min(4, 2) shows 2, so "abcde" becomes "ab…(5)"; a
// single character shows nothing but its length.
std::string MaskSecret(std::string_view secret) {
    // Half at most, so that even a short secret keeps most of itself hidden.
    std::size_t shown = std::min<std::size_t>(4, secret.size() / 2);
    return std::string(secret.substr(0, shown)) + "…(" + std::to_string(secret.size()) + ")";
}
