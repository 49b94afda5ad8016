/*
 * Builds a college in memory by plain index arithmetic, with no random draws, and writes that same
 * college out as JSON text. makeCollege fills the teachers first and then the groups, whose
 * subjects refer to teachers by name. groupsFile and teachersFile each walk one of the two maps
 * and append to a single string, so a benchmark can hand the generator the maps directly or send
 * them through the file readers.
 */
#include "college.hpp"

#include "jsontext/json_text.hpp"

namespace bench {

College makeCollege(int groups) {
    College college;
    // Two thirds of the groups, rounded up: 100 groups give 202 / 3 = 67 teachers. One group still
    // gets one teacher, so the remainder in teacherName never divides by zero.
    const int teachers = (groups * 2 + 2) / 3;
    for (int t = 0; t < teachers; ++t) {
        const std::string name = "Преподаватель " + std::to_string(t) + " А.Б.";
        college.teachers[name] = schedule::Teacher{
            name, {{std::to_string(100 + t), false}, {"Лаб-" + std::to_string(t), true}}};
    }
    // Must spell a name exactly as the loop above does, since subjects refer to teachers by that
    // text.
    const auto teacherName = [&](long index) {
        return "Преподаватель " + std::to_string(index % teachers) + " А.Б.";
    };

    for (int i = 0; i < groups; ++i) {
        // 7 and 16 share no factor, so 16 consecutive groups take each size from 15 to 30 once;
        // group 3 gets 15 + 21 % 16 = 20.
        schedule::Group group{"ИС-" + std::to_string(100000 + i), static_cast<std::uint64_t>(15 + i * 7 % 16), {}};
        for (int j = 0; j < 12; ++j) {
            schedule::Subject s;
            s.Name = "Пр-" + std::to_string(j);
            // Consecutive group-subjects go to consecutive teachers, 18 of them per teacher.
            s.Teacher = teacherName(static_cast<long>(i) * 12 + j);
            if (j == 11 && i % 3 == 0) s.Teacher2 = teacherName(static_cast<long>(i) * 12 + j + 5);
            s.IsComputer = j % 4 == 0;
            s.SaveWeek = 2 + static_cast<std::uint64_t>((i + j) % 3);
            const std::uint64_t theory = 20 + static_cast<std::uint64_t>((i * 3 + j * 5) % 21);
            const std::uint64_t practice = 20 + static_cast<std::uint64_t>((i * 5 + j * 3) % 21);
            s.Lessons = {theory, {practice, practice}, {s.SaveWeek, s.SaveWeek}};
            group.Subjects[s.Name] = s;
        }
        college.groups[group.Name] = group;
    }
    return college;
}

std::string groupsFile(const College& college) {
    std::string out = "[";
    bool firstGroup = true;
    for (const auto& [name, group] : college.groups) {
        out += firstGroup ? "\n" : ",\n";
        firstGroup = false;
        out += R"({"name":)";
        jsontext::appendString(out, name);
        out += R"(,"quantity":)";
        jsontext::appendUint(out, group.Quantity);
        out += R"(,"subjects":[)";
        bool firstSubject = true;
        // Shares firstSubject by reference across calls, so a subject's second listing also gets
        // its comma.
        const auto listing = [&](const schedule::Subject& s, const std::string& teacher) {
            out += firstSubject ? "" : ",";
            firstSubject = false;
            out += R"({"name":)";
            jsontext::appendString(out, s.Name);
            out += R"(,"teacher":)";
            jsontext::appendString(out, teacher);
            out += R"(,"is_computer":)";
            jsontext::appendBool(out, s.IsComputer);
            out += R"(,"lessons":{"theory":)";
            jsontext::appendUint(out, s.Lessons.Theory);
            out += R"(,"practice":)";
            // Writing Practice.A alone loses nothing: makeCollege gives both practice values the
            // same number.
            jsontext::appendUint(out, s.Lessons.Practice.A);
            out += R"(,"week":)";
            jsontext::appendUint(out, s.SaveWeek);
            out += "}}";
        };
        for (const auto& [sn, s] : group.Subjects) {
            listing(s, s.Teacher);
            // A second listing of the subject is how the file names its second teacher.
            if (!s.Teacher2.empty()) listing(s, s.Teacher2);
        }
        out += "]}";
    }
    out += "\n]\n";
    return out;
}

std::string teachersFile(const College& college) {
    std::string out = "[";
    bool first = true;
    for (const auto& [name, teacher] : college.teachers) {
        out += first ? "\n" : ",\n";
        first = false;
        out += R"({"name":)";
        jsontext::appendString(out, name);
        out += R"(,"cabinets":[)";
        for (std::size_t i = 0; i < teacher.Cabinets.size(); ++i) {
            out += i ? "," : "";
            out += R"({"name":)";
            jsontext::appendString(out, teacher.Cabinets[i].Name);
            out += R"(,"is_computer":)";
            jsontext::appendBool(out, teacher.Cabinets[i].IsComputer);
            out += "}";
        }
        out += "]}";
    }
    out += "\n]\n";
    return out;
}

}  // namespace bench
