#!/usr/bin/env bash
# Checks the game's sound files, assets/sounds/sfx_*.mp3, the way a player
# would notice a fault: a cue that is missing or does not decode is silent
# in the game; one that is far too short or long breaks the scene it belongs
# to; a clipped one crackles; one far louder or quieter than the others
# startles or vanishes.
#
# For every file of the cue table below:
#   - it exists and decodes (sox with MP3 support);
#   - its length lies in the range its use allows (the decoded length, which
#     includes the MP3 encoder's few tens of milliseconds of padding);
#   - its peak stays below 0 dBFS: a clipped file decodes to full-scale
#     samples;
#   - it is not silence;
#   - its loudness is within LOUD_TOLERANCE dB of the median of all cues.
#     Loudness is taken at the cue's height: the RMS of its loudest 100 ms,
#     after the weighting broadcast loudness meters use (deep bass counts
#     less, presence more). The whole-file RMS would be the wrong yardstick
#     for these: it counts a bell's ring-out and the silence between a
#     clock's ticks as quietness. So the clock needs no exemption; measured
#     while it sounds, a tick must be as loud as any other cue.
# Any other sfx_*.mp3 in the folder is reported too (a misspelt name is as
# good as a missing file to the program).
#
# Usage: check_sounds.sh [SOUNDS_DIR]   (default: assets/sounds of this tree)
# Exit status 0 when every file passes.
set -uo pipefail
export LC_ALL=C

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
DIR="${1:-$HERE/../../assets/sounds}"
LOUD_TOLERANCE=6     # dB either side of the median
PEAK_MAX=-0.1        # dBFS; a clipped file decodes to 0.0
SILENT_BELOW=-50     # dBFS of whole-file RMS: nothing audible there
LOUD_WEIGHT=(highpass 60 treble 4 1500)

# The cue table: file stem, shortest and longest decoded length in seconds.
CUES=(
  # a struck ding, over before the next answer can be revealed
  "reveal 0.3 2.5"
  "wrong 0.4 1.5"
  # buzzing in: short, it answers a button press
  "buzz 0.1 0.6"
  # the countdown's last three seconds (with room for its final ring)
  "clock 2.8 4.0"
  "crowdCheer_1 1.5 4.0"
  "crowdCheer_2 1.5 4.0"
  "crowdWow 0.8 3.0"
  "crowdAww_1 0.8 3.0"
  "crowdAww_2 0.8 3.0"
  "whoosh_1 0.3 1.2"
  "whoosh_2 0.3 1.2"
  # players pop in 0.05 s apart; each pop must be short
  "characterPop_1 0.08 0.5"
  "characterPop_2 0.08 0.5"
  "characterPop_3 0.08 0.5"
  "characterPop_4 0.08 0.5"
  "characterPop_5 0.08 0.5"
  "middleBlock 0.3 1.5"
  # the count-up's eight steps take 0.4375 s
  "pointsUp 0.5 2.0"
  # follows the last-chance scan, whose walk lasts 3.955 s
  "lastChance 3.9 5.0"
  "stars 0.5 2.5"
  "finalScore 1.5 5.0"
  # starts with the reel at 0.8 s of its scene; the landing cue comes at 2.2 s
  "reelSpin 1.0 2.0"
  "doubler1 0.5 2.5"
  "doubler2 0.5 2.5"
  "doubler3 0.5 2.5"
  "join 0.2 1.0"
  "kicked 0.3 1.2"
  "teamSwitch 0.15 0.8"
)

fail=0
problem() {
  echo "FAIL $1: $2"
  fail=1
}

if ! command -v sox >/dev/null; then
  echo "FAIL: sox not found (scripts/setup installs sox and libsox-fmt-mp3)"
  exit 1
fi
if ! sox -h 2>/dev/null | grep '^AUDIO FILE FORMATS' | grep -qw mp3; then
  echo "FAIL: sox cannot read MP3 (scripts/setup installs libsox-fmt-mp3)"
  exit 1
fi

