#!/usr/bin/python3
"""Writes a week in the form /api/schedule/generate answers, as large as asked (default: just
under the 16 MiB that /api/schedule/xlsx takes), for bench/xlsx_memory.sh.

    xlsx_week.py OUT [BYTES]

Monday to Saturday hold the same number of groups, Sunday is null. Each group has four to seven
lessons a day with names as long as in input/ (Cyrillic subjects, teacher names with initials,
room numbers), one in four of them split into subgroups; the other slots are empty, as the
generator leaves them. The text is compact JSON, as the server writes it. Seeded: the same size
gives the same bytes."""

import json
import random
import sys

SUBJECTS = ["Матем.", "Физ-ра", "ТРПО", "ОПБД", "ОАиП", "Ин. яз.", "История", "Физика", "Информатика",
            "Литература", "Рус. яз.", "Химия", "Биология", "Обществознание", "Экономика"]
TEACHERS = ["Попов С.Н.", "Смирнова Е.В.", "Лебедева О.П.", "Кузнецов А.И.", "Иванова А.С.",
            "Петров Д.О.", "Соколова М.А.", "Морозов В.Г.", "Новикова Т.Р.", "Волков К.Е."]
ROOMS = ["101", "102", "103", "204", "205", "301", "305", "Спортзал", "410", "Актовый зал"]
SLOTS = 11


def lesson(rng):
    subject, teacher, room = rng.choice(SUBJECTS), rng.choice(TEACHERS), rng.choice(ROOMS)
    if rng.random() < 0.25:
        other = (rng.choice(SUBJECTS), rng.choice(TEACHERS), rng.choice(ROOMS))
        return {"Subject": [subject, other[0]], "Teacher": [teacher, other[1]], "Cabinet": [room, other[2]]}
    return {"Subject": [subject, subject], "Teacher": [teacher, teacher], "Cabinet": [room, room]}


def group_day(rng, day, name):
    empty = {"Subject": ["", ""], "Teacher": ["", ""], "Cabinet": ["", ""]}
    first = rng.randint(0, 2)
    count = rng.randint(4, 7)
    table = [lesson(rng) if first <= slot < first + count else empty for slot in range(SLOTS)]
    return {"Day": day, "Group": name, "Table": table}


def encode(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def main():
    out = sys.argv[1]
    limit = int(sys.argv[2]) if len(sys.argv) > 2 else 16 * 1024 * 1024
    rng = random.Random(1)
    # Days 1..6 grow together, one group at a time, until the next round would not fit.
    days = [[] for _ in range(6)]
    size = len(encode([[] for _ in range(6)] + [None]))
    number = 0
    while True:
        number += 1
        name = f"ГР-{number}"
        entries = [encode(group_day(rng, d + 1, name)).encode() for d in range(6)]
        grown = sum(len(e) + 1 for e in entries)
        if size + grown > limit:
            break
        for d, entry in enumerate(entries):
            days[d].append(entry)
        size += grown
    body = b"[" + b",".join(b"[" + b",".join(day) + b"]" for day in days) + b",null]"
    with open(out, "wb") as f:
        f.write(body)
    print(f"{out}: {len(body)} bytes, {number - 1} groups a day")


if __name__ == "__main__":
    main()
