#!/usr/bin/python3
"""Reads a workbook with openpyxl and compares it with expectations; prints every difference and
exits 1 when there is one, 2 when the workbook cannot be read.

    check_workbook.py FILE EXPECTATIONS.json

EXPECTATIONS: {"sheets": [names in order],
               "checks": {sheet name: {
                   "cells": {"B1": "text" or null, ...},   cells that must hold this text (null: empty)
                   "only_listed_cells": true,              no non-empty cell besides those listed
                   "merges": ["B1:D1", ...],               the merged ranges, exactly
                   "row_heights": {"1": 30, ...},          the rows given a height, exactly
                   "rows_hold_lines": 14,                  every row with text has a height of at
                                                           least 14 points per line of its tallest cell
                   "column_widths": {"B": 30, ...},        widths as a spreadsheet shows them, exactly
                   "bold": ["A3", ...],                    cells in bold
                   "min_font_size": 10,                    no cell in a smaller font
                   "print": {"landscape": true,            the listed print settings, each exactly:
                             "paper": 9,                     paper index (null: none set)
                             "fit_to_page": true,            scaled to fit pages
                             "fit_to_width": 1,              pages wide (absent: 1, as the format says)
                             "fit_to_height": 0,             pages tall (absent: 1)
                             "title_rows": "1:3"}}}}         rows repeated on every page (null: none)

Every value in a sheet must be stored as text, and a value of several lines must wrap."""

import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter

# Widths are stored with the cell padding spreadsheet programs add (5 pixels of a 7-pixel digit).
PADDING = 5 / 7


def shown_width(stored):
    return round(stored - PADDING, 2)


def column_widths(sheet):
    widths = {}
    for dimension in sheet.column_dimensions.values():
        if dimension.width is None or not dimension.customWidth:
            continue
        for column in range(dimension.min, dimension.max + 1):
            widths[get_column_letter(column)] = shown_width(dimension.width)
    return widths


def print_settings(sheet):
    setup = sheet.page_setup
    fit = sheet.sheet_properties.pageSetUpPr
    paper = setup.paperSize
    return {
        "landscape": setup.orientation == "landscape",
        "paper": int(paper) if paper is not None else None,
        "fit_to_page": bool(fit is not None and fit.fitToPage),
        "fit_to_width": int(setup.fitToWidth) if setup.fitToWidth is not None else 1,
        "fit_to_height": int(setup.fitToHeight) if setup.fitToHeight is not None else 1,
        "title_rows": (sheet.print_title_rows or "").replace("$", "") or None,
    }


def check_sheet(sheet, expect, problems):
    where = sheet.title
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            if cell.data_type != "s":
                problems.append(f"{where}!{cell.coordinate}: stored as {cell.data_type!r}, not as text")
            # A second line (subgroup B) is only seen when the cell wraps its text.
            if isinstance(cell.value, str) and "\n" in cell.value and not cell.alignment.wrap_text:
                problems.append(f"{where}!{cell.coordinate}: holds two lines but does not wrap")
            cells[cell.coordinate] = cell.value
            if "min_font_size" in expect and cell.font.sz is not None and cell.font.sz < expect["min_font_size"]:
                problems.append(f"{where}!{cell.coordinate}: font of {cell.font.sz} pt")
    for ref in expect.get("bold", []):
        if not sheet[ref].font.b:
            problems.append(f"{where}!{ref}: not bold")
    if "print" in expect:
        settings = print_settings(sheet)
        for key, wanted in expect["print"].items():
            if settings.get(key) != wanted:
                problems.append(f"{where}: print {key} {settings.get(key)!r}, expected {wanted!r}")
    for ref, text in expect.get("cells", {}).items():
        if cells.get(ref) != text:
            problems.append(f"{where}!{ref}: {cells.get(ref)!r}, expected {text!r}")
    if expect.get("only_listed_cells"):
        for ref in sorted(set(cells) - set(expect.get("cells", {}))):
            problems.append(f"{where}!{ref}: unexpected {cells[ref]!r}")
    if "merges" in expect:
        merges = sorted(str(r) for r in sheet.merged_cells.ranges)
        if merges != sorted(expect["merges"]):
            problems.append(f"{where}: merges {merges}, expected {sorted(expect['merges'])}")
    if "row_heights" in expect:
        heights = {str(r): d.height for r, d in sheet.row_dimensions.items() if d.height is not None}
        wanted = {r: float(h) for r, h in expect["row_heights"].items()}
        if heights != wanted:
            problems.append(f"{where}: row heights {heights}, expected {wanted}")
    if "rows_hold_lines" in expect:
        lines = {}
        for ref, text in cells.items():
            row = sheet[ref].row
            lines[row] = max(lines.get(row, 1), str(text).count("\n") + 1)
        for row, count in sorted(lines.items()):
            height = sheet.row_dimensions[row].height
            if height is None or height < expect["rows_hold_lines"] * count:
                problems.append(f"{where}: row {row} of {count} line(s) is {height} points high")
    if "column_widths" in expect:
        widths = column_widths(sheet)
        wanted = {c: float(w) for c, w in expect["column_widths"].items()}
        if widths != wanted:
            problems.append(f"{where}: column widths {widths}, expected {wanted}")


def main():
    path, expectations = sys.argv[1], sys.argv[2]
    with open(expectations, encoding="utf-8") as f:
        expect = json.load(f)
    try:
        book = openpyxl.load_workbook(path)
    except Exception as error:  # anything openpyxl cannot read is the finding
        print(f"{path}: not a readable workbook: {error}")
        return 2
    problems = []
    if "sheets" in expect and book.sheetnames != expect["sheets"]:
        problems.append(f"sheets {book.sheetnames}, expected {expect['sheets']}")
    for name, sheet_expect in expect.get("checks", {}).items():
        if name not in book.sheetnames:
            problems.append(f"{name}: no such sheet")
            continue
        check_sheet(book[name], sheet_expect, problems)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
