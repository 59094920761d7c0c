#!/usr/bin/env python3
"""Generate console/glyph_table.cpp: the 8 x 16 glyphs of the 256 code page 850 characters.

Each character is mapped to Unicode with the table in host/cp850.cpp and its glyph is taken
from Terminus Font 16 (console-setup-linux); the few that Terminus lacks come from GNU Unifont
(psf-unifont). 0x00 and 0xFF are blank. The characters taken from the fallback font are printed.

console-setup splits Terminus into per-charset PSF files (Uni2, Lat15, CyrKoi, ...), so all the
normal-weight 8 x 16 files are read and merged; a character must have the same bitmap in every
file that draws it. These files also map characters they do not draw onto a look-alike glyph
(the double lines of box drawing onto the single ones, triangles onto arrows); such a glyph lists
its own character first and the stand-ins after it, and the stand-ins are not accepted.

Usage: tools/make_glyph_table.py [--primary PSF...] [--fallback PSF] [--cp850 CPP] [--output CPP]
"""

import argparse
import gzip
import pathlib
import re
import subprocess
import sys
import unicodedata

REPO = pathlib.Path(__file__).resolve().parent.parent
FONT_DIR = pathlib.Path("/usr/share/consolefonts")
# Uni2 first: it draws most of the table, the other charsets add what it lacks.
PRIMARY = [FONT_DIR / "Uni2-Terminus16.psf.gz"] + sorted(
    p for p in FONT_DIR.glob("*-Terminus16.psf.gz") if p.name != "Uni2-Terminus16.psf.gz"
)
FALLBACK = FONT_DIR / "Unifont-APL8x16.psf.gz"
WIDTH = 8
HEIGHT = 16
BLANK_CODES = (0x00, 0xFF)
# Drawn for this project: the two pointers Terminus lacks (taking them from the GPL-only fallback
# would put GPL data into the program).
HAND = "hand"
HAND_DRAWN = {
    0x25BA: [0, 0, 0, 0x40, 0x60, 0x70, 0x78, 0x7C, 0x7C, 0x78, 0x70, 0x60, 0x40, 0, 0, 0],
    0x25C4: [0, 0, 0, 0x02, 0x06, 0x0E, 0x1E, 0x3E, 0x3E, 0x1E, 0x0E, 0x06, 0x02, 0, 0, 0],
}
# Characters that neither font draws, and the character of the same shape to take instead.
SAME_SHAPE = {
    0x25BA: 0x25B6,  # black right-pointing pointer -> black right-pointing triangle
    0x25C4: 0x25C0,  # black left-pointing pointer -> black left-pointing triangle
}


class Font:
    """A PSF font: its glyph bitmaps and the Unicode table that maps code points to them.

    own maps the first code point of each glyph (the character it is drawn for) to the glyph;
    any maps every code point of the table, stand-ins included.
    """

    def __init__(self, path):
        self.path = pathlib.Path(path)
        data = self.path.read_bytes()
        if data[:2] == b"\x1f\x8b":
            data = gzip.decompress(data)
        self.own, self.any = {}, {}
        if data[:2] == b"\x36\x04":
            self._read_psf1(data)
        elif data[:4] == b"\x72\xb5\x4a\x86":
            self._read_psf2(data)
        else:
            sys.exit(f"{self.path}: not a PSF font")

    def _read_psf1(self, data):
        mode, charsize = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        if not mode & 0x06:
            sys.exit(f"{self.path}: no Unicode table")
        self.width, self.height = 8, charsize
        glyphs = self._read_glyphs(data, 4, count, charsize)
        pos = 4 + count * charsize
        for glyph in glyphs:
            code_points, in_sequence = [], False
            while True:
                value = int.from_bytes(data[pos : pos + 2], "little")
                pos += 2
                if value == 0xFFFF:
                    break
                if value == 0xFFFE:
                    in_sequence = True  # what follows are multi-character sequences
                elif not in_sequence:
                    code_points.append(value)
            self._add(glyph, code_points)

    def _read_psf2(self, data):
        def word(i):
            return int.from_bytes(data[i : i + 4], "little")

        header_size, flags, count = word(8), word(12), word(16)
        charsize, self.height, self.width = word(20), word(24), word(28)
        if not flags & 0x01:
            sys.exit(f"{self.path}: no Unicode table")
        glyphs = self._read_glyphs(data, header_size, count, charsize)
        pos = header_size + count * charsize
        for glyph in glyphs:
            end = data.index(b"\xff", pos)
            singles = data[pos:end].split(b"\xfe")[0]  # after 0xFE come sequences
            self._add(glyph, [ord(ch) for ch in singles.decode("utf-8")])
            pos = end + 1

    @staticmethod
    def _read_glyphs(data, offset, count, charsize):
        return [data[offset + i * charsize : offset + (i + 1) * charsize] for i in range(count)]

    def _add(self, glyph, code_points):
        if code_points:
            self.own.setdefault(code_points[0], glyph)
        for code_point in code_points:
            self.any.setdefault(code_point, glyph)

    def rows(self, glyph):
        if (self.width, self.height) != (WIDTH, HEIGHT):
            sys.exit(f"{self.path}: glyphs are {self.width} x {self.height}, not 8 x 16")
        return list(glyph[:HEIGHT])


