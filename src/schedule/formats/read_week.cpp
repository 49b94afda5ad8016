// A week sent back by a client. It may be as large as the route allows (many MiB), so each day is
// read into Boost.JSON's compact tree over one arena rather than the readers' tree, which keeps a
// node of its own for every value; even so a tree takes several times its text. The parser refuses text that is not UTF-8, so every string
// taken from it can go into the workbook as it is.

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "jsontext/json_text.hpp"
#include "schedule/formats/read_week.hpp"

namespace schedule {
namespace {

namespace bj = boost::json;

// The member that names `field`: exactly, or else letter case aside.
const bj::value* member(const bj::object& object, std::string_view field) {
    if (const auto it = object.find(field); it != object.end()) return &it->value();
    for (const auto& entry : object)
        if (jsontext::equalFold(entry.key(), field)) return &entry.value();
    return nullptr;
}

std::string position(std::size_t day, std::size_t timetable, std::size_t row = 0) {
    std::string text = "day " + std::to_string(day + 1) + ", timetable " + std::to_string(timetable + 1);
    if (row > 0) text += ", row " + std::to_string(row);
    return text;
}

bool readPair(const bj::value* value, std::array<std::string, 2>& pair) {
    if (!value || !value->is_array() || value->as_array().size() != 2) return false;
    for (std::size_t i = 0; i < 2; ++i) {
        const bj::value& text = value->as_array()[i];
        if (!text.is_string()) return false;
        pair[i] = text.as_string();
    }
    return true;
}

// A fraction is not a day number, even where its value would be one.
bool readDay(const bj::value* value, DayType& day) {
    if (!value) return false;
    std::uint64_t number = 7;
    if (value->is_int64() && value->as_int64() >= 0) number = static_cast<std::uint64_t>(value->as_int64());
    if (value->is_uint64()) number = value->as_uint64();
    if (number > 6) return false;
    day = static_cast<DayType>(number);
    return true;
}

bool readRow(const bj::value& value, Row& row, std::string& error, const std::string& where) {
    const bj::object* object = value.if_object();
    const struct {
        std::string_view key;
        std::array<std::string, 2>& pair;
    } fields[] = {{"Subject", row.Subject}, {"Teacher", row.Teacher}, {"Cabinet", row.Cabinet}};
    if (!object) {
        error = where + ": an object with \"Subject\", \"Teacher\" and \"Cabinet\" is expected";
        return false;
    }
    for (const auto& field : fields) {
        if (!readPair(member(*object, field.key), field.pair)) {
            error = where + ": \"" + std::string(field.key) + "\" must be an array of two strings";
            return false;
        }
    }
    return true;
}

bool readSchedule(const bj::value& value, Schedule& schedule, std::string& error, std::size_t day,
                  std::size_t index) {
    const std::string where = position(day, index);
    const bj::object* object = value.if_object();
    if (!object) {
        error = where + ": an object with \"Day\", \"Group\" and \"Table\" is expected";
        return false;
    }
    if (!readDay(member(*object, "Day"), schedule.Day)) {
        error = where + ": \"Day\" must be a number from 0 to 6";
        return false;
    }
    const bj::value* group = member(*object, "Group");
    if (!group || !group->is_string()) {
        error = where + ": \"Group\" must be a string";
        return false;
    }
    schedule.Group = group->as_string();
    const bj::value* table = member(*object, "Table");
    if (!table || !table->is_array() || table->as_array().size() != SlotsPerDay) {
        error = where + ": \"Table\" must be an array of 11 rows";
        return false;
    }
    schedule.Table.resize(SlotsPerDay);
    for (std::size_t r = 0; r < SlotsPerDay; ++r)
        if (!readRow(table->as_array()[r], schedule.Table[r], error, position(day, index, r + 1))) return false;
    return true;
}

bool readDayList(const bj::value& value, DayList& list, std::string& error, std::size_t day) {
    if (value.is_null()) return true;  // a day without groups
    const bj::array* schedules = value.if_array();
    if (!schedules) {
        error = "day " + std::to_string(day + 1) + ": null or an array of group timetables is expected";
        return false;
    }
    list.resize(schedules->size());
    for (std::size_t i = 0; i < schedules->size(); ++i)
        if (!readSchedule((*schedules)[i], list[i], error, day, i)) return false;
    return true;
}

// A syntax check with the parser bj::parse uses, and its options and limits, that builds nothing:
// the text passes exactly when bj::parse would take it.
struct SyntaxOnly {
    static constexpr std::size_t max_object_size = bj::object::max_size();
    static constexpr std::size_t max_array_size = bj::array::max_size();
    static constexpr std::size_t max_key_size = bj::string::max_size();
    static constexpr std::size_t max_string_size = bj::string::max_size();
    bool on_document_begin(bj::error_code&) { return true; }
    bool on_document_end(bj::error_code&) { return true; }
    bool on_array_begin(bj::error_code&) { return true; }
    bool on_array_end(std::size_t, bj::error_code&) { return true; }
    bool on_object_begin(bj::error_code&) { return true; }
    bool on_object_end(std::size_t, bj::error_code&) { return true; }
    bool on_string_part(bj::string_view, std::size_t, bj::error_code&) { return true; }
    bool on_string(bj::string_view, std::size_t, bj::error_code&) { return true; }
    bool on_key_part(bj::string_view, std::size_t, bj::error_code&) { return true; }
    bool on_key(bj::string_view, std::size_t, bj::error_code&) { return true; }
    bool on_number_part(bj::string_view, bj::error_code&) { return true; }
    bool on_int64(std::int64_t, bj::string_view, bj::error_code&) { return true; }
    bool on_uint64(std::uint64_t, bj::string_view, bj::error_code&) { return true; }
    bool on_double(double, bj::string_view, bj::error_code&) { return true; }
    bool on_bool(bool, bj::error_code&) { return true; }
    bool on_null(bj::error_code&) { return true; }
    bool on_comment_part(bj::string_view, bj::error_code&) { return true; }
    bool on_comment(bj::string_view, bj::error_code&) { return true; }
};

bool isJSON(std::string_view text) {
    bj::basic_parser<SyntaxOnly> parser(bj::parse_options{});
    bj::error_code ec;
    const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
    return !ec && used == text.size();
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The texts of the elements of the top-level array of `text`, which is JSON; false when the
// top-level value is not an array.
bool topElements(std::string_view text, std::vector<std::string_view>& elements) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i == text.size() || text[i] != '[') return false;
    ++i;
    std::size_t depth = 0, start = i;
    bool any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Past the closing quote; an escaped character is skipped with its backslash.
            for (++i; text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            any = true;
        } else if (c == '[' || c == '{') {
            ++depth;
            any = true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if ((c == ',' || c == ']') && depth == 0) {
            if (any) elements.push_back(text.substr(start, i - start));
            if (c == ']') return true;
            start = i + 1;
            any = false;
        } else if (!isSpace(c)) {
            any = true;
        }
    }
    return true;
}

// One day's text parsed on an arena of its own.
struct DayDocument {
    explicit DayDocument(std::string_view text, bj::error_code& ec) : value(bj::parse(text, ec, &arena)) {}
    bj::monotonic_resource arena;
    bj::value value;  // made in place: one assigned later would be copied off the arena
};

}  // namespace