# loudness FILE : weighted RMS of the loudest 100 ms, in dBFS.
loudness() {
  sox "$1" -t dat - "${LOUD_WEIGHT[@]}" 2>/dev/null | awk '
    /^;/ { next }
    { sub(/\r$/, ""); e = 0; for (i = 2; i <= NF; i++) e += $i * $i; blk += e / (NF - 1)
      if (++n == 441) { b[nb++] = blk; blk = 0; n = 0 } }    # 10 ms blocks at 44.1 kHz
    END { if (n) b[nb++] = blk
          best = 0; sum = 0
          for (i = 0; i < nb; i++) { sum += b[i]; if (i >= 10) sum -= b[i - 10]; if (sum > best) best = sum }
          w = (nb < 10 ? nb : 10) * 441
          printf "%.2f\n", (best > 0 ? 10 * log(best / w) / log(10) : -200) }'
}

declare -A LOUD
names=()
printf '%-20s %8s %9s %9s %9s\n' file "length" "peak" "RMS" "loudness"
for row in "${CUES[@]}"; do
  read -r name lo hi <<<"$row"
  f="$DIR/sfx_$name.mp3"
  names+=("$name")
  if [[ ! -f "$f" ]]; then
    problem "$name" "sfx_$name.mp3 is missing"
    continue
  fi
  if ! out=$(sox "$f" -n stats 2>&1) || ! grep -q '^Pk lev dB' <<<"$out"; then
    problem "$name" "does not decode: $(head -c 300 <<<"$out")"
    continue
  fi
  rate=$(soxi -r "$f" 2>/dev/null)
  len=$(awk '/^Length s/ { print $3 }' <<<"$out")
  pk=$(awk '/^Pk lev dB/ { print $4 }' <<<"$out")
  rms=$(awk '/^RMS lev dB/ { print $4 }' <<<"$out")
  loud=$(loudness "$f")
  LOUD[$name]=$loud
  printf '%-20s %7.3fs %9s %9s %9s\n' "sfx_$name" "$len" "$pk" "$rms" "$loud"

  [[ "$rate" == 44100 ]] || problem "$name" "sample rate $rate Hz, expected 44100"
  awk -v l="$len" -v lo="$lo" -v hi="$hi" 'BEGIN { exit !(l >= lo && l <= hi) }' ||
    problem "$name" "length ${len} s outside ${lo}..${hi} s"
  awk -v p="$pk" -v m="$PEAK_MAX" 'BEGIN { exit !(p == "-inf" || p + 0 < m) }' ||
    problem "$name" "peak ${pk} dBFS: clipped (must stay below ${PEAK_MAX} dBFS)"
  awk -v r="$rms" -v s="$SILENT_BELOW" 'BEGIN { exit !(r != "-inf" && r + 0 > s) }' ||
    problem "$name" "silent (RMS ${rms} dBFS)"
done

# Loudness against the median of the cues that decoded.
vals=()
for name in "${names[@]}"; do [[ -n "${LOUD[$name]:-}" ]] && vals+=("${LOUD[$name]}"); done
if ((${#vals[@]} > 0)); then
  median=$(printf '%s\n' "${vals[@]}" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')
  echo "median loudness ${median} dBFS, tolerance ±${LOUD_TOLERANCE} dB"
  for name in "${names[@]}"; do
    [[ -n "${LOUD[$name]:-}" ]] || continue
    awk -v l="${LOUD[$name]}" -v m="$median" -v t="$LOUD_TOLERANCE" 'BEGIN { d = l - m; exit !(d <= t && d >= -t) }' ||
      problem "$name" "loudness ${LOUD[$name]} dBFS is more than ${LOUD_TOLERANCE} dB from the median ${median}"
  done
fi

# Files the table does not know.
shopt -s nullglob
for f in "$DIR"/sfx_*.mp3; do
  stem=$(basename "$f" .mp3)
  stem=${stem#sfx_}
  known=0
  for name in "${names[@]}"; do [[ "$name" == "$stem" ]] && known=1; done
  ((known)) || problem "$stem" "$(basename "$f") is not a cue's file"
done

if ((fail)); then
  echo "sound files: FAILED"
  exit 1
fi
echo "sound files: all ${#names[@]} pass"
