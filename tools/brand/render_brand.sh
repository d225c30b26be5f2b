#!/usr/bin/env bash
# Renders the logo sources in content/brand/ to the PNGs the program loads:
#   assets/brand/logo_vertical.png         1400 px wide, transparent
#   assets/brand/logo_vertical_shadow.png  same size, the flat ink silhouette
#
# The SVGs set their text in "Baloo Bhaijaan 2". To be sure the Arabic is
# shaped with our own font (and never with whatever the machine has), the
# rasteriser runs with a private fontconfig setup that knows only
# assets/fonts/. Run tools/fonts/prepare_fonts.sh first.
#
# Usage: tools/brand/render_brand.sh
# Needs the Debian packages librsvg2-bin (rsvg-convert), fontconfig (fc-match)
# and python3-pil (size and silhouette checks).
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
SRC="$ROOT/content/brand"
FONTS="$ROOT/assets/fonts"
OUT="$ROOT/assets/brand"
PYTHON="${PYTHON:-/usr/bin/python3}"
WIDTH=1400

for tool in rsvg-convert fc-match; do
  command -v "$tool" >/dev/null || { echo "error: $tool not found (librsvg2-bin, fontconfig)" >&2; exit 1; }
done
"$PYTHON" -c 'import PIL' 2>/dev/null || { echo "error: $PYTHON lacks PIL (python3-pil)" >&2; exit 1; }
if [[ ! -s "$FONTS/BalooBhaijaan2-ExtraBold.ttf" ]]; then
  echo "error: $FONTS/BalooBhaijaan2-ExtraBold.ttf missing; run tools/fonts/prepare_fonts.sh" >&2
  exit 1
fi

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# fontconfig reads only this file: no system fonts, no user fonts.
cat > "$WORK/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$FONTS</dir>
  <cachedir>$WORK/fc-cache</cachedir>
</fontconfig>
EOF
export FONTCONFIG_FILE="$WORK/fonts.conf"
unset FONTCONFIG_PATH FONTCONFIG_SYSROOT

# The display face must resolve to our merged ExtraBold file.
matched="$(fc-match --format '%{file}' 'Baloo Bhaijaan 2:weight=205')"
if [[ "$(basename "$matched")" != "BalooBhaijaan2-ExtraBold.ttf" ]]; then
  echo "error: 'Baloo Bhaijaan 2' ExtraBold resolves to '$matched'" >&2
  exit 1
fi

mkdir -p "$OUT"
for name in logo_vertical logo_vertical_shadow; do
  rsvg-convert --width "$WIDTH" -a --format png \
    --output "$WORK/$name.png" "$SRC/$name.svg"
done

# Both pictures must have the expected size and ratio, real content, and the
# same outline: the shadow is the logo's silhouette.
"$PYTHON" - "$WORK/logo_vertical.png" "$WORK/logo_vertical_shadow.png" "$WIDTH" <<'EOF'
import sys
from PIL import Image, ImageChops

logo_path, shadow_path, width = sys.argv[1], sys.argv[2], int(sys.argv[3])
logo = Image.open(logo_path).convert("RGBA")
shadow = Image.open(shadow_path).convert("RGBA")
problems = []
for name, im in (("logo", logo), ("shadow", shadow)):
    w, h = im.size
    ratio = w / h
    print(f"  {name}: {w}x{h} (ratio {ratio:.4f})")
    if w != width or abs(ratio - 1.5875) > 0.01:
        problems.append(f"{name}: size {w}x{h}, wanted {width} wide at about 1.5875:1")
    alpha = im.getchannel("A")
    if alpha.getextrema()[0] != 0:
        problems.append(f"{name}: background is not transparent")
    box = alpha.getbbox()
    if not box:
        problems.append(f"{name}: empty picture")
    elif box[0] == 0 or box[1] == 0 or box[2] == w or box[3] == h:
        problems.append(f"{name}: drawing touches the edge of the canvas {box}")

if logo.size == shadow.size:
    # Pixels that are clearly inside one silhouette and clearly outside the
    # other; a few antialiased edge pixels may differ.
    a = logo.getchannel("A").point(lambda v: 255 if v > 200 else 0)
    b = shadow.getchannel("A").point(lambda v: 255 if v > 200 else 0)
    a_soft = logo.getchannel("A").point(lambda v: 255 if v > 30 else 0)
    b_soft = shadow.getchannel("A").point(lambda v: 255 if v > 30 else 0)
    only_logo = ImageChops.subtract(a, b_soft).histogram()[255]
    only_shadow = ImageChops.subtract(b, a_soft).histogram()[255]
    print(f"  silhouette mismatch: {only_logo} px only in logo, {only_shadow} px only in shadow")
    if only_logo > 50 or only_shadow > 50:
        problems.append("logo and shadow silhouettes differ; keep the two SVGs in step")

    # The shadow is one flat ink colour.
    # (Where antialiased edges overlap, rounding may move a channel by 1 or 2.)
    ink = (0x14, 0x06, 0x26)
    rgb = {c[:3] for c in shadow.getdata() if c[3] == 255}
    off = sorted(c for c in rgb if max(abs(x - y) for x, y in zip(c, ink)) > 2)
    if not rgb or off:
        problems.append(f"shadow has colours other than ink: {off[:5]}")

for p in problems:
    print("  PROBLEM: " + p)
sys.exit(1 if problems else 0)
EOF

cp "$WORK/logo_vertical.png" "$WORK/logo_vertical_shadow.png" "$OUT/"
echo "brand: wrote $OUT/logo_vertical.png and $OUT/logo_vertical_shadow.png"
