#!/usr/bin/env bash
# Makes the browser client's fonts (web/fonts/*.woff2) from the game's TTF files in assets/fonts/: the
# weights the client uses, cut down to the characters a player's page can show (Arabic with its
# presentation forms and Arabic-Indic digits, Latin-1, general punctuation) with every layout feature
# kept, and compressed as WOFF2. Running it again gives the same files.
#
# Needs the Debian packages python3-fonttools and python3-brotli.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
IN="$ROOT/assets/fonts"
OUT="$ROOT/web/fonts"
PYTHON="${PYTHON:-/usr/bin/python3}"

if ! "$PYTHON" -c 'import fontTools, brotli' 2>/dev/null; then
  echo "error: $PYTHON lacks fontTools/brotli; install python3-fonttools python3-brotli" >&2
  exit 1
fi

FILES=(Tajawal-Medium Tajawal-Bold Tajawal-ExtraBold BalooBhaijaan2-ExtraBold)
UNICODES="U+0020-007E,U+00A0-00FF,U+0600-06FF,U+0750-077F,U+FB50-FDFF,U+FE70-FEFF,U+2000-206F,U+00D7,U+2212"

mkdir -p "$OUT"
for name in "${FILES[@]}"; do
  "$PYTHON" -m fontTools.subset "$IN/$name.ttf" \
    --unicodes="$UNICODES" --layout-features='*' --flavor=woff2 --no-hinting --desubroutinize \
    --output-file="$OUT/$name.woff2"
  echo "web fonts: $name.woff2 $(stat -c %s "$OUT/$name.woff2") bytes"
done
cp "$IN/OFL-Tajawal.txt" "$IN/OFL-BalooBhaijaan2.txt" "$OUT/"
