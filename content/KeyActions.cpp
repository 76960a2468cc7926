// content/KeyActions.cpp
#include "content/KeyActions.h"

#include <array>

#include "content/ControlRegistry.h"
#include "engine/Context.h"
#include "engine/Input.h"

namespace {

// The panels a key can act on, top first: a panel built later lies over one built before. Each names
// the control that shows it is up, its main button and the button that closes it (empty: it cannot
// be closed, the player has to choose).
struct PanelKeys {
    const char* panel;
    const char* shownBy;
    const char* main;
    const char* close;
};
// Top() takes the first row whose control is up, so the order of the rows decides which panel gets
// the key. RacePanel.finish has two rows because its main button is either the claim or the
// continue button. While claim is up its row wins, and escape is refused until the prize has been
// claimed.
constexpr std::array<PanelKeys, 14> kPanels{{
    // The settings' confirmations stand over the settings; each keeps the current save aside first.
    {"SaveCode.confirm", "SaveCode.import", "SaveCode.import", "SaveCode.cancel"},
    {"Settings.resetConfirm", "Settings.reset.confirm", "Settings.reset.confirm", "Settings.reset.cancel"},
    {"OfflineEarnings", "OfflineEarnings.collect", "OfflineEarnings.collect", ""},
    {"StatisticsPanel", "StatisticsPanel.close", "StatisticsPanel.close", "StatisticsPanel.close"},
    {"Settings", "Settings.close", "Settings.close", "Settings.close"},
    {"RacePanel.finish", "RacePanel.claim", "RacePanel.claim", ""},
    {"RacePanel.finish", "RacePanel.continue", "RacePanel.continue", "RacePanel.continue"},
    {"RacePanel", "RacePanel.start", "RacePanel.start", "RacePanel.later"},
    {"DailyReward.specialPrize", "DailyReward.takeSpecialPrize", "DailyReward.takeSpecialPrize", "DailyReward.hideSpecialPrize"},
    {"DailyReward", "DailyReward.claim", "DailyReward.claim", ""},
    {"SpecialCoinPanel.extended", "SpecialCoinPanel.extended", "SpecialCoinPanel.extended", "SpecialCoinPanel.nothanks"},
    {"SpeedBoost.extended", "SpeedBoost.extended", "SpeedBoost.extended", "SpeedBoost.nothanks"},
    {"IncomeBoost.extended", "IncomeBoost.extended", "IncomeBoost.extended", "IncomeBoost.nothanks"},
    {"TapToStart", "TapToStart", "TapToStart", ""},
}};

// Press() indexes this list by digit, so the order here is what ties each key to its upgrade.
constexpr std::array<const char*, 4> kUpgrades{"IncomeUpgrade", "SpeedUpgrade", "AddCoinUpgrade", "MergeUpgrade"};

bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// A control that isn't registered counts as not up, and so does one whose object or a parent of it
// is inactive. Hiding a panel's root is therefore enough to take it out of the search.
bool IsUp(const char* control) {
    const Button* b = ControlRegistry::Find(control);
    return b && b->Owner().ActiveInHierarchy();
}

// Returns a pointer into the constant table, or null when no listed control is active.
const PanelKeys* Top() {
    for (const PanelKeys& p : kPanels)
        if (IsUp(p.shownBy)) return &p;
    return nullptr;
}

}  // namespace

namespace KeyActions {

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names{"1", "2", "3", "4", "escape", "enter", "s", "space"};
    return names;
}

std::string TopPanel() {
    const PanelKeys* top = Top();
    return top ? top->panel : "";
}

// The digits, "s", "escape" and "enter" end in ControlRegistry::Press, whose result and reason are
// passed on unchanged. Names are matched exactly, so "5", "12" or "S" falls through to the unknown
// key message.
bool Press(std::string_view key, bool developerKeys, std::string* why) {
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '4')
        return ControlRegistry::Press(kUpgrades[static_cast<std::size_t>(key[0] - '1')], why);
    if (key == "s") return ControlRegistry::Press("Sound", why);
    if (key == "escape" || key == "enter") {
        const PanelKeys* top = Top();
        if (!top) return Fail(why, "no panel is up for \"" + std::string(key) + "\"");
        const char* control = key == "enter" ? top->main : top->close;
        // An empty name in the table marks a panel without a close button, so escape stops here
        // instead of looking up a control with no name. The main button is filled in for each row,
        // so enter doesn't end here.
        if (!*control) return Fail(why, "the panel \"" + std::string(top->panel) + "\" cannot be closed: it waits for a choice");
        return ControlRegistry::Press(control, why);
    }
    if (key == "space") {
        if (!developerKeys) return Fail(why, "\"space\" is a developer's key (the --debug run)");
        // This branch needs a current context, as the pointer is used without a check.
        Input& input = Context::Current()->input;
        // Press and release are sent together so that the key isn't left held down after this
        // call.
        input.PressKey(Key::Space);
        input.ReleaseKey(Key::Space);
        return true;
    }
    std::string names;
    for (const std::string& n : Names()) names += (names.empty() ? "" : ", ") + n;
    return Fail(why, "unknown key \"" + std::string(key) + "\" (" + names + ")");
}

}  // namespace KeyActions
