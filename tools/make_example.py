#!/usr/bin/env python3
"""Writes examples/kelvara.rep: a made-up player's report of a small universe
(42 planets, 6 races), Windows-1251 bytes with CR LF line ends."""
import random
import sys
from pathlib import Path

SIZE_MAP = 250
PLANETS = 42
OWNER = "Drakkar"

# name, drive, weapons, shields, cargo, relation, vote
RACES = [
    ("Drakkar", 2.10, 1.80, 1.50, 1.00, "-", "3.00"),
    ("Вельты", 1.60, 1.20, 1.90, 1.10, "Peace", "1.00"),
    ("Zorn", 2.40, 2.60, 1.20, 1.00, "War", "0.00"),
    ("Myrrhani", 1.20, 1.00, 1.00, 1.40, "Peace", "2.00"),
    ("Aquilae", 1.90, 1.50, 1.70, 1.00, "War", "1.00"),
    ("Ketari", 1.00, 1.10, 1.30, 1.20, "Peace", "0.00"),
]
PRODUCTION = ["Drive", "Weapons", "Shields", "Cargo", "Capital", "Materials", "Research"]
HOMES = ["Drakhome", "Заря", "Zornheim", "Myrr", "Aquila", "Ketar"]
NAMES = ["Ashfall", "Brightwater",
         "Cinder", "Dunmore", "Eastreach", "Fenwick", "Glimmer", "Harrow", "Ivyhold", "Jadeport",
         "Kestrel", "Lumen", "Marrow", "Nadir", "Obelisk", "Pyre", "Quarry", "Rime", "Sable",
         "Tarn", "Umber", "Vesper", "Wold", "Xanth", "Yarrow", "Zephyr", "Восход", "Amber",
         "Basalt", "Coral", "Drift", "Ember", "Flint", "Gale", "Haze", "Iris"]


def place(rng, taken):
    while True:
        x, y = rng.uniform(5, SIZE_MAP - 5), rng.uniform(5, SIZE_MAP - 5)
        if all((x - a) ** 2 + (y - b) ** 2 > 18 ** 2 for a, b in taken):
            taken.append((x, y))
            return x, y


def gap(rng):
    """Blanks and tabs between words: the readers accept any run of them."""
    return rng.choice([" ", "  ", "\t", " \t", "   "])


def join(rng, words):
    return gap(rng).join(words) if rng.random() < 0.3 else " ".join(words)


def race_line(rng, number, x, y, name, size, home):
    pop = size if home else round(size * rng.uniform(0.2, 0.9), 2)
    ind = round(pop * rng.uniform(0.5, 1.0), 2)
    res = round(rng.uniform(0.5, 10), 2)
    words = [str(number), f"{x:.2f}", f"{y:.2f}", name, f"{size:.2f}", f"{pop:.2f}", f"{ind:.2f}",
             f"{res:.2f}", rng.choice(PRODUCTION), f"{rng.uniform(0, 50):.2f}",
             f"{rng.uniform(0, 30):.2f}", f"{rng.uniform(0, 5):.2f}", str(rng.randint(0, 3))]
    return join(rng, words)


def build():
    rng = random.Random(2001)
    numbers = list(range(1, PLANETS + 1))
    rng.shuffle(numbers)
    names = list(reversed(NAMES))
    taken = []
    sections = {race[0]: [] for race in RACES}
    # one home world of size 1000 per race, a few colonies each
    for race, home, colonies in zip(RACES, HOMES, [4, 3, 3, 2, 2, 2]):
        for k in range(colonies + 1):
            n = numbers.pop()
            x, y = place(rng, taken)
            size = 1000.0 if k == 0 else round(rng.uniform(60, 700), 2)
            name = home if k == 0 else names.pop()
            sections[race[0]].append(race_line(rng, n, x, y, name, size, k == 0))
    uninhabited = []
    for _ in range(14):
        n = numbers.pop()
        x, y = place(rng, taken)
        words = [str(n), f"{x:.2f}", f"{y:.2f}", names.pop(), f"{rng.uniform(10, 400):.2f}",
                 f"{rng.uniform(0.1, 12):.2f}", f"{rng.uniform(0, 20):.2f}", f"{rng.uniform(0, 20):.2f}"]
        uninhabited.append(join(rng, words))
    unidentified = []
    while numbers:
        n = numbers.pop()
        x, y = place(rng, taken)
        if rng.random() < 0.3:  # seen across the edge of the map
            x = -(SIZE_MAP - x)
        unidentified.append(join(rng, [str(n), f"{x:.2f}", f"{y:.2f}"]))
    return sections, uninhabited, unidentified


def status_block(sections):
    lines = ["\t\tStatus of Players", "", "Races         D     W     S     C      P         I        #   R      V"]
    for name, drive, weapons, shields, cargo, relation, vote in RACES:
        pop = sum(float(l.split()[5]) for l in sections[name])
        ind = sum(float(l.split()[6]) for l in sections[name])
        words = [name, f"{drive:.2f}", f"{weapons:.2f}", f"{shields:.2f}", f"{cargo:.2f}", f"{pop:.2f}",
                 f"{ind:.2f}", str(len(sections[name])), relation, vote]
        lines.append(f"{words[0]:<12}" + "  ".join(words[1:]))
    return lines


def report():
    sections, uninhabited, unidentified = build()
    planet_heading = "#   X        Y        Name        Size     Pop      Ind      Res    Production  $      Mat    Col   L"
    lines = [
        f"{OWNER} Report for Vexmor Kelvara Turn 15 Sat Mar 24 18:00:00 2001",
        "        Vexmor version 2.3-release",
        f"Size: {SIZE_MAP}  Planets: {PLANETS}  Players: {len(RACES)}",
        "",
        "Game master's note: this turn the universe was regenerated.",
        "Заметка ведущего: карту поправили перед 16-м ходом.",
        "",
    ]
    lines += status_block(sections)
    lines += ["", "Battle at Ashfall", "Zorn attacked Aquilae, 3 ships lost.", ""]
    lines += ["Your Planets", "", planet_heading] + sections[OWNER] + [""]
    for name, *_ in RACES[1:]:
        lines += [f"{name} Planets", planet_heading] + sections[name] + [""]
    lines += ["Uninhabited Planets", "#   X        Y        Name        Size     Res    $      Mat"]
    lines += uninhabited + [""]
    lines += ["Unidentified Planets", "#   X        Y"] + unidentified + [""]
    lines += ["Сообщения игроков:", "Вельты: мир всем, кто не трогает Зарю.", "", "End of report"]
    return "\r\n".join(lines) + "\r\n"


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "examples" / "kelvara.rep"
    out.write_bytes(report().encode("cp1251"))


if __name__ == "__main__":
    main()
