#!/usr/bin/python3
"""Font preparation steps used by prepare_fonts.sh.

Sub-commands:
  tajawal SRC_DIR OUT_DIR
      Copies the static Tajawal TTFs of the unpacked npm package to
      OUT_DIR/Tajawal-<Weight>.ttf, normalising usWeightClass to the CSS
      weight the file is published as.
  baloo SRC_DIR OUT_DIR
      For every weight, merges the Arabic and Latin subset files of the
      unpacked npm package into one TTF, OUT_DIR/BalooBhaijaan2-<Weight>.ttf,
      with one family name and the right weight class.
  check OUT_DIR
      Prints family/style/weight and the coverage of the characters the game
      draws for every produced file; exits non-zero when something is wrong.

Output files are written without touching head.modified, so running the
preparation twice gives byte-identical files.
"""

import os
import shutil
import sys
import tempfile

from fontTools.merge import Merger, Options
from fontTools.ttLib import TTFont

TAJAWAL_FAMILY = "Tajawal"
TAJAWAL_WEIGHTS = [
    (200, "ExtraLight"),
    (300, "Light"),
    (400, "Regular"),
    (500, "Medium"),
    (700, "Bold"),
    (800, "ExtraBold"),
    (900, "Black"),
]

BALOO_FAMILY = "Baloo Bhaijaan 2"
BALOO_PS_PREFIX = "BalooBhaijaan2"
BALOO_WEIGHTS = [
    (400, "Regular"),
    (500, "Medium"),
    (600, "SemiBold"),
    (700, "Bold"),
    (800, "ExtraBold"),
]
BALOO_SUBSETS = ("arabic", "latin")

# Characters the game draws with these fonts.
ARABIC_LETTERS = [0x0632, 0x064A, 0x0644, 0x0648, 0x0641, 0x0627]  # زيلوفا
ARABIC_INDIC_DIGITS = list(range(0x0660, 0x066A))
ASCII_LETTERS_DIGITS = (
    list(range(0x30, 0x3A)) + list(range(0x41, 0x5B)) + list(range(0x61, 0x7B))
)
EXTRA_SIGNS = [0x00D7, 0x061F]  # × and ؟

FS_ITALIC = 1 << 0
FS_BOLD = 1 << 5
FS_REGULAR = 1 << 6
MAC_BOLD = 1 << 0


def fail(msg):
    print("error: " + msg, file=sys.stderr)
    sys.exit(1)


def save_stable(font, path):
    """Saves keeping head.modified as it is, so output is reproducible."""
    font.recalcTimestamp = False
    font.save(path)


def set_name(font, name_id, value):
    """Replaces every record of name_id (all platforms) with value, and adds a
    Windows-English record when the font had none."""
    table = font["name"]
    found_windows = False
    for rec in table.names:
        if rec.nameID == name_id:
            rec.string = value
            if rec.platformID == 3:
                found_windows = True
    if not found_windows:
        table.setName(value, name_id, 3, 1, 0x409)


def set_style_bits(font, weight):
    os2 = font["OS/2"]
    os2.usWeightClass = weight
    sel = os2.fsSelection & ~(FS_ITALIC | FS_BOLD | FS_REGULAR)
    if weight == 700:
        sel |= FS_BOLD
    elif weight == 400:
        sel |= FS_REGULAR
    os2.fsSelection = sel
    mac = font["head"].macStyle & ~0x3
    if weight == 700:
        mac |= MAC_BOLD
    font["head"].macStyle = mac


def windows_name(font, name_id):
    rec = font["name"].getName(name_id, 3, 1, 0x409)
    return rec.toUnicode() if rec else None


def cmd_tajawal(src_dir, out_dir):
    for weight, style in TAJAWAL_WEIGHTS:
        src = os.path.join(src_dir, f"{weight}{style}", f"Tajawal_{weight}{style}.ttf")
        if not os.path.isfile(src):
            fail(f"missing in package: {src}")
        dst = os.path.join(out_dir, f"Tajawal-{style}.ttf")
        font = TTFont(src)
        if font["OS/2"].usWeightClass == weight:
            shutil.copyfile(src, dst)
            note = "copied"
        else:
            # The package publishes ExtraLight with weight class 275; Qt and
            # fontconfig would then round it towards Light and the two
            # weights would collide.
            old = font["OS/2"].usWeightClass
            font["OS/2"].usWeightClass = weight
            save_stable(font, dst)
            note = f"weight class {old} -> {weight}"
        print(f"  {os.path.basename(dst)}: {note}")


def load_subset(path, scratch):
    """Opens a woff/woff2 subset and writes it as a plain TTF into scratch."""
    font = TTFont(path)  # woff2 needs the brotli module
    font.flavor = None
    # STAT describes the variable design space the subsets were cut from;
    # the merger has no rule for it and a static file does not need it.
    if "STAT" in font:
        del font["STAT"]
    out = os.path.join(scratch, os.path.basename(path).rsplit(".", 1)[0] + ".ttf")
    save_stable(font, out)
    return out