def primary_glyph(fonts, code_point):
    """Rows of code_point as the Terminus files draw it and the file taken, or (None, None)."""
    found, source = None, None
    for font in fonts:
        glyph = font.own.get(code_point)
        if glyph is None:
            continue
        rows = font.rows(glyph)
        if found is None:
            found, source = rows, font
        elif rows != found:
            sys.exit(f"U+{code_point:04X}: {font.path.name} and {source.path.name} differ")
    return found, source


def fallback_glyph(font, code_point):
    """Rows of code_point (or of the character of the same shape) in the fallback font."""
    for candidate in (code_point, SAME_SHAPE.get(code_point)):
        glyph = font.any.get(candidate)
        if glyph is not None:
            return font.rows(glyph), candidate
    return None, None


def cp850_table(path):
    """Code point of each of the 256 bytes, read from the arrays in host/cp850.cpp."""
    text = pathlib.Path(path).read_text(encoding="utf-8")

    def array(name, size):
        match = re.search(name + r"\s*=\s*\{(.*?)\};", text, re.S)
        if not match:
            sys.exit(f"{path}: array {name} not found")
        body = re.sub(r"//[^\n]*", "", match.group(1))
        values = [int(v, 16) for v in re.findall(r"0x[0-9A-Fa-f]+", body)]
        if len(values) != size:
            sys.exit(f"{path}: {name} has {len(values)} entries, expected {size}")
        return values

    delete = re.search(r"byte\s*==\s*0x7F\s*\)\s*\{\s*return\s+(0x[0-9A-Fa-f]+)", text)
    if not delete:
        sys.exit(f"{path}: the code point of 0x7F not found")
    table = array("low_symbols", 32) + list(range(0x20, 0x80)) + array("high_characters", 128)
    table[0x7F] = int(delete.group(1), 16)
    return table


def box_arms(code_point):
    """The arms (left, right, up, down) of a box-drawing character, from its Unicode name."""
    if not 0x2500 <= code_point <= 0x257F:
        return None
    words = unicodedata.name(chr(code_point)).split()
    arms = set()
    for word in words:
        arms |= {
            "HORIZONTAL": {"left", "right"},
            "VERTICAL": {"up", "down"},
            "LEFT": {"left"},
            "RIGHT": {"right"},
            "UP": {"up"},
            "DOWN": {"down"},
        }.get(word, set())
    return arms


def check_box_drawing(code, code_point, rows):
    """Box-drawing lines must reach the cell edges they point to, so that cells join."""
    arms = box_arms(code_point)
    if arms is None:
        return
    edges = {
        "left": any(row & 0x80 for row in rows),
        "right": any(row & 0x01 for row in rows),
        "up": rows[0] != 0,
        "down": rows[HEIGHT - 1] != 0,
    }
    for arm, touches in edges.items():
        if touches != (arm in arms):
            sys.exit(f"0x{code:02X} U+{code_point:04X}: the {arm} edge is wrong for joining")


def check_blocks(code, code_point, rows):
    """The block elements fill exactly their part of the cell."""
    half = HEIGHT // 2
    expected = {
        0x2588: [0xFF] * HEIGHT,
        0x2580: [0xFF] * half + [0] * half,
        0x2584: [0] * half + [0xFF] * half,
    }.get(code_point)
    if expected is not None and rows != expected:
        sys.exit(f"0x{code:02X} U+{code_point:04X}: block element does not fill its part")


def package_of(path):
    """'Debian package NAME VERSION' for the package that installed path, if dpkg knows it."""
    try:
        owner = subprocess.run(["dpkg-query", "-S", str(path)], capture_output=True, text=True)
        name = owner.stdout.split(":")[0].strip()
        version = subprocess.run(
            ["dpkg-query", "-W", "-f=${Version}", name], capture_output=True, text=True
        ).stdout.strip()
        if owner.returncode == 0 and name and version:
            return f"Debian package {name} {version}"
    except OSError:
        pass
    return "package unknown"


def describe(code, code_point):
    if code in BLANK_CODES:
        return "blank"
    name = unicodedata.name(chr(code_point), "")
    if code_point <= 0x20 or code_point in (0xA0, 0xAD):
        return f"U+{code_point:04X} {name}"
    # The character itself before its name: at the end of a line a backslash would continue the
    # comment onto the next line.
    return f"U+{code_point:04X} {chr(code_point)} {name}"


