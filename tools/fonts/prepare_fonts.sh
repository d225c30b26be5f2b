#!/usr/bin/env bash
# Fetches the two game fonts from the npm registry and prepares them as TTF
# files in assets/fonts/:
#   Tajawal-<Weight>.ttf         body text (7 weights, copied as published)
#   BalooBhaijaan2-<Weight>.ttf  display text (5 weights; the Arabic and Latin
#                                subset files of each weight merged into one
#                                font so one family covers both scripts)
# plus the licence texts and a README naming the sources.
#
# Usage: tools/fonts/prepare_fonts.sh [--force]
# Without --force nothing is fetched when every output is already there and
# was made from the package versions pinned below. Running it again always
# gives the same files.
#
# Needs: npm, and the Debian packages python3-fonttools, python3-brotli
# (woff2 decoding) and fontconfig (fc-scan, for the final check).
set -euo pipefail

TAJAWAL_PKG="@expo-google-fonts/tajawal"
TAJAWAL_VERSION="0.4.1"
BALOO_PKG="@fontsource/baloo-bhaijaan-2"
BALOO_VERSION="5.3.0"

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
OUT="$ROOT/assets/fonts"
# Debian's interpreter, where python3-fonttools is installed (a python3 from
# PATH may be another installation without it).
PYTHON="${PYTHON:-/usr/bin/python3}"

FORCE=0
case "${1:-}" in
  --force) FORCE=1 ;;
  "") ;;
  *) echo "usage: $0 [--force]" >&2; exit 2 ;;
esac

TAJAWAL_FILES=(ExtraLight Light Regular Medium Bold ExtraBold Black)
BALOO_FILES=(Regular Medium SemiBold Bold ExtraBold)

outputs_complete() {
  local w
  for w in "${TAJAWAL_FILES[@]}"; do [[ -s "$OUT/Tajawal-$w.ttf" ]] || return 1; done
  for w in "${BALOO_FILES[@]}"; do [[ -s "$OUT/BalooBhaijaan2-$w.ttf" ]] || return 1; done
  [[ -s "$OUT/OFL-Tajawal.txt" && -s "$OUT/OFL-BalooBhaijaan2.txt" ]] || return 1
  grep -qF -- "$TAJAWAL_PKG@$TAJAWAL_VERSION" "$OUT/README.md" 2>/dev/null || return 1
  grep -qF -- "$BALOO_PKG@$BALOO_VERSION" "$OUT/README.md" 2>/dev/null || return 1
}

if [[ $FORCE -eq 0 ]] && outputs_complete; then
  echo "fonts: up to date in $OUT (use --force to rebuild)"
  exit 0
fi

command -v npm >/dev/null || { echo "error: npm not found" >&2; exit 1; }
if ! "$PYTHON" -c 'import fontTools, brotli' 2>/dev/null; then
  echo "error: $PYTHON lacks fontTools/brotli; install python3-fonttools python3-brotli" >&2
  exit 1
fi

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