def cmd_baloo(src_dir, out_dir):
    files_dir = os.path.join(src_dir, "files")
    with tempfile.TemporaryDirectory() as scratch:
        for weight, style in BALOO_WEIGHTS:
            parts = []
            for subset in BALOO_SUBSETS:
                src = os.path.join(files_dir, f"baloo-bhaijaan-2-{subset}-{weight}-normal.woff2")
                if not os.path.isfile(src):
                    fail(f"missing in package: {src}")
                parts.append(load_subset(src, scratch))
            merged = Merger(options=Options()).merge(parts)
            # The merger stamps head.created/modified with the current time;
            # keep the sources' dates so the output is reproducible.
            heads = [TTFont(p)["head"] for p in parts]
            merged["head"].created = min(h.created for h in heads)
            merged["head"].modified = max(h.modified for h in heads)

            set_name(merged, 1, BALOO_FAMILY)
            set_name(merged, 2, style)
            set_name(merged, 4, f"{BALOO_FAMILY} {style}")
            set_name(merged, 6, f"{BALOO_PS_PREFIX}-{style}")
            set_name(merged, 16, BALOO_FAMILY)
            set_name(merged, 17, style)
            set_style_bits(merged, weight)
            merged["OS/2"].recalcUnicodeRanges(merged)

            dst = os.path.join(out_dir, f"BalooBhaijaan2-{style}.ttf")
            save_stable(merged, dst)
            print(f"  {os.path.basename(dst)}: merged {' + '.join(BALOO_SUBSETS)}, "
                  f"{len(merged.getGlyphOrder())} glyphs")


def describe(codepoints):
    return " ".join(f"U+{c:04X}" for c in codepoints)


def check_file(path, family, weight, style, sources=None):
    """Returns a list of problems found in one produced file."""
    problems = []
    font = TTFont(path)
    cmap = font.getBestCmap()
    fam = windows_name(font, 16) or windows_name(font, 1)
    sub = windows_name(font, 17) or windows_name(font, 2)
    wc = font["OS/2"].usWeightClass
    print(f"  {os.path.basename(path)}: family '{fam}', style '{sub}', "
          f"weight class {wc}, {len(cmap)} code points")
    if fam != family:
        problems.append(f"{path}: family '{fam}', expected '{family}'")
    if wc != weight:
        problems.append(f"{path}: weight class {wc}, expected {weight}")
    if sub != style:
        problems.append(f"{path}: style '{sub}', expected '{style}'")

    # Required everywhere: the name's letters and plain ASCII letters/digits.
    required = ARABIC_LETTERS + ASCII_LETTERS_DIGITS
    # Wanted when the source font has them at all.
    optional = ARABIC_INDIC_DIGITS + EXTRA_SIGNS
    missing = [c for c in required if c not in cmap]
    if missing:
        problems.append(f"{path}: missing required {describe(missing)}")
    if sources:
        available = set()
        for s in sources:
            available |= set(TTFont(s).getBestCmap())
        lost = sorted(c for c in available if c not in cmap)
        if lost:
            problems.append(f"{path}: merge lost {len(lost)} code points: {describe(lost[:20])}")
        opt_missing = [c for c in optional if c in available and c not in cmap]
        absent_in_source = [c for c in optional if c not in available]
        if absent_in_source:
            print(f"    note: source has none of {describe(absent_in_source)}")
    else:
        opt_missing = [c for c in optional if c not in cmap]
        if opt_missing:
            print(f"    note: font has none of {describe(opt_missing)}")
            opt_missing = []
    if opt_missing:
        problems.append(f"{path}: missing {describe(opt_missing)}")
    if missing or opt_missing:
        print(f"    MISSING: {describe(missing + opt_missing)}")
    return problems


def cmd_check(out_dir, baloo_src=None):
    problems = []
    for weight, style in TAJAWAL_WEIGHTS:
        path = os.path.join(out_dir, f"Tajawal-{style}.ttf")
        if not os.path.isfile(path):
            problems.append(f"missing {path}")
            continue
        problems += check_file(path, TAJAWAL_FAMILY, weight, style)
    for weight, style in BALOO_WEIGHTS:
        path = os.path.join(out_dir, f"BalooBhaijaan2-{style}.ttf")
        if not os.path.isfile(path):
            problems.append(f"missing {path}")
            continue
        sources = None
        if baloo_src:
            sources = [os.path.join(baloo_src, "files",
                                    f"baloo-bhaijaan-2-{s}-{weight}-normal.woff2")
                       for s in BALOO_SUBSETS]
        problems += check_file(path, BALOO_FAMILY, weight, style, sources)
    for p in problems:
        print("  PROBLEM: " + p)
    return 1 if problems else 0


def main(argv):
    if len(argv) >= 3 and argv[0] == "tajawal":
        cmd_tajawal(argv[1], argv[2])
    elif len(argv) >= 3 and argv[0] == "baloo":
        cmd_baloo(argv[1], argv[2])
    elif len(argv) in (2, 3) and argv[0] == "check":
        return cmd_check(argv[1], argv[2] if len(argv) == 3 else None)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