class Entry:
    """One glyph of the table: its rows, the font it came from, the code point drawn."""

    def __init__(self, rows, font=None, drawn_as=None):
        self.rows, self.font, self.drawn_as = rows, font, drawn_as


def generate(primary, fallback, table):
    entries = []
    for code, code_point in enumerate(table):
        if code in BLANK_CODES:
            entry = Entry([0] * HEIGHT)
        else:
            rows, font = primary_glyph(primary, code_point)
            entry = Entry(rows, font, code_point)
            if rows is None and code_point in HAND_DRAWN:
                rows = HAND_DRAWN[code_point]
                entry = Entry(rows, HAND, code_point)
            if rows is None:
                rows, drawn_as = fallback_glyph(fallback, code_point)
                entry = Entry(rows, fallback, drawn_as)
            if rows is None:
                sys.exit(f"0x{code:02X} U+{code_point:04X}: in neither font")
        check_box_drawing(code, code_point, entry.rows)
        check_blocks(code, code_point, entry.rows)
        entries.append(entry)
    return entries


def fallback_note(entry, code_point):
    if entry.drawn_as == code_point:
        return " (Unifont)"
    return f" (Unifont, drawn as U+{entry.drawn_as:04X})"


def render(entries, table, fallback):
    used = []
    for entry in entries:
        if entry.font not in (None, fallback, HAND) and entry.font not in used:
            used.append(entry.font)
    from_fallback = [c for c, e in enumerate(entries) if e.font is fallback]
    lines = [
        "// Generated by tools/make_glyph_table.py; do not edit, regenerate instead.",
        "// The 8 x 16 glyphs of the 256 code page 850 characters, taken from bitmap fonts:",
        "// - Terminus Font 16 (SIL Open Font License 1.1), " + package_of(used[0].path) + ":",
    ]
    names = [font.path.name for font in used]
    while names:
        line = "//     " + names.pop(0)
        while names and len(line) + 1 + len(names[0]) <= 100:
            line += " " + names.pop(0)
        lines.append(line)
    if from_fallback:
        fallback_codes = ", ".join(f"0x{c:02X}" for c in from_fallback)
        lines += [
            "// - GNU Unifont (GPL-2.0-or-later), " + package_of(fallback.path) + ":",
            f"//     {fallback.path.name}, for {fallback_codes}.",
        ]
    hand_codes = ", ".join(f"0x{c:02X}" for c, e in enumerate(entries) if e.font is HAND)
    if hand_codes:
        lines.append(f"// - drawn for this project: {hand_codes}.")
    lines += [
        "// 0x00 and 0xFF are blank. The fonts' licences are in LICENSES/.",
        "",
        '#include "console/glyphs.hpp"',
        "",
        "namespace zv::console {",
        "namespace {",
        "",
        "// clang-format off",
        "constexpr std::array<Glyph, 256> glyphs = {{",
    ]
    for code, entry in enumerate(entries):
        note = fallback_note(entry, table[code]) if entry.font is fallback else ""
        if entry.font is HAND:
            note = " (drawn for this project)"
        lines.append(f"    // 0x{code:02X} {describe(code, table[code])}{note}")
        first = ", ".join(f"0x{r:02X}" for r in entry.rows[:8])
        second = ", ".join(f"0x{r:02X}" for r in entry.rows[8:])
        lines.append(f"    {{{{{first},")
        lines.append(f"      {second}}}}},")
    lines += [
        "}};",
        "// clang-format on",
        "",
        "} // namespace",
        "",
        "const Glyph& glyph(std::uint8_t code) {",
        "    return glyphs[code];",
        "}",
        "",
        "} // namespace zv::console",
        "",
    ]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--primary", nargs="+", default=PRIMARY, help="Terminus 8 x 16 PSF fonts")
    parser.add_argument("--fallback", default=FALLBACK, help="Unifont 8 x 16 PSF font")
    parser.add_argument("--cp850", default=REPO / "host" / "cp850.cpp")
    parser.add_argument("--output", default=REPO / "console" / "glyph_table.cpp")
    args = parser.parse_args()

    primary = [Font(path) for path in args.primary]
    fallback = Font(args.fallback)
    table = cp850_table(args.cp850)
    entries = generate(primary, fallback, table)
    pathlib.Path(args.output).write_text(render(entries, table, fallback), encoding="utf-8")

    from_fallback = [c for c, e in enumerate(entries) if e.font is fallback]
    print(f"wrote {args.output}")
    print(f"from {fallback.path.name}: {len(from_fallback)} glyph(s)")
    for code in from_fallback:
        note = fallback_note(entries[code], table[code])
        print(f"  0x{code:02X} {describe(code, table[code])}{note}")


if __name__ == "__main__":
    main()
