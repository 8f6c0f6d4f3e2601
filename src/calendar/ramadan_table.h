#pragma once
#include <optional>
#include <string>
#include <vector>
#include "calendar/date_time.h"

// The first day of Ramadan for a run of Hijri years (Umm al-Qura), shipped as
// res/calendar/ramadan.json and made by `nasma-tool ramadan-table`. The game counts its days
// from it when the remote configuration has no usable ramadanStart.
namespace ramadan_table {

struct Entry {
    int year = 0;              // Hijri
    calendar::DateTime start;  // wall clock, as ramadanStart is read
};

// The shipped table, read once; empty when the file is missing or unreadable.
const std::vector<Entry>& entries();
// Parses the file's text; the entries in year order, those that do not read left out.
std::vector<Entry> parse(const std::string& text);
// Reads another file in place of the shipped one (empty path: the shipped one again).
void loadFrom(const std::string& path);

// The start of a Hijri year's Ramadan, when the table has it.
std::optional<calendar::DateTime> startOf(int year);
// The Ramadan that the shifted local time `now` lies in (up to the day before `daysCurrent`
// days past its start) or, after that, the next one. nullopt past the table's end.
std::optional<Entry> currentOrNext(const std::vector<Entry>& table, const calendar::DateTime& shiftedNow,
                                   int daysCurrent);

}  // namespace ramadan_table
