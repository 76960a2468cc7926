// foundation/SaveCode.cpp
// The code's envelope (prefix, version, base64, CRC-32) and its JSON body.
#include "foundation/SaveCode.h"

#include <array>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/Prefs.h"

namespace SaveCode {
namespace {

using nlohmann::json;

// Turns a set of stored preferences into a single line of checked text, and such a line back into
// values. On the way out Collect filters the store, then Write groups the values by type, encodes
// them and appends a checksum. On the way in Read undoes the same layers from the outside inwards
// and stops with a message at the first one that does not hold, so a refused code yields no values
// at all. Nothing here writes to the store: Read hands its values to the caller, and Summarise
// picks the figures for display out of them.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and cuts those into four 6-bit digits. A short last group is
// filled with zero bits: n bytes give n + 1 letters and '=' for the rest, so the single byte 65
// gives digits 16 and 16, "QQ==".
std::string ToBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[v >> (18 - 6 * k) & 63] : '=';
    }
    return out;
}

// Gives none when the length is not a multiple of four or a character lies outside the alphabet;
// an empty text decodes to an empty string.
std::optional<std::string> FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::array<int, 256> value{};
    value.fill(-1);
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = i;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding counts only in the last group. Elsewhere '=' keeps its table value of -1 and the
        // text is refused. "QQ==" has pad 2, so 3 - 2 = 1 byte comes out.
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int d = k >= 4 - static_cast<std::size_t>(pad) ? 0 : value[static_cast<unsigned char>(text[i + k])];
            if (d < 0) return std::nullopt;
            v = v << 6 | static_cast<std::uint32_t>(d);
        }
        for (int k = 0; k < 3 - pad; ++k) out += static_cast<char>(v >> (16 - 8 * k) & 0xff);
    }
    return out;
}

