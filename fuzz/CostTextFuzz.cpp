// fuzz/CostTextFuzz.cpp
// Fuzzes the cost-text readers: invariant number parsing, splitting, and the upgrades' cost list parser.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "economy/Upgrade.h"
#include "engine/text/Locale.h"
#include "engine/text/NumberFormat.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const Locale invariant = Locale::Invariant();

    // The whole text as one number, then split as the upgrades split it and each piece read.
    if (const std::optional<float> whole = ParseInvariantFloat(text)) {
        FuzzSupport::Consume(FormatGeneral(*whole, 7, invariant));
        FuzzSupport::Consume(FormatFloat("0.##", *whole, invariant));
    }
    if (const std::optional<double> whole = ParseInvariantDouble(text)) {
        FuzzSupport::Consume(FormatGeneral(*whole, 7, invariant));
        FuzzSupport::Consume(FormatNumber("0.0", *whole, invariant));
    }
    for (char separator : {',', ';', ' '}) {
        for (std::string_view piece : SplitKeepEmpty(text, separator)) {
            FuzzSupport::Consume(piece);
            if (const std::optional<float> value = ParseInvariantFloat(piece)) FuzzSupport::Consume(*value);
        }
    }

    std::vector<double> costs;
    if (UpgradeCosts::Parse("FuzzUpgrade", text, costs)) {
        for (double cost : costs) FuzzSupport::Consume(FormatGeneral(cost, 7, invariant));
    }
    return 0;
}