fetch() {  # fetch PKG VERSION DIR: npm pack the package and unpack it into DIR
  local pkg="$1" version="$2" dir="$3" tarball
  mkdir -p "$dir"
  tarball="$(cd "$WORK" && npm pack --silent --cache "$WORK/npm-cache" "$pkg@$version" | tail -n 1)"
  tar -xzf "$WORK/$tarball" -C "$dir" --strip-components=1
  local got
  got="$(sed -n 's/^ *"version": *"\([^"]*\)".*/\1/p' "$dir/package.json" | head -n 1)"
  [[ "$got" == "$version" ]] || { echo "error: $pkg: got version '$got', wanted $version" >&2; exit 1; }
}

echo "fonts: fetching $TAJAWAL_PKG@$TAJAWAL_VERSION and $BALOO_PKG@$BALOO_VERSION"
fetch "$TAJAWAL_PKG" "$TAJAWAL_VERSION" "$WORK/tajawal"
fetch "$BALOO_PKG" "$BALOO_VERSION" "$WORK/baloo"

mkdir -p "$OUT"
STAGE="$WORK/out"
mkdir -p "$STAGE"

echo "fonts: Tajawal"
"$PYTHON" "$HERE/fontprep.py" tajawal "$WORK/tajawal" "$STAGE"
echo "fonts: Baloo Bhaijaan 2"
"$PYTHON" "$HERE/fontprep.py" baloo "$WORK/baloo" "$STAGE"

cp "$WORK/tajawal/LICENSE_FONT" "$STAGE/OFL-Tajawal.txt"
cp "$WORK/baloo/LICENSE" "$STAGE/OFL-BalooBhaijaan2.txt"
grep -q "SIL OPEN FONT LICENSE" "$STAGE/OFL-Tajawal.txt"
grep -q "SIL OPEN FONT LICENSE" "$STAGE/OFL-BalooBhaijaan2.txt"

cat > "$STAGE/README.md" <<EOF
# Fonts

The two typefaces of the game, as TTF files loaded by the program.

| Files | Family | Weights | Source | Licence |
|---|---|---|---|---|
| \`Tajawal-*.ttf\` | Tajawal | 200 ExtraLight, 300 Light, 400 Regular, 500 Medium, 700 Bold, 800 ExtraBold, 900 Black | npm package \`$TAJAWAL_PKG@$TAJAWAL_VERSION\` (the static TTFs under \`<weight><Style>/\`) | SIL Open Font License 1.1, \`OFL-Tajawal.txt\` |
| \`BalooBhaijaan2-*.ttf\` | Baloo Bhaijaan 2 | 400 Regular, 500 Medium, 600 SemiBold, 700 Bold, 800 ExtraBold | npm package \`$BALOO_PKG@$BALOO_VERSION\` (\`files/baloo-bhaijaan-2-{arabic,latin}-<weight>-normal.woff2\`) | SIL Open Font License 1.1, \`OFL-BalooBhaijaan2.txt\` |

Tajawal is used for body text, Baloo Bhaijaan 2 for display words and numbers.

## What was changed

- Tajawal: copied unchanged, except that the ExtraLight file's OS/2 weight
  class is set to 200 (published as 275, which font matching rounds towards
  Light).
- Baloo Bhaijaan 2: the package ships one file per script subset and weight.
  Loaded side by side they would act as separate fonts of one name, so for
  each weight the Arabic and Latin subsets are merged into one TTF. The
  merged file has the single family name "Baloo Bhaijaan 2" (name IDs 1 and
  16), the weight name as its style (IDs 2 and 17), the PostScript name
  \`BalooBhaijaan2-<Style>\`, and its weight in the OS/2 weight class. It covers
  Arabic (with Arabic-Indic digits and ؟), Latin-1 (with ×) and general
  punctuation.

Both are modified versions under the terms of the OFL; neither licence
reserves a font name.

## Regenerating

    tools/fonts/prepare_fonts.sh --force

The script fetches the packages with \`npm pack\` (versions pinned in the
script), converts and merges them with fontTools (\`tools/fonts/fontprep.py\`)
and checks the family, weight and character coverage of every file. It needs
npm and the Debian packages python3-fonttools, python3-brotli and fontconfig.
EOF

echo "fonts: checking"
"$PYTHON" "$HERE/fontprep.py" check "$STAGE" "$WORK/baloo"

# fontconfig's own view: one family per typeface, with the expected weights.
if command -v fc-scan >/dev/null; then
  families="$(fc-scan --format '%{family[0]}\n' "$STAGE"/*.ttf | sort -u)"
  expected="$(printf '%s\n' 'Baloo Bhaijaan 2' 'Tajawal')"
  if [[ "$families" != "$expected" ]]; then
    echo "error: fontconfig sees families:" >&2
    printf '  %s\n' "$families" >&2
    exit 1
  fi
  fc-scan --format '  %{file|basename}: %{family[0]} / %{style[0]} / fc weight %{weight}\n' "$STAGE"/*.ttf
fi

# Replace the outputs only once everything above succeeded.
rm -f "$OUT"/Tajawal-*.ttf "$OUT"/BalooBhaijaan2-*.ttf
cp "$STAGE"/*.ttf "$STAGE"/OFL-*.txt "$STAGE"/README.md "$OUT/"
ttfs=("$OUT"/*.ttf)
echo "fonts: done, ${#ttfs[@]} font files in $OUT"