PostedWeek::PostedWeek() = default;
PostedWeek::~PostedWeek() = default;

// The text is checked whole first, and then taken apart into its days without building its tree:
// only one day's tree exists at a time, here and in day(). Each day is parsed alone, as the same
// value it is within the week, so every check and error is the one the week's tree would give.
std::unique_ptr<PostedWeek> PostedWeek::parse(std::string_view text, std::string& error) noexcept {
    try {
        if (!isJSON(text)) {
            error = "body is not JSON";
            return nullptr;
        }
        std::unique_ptr<PostedWeek> week(new PostedWeek);
        if (!topElements(text, week->days_) || week->days_.size() != DaysInWeekList) {
            error = "body is not a week: an array of 7 days is expected";
            return nullptr;
        }
        // Every day is checked now, so that a fault anywhere is found before any day is used.
        for (std::size_t d = 0; d < DaysInWeekList; ++d) {
            bj::error_code ec;
            const DayDocument day(week->days_[d], ec);
            DayList scratch;
            if (ec) {
                error = "body is not JSON";
                return nullptr;
            }
            if (!readDayList(day.value, scratch, error, d)) return nullptr;
        }
        return week;
    } catch (const std::exception&) {
        error = "body is too large to read";
        return nullptr;
    }
}

bool PostedWeek::day(std::size_t index, DayList& day) const noexcept {
    try {
        day.clear();
        if (index >= days_.size()) return false;
        bj::error_code ec;
        const DayDocument document(days_[index], ec);
        std::string unused;
        return !ec && readDayList(document.value, day, unused, index);
    } catch (const std::exception&) {
        day.clear();
        return false;
    }
}

}  // namespace schedule
