/*
 * Turns tuning changes from the command line or a JSON file into an assets folder with altered
 * tuning data. Both sources end as one flat map from dotted field paths to new values or "*factor"
 * strings, so a single routine checks and applies them to a copy of the shipped data. The folder
 * is made after that has succeeded, with the other assets linked beside the new Data.json. The
 * object returned owns the folder and deletes it when destroyed, so it must outlive whatever reads
 * from there.
 */
#include "app/sim/TuningVariant.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/data/Resources.h"

namespace fs = std::filesystem;

namespace {

// Keeps brackets and quotes together: [1,2],3 gives two values, [1,2] and 3. The quotes stay in
// the pieces because ValueOf parses them as JSON afterwards.
std::vector<std::string> SplitValues(const std::string& text) {
    std::vector<std::string> out(1);
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted && c == '\\' && i + 1 < text.size()) {
            out.back() += c;
            out.back() += text[++i];
            continue;
        }
        if (c == '"') quoted = !quoted;
        else if (!quoted && (c == '[' || c == '{')) ++depth;
        else if (!quoted && (c == ']' || c == '}')) --depth;
        if (c == ',' && !quoted && depth == 0) out.emplace_back();
        else out.back() += c;
    }
    return out;
}

nlohmann::json ValueOf(const std::string& text) {
    if (!text.empty() && text[0] == '*') return text;  // a factor, applied later
    // Parses without exceptions: 2 becomes an integer and 0.5 a float, while a bare word fails to
    // parse and is kept as text.
    nlohmann::json v = nlohmann::json::parse(text, nullptr, false);
    return v.is_discarded() ? nlohmann::json(text) : v;
}

std::string Number(double v) {
    // Whole numbers below 9e15 are exact in a double and fit a long long, so 80000000000 keeps its
    // digits where %.9g would give 8e+10.
    if (std::fabs(v) < 9e15 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// The field a path names, or null where it does not exist.
nlohmann::json* Field(nlohmann::json& root, const std::string& path) {
    // Walks one dot-separated part at a time, by key in an object and by index in a list. The
    // pointer leads into root itself, so writing through it edits that tree.
    nlohmann::json* at = &root;
    std::stringstream parts(path);
    for (std::string part; std::getline(parts, part, '.');) {
        if (at->is_object() && at->contains(part)) at = &(*at)[part];
        else if (at->is_array() && !part.empty() && part.find_first_not_of("0123456789") == std::string::npos &&
                 std::stoul(part) < at->size())
            at = &(*at)[std::stoul(part)];
        else return nullptr;
    }
    return at;
}

// Integers stay integers by rounding: 3 times 0.5 is stored as 2. A list can be left half scaled
// when an element refuses; ApplyVariant then drops its copy, so the partial result goes nowhere.
bool Scale(nlohmann::json& v, double f) {
    if (v.is_number_integer()) v = static_cast<long long>(std::llround(v.get<double>() * f));
    else if (v.is_number()) v = v.get<double>() * f;
    else if (v.is_array()) {
        for (nlohmann::json& e : v)
            if (!Scale(e, f)) return false;
    } else if (v.is_string()) {  // a cost text: numbers between commas
        std::string out, item;
        std::stringstream in(v.get<std::string>());
        while (std::getline(in, item, ',')) {
            char* end = nullptr;
            const double n = std::strtod(item.c_str(), &end);
            // Text after the number, or no number at all, rejects the whole cost text. With factor
            // 0.8, 10,25 passes and becomes 8,20.
            if (end == item.c_str() || *end) return false;
            out += (out.empty() ? "" : ",") + Number(std::round(n * f));
        }
        v = out;
    } else return false;
    return true;
}

std::string Flat(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// Nested changes of a variant file as field paths.
void Flatten(const nlohmann::json& changes, const std::string& prefix, nlohmann::json& out) {
    // {"a":{"b":2}} comes out as path a.b with value 2. Lists are not descended into, so a list in
    // the file replaces the shipped one whole.
    for (const auto& [key, value] : changes.items()) {
        const std::string path = prefix.empty() ? key : prefix + "." + key;
        if (value.is_object()) Flatten(value, path, out);
        else out[path] = value;
    }
}

}  // namespace

std::optional<std::vector<TuningVariant>> VariantGrid(const std::vector<std::string>& sets, std::string* error) {
    // Starts from one nameless variant without changes, which the values of each key multiply.
    // A=1,2 then B=3,4 grows the grid from 1 to 2 to 4: A=1 B=3, A=1 B=4, A=2 B=3, A=2 B=4. With
    // no sets, that single starting variant is returned.
    std::vector<TuningVariant> grid{{}};
    for (const std::string& set : sets) {
        const std::size_t eq = set.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == set.size()) {
            if (error) *error = "--set " + set + ": expected KEY=V1,V2,...";
            return std::nullopt;
        }
        const std::string key = set.substr(0, eq);
        std::vector<TuningVariant> next;
        for (const TuningVariant& v : grid)
            for (const std::string& text : SplitValues(set.substr(eq + 1))) {
                TuningVariant w = v;
                w.changes[key] = ValueOf(text);
                w.name += (w.name.empty() ? "" : " ") + key + "=" + text;
                next.push_back(std::move(w));
            }
        grid = std::move(next);
    }
    return grid;
}

std::optional<TuningVariant> LoadVariantFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    const nlohmann::json json = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
    if (!json.is_object()) {
        if (error) *error = path + ": " + (in ? "expected a JSON object of the fields the variant changes" : "cannot be read");
        return std::nullopt;
    }
    TuningVariant v;
    v.name = fs::path(path).stem().string();
    nlohmann::json changes = json;
    if (changes.contains("name") && changes["name"].is_string()) {
        v.name = changes["name"].get<std::string>();
        // Taken out so that ApplyVariant does not look it up as a tuning field.
        changes.erase("name");
    }
    Flatten(changes, "", v.changes);
    return v;
}

