#!/usr/bin/python3
"""Prints a week's workbook the way a clerk would, through LibreOffice (Debian's libreoffice-calc),
and checks on the PDF that every cell's lines stay inside the cell's row: exits 1 and prints what
is wrong, 2 when the workbook cannot be converted or read.

    check_pdf_rows.py FILE.xlsx SCRATCH_DIR

Every sheet is a table whose column A numbers the pairs (1, 2, …) in rows below the heading rows.
The PDF's words are read with their boxes (pdftotext -bbox, Debian's poppler-utils); a pair's row
on paper runs from the top of its number to the top of the next pair's number. The letters printed
in that band right of column B must be exactly the letters of that row's cells (openpyxl reads them
from the file): a row kept one line high pushes its cells' later lines into the next band, or hides
them. The sheets must each print on one page, in their order."""

import collections
import html
import os
import re
import subprocess
import sys

import openpyxl

WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>')
PAGE = re.compile(r"<page [^>]*>(.*?)</page>", re.S)
SLACK = 1.5  # points: a word's box may touch the line above its band


def pdf_pages(xlsx, scratch):
    profile = os.path.join(scratch, "lo-profile")
    subprocess.run(
        ["libreoffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", "pdf",
         "--outdir", scratch, xlsx],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
    pdf = os.path.join(scratch, os.path.splitext(os.path.basename(xlsx))[0] + ".pdf")
    boxes = os.path.join(scratch, "boxes.html")
    subprocess.run(["pdftotext", "-bbox", pdf, boxes], check=True, timeout=60)
    with open(boxes, encoding="utf-8") as f:
        text = f.read()
    pages = []
    for page in PAGE.findall(text):
        pages.append([(float(x0), float(y0), float(x1), float(y1), html.unescape(w))
                      for x0, y0, x1, y1, w in WORD.findall(page)])
    return pages


def pair_rows(sheet):
    """[(number, {column letter > B: text}), ...] of the rows whose column A holds a pair number."""
    rows = []
    for row in sheet.iter_rows():
        first = row[0].value
        if isinstance(first, str) and first.isdigit():
            rows.append((first, [c.value for c in row[2:] if isinstance(c.value, str)]))
    return rows


def check_page(name, words, rows, problems):
    left = min(w[0] for w in words)
    numbers = {}
    for x0, y0, x1, y1, w in words:
        if x0 < left + 5 and w.isdigit():
            numbers.setdefault(w, y0)
    tops = []
    for number, _ in rows:
        if number not in numbers:
            problems.append(f"{name}: pair {number} is not printed in the first column")
            return
        tops.append(numbers[number])
    # Column B's right edge: the time words («08:30–09:15») are the first column right of the numbers.
    times = [w for w in words if w[0] > left + 5 and re.fullmatch(r"\d\d:\d\d.\d\d:\d\d", w[4])]
    table_left = max(w[2] for w in times) if times else left + 5
    for index, (number, cells) in enumerate(rows):
        top = tops[index] - SLACK
        bottom = tops[index + 1] - SLACK if index + 1 < len(tops) else float("inf")
        band = [w[4] for w in words if w[0] > table_left and top <= w[1] < bottom]
        # Compared letter by letter: a line may break inside a word («Лаб-» / «1»).
        printed = collections.Counter("".join(band))
        wanted = collections.Counter("".join("".join(text.split()) for text in cells))
        if printed != wanted:
            missing = "".join(sorted((wanted - printed).elements()))
            extra = "".join(sorted((printed - wanted).elements()))
            problems.append(f"{name}: pair {number}: printed {' '.join(band)!r}; "
                            f"missing {missing!r}, from another row {extra!r}")


def main():
    xlsx, scratch = sys.argv[1], sys.argv[2]
    try:
        book = openpyxl.load_workbook(xlsx)
        pages = pdf_pages(xlsx, scratch)
    except Exception as error:  # a file LibreOffice or openpyxl cannot take is the finding
        print(f"{xlsx}: not converted: {error}")
        return 2
    problems = []
    if len(pages) != len(book.sheetnames):
        problems.append(f"{len(pages)} pages for {len(book.sheetnames)} sheets")
    for name, words in zip(book.sheetnames, pages):
        rows = pair_rows(book[name])
        if not rows or not words:
            problems.append(f"{name}: no table printed")
            continue
        check_page(name, words, rows, problems)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
