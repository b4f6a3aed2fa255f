/*
 * Turns settings text into a Config through a table that ties each key to its allowed range and
 * the field it fills. Parse starts from the defaults, cuts the text into items, and checks each
 * one against the table before storing it. Values that depend on the analysis type or on another
 * setting are settled only after the last item, so the order of keys in the text does not affect
 * them.
 */
#include "core/analyser/Config.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vm::analyser {
namespace {

// Returns a view into the caller's text, so that text must outlive the result. The casts matter:
// isspace is undefined for a negative char, such as a UTF-8 byte.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Accepts a value only when strtod consumes all of it, so "12ms" fails at the "m". The copy
// supplies the terminating zero strtod needs. On failure, out is left untouched.
bool ToDouble(std::string_view s, double& out) {
    std::string tmp(s);
    if (tmp.empty() || tmp.size() > 32) return false;
    char* end = nullptr;
    double v = std::strtod(tmp.c_str(), &end);
    if (end != tmp.c_str() + tmp.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Exactly one of d and i is set in a row; Parse uses i whenever d is null.
struct Key {
    const char* name;
    double lo, hi;
    double Config::*d;
    int Config::*i;
};

const Key kKeys[] = {
    {"latency_ms", -1000, 2000, &Config::latencyMs, nullptr},
    {"early_ms", 0, 500, &Config::earlyMs, nullptr},
    {"hop", 0, 4096, nullptr, &Config::hop},
    {"tolerance_cents", 0, 300, &Config::toleranceCents, nullptr},
    {"note_share", 0, 1, &Config::noteShare, nullptr},
    {"foreign_db", -60, 0, &Config::foreignDb, nullptr},
    {"cover_db", -60, 0, &Config::coverDb, nullptr},
    {"new_db", 0, 40, &Config::newDb, nullptr},
    {"cover_new_db", 0, 40, &Config::coverNewDb, nullptr},
    {"ringing_new_db", 0, 40, &Config::ringingNewDb, nullptr},
    {"held_db", -1, 40, &Config::heldDb, nullptr},
    {"held_attack_ratio", 1, 100, &Config::heldAttackRatio, nullptr},
    {"pre_gap_ms", 0, 200, &Config::preGapMs, nullptr},
    {"peak_floor_db", -90, 0, &Config::peakFloorDb, nullptr},
    {"onset_ratio", 1.1, 100, &Config::onsetRatio, nullptr},
    {"spread_onset_ratio", 1.1, 100, &Config::spreadOnsetRatio, nullptr},
    {"weak_onset_ratio", 0, 100, &Config::weakOnsetRatio, nullptr},
    {"min_level_db", -120, 0, &Config::minLevelDb, nullptr},
    {"rise_db", 0, 40, &Config::riseDb, nullptr},
    {"first_verdict_ms", 16, 1000, &Config::firstVerdictMs, nullptr},
    {"pass_hops", 1, 16, nullptr, &Config::passHops},
    {"timer_slack_ms", 0, 60000, &Config::timerSlackMs, nullptr},
    {"clip_level", 0.5, 1.0, &Config::clipLevel, nullptr},
    {"clip_run", 1, 1000, nullptr, &Config::clipRun},
    {"tuner_cents", 0.1, 200, &Config::tunerCents, nullptr},
    {"judge_min_freq", 20, 2000, &Config::judgeMinFreq, nullptr},
    {"wrong_min_freq", 0, 2000, &Config::wrongMinFreq, nullptr},
    {"own_db", 0, 40, &Config::ownDb, nullptr},
    {"own_excused", 0, 4, nullptr, &Config::ownExcused},
    {"reference_delay_ms", 0, 1000, &Config::referenceDelayMs, nullptr},
    {"reference_spread_ms", 0, 250, &Config::referenceSpreadMs, nullptr},
    {"min_freq", 20, 2000, &Config::minFreq, nullptr},
    {"max_freq", 100, 4000, &Config::maxFreq, nullptr},
};

}  // namespace

Config Config::Parse(std::string_view text, int analyticType, std::vector<std::string>* errors) {
    Config c;
    c.analyticType = analyticType;
    size_t pos = 0;
    // With "hop=64", end is 6 and pos becomes 7, past the size, which ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find_first_of("\n;,", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view item = text.substr(pos, end - pos);
        pos = end + 1;
        if (size_t hash = item.find('#'); hash != std::string_view::npos) item = item.substr(0, hash);
        item = Trim(item);
        if (item.empty()) continue;
        size_t eq = item.find_first_of("=:");
        if (eq == std::string_view::npos) {
            if (errors) errors->push_back("no value: " + std::string(item.substr(0, 64)));
            continue;
        }
        std::string_view key = Trim(item.substr(0, eq));
        std::string_view val = Trim(item.substr(eq + 1));
        const Key* k = nullptr;
        for (const auto& cand : kKeys)
            if (key == cand.name) k = &cand;
        if (!k) {
            if (errors) errors->push_back("unknown key: " + std::string(key.substr(0, 64)));
            continue;
        }
        double v = 0;
        // Both bounds are allowed. A rejected value leaves the field as it was.
        if (!ToDouble(val, v) || v < k->lo || v > k->hi) {
            if (errors) errors->push_back("bad value for " + std::string(key) + ": " + std::string(val.substr(0, 32)));
            continue;
        }
        // A repeated key overwrites the earlier value. Integer fields round, so "hop=64.5" gives
        // 65.
        if (k->d) c.*(k->d) = v;
        else c.*(k->i) = static_cast<int>(std::lround(v));
    }
    // Covers both a missing key and an explicit 0.
    if (c.toleranceCents <= 0) c.toleranceCents = analyticType == 0 ? 30.0 : analyticType == 2 ? 40.0 : 50.0;
    // Keeps the range from being empty, where EstimatePitch would reject every candidate: min 500
    // with max 300 gives max 2000.
    if (c.maxFreq <= c.minFreq) c.maxFreq = c.minFreq * 4;
    return c;
}

}  // namespace vm::analyser