std::optional<nlohmann::json> ApplyVariant(const nlohmann::json& shipped, const TuningVariant& variant, std::string* error) {
    nlohmann::json data = shipped;
    for (const auto& change : variant.changes.items()) {
        // Named copies, not a structured binding: the lambda below captures them.
        const std::string& path = change.key();
        const nlohmann::json& value = change.value();
        // Looked up in the copy being edited. Changes come in sorted path order, so a whole list
        // is replaced before a change to one of its elements.
        nlohmann::json* field = Field(data, path);
        auto fail = [&](const std::string& what) {
            if (error) *error = "variant \"" + variant.name + "\": " + path + " " + what;
            return std::nullopt;
        };
        if (!field) return fail("is not a field of the tuning data");
        if (value.is_string() && !value.get<std::string>().empty() && value.get<std::string>()[0] == '*') {
            char* end = nullptr;
            const std::string f = value.get<std::string>().substr(1);
            const double factor = std::strtod(f.c_str(), &end);
            if (f.empty() || *end || !std::isfinite(factor)) return fail("takes a factor after '*'");
            if (!Scale(*field, factor)) return fail("holds no numbers to scale");
        } else if (field->is_string() && !value.is_string()) {
            *field = Flat(value);  // a cost text given without quotes
        } else if (field->is_number() != value.is_number() || field->is_array() != value.is_array() ||
                   field->is_object() != value.is_object()) {
            return fail("expects " + std::string(field->type_name()) + ", not " + value.dump());
        } else {
            *field = value;
        }
    }
    return data;
}

// The source is emptied, or its destructor would delete the folder now owned here.
VariantAssets::VariantAssets(VariantAssets&& o) noexcept : _dir(std::move(o._dir)) { o._dir.clear(); }
VariantAssets& VariantAssets::operator=(VariantAssets&& o) noexcept {
    std::swap(_dir, o._dir);
    return *this;
}
VariantAssets::~VariantAssets() {
    std::error_code ec;
    // remove_all deletes symbolic links without following them, so the shipped assets behind them
    // stay. The error code form keeps a failed removal from throwing out of the destructor.
    if (!_dir.empty()) fs::remove_all(_dir, ec);
}

std::optional<VariantAssets> VariantAssets::Make(const std::string& assetsDirectory, const TuningVariant& variant, const std::string& where,
                                                 std::string* error) {
    // Made absolute because a relative link target would be resolved from the new folder, not from
    // the working directory.
    const fs::path source = fs::absolute(assetsDirectory.empty() ? Resources::DefaultDirectory() : assetsDirectory);
    std::ifstream in(source / "Data.json");
    const nlohmann::json shipped = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
    if (shipped.is_discarded()) {
        if (error) *error = (source / "Data.json").string() + ": cannot be read as JSON";
        return std::nullopt;
    }
    std::optional<nlohmann::json> data = ApplyVariant(shipped, variant, error);
    if (!data) return std::nullopt;
    VariantAssets out;
    std::error_code ec;
    fs::remove_all(where, ec);  // left over from a run that was killed
    fs::create_directories(where, ec);
    // Set before the linking, so that the failure return below deletes the half-made folder
    // through the destructor.
    out._dir = where;
    bool linked = !ec;
    for (const fs::directory_entry& e : fs::directory_iterator(source, ec))
        if (e.path().filename() != "Data.json") {
            std::error_code link;
            fs::create_symlink(e.path(), fs::path(where) / e.path().filename(), link);
            linked = linked && !link;
        }
    std::ofstream(fs::path(where) / "Data.json") << data->dump(2);
    if (!linked || !fs::exists(fs::path(where) / "Data.json")) {
        if (error) *error = "cannot make the variant's assets folder " + where;
        return std::nullopt;
    }
    return out;
}
