#!/usr/bin/env python3
"""How readable the words after a list row's name are, from two screenshots of one window.

    scripts/row-contrast.py BEFORE.png AFTER.png

BEFORE shows no row selected, AFTER the same window with one row selected. The selected row is the
tallest band of lines that changed between them. In that row each line's background is the colour most
of its pixels have; the words are the columns drawn in, and the words after the name are those right of
the widest gap. Prints the contrast ratio (the web's accessibility definition, 1 to 21) that nine
in ten of their pixels reach against the background, for the name and for the words after it, as
"name N.NN suffix N.NN". Needs ImageMagick's convert and identify.
"""

import subprocess
import sys


def load(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    rows = [[tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]
    return width, height, rows


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    x, y = luminance(a), luminance(b)
    return (max(x, y) + 0.05) / (min(x, y) + 0.05)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    width, height, before = load(sys.argv[1])
    _, _, after = load(sys.argv[2])

    # The selected row: the tallest run of lines where many pixels changed in the list, the left
    # part of the window (the text beside it changes too). A focus frame that moved changes a line
    # or two; a selection changes a row's whole height.
    list_part = width * 3 // 10
    changed = [sum(1 for x in range(list_part) if before[y][x] != after[y][x])
               for y in range(height)]
    best, start = (0, 0), None
    for y in range(height + 1):
        if y < height and changed[y] > 40:
            start = y if start is None else start
        elif start is not None:
            best = max(best, (y - start, start))
            start = None
    tall, top = best
    if tall < 6:
        sys.exit("no selected row changed between the screenshots")
    # The selection's columns: from the first that changed, all that changed next to it, up to the
    # list's edge; the text view beyond changed too, but not its border in between.
    def column_changed(x):
        return any(before[y][x] != after[y][x] for y in range(top, top + tall))
    first = next(x for x in range(width) if column_changed(x))
    last = first
    while last + 1 < width and column_changed(last + 1):
        last += 1
    # Inside the selection's own frame, which some themes draw.
    left, right = first + 2, last - 2
    band = [after[y][left:right + 1] for y in range(top + 1, top + tall - 1)]

    # Each line's background is the colour most of its pixels have: a theme may shade the
    # selection from top to bottom.
    def mode(pixels):
        counts = {}
        for p in pixels:
            counts[p] = counts.get(p, 0) + 1
        return max(counts, key=counts.get)
    lines = [(line, mode(line)) for line in band]
    # A frame drawn around the selection runs along whole lines: those lines hold no words.
    lines = [(line, bg) for line, bg in lines if sum(p != bg for p in line) < len(line) * 0.8]
    inked = [any(line[x] != bg for line, bg in lines) for x in range(right - left + 1)]
    drawn = [x for x, ink in enumerate(inked) if ink]
    if not drawn:
        sys.exit("the selected row holds no words")
    # The widest run of blank columns between drawn ones parts the name from what follows.
    gap_width, gap_end = 0, None
    run = 0
    for x in range(drawn[0], drawn[-1] + 1):
        if inked[x]:
            if run > gap_width:
                gap_width, gap_end = run, x
            run = 0
        else:
            run += 1
    if gap_end is None:
        sys.exit("nothing follows the name in the selected row")

    def percentile90(first, end):
        values = sorted(contrast(line[x], bg) for line, bg in lines for x in range(first, end)
                        if line[x] != bg)
        return values[len(values) * 9 // 10] if values else 0.0
    name = percentile90(drawn[0], gap_end - gap_width)
    suffix = percentile90(gap_end, drawn[-1] + 1)
    background = lines[len(lines) // 2][1]
    print(f"name {name:.2f} suffix {suffix:.2f}"
          f" (row {tall} px high at y {top}, background #{bytes(background).hex()})")


if __name__ == "__main__":
    main()
