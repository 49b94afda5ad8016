// Rows as high as their lines. A spreadsheet file may leave a row's height to the program that
// opens it, but programs differ: LibreOffice keeps such a row one line high, so the second line of
// a wrapped cell is hidden on screen and runs into the next row on paper. The height is therefore
// written, from an estimate of the lines each cell wraps to that errs on the tall side.

#include <algorithm>
#include <cmath>
#include <string_view>

#include "workbook/workbook.hpp"

namespace workbook {
namespace {

// The default font (Calibri 11 pt, or its metric twin Carlito) takes about 15 points a line; the
// 12-point heading a little more; a cell keeps some room above and below.
constexpr double LinePoints = 15, HeadingPoints = 17, PaddingPoints = 3;
// A column's width counts digits of the default font; letters, Cyrillic capitals above all, are
// wider, and a line breaks between words: a line is taken to hold three quarters of the width.
constexpr double CharactersPerWidth = 0.75;
constexpr double DefaultColumnWidth = 8.43;

std::size_t characters(std::string_view text) {
    // UTF-8: every byte but a continuation byte starts a character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::size_t linesOf(std::string_view text, double width) {
    const auto perLine = std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(width * CharactersPerWidth)));
    std::size_t lines = 0;
    while (true) {
        const std::size_t end = text.find('\n');
        const std::size_t length = characters(text.substr(0, end));
        lines += std::max<std::size_t>(1, (length + perLine - 1) / perLine);
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

void Sheet::fitRowHeights() {
    std::map<SheetRow, double> fitted;
    for (const auto& [at, text] : cells) {
        const auto style = styles.find(at);
        double height = HeadingPoints + PaddingPoints;
        if (style == styles.end() || style->second != CellStyle::Heading) {
            const auto width = columnWidths.find(at.second);
            height = static_cast<double>(linesOf(text, width != columnWidths.end() ? width->second : DefaultColumnWidth)) *
                         LinePoints + PaddingPoints;
        }
        double& row = fitted[at.first];
        row = std::max(row, height);
    }
    for (const auto& [row, height] : fitted) rowHeights.try_emplace(row, height);
}

}  // namespace workbook
