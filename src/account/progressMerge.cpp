/*
 * Combines two JSON records into a new one and leaves both inputs untouched. `merge` walks the
 * seasons of both sides and hands each store to `mergeStore`, which picks a rule by the store's
 * name; `byKey` then applies that rule to one key at a time. The ledger and the daily part have
 * their own paths, `mergeLedger` and `mergeDaily`. Nothing is kept between calls, and where a rule
 * finds no winner the value of `a` stays.
 */
#include "account/progressMerge.h"
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

using nlohmann::json;

namespace progressMerge {

namespace {

// Returns a reference, either to `v` itself or to the one shared empty object. Loops and lookups
// here call it again for `end()`, which works because the same `v` gives the same object each
// time, and iterators may only be compared within one container.
const json& objectOr(const json& v) {
    static const json empty = json::object();
    return v.is_object() ? v : empty;
}

// Every key of both tables, each merged by `one` (a's value, b's value; either may be null).
template <class F>
json byKey(const json& a, const json& b, F one) {
    json out = json::object();
    for (const auto* side : {&objectOr(a), &objectOr(b)})
        for (auto it = side->begin(); it != side->end(); ++it) {
            // The second pass adds only keys that the first did not store, as `one` has already
            // seen both values.
            if (out.contains(it.key())) continue;
            json va = objectOr(a).value(it.key(), json()), vb = objectOr(b).value(it.key(), json());
            json v = one(va, vb);
            if (!v.is_null()) out[it.key()] = std::move(v);
        }
    return out;
}

json larger(const json& a, const json& b) {
    // A number beats a non-number. The comparison is done as double, but the original value is
    // returned, so an integer stays an integer.
    if (!a.is_number()) return b.is_number() ? b : a;
    if (!b.is_number()) return a;
    return b.get<double>() > a.get<double>() ? b : a;
}

// A board's cells: a cell filled on either device is filled.
json board(const json& a, const json& b) {
    auto content = [](const json& v) -> const std::string* {
        if (!v.is_object()) return nullptr;
        auto c = v.find("content");
        return c != v.end() && c->is_string() ? &c->get_ref<const std::string&>() : nullptr;
    };
    const std::string *ca = content(a), *cb = content(b);
    if (!ca) return cb ? b : a;
    if (!cb) return a;
    // The longer string is the base, so every index of the shorter one is in range. For example,
    // "0100" and "101" give "1110".
    std::string cells = ca->size() >= cb->size() ? *ca : *cb;
    const std::string& other = ca->size() >= cb->size() ? *cb : *ca;
    for (size_t i = 0; i < other.size(); ++i)
        if (other[i] == '1') cells[i] = '1';
    json out = a;
    out["content"] = cells;
    out["solved"] = larger(a.value("solved", json()), b.value("solved", json()));
    return out;
}

// A clue's decoys still on its tray: the side that removed more has fewer left.
json decoys(const json& a, const json& b) {
    if (!a.is_string()) return b.is_string() ? b : a;
    if (!b.is_string()) return a;
    return b.get_ref<const std::string&>().size() < a.get_ref<const std::string&>().size() ? b : a;
}

// The puzzle played at each level: a's where it has one, else b's.
json levelMap(const json& a, const json& b) {
    json out = byKey(a, b, [](const json& x, const json& y) { return x.is_null() ? y : x; });
    const json ma = objectOr(a).value("map", json()), mb = objectOr(b).value("map", json());
    if (ma.is_array() || mb.is_array()) {
        const size_t n = std::max(ma.is_array() ? ma.size() : 0, mb.is_array() ? mb.size() : 0);
        json m = json::array();
        // Positions are filled one by one: [3, null] and [5, 7, 9] give [3, 7, 9].
        for (size_t i = 0; i < n; ++i) {
            json x = ma.is_array() && i < ma.size() ? ma[i] : json(),
                 y = mb.is_array() && i < mb.size() ? mb[i] : json();
            m.push_back(x.is_null() ? y : x);
        }
        out["map"] = m;
    }
    return out;
}

// Counts the days forward from y to x around a 365-day circle and calls x later when that is under
// half a turn. Day 1 against day 365 gives 1, so it is later; day 365 against day 1 gives 364, so
// it is not.
bool laterDay(long long x, long long y) { return x != y && (x - y + 365) % 365 < 183; }

}  // namespace

json mergeStore(const std::string& name, const json& a, const json& b) {
    if (name == "level_stars" || name == "clueHints_Stat" || name == kProgress) return byKey(a, b, larger);
    if (name == "puzzles_stats_file") return byKey(a, b, board);
    if (name == "clues_stats_file") return byKey(a, b, decoys);
    if (name == "level_mapper") return levelMap(a, b);
    // Any other store name is still merged key by key, with `b` only filling what `a` lacks.
    return byKey(a, b, [](const json& x, const json& y) { return x.is_null() ? y : x; });
}

json mergeLedger(const json& a, const json& b) {
    std::vector<json> all;
    for (const json* side : {&a, &b}) {
        if (!side->is_array()) continue;
        for (const auto& e : *side) {
            if (!e.is_object()) continue;
            auto id = e.find("id");
            if (id == e.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) continue;
            all.push_back(e);
        }
    }
    // An entry without an integer `atMs` counts as time 0 and so sorts first.
    auto key = [](const json& e) {
        auto at = e.find("atMs");
        return std::make_tuple(at != e.end() && at->is_number_integer() ? at->get<long long>() : 0LL,
                               e["id"].get<std::string>());
    };
    // Sorting must come before the duplicates are dropped: the earliest copy of an id is then the
    // one kept, and for equal times the stable sort keeps a's copy.
    std::stable_sort(all.begin(), all.end(), [&](const json& x, const json& y) { return key(x) < key(y); });
    json out = json::array();
    std::vector<std::string> seen;
    for (auto& e : all) {
        const std::string& id = e["id"].get_ref<const std::string&>();
        // Copies of one id with different times need not be neighbours after the sort, so the
        // whole list of seen ids is searched.
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        out.push_back(e);
    }
    return out;
}

json mergeDaily(const json& a, const json& b) {
    auto day = [](const json& v) {
        auto d = objectOr(v).find("lastOpenedDay");
        return d != objectOr(v).end() && d->is_number_integer() ? d->get<long long>() : 0LL;
    };
    const long long da = day(a), db = day(b);
    // Day 0 stands for a missing or non-integer day and loses to a real one. The winning object is
    // taken whole, so its other keys stay with their day.
    if (da == 0) return db == 0 ? objectOr(a) : b;
    if (db == 0 || !laterDay(db, da)) return a;
    return b;
}

json merge(const json& a, const json& b) {
    json out = json::object();
    const json sa = objectOr(objectOr(a).value("seasons", json())), sb = objectOr(objectOr(b).value("seasons", json()));
    json seasons = byKey(sa, sb, [](const json& x, const json& y) {
        json season = json::object();
        for (const json* side : {&x, &y})
            for (auto it = objectOr(*side).begin(); it != objectOr(*side).end(); ++it)
                if (!season.contains(it.key()))
                    season[it.key()] = mergeStore(it.key(), objectOr(x).value(it.key(), json()),
                                                  objectOr(y).value(it.key(), json()));
        return season;
    });
    out["seasons"] = seasons;
    out["ledger"] = mergeLedger(objectOr(a).value("ledger", json()), objectOr(b).value("ledger", json()));
    json daily = mergeDaily(objectOr(a).value("daily", json()), objectOr(b).value("daily", json()));
    if (!daily.empty()) out["daily"] = daily;
    return out;
}

}  // namespace progressMerge
