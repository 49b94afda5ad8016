/*
 * Checks a load row's part against the divisions of its group: an empty optional accepts it, a
 * Refusal carries the client's message, and a failure means the divisions could not be read.
 */
#include "records/load_row_rules.hpp"

#include <algorithm>

#include "records/college_forms.hpp"

namespace records {

outcome::Result<std::optional<Refusal>> partRefusal(db::Pool& pool, const Subjectofgroup& row) {
    // These need no division, so they are accepted without a query.
    if (!row.Part || row.Part->empty() || *row.Part == "A" || *row.Part == "B") return std::optional<Refusal>{};
    const auto divisions = findWhere<Division>(pool, "id_group", db::Value(row.IDGroup));
    if (!divisions) return outcome::fail(divisions.reason());
    // Collected during the search for the refusal's text: parts "Б1,Б2" make it "A, B, Б1, Б2".
    std::string known = "A, B";
    for (const Division& division : *divisions) {
        const std::vector<std::string> parts = partsOf(division.Parts);
        if (std::find(parts.begin(), parts.end(), *row.Part) != parts.end()) return std::optional<Refusal>{};
        for (const std::string& part : parts) known += ", " + part;
    }
    return std::optional(Refusal{400, "Part: у группы нет части «" + *row.Part + "»; есть " + known});
}

}  // namespace records
