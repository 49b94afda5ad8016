/*
 * Builds a reply body holding one text member, with name and text both escaped.
 */
#include "json_write.hpp"


namespace api::json {

std::string encodeMessage(std::string_view member, std::string_view text) {
    std::string out = "{";
    appendString(out, member);
    out += ':';
    appendString(out, text);
    out += "}\n";
    return out;
}

}  // namespace api::json
