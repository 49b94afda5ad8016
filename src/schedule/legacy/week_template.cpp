// A week generated on a copy of the generator, and its workbook. The copy goes through the
// generator's JSON form, so it shares no record with the generator it was made from: the
// caller's counters, reservations and day stay as they were.

#include "schedule/legacy/week_template.hpp"

#include "schedule/formats/pack_json.hpp"
#include "schedule/formats/unpack_json.hpp"
#include "schedule/generator.hpp"
#include "schedule/legacy/day_sheet.hpp"
#include "workbook/save_workbook.hpp"

namespace schedule {
namespace {

const std::string TemplateWorkbook = "output/template.xlsx";

}  // namespace

CreatedXLSX CreateXLSX(const std::string& path) noexcept {
    CreatedXLSX created;
    workbook::Workbook workbook;
    workbook::Sheet* sheet = nullptr;
    if (workbook.addSheet("Init", sheet) || workbook::saveWorkbook(workbook, path)) return created;
    created.workbook = std::move(workbook);
    created.path = path;
    return created;
}

std::error_code Generator::WriteXLSX(workbook::Workbook& workbook, const std::string& path, const DayList& day,
                                     std::size_t index) const noexcept {
    // Day has already moved on to the next day.
    const auto generated = static_cast<DayType>((Day + DaysInWeekList - 1) % DaysInWeekList);
    workbook::Sheet* sheet = nullptr;
    if (const std::error_code error = workbook.addSheet(daySheetName(generated, index), sheet)) return error;
    layDaySheet(*sheet, day);
    return workbook::saveWorkbook(workbook, path);
}

WeekList Generator::Template() const noexcept {
    WeekList week(DaysInWeekList);
    // A copy that cannot be made is a zero generator: it still gives seven days, without groups.
    Generator copy = unpackJSON(packJSON(*this)).value_or(Generator{});
    // Without a workbook (Debug off, or creating it failed) the week is only generated.
    CreatedXLSX created;
    if (Debug) created = CreateXLSX(TemplateWorkbook);
    const std::size_t start = copy.Day;
    for (std::size_t i = start; i < start + DaysInWeekList; ++i) {
        DayList& day = week[i % DaysInWeekList];
        day = copy.Generate();
        // A day whose sheet cannot be added or saved is left out; the later days still try.
        if (created.workbook) (void)copy.WriteXLSX(*created.workbook, created.path, day, i % DaysInWeekList);
    }
    return week;
}

}  // namespace schedule
