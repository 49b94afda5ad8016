/*
 * Builds a whole college as one string of SQL, sized by the number of groups. Subjects come first,
 * then the groups, whose load is drawn alongside and kept in memory; rooms, teachers, their room
 * lists and finally the load rows follow, in one transaction. The load is written last because its
 * teachers are worked out only once the load of all groups is known. The draws share one generator
 * in a fixed order, so adding, dropping or moving one shifts the values drawn after it.
 */
#include "office_college.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

namespace bench {
namespace {

constexpr int Weeks = 17;
constexpr int GroupsPerSpecialty = 8;
constexpr int CommonSubjects = 3;
constexpr int SpecialtySubjects = 9;
constexpr int ComputerSubjects = 2;  // the first of each specialty's

// splitmix64: the same numbers on every platform, unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // Gives 0 to n - 1. n must be positive, as zero would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

// Multi-row INSERTs of at most 1,000 rows.
class Inserts {
public:
    Inserts(std::string& out, std::string head) : out_(out), head_(std::move(head)) {}
    // The last statement is closed only here, so an Inserts must go out of scope before other text
    // is appended to its string; the bare blocks in officeCollege see to that. Without rows
    // nothing is written, not even the head.
    ~Inserts() {
        if (rows_ > 0) out_ += ";\n";
    }
    void row(const std::string& values) {
        // Row 1,001 ends the full statement and resets the count, which makes the next append
        // start with the head again.
        if (rows_ == 1000) {
            out_ += ";\n";
            rows_ = 0;
        }
        out_ += rows_++ == 0 ? head_ + " VALUES\n(" : ",\n(";
        out_ += values;
        out_ += ")";
    }

private:
    std::string& out_;
    std::string head_;
    int rows_ = 0;
};

std::string text(const std::string& s) { return "'" + s + "'"; }  // never holds a quote
std::string n(long v) { return std::to_string(v); }

// One subject taught to one group. `group` and `subject` are ids counted from 1, while `teacher`
// is an index from 0, filled in after the whole load is drawn.
struct Load {
    int group, subject, weekly, hours;
    bool explicitWeekly;
    int teacher = 0;
};

// Hours whose derivation gives `weekly` lessons a week: ⌈⌈hours/2⌉ / Weeks⌉ = weekly.
int hoursFor(int weekly, Random& random) {
    // For weekly = 2 this draws 18 to 34 pairs, all of which round up to 2 over 17 weeks. Taking
    // off 0 or 1 hour below gives 35 to 68 hours, and an odd number still rounds up to the same
    // pairs.
    const int pairs = (weekly - 1) * Weeks + 1 + random.below(Weeks);
    return 2 * pairs - random.below(2);
}

}  // namespace

OfficeCollege officeCollege(int groups) {
    Random random(0x7469'6d65'7461'626cULL + static_cast<std::uint64_t>(groups));
    // Rounded up, so 9 groups make 2 specialties, the second with a single group.
    const int specialties = (groups + GroupsPerSpecialty - 1) / GroupsPerSpecialty;
    const int teachers = (groups * 3 + 1) / 2;
    const int rooms = groups * 6 / 5;
    OfficeCollege college;
    std::string& sql = college.sql;
    sql = "SET autocommit = 0;\n";
    sql += "INSERT INTO semester (id, weeksquantity) VALUES (" + n(OfficeSemester) + ", " + n(Weeks) + ");\n";

    static const std::array<std::string, 3> common{"Физическая культура", "Иностранный язык", "История"};
    static const std::array<std::string, 3> commonShort{"Физ-ра", "Ин. яз.", "История"};
    // Ids 1 to 3 are the common subjects; specialty 0 then has 4 to 12, specialty 1 has 13 to 21.
    // The teacher loop below undoes this formula to find a subject's place in its specialty.
    const auto subjectId = [&](int specialty, int k) { return CommonSubjects + 1 + specialty * SpecialtySubjects + k; };
    {
        Inserts subjects(sql, "INSERT INTO subject (id, name, shortname, id_stype)");
        for (int c = 0; c < CommonSubjects; ++c) subjects.row(n(c + 1) + "," + text(common[c]) + "," + text(commonShort[c]) + ",1");
        for (int s = 0; s < specialties; ++s)
            for (int k = 0; k < SpecialtySubjects; ++k) {
                const std::string code = n(s + 1) + "." + n(k + 1);
                subjects.row(n(subjectId(s, k)) + "," + text("Междисциплинарный курс " + code) + "," +
                             text("МДК " + code) + "," + (k < ComputerSubjects ? "0" : "1"));
            }
    }

    static const std::array<std::string, 8> prefixes{"ИС", "ЭК", "СА", "ПК", "БД", "ТМ", "ЮР", "ДЗ"};
    std::vector<Load> load;
    {
        Inserts rows(sql, "INSERT INTO `group` (id, id_specialty, year, groupnumber, studentsquantity)");
        for (int g = 0; g < groups; ++g) {
            const int specialty = g / GroupsPerSpecialty;
            const std::string name = prefixes[specialty % prefixes.size()] + "-" + n(100 + g);
            rows.row(n(g + 1) + "," + n(specialty + 1) + ",2024," + text(name) + "," + n(15 + random.below(16)));

            std::array<int, SpecialtySubjects> order;
            std::iota(order.begin(), order.end(), 0);
            // A Fisher-Yates shuffle: the first `own` entries are then distinct subjects of the
            // specialty, so a group never gets one twice.
            for (int i = SpecialtySubjects - 1; i > 0; --i) std::swap(order[i], order[random.below(i + 1)]);
            std::vector<int> subjects{1, 2, 3};
            const int own = 7 + random.below(3);
            for (int i = 0; i < own; ++i) subjects.push_back(subjectId(specialty, order[i]));
            std::sort(subjects.begin() + CommonSubjects, subjects.end());

            // 16 to 18 pairs a week: one or two each, the twos at random.
            const int pairs = 16 + random.below(3);
            const int count = static_cast<int>(subjects.size());
            std::vector<int> weekly(count, pairs / count);
            // With 17 pairs over 11 subjects each starts at 1 and 6 are left over. A subject
            // already raised is passed over, so none gets 3, and the loop ends because fewer are
            // left over than there are subjects.
            for (int extra = pairs % count; extra > 0;) {
                const int at = random.below(count);
                if (weekly[at] == pairs / count) {
                    ++weekly[at];
                    --extra;
                }
            }
            // Braced initialisers are evaluated left to right, which fixes the order of the two
            // draws: hours first, then the flag.
            for (int i = 0; i < count; ++i)
                load.push_back({g + 1, subjects[i], weekly[i], hoursFor(weekly[i], random), random.below(2) == 0});
        }
    }

    // Teachers take runs of the load in subject order, the same pairs a week each: a teacher
    // teaches one or two subjects to neighbouring groups.
    std::vector<Load*> bySubject;
    // These point into `load`, which must not grow from here on.
    for (Load& row : load) bySubject.push_back(&row);
    // Stable, so the groups of one subject stay in ascending order and a teacher's run covers
    // neighbours.
    std::stable_sort(bySubject.begin(), bySubject.end(), [](const Load* a, const Load* b) { return a->subject < b->subject; });
    long total = 0;
    for (const Load& row : load) total += row.weekly;
    long before = 0;
    std::vector<bool> onComputers(teachers, false);
    for (Load* row : bySubject) {
        // A row goes to the teacher in whose share it begins: of 680 pairs among 60 teachers, a
        // row with 34 before it goes to index 34 * 60 / 680 = 3. As `before` is still less than
        // `total` here, the index stays below `teachers`.
        row->teacher = static_cast<int>(before * teachers / total);
        before += row->weekly;
        // Common subjects come out negative and need the k >= 0 test, since a negative remainder
        // would also pass as less than ComputerSubjects.
        const int k = row->subject - CommonSubjects - 1;
        if (k >= 0 && k % SpecialtySubjects < ComputerSubjects) onComputers[row->teacher] = true;
    }

    const auto computerRoom = [](int r) { return r % 4 == 0; };
    // Every room seats the largest group (30), so that no lesson is left out for want of seats:
    // the generation passes over a room too small for who meets, as a save refuses one.
    {
        Inserts rows(sql, "INSERT INTO classroom (id, placequantity, iscomputer, id_building, name)");
        for (int r = 0; r < rooms; ++r)
            rows.row(n(r + 1) + ",30," + (computerRoom(r) ? "1" : "0") + "," +
                     n(1 + r / 100) + "," + text((computerRoom(r) ? "К" : "") + n(100 + r)));
    }

    // A teacher's room: computer teachers in turn over the computer rooms, the others over the rest.
    static const std::array<std::string, 20> surnames{
        "Иванов", "Петров", "Сидоров", "Кузнецов", "Смирнов", "Попов", "Васильев", "Соколов", "Михайлов", "Новиков",
        "Фёдоров", "Морозов", "Волков", "Алексеев", "Лебедев", "Семёнов", "Егоров", "Павлов", "Козлов", "Степанов"};
    static const std::array<std::string, 10> names{"Александр", "Борис",   "Виктор",     "Григорий", "Дмитрий",
                                                   "Евгений",   "Иван",    "Константин", "Леонид",   "Михаил"};
    static const std::array<std::string, 10> patronymics{"Андреевич", "Богданович", "Васильевич", "Геннадьевич",
                                                         "Денисович", "Егорович",   "Игоревич",   "Кириллович",
                                                         "Львович",   "Максимович"};
    std::array<int, 2> next{0, 0};  // ordinary, computer
    // Each kind of room has its own cursor, which skips rooms of the other kind and wraps round at
    // the end. Ordinary requests get ids 2, 3, 4, 6 and so on, computer ones 1, 5, 9.
    const auto takeRoom = [&](bool computer) {
        int r;
        do r = next[computer]++ % rooms;
        while (computerRoom(r) != computer);
        return r + 1;
    };
    std::string lists;  // teacherroom's rows, after the teachers'
    {
        Inserts rows(sql, "INSERT INTO teacher (id, surname, name, patronymic, id_classroom)");
        // Kept in a separate string because both inserters are open at once and their rows would
        // otherwise mix within one statement.
        Inserts listed(lists, "INSERT INTO teacherroom (id_teacher, id_classroom, preference)");
        for (int t = 0; t < teachers; ++t) {
            const int own = takeRoom(onComputers[t]);
            // The surname changes with each teacher, the name every 20 and the patronymic every
            // 200, so full names repeat only after 2,000 teachers.
            rows.row(n(t + 1) + "," + text(surnames[t % 20]) + "," + text(names[t / 20 % 10]) + "," +
                     text(patronymics[t / 200 % 10]) + "," + n(own));
            if (t % 3 != 0) continue;
            listed.row(n(t + 1) + "," + n(own) + ",1");
            listed.row(n(t + 1) + "," + n(takeRoom(false)) + ",2");
            if (t % 30 == 0) listed.row(n(t + 1) + ",0,3");  // an unused place at the end of the list
        }
    }
    sql += lists;
    {
        Inserts rows(sql, "INSERT INTO subjectofgroup (id_subject, id_group, id_teacher, id_semester, id_attestation, "
                          "hoursquantity, lessonsperweek)");
        // Only the pointers were sorted, so the rows come out group by group, now with their
        // teachers set.
        for (const Load& row : load)
            rows.row(n(row.subject) + "," + n(row.group) + "," + n(row.teacher + 1) + "," + n(OfficeSemester) + ",1," +
                     n(row.hours) + "," + (row.explicitWeekly ? n(row.weekly) : "NULL"));
    }
    sql += "COMMIT;\n";
    college.loadRows = load.size();
    return college;
}

}  // namespace bench
