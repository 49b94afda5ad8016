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
                   "column_widths": {"B": 30, ...}}}}      widths as a spreadsheet shows them, exactly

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
