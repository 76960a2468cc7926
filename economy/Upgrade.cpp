// economy/Upgrade.cpp
// The parts of the upgrade base that do not depend on the concrete upgrade: reading a cost text.
#include "economy/Upgrade.h"

#include "engine/text/NumberFormat.h"

namespace UpgradeCosts {

bool Parse(std::string_view upgradeName, std::string_view costText, std::vector<double>& out) {
    out.clear();
    const std::vector<std::string_view> pieces = SplitKeepEmpty(costText, ',');
    if (pieces.size() < 2) {
        Log::Error(TooFewEntriesMessage);
        return false;
    }
    std::vector<double> costs;
    costs.reserve(pieces.size());
    for (std::string_view piece : pieces) {
        const std::optional<double> cost = ParseInvariantDouble(piece);
        if (!cost) {
            Log::Error(std::string(upgradeName) + ": cost entry \"" + std::string(piece) + "\" of \"" + std::string(costText) +
                       "\" is not a number; the upgrade is not set up");
            return false;
        }
        costs.push_back(*cost);
    }
    out = std::move(costs);
    return true;
}

}  // namespace UpgradeCosts
