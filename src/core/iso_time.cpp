/*
 * Converts between milliseconds since the Unix epoch and ISO-8601 text with the chrono calendar
 * types. Writing splits the count into a day and a time of day. Parsing walks the text once with a
 * small cursor, then sums date, time and zone offset into one UTC instant. Malformed or left-over
 * text yields nullopt, not a partial result.
 */
#include "core/iso_time.h"

#include <chrono>
#include <cstdio>

namespace zilofa {

namespace {

struct Reader {
    std::string_view text;
    std::size_t at = 0;

    bool done() const { return at >= text.size(); }
    // Past the end this gives '\0', so take() with a real character simply fails there and callers
    // need no bounds check.
    char peek() const { return done() ? '\0' : text[at]; }
    bool take(char c)
    {
        if (peek() != c) return false;
        ++at;
        return true;
    }
    // Reads exactly count digits or nothing: the cursor moves only on success.
    std::optional<int> digits(std::size_t count)
    {
        if (at + count > text.size()) return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = text[at + i];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        at += count;
        return value;
    }
};

} // namespace

std::string toIsoUtc(Millis time)
{
    using namespace std::chrono;
    const sys_time<milliseconds> point{milliseconds(time)};
    // floor rounds towards the past, so the time of day is never negative: -1 ms is 23:59:59.999
    // on 1969-12-31.
    const auto day = floor<days>(point);
    const year_month_day date(day);
    const hh_mm_ss clock(point - day);
    char out[40];
    std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return out;
}

std::optional<Millis> parseIsoTime(std::string_view text)
{
    using namespace std::chrono;
    Reader r{text};
    const auto y = r.digits(4);
    if (!y || !r.take('-')) return std::nullopt;
    const auto mo = r.digits(2);
    if (!mo || !r.take('-')) return std::nullopt;
    const auto d = r.digits(2);
    if (!d) return std::nullopt;
    const year_month_day date{year(*y), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*d))};
    // Refuses days the calendar lacks, such as 2026-02-30.
    if (!date.ok()) return std::nullopt;

    int hour = 0, minute = 0, second = 0, millis = 0, offsetMinutes = 0;
    if (r.take('T') || r.take('t') || r.take(' ')) {
        const auto h = r.digits(2);
        if (!h || !r.take(':')) return std::nullopt;
        const auto mi = r.digits(2);
        if (!mi) return std::nullopt;
        hour = *h, minute = *mi;
        if (r.take(':')) {
            const auto s = r.digits(2);
            if (!s) return std::nullopt;
            second = *s;
            if (r.take('.') || r.take(',')) {
                // The first digit counts hundreds of milliseconds: ".5" gives 500, and ".1239"
                // gives 100 + 20 + 3, after which scale is 0 and further digits add nothing.
                int scale = 100, count = 0;
                while (!r.done() && r.peek() >= '0' && r.peek() <= '9') {
                    millis += (r.peek() - '0') * scale;
                    scale /= 10;
                    ++r.at, ++count;
                }
                if (count == 0) return std::nullopt;
            }
        }
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
        if (r.take('Z') || r.take('z')) {
        } else if (r.peek() == '+' || r.peek() == '-') {
            const int sign = r.peek() == '-' ? -1 : 1;
            ++r.at;
            const auto oh = r.digits(2);
            if (!oh) return std::nullopt;
            // The colon is optional and the minutes may be left out: +03, +0300 and +03:00 all
            // give 180.
            r.take(':');
            const auto om = r.done() ? std::optional(0) : r.digits(2);
            if (!om || *oh > 23 || *om > 59) return std::nullopt;
            offsetMinutes = sign * (*oh * 60 + *om);
        }
    }
    if (!r.done()) return std::nullopt;
    // Local time minus its offset is UTC: 12:00+03:00 adds minutes(0 - 180) and gives 09:00. The
    // sum may cross into another day.
    const auto point = sys_days(date) + hours(hour) + minutes(minute - offsetMinutes) + seconds(second)
                       + milliseconds(millis);
    return duration_cast<milliseconds>(point.time_since_epoch()).count();
}

} // namespace zilofa