// CRC-32 (the polynomial of zip and PNG): it catches every change of a single character, and every
// run of changes up to 32 bits long.
std::uint32_t Crc32(std::string_view bytes) {
    // Built once, at the first call: each entry holds the result of eight single-bit steps, so the
    // loop below takes a whole byte at a time.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Fills the digits from the right and keeps leading zeros, so 255 gives "000000ff". Read compares
// this text exactly, which makes the width and the lower case part of the format.
std::string Hex8(std::uint32_t v) {
    char text[9];
    for (int i = 7; i >= 0; --i, v >>= 4) text[i] = "0123456789abcdef"[v & 15];
    text[8] = 0;
    return text;
}

// Null means the key is not in the game's table; callers then accept the value without a type
// check.
const PrefKeys::Entry* Known(const std::string& key) {
    for (const PrefKeys::Entry& e : PrefKeys::All())
        if (key == e.key) return &e;
    return nullptr;
}

PrefKeys::Type TypeOf(const PrefValue& v) {
    if (std::holds_alternative<std::int32_t>(v)) return PrefKeys::Type::Int;
    if (std::holds_alternative<double>(v)) return PrefKeys::Type::Float;
    return PrefKeys::Type::Text;
}

const std::string kDamaged = "This save code is damaged: copy it again, whole, and import it once more.";

ReadResult Refuse(std::string why) { return {std::nullopt, std::move(why)}; }

// The body's values, or none when its shape is not the one Write gives.
std::optional<Values> ValuesOf(const json& body) {
    if (!body.is_object()) return std::nullopt;
    Values out;
    for (const auto& [kind, group] : body.items()) {
        if (!group.is_object()) return std::nullopt;
        for (const auto& [key, v] : group.items()) {
            if (key.empty()) return std::nullopt;
            // The range is tested on the wide integer before the cast, so 2147483648 is refused
            // instead of wrapping to a negative number.
            if (kind == "int" && v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX)
                out[key] = static_cast<std::int32_t>(v.get<long long>());
            else if (kind == "float" && v.is_number() && std::isfinite(v.get<double>())) out[key] = v.get<double>();
            else if (kind == "text" && v.is_string()) out[key] = v.get<std::string>();
            else return std::nullopt;
            // One entry of the wrong type refuses the whole body, so a caller cannot receive half
            // a save.
            const PrefKeys::Entry* known = Known(key);
            if (known && known->type != TypeOf(out[key])) return std::nullopt;
        }
    }
    return out;
}

// An absent key and a key held as another type both give the fallback; get_if returns null on a
// mismatch where std::get would throw.
template <class T>
T ValueOr(const Values& values, const char* key, T fallback) {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : fallback;
}

// Whether JSON can carry the text: well-formed UTF-8. The store holds whatever bytes a damaged file left,
// and the writer would throw on any other. Dropping bad bytes and replacing them agree only on none.
bool CarriedAsJson(const std::string& text) {
    const json value = text;
    return value.dump(-1, ' ', false, json::error_handler_t::ignore) == value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

Values Collect(const PreferenceStore& store) {
    Values out;
    for (const std::string& key : store.Keys()) {
        std::optional<PrefValue> v = store.Get(key);
        if (!v) continue;
        const PrefKeys::Entry* known = Known(key);
        // Left out here because ValuesOf refuses the whole code over a single mistyped key.
        if (known && known->type != TypeOf(*v)) continue;
        // JSON has no NaN or infinity: the library would write null, which ValuesOf refuses.
        if (const double* d = std::get_if<double>(&*v); d && !std::isfinite(*d)) continue;
        if (const std::string* text = std::get_if<std::string>(&*v); text && !CarriedAsJson(*text)) continue;
        out.emplace(key, std::move(*v));
    }
    return out;
}

std::string Write(const Values& values) {
    // All three groups exist even when there are no values, and the library keeps object keys
    // sorted, so equal values give equal codes.
    json body = {{"float", json::object()}, {"int", json::object()}, {"text", json::object()}};
    for (const auto& [key, v] : values) {
        if (const auto* i = std::get_if<std::int32_t>(&v)) body["int"][key] = *i;
        else if (const auto* d = std::get_if<double>(&v)) body["float"][key] = *d;
        else body["text"][key] = std::get<std::string>(v);
    }
    // The checksum also covers the prefix and the version, so a changed version digit is caught as
    // well.
    const std::string signedPart = std::string(kPrefix) + std::to_string(kVersion) + "-" + ToBase64(body.dump());
    return signedPart + "-" + Hex8(Crc32(signedPart));
}

ReadResult Read(std::string_view raw) {
    // Measured before whitespace is dropped, so the limit also bounds the copy made below.
    if (raw.size() > kMaxLength) return Refuse("This is not a spiralmill save code: it is far too long.");
    std::string code;
    code.reserve(raw.size());
    for (const char c : raw)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') code += c;
    if (code.empty()) return Refuse("There is no save code to import: copy one first.");
    if (code.rfind(kPrefix, 0) != 0) return Refuse("This is not a spiralmill save code.");
    const std::string_view rest = std::string_view(code).substr(kPrefix.size());
    const std::size_t dash = rest.find('-');
    int version = 0;
    // The number must end exactly at the dash: "1x-" stops at the x and is refused, and a number
    // too large for int sets ec.
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + (dash == std::string_view::npos ? rest.size() : dash), version);
    if (dash == std::string_view::npos || ec != std::errc() || end != rest.data() + dash || version < 1) return Refuse(kDamaged);
    // Tested before the checksum and payload, so a newer code asks for an update even if its later
    // parts are laid out differently.
    if (version > kVersion)
        return Refuse("This save code comes from a newer version of spiralmill (save version " + std::to_string(version) +
                      "; this one reads up to " + std::to_string(kVersion) + "): update the game to import it.");
    // The base64 alphabet has no '-', so the last dash is the one before the check. In
    // "SPIRALMILL-1-00000000" that is the version's own dash, at 12 where at least 13 is needed;
    // without this test the payload length below would wrap under zero.
    const std::size_t checkAt = code.rfind('-');
    const std::string_view check = std::string_view(code).substr(checkAt + 1);
    if (checkAt < kPrefix.size() + dash + 1 || check.size() != 8 || Hex8(Crc32(std::string_view(code).substr(0, checkAt))) != check)
        return Refuse(kDamaged);
    const std::string_view payload = std::string_view(code).substr(kPrefix.size() + dash + 1, checkAt - (kPrefix.size() + dash + 1));
    const std::optional<std::string> text = FromBase64(payload);
    if (!text) return Refuse(kDamaged);
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // turns into a refusal.
    const json body = json::parse(*text, nullptr, false);
    std::optional<Values> values = body.is_discarded() ? std::nullopt : ValuesOf(body);
    if (!values) return Refuse(kDamaged);
    return {std::move(values), {}};
}

Summary Summarise(const Values& values) {
    Summary s;
    s.money = ValueOr<double>(values, PrefKeys::MoneyCount, 0.0);
    s.incomeLevel = ValueOr<std::int32_t>(values, PrefKeys::IncomeUpgrade, 0);
    s.speedLevel = ValueOr<std::int32_t>(values, PrefKeys::SpeedUpgrade, 0);
    s.addCoinLevel = ValueOr<std::int32_t>(values, PrefKeys::AddCoinUpgrade, 0);
    s.mergeLevel = ValueOr<std::int32_t>(values, PrefKeys::MergeUpgrade, 0);
    s.collectedDay = ValueOr<std::int32_t>(values, PrefKeys::CollectedDayIndex, -1);
    // With no stored record the fallback lists one coin, so the count is 1; a record that does not
    // parse, or has no coinIds array, leaves it at 0. The contains test must come first, since
    // indexing a const object by a missing key is undefined.
    const json coins = json::parse(ValueOr<std::string>(values, PrefKeys::CurrentCoins, "{ \"coinIds\" : [0] }"), nullptr, false);
    if (coins.is_object() && coins.contains("coinIds") && coins["coinIds"].is_array()) s.coins = static_cast<int>(coins["coinIds"].size());
    s.raceRunning = !ValueOr<std::string>(values, PrefKeys::RaceStartDate, "").empty();
    s.raceProgress = ValueOr<double>(values, PrefKeys::PlayerRaceProgress, 0.0);
    return s;
}
}  // namespace SaveCode
