/*
 * Rebuilds a path from its elements, using a stack on which ".." removes the last one kept; on an
 * empty stack it does nothing.
 */
#include "http/clean_path.hpp"

#include <vector>

namespace http {

std::string cleanPath(std::string_view path) {
    if (path.empty()) return "/";

    std::vector<std::string_view> elements;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const auto element = path.substr(start, end - start);
        if (element == "..") {
            if (!elements.empty()) elements.pop_back();
        } else if (!element.empty() && element != ".") {
            elements.push_back(element);
        }
        start = end + 1;
    }

    std::string out;
    for (const auto element : elements) {
        out += '/';
        out += element;
    }
    // "/plan/" regains its final slash here, and "/a/.." becomes "/".
    if (out.empty() || path.back() == '/') out += '/';
    return out;
}

}  // namespace http
