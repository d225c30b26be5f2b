#!/usr/bin/env bash
# Builds the game's sound cues, assets/sounds/sfx_*.mp3, from nothing but
# oscillators, noise and synthetic voices:
#   sox        tones, noise, envelopes, filters, layering, rooms
#   espeak-ng  the single syllables that, by the dozen, make the crowd
#   lame       the MP3 files the program loads
#
# Every run writes the same bytes: sox runs with -R (its noise generators
# start from a fixed seed), our own random choices (clap times, voice
# pitches, pans) come from the seeded generator in `rng` below, and lame's
# output depends on its input alone. Different noise for different layers
# comes from reading one long noise recording at different offsets.
#
# Every cue ends the same way (`finish`): cut to its length with a short
# fade at both ends (no clicks), brought to one loudness (LOUD_TARGET: the
# weighted RMS of its loudest 100 ms), with a gentle compressor where its
# peaks would otherwise pass PEAK_CEIL, and encoded as 44.1 kHz MP3 (mono
# 96 kbit/s, stereo 128 kbit/s). It prints each file's figures.
#
# The bytes are the same from run to run with the same versions of sox,
# espeak-ng and lame; another version may round differently.
#
# Usage: tools/sounds/make_sounds.sh [--wav DIR] [cue ...]
#   cue     build only these (e.g. reveal crowdCheer); all by default
#   --wav   also keep the finished 16-bit WAV files in DIR (for inspection)
# Needs the Debian packages sox, libsox-fmt-mp3, espeak-ng and lame
# (scripts/setup --assets).
set -euo pipefail
export LC_ALL=C

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
OUT="$ROOT/assets/sounds"
SR=44100
LOUD_TARGET=-16 # dBFS, weighted RMS of every cue's loudest 100 ms
LOUD_WEIGHT=(highpass 60 treble 4 1500) # the sox filters of that weighting
PEAK_CEIL=-1.5 # dBFS before encoding; MP3 adds a few tenths on transients

WAV_DIR=""
ONLY=()
while (($#)); do
  case "$1" in
  --wav)
    WAV_DIR="$2"
    shift 2
    ;;
  -h | --help)
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
    exit 0
    ;;
  *)
    ONLY+=("$1")
    shift
    ;;
  esac
done

for tool in sox espeak-ng lame; do
  command -v "$tool" >/dev/null || {
    echo "error: $tool not found (scripts/setup --assets)" >&2
    exit 1
  }
done

W="$(mktemp -d)"
trap 'rm -rf "$W"' EXIT
mkdir -p "$OUT"
[[ -n "$WAV_DIR" ]] && mkdir -p "$WAV_DIR"

# ---------------------------------------------------------------- basics

# sox, repeatable, quiet, no dither (the MP3 encoder works on 16 bits anyway).
sx() { sox -R -D -V1 "$@"; }

# gen OUT EFFECT... : a mono 44.1 kHz file made from nothing by the effects.
gen() {
  local out=$1
  shift
  sx -n -r $SR -c 1 -b 32 "$out" "$@"
}

# calc EXPR : floating-point arithmetic.
calc() { awk "BEGIN { printf \"%.6f\", $* }"; }

# hz NOTE : frequency of a note name (A4 = 440 Hz, C#5, Bb3 …).
hz() {
  awk -v n="$1" 'BEGIN {
    split("9 11 0 2 4 5 7", base, " ")            # A B C D E F G
    s = base[index("ABCDEFG", substr(n, 1, 1))]
    rest = substr(n, 2)
    if (substr(rest, 1, 1) == "#") { s++; rest = substr(rest, 2) }
    else if (substr(rest, 1, 1) == "b") { s--; rest = substr(rest, 2) }
    s += (rest + 0) * 12 - 57                       # semitones from A4
    printf "%.4f", 440 * exp(s / 12 * log(2))
  }'
}

# rng SEED PROGRAM : runs an awk PROGRAM that may call rnd() (uniform in
# [0, 1)) and between(a, b). Park–Miller generator: exact in awk's doubles,
# the same on every awk, so the choices never change between machines.
rng() {
  awk -v seed="$1" '
    function rnd() { seed = (seed * 16807) % 2147483647; return seed / 2147483647 }
    function between(a, b) { return a + (b - a) * rnd() }
    BEGIN { '"$2"' }'
}

# ping OUT FREQ T60 [TYPE] [ATTACK] : a struck tone that dies away
# exponentially, 60 dB in T60 seconds (fade type l is linear in dB: 100 dB
# over its length).
ping() {
  local out=$1 f=$2 t60=$3 type=${4:-sine} att=${5:-0.002} len
  len=$(calc "$t60 / 0.6")
  gen "$out" synth "$len" "$type" "$f" fade h "$att" fade l 0 "$len" "$len"
}

# chord OUT LEN TYPE FREQ... : several oscillators summed (one channel each,
# then folded to mono with equal weights so they cannot clip).
chord() {
  local out=$1 len=$2 type=$3
  shift 3
  local n=$# spec=() mixv=() i=1 f
  for f in "$@"; do
    spec+=("$type" "$f")
    mixv+=("${i}v$(calc "0.98 / $n")")
    i=$((i + 1))
  done
  local IFS=,
  sx -n -r $SR -c "$n" -b 32 "$W/chord.tmp.wav" synth "$len" "${spec[@]}"
  unset IFS
  sx "$W/chord.tmp.wav" "$out" remix "$(
    IFS=,
    echo "${mixv[*]}"
  )"
}

# mix OUT IN WEIGHT [IN WEIGHT …] : layers the inputs (all mono or all
# stereo, any lengths) with these relative weights; peak at -1 dBFS.
mix() {
  local out=$1
  shift
  local total=0 args=() a=("$@") i
  for ((i = 1; i < ${#a[@]}; i += 2)); do total=$(calc "$total + ${a[i]}"); done
  if ((${#a[@]} == 2)); then
    sx "${a[0]}" "$out" gain -n -1
    return
  fi
  for ((i = 0; i < ${#a[@]}; i += 2)); do args+=(-v "$(calc "${a[i + 1]} / $total")" "${a[i]}"); done
  sx -m "${args[@]}" "$out" gain -n -1
}

# at OUT IN SECONDS : IN, starting SECONDS later.
at() { sx "$2" "$1" pad "$3"; }

# pan OUT IN POS [CHAIN…] : mono to stereo, POS from -1 (left) to 1 (right),
# constant power.
pan() {
  local out=$1 in=$2 p=$3 l r
  shift 3
  l=$(calc "cos(($p + 1) * 0.7853982)")
  r=$(calc "sin(($p + 1) * 0.7853982)")
  sx "$in" "$out" remix "1v$l" "1v$r" "$@"
}

# noise OUT SECONDS OFFSET [white|pink] [CHAIN…] : a stretch of the long noise
# recording; different offsets give independent noise.
noise() {
  local out=$1 len=$2 off=$3 kind=${4:-white}
  shift 4 || shift $#
  sx "$W/noise_$kind.wav" "$out" trim "$off" "$len" "$@"
}

# noise2 OUT SECONDS OFFSET KIND [CHAIN…] : the same in stereo, each side
# its own stretch of noise.
noise2() {
  local out=$1 len=$2 off=$3 kind=$4
  shift 4
  sx "$W/noise_$kind.wav" "$W/n2.l.wav" trim "$off" "$len"
  sx "$W/noise_$kind.wav" "$W/n2.r.wav" trim "$(calc "$off + 7.3")" "$len"
  sx -M "$W/n2.l.wav" "$W/n2.r.wav" "$out" "$@"
}

# level FILE : prints "LOUD PEAK RMS" in dBFS over all channels. LOUD is the
# loudness of the cue at its height: the RMS of its loudest 100 ms (about
# the time the ear sums loudness over), weighted the way broadcast loudness
# meters weigh it (deep bass counts less, presence more; LOUD_WEIGHT). RMS
# is the plain RMS over the whole file.
level() {
  local pk rms
  read -r pk rms < <(sx "$1" -n stats 2>&1 | awk '/^Pk lev dB/ { p = $4 } /^RMS lev dB/ { r = $4 } END { print p, r }')
  sx "$1" -t dat - "${LOUD_WEIGHT[@]}" | awk -v pk="$pk" -v rms="$rms" '
    /^;/ { next }
    { sub(/\r$/, ""); e = 0; for (i = 2; i <= NF; i++) e += $i * $i; blk += e / (NF - 1)
      if (++n == 441) { b[nb++] = blk; blk = 0; n = 0 } }    # 10 ms blocks
    END { if (n) b[nb++] = blk
          best = 0; sum = 0
          for (i = 0; i < nb; i++) { sum += b[i]; if (i >= 10) sum -= b[i - 10]; if (sum > best) best = sum }
          w = (nb < 10 ? nb : 10) * 441
          printf "%.2f %s %s\n", (best > 0 ? 10 * log(best / w) / log(10) : -200), pk, rms }'
}

# ----------------------------------------------------------- last step

# finish CUE FILE CHANNELS LENGTH FADE_OUT : cut, level and encode one cue.
#
# All cues are brought to the same loudness at their height (LOUD_TARGET).
# The whole-file RMS would be the wrong yardstick here: it counts a bell's
# ring-out and the gaps between a clock's ticks as quietness, and levelling
# by it would make those cues blare at their attack.
finish() {
  local name=$1 src=$2 ch=$3 len=$4 fade=$5
  local cur="$W/$name.fit.wav" loud pk rms i g
  sx "$src" "$cur" channels "$ch" pad 0 "$len" trim 0 "$len" fade h 0.0015 -0 "$fade" gain -n -1

  # A cue whose sample peaks stand far above its loudness (a struck bell, a
  # tick) would reach the ceiling first: squeeze its peaks a little (3:1
  # above -14 dB, fast attack), at most a few times.
  for i in 1 2 3 4; do
    read -r loud pk rms < <(level "$cur")
    awk -v l="$loud" -v p="$pk" -v t=$LOUD_TARGET -v c=$PEAK_CEIL 'BEGIN { exit !(p - l > c - t) }' || break
    # (2 ms look-ahead, so that the first transient is caught too)
    sx "$cur" "$W/$name.cmp.wav" compand 0.002,0.12 6:-90,-90,-14,-14,0,-4.7 0 -90 0.002 trim 0.002 gain -n -1
    sx "$W/$name.cmp.wav" "$cur" pad 0 "$len" trim 0 "$len" fade h 0.0015 -0 "$fade"
  done

  read -r loud pk rms < <(level "$cur")
  g=$(calc "$LOUD_TARGET - ($loud)")
  if awk -v p="$pk" -v g="$g" -v c=$PEAK_CEIL 'BEGIN { exit !(p + g > c) }'; then
    g=$(calc "$PEAK_CEIL - ($pk)")
    echo "note: $name stays quieter than the others (peak-limited)" >&2
  fi
  sx "$cur" -b 16 "$W/$name.final.wav" gain "$g"
  [[ -n "$WAV_DIR" ]] && cp "$W/$name.final.wav" "$WAV_DIR/sfx_$name.wav"

  local mode=(-m m -b 96)
  ((ch == 2)) && mode=(-m j -b 128)
  lame --quiet --noreplaygain -q 2 --cbr "${mode[@]}" "$W/$name.final.wav" "$OUT/sfx_$name.mp3"
  read -r loud pk rms < <(level "$W/$name.final.wav")
  printf '%-18s %d ch %5.2f s  loudness %6.1f  RMS %6.1f  peak %5.1f dBFS\n' "sfx_$name" "$ch" "$len" "$loud" "$rms" "$pk"
}

# ------------------------------------------------------- shared layers

# room IN OUT [REVERBERANCE] [TAIL] : a room around a dry sound, with TAIL
# seconds of silence added for the reverb to ring into. Keeps its channels.
room() { sx "$1" "$2" pad 0 "${4:-0.6}" reverb "${3:-30}" 60 50 100 0 -6; }

# wide IN OUT [REVERBERANCE] [TAIL] : the same for a mono source, made
# stereo: each side hears the room a little differently (size, pre-delay),
# so the sound keeps its centre but the room surrounds it.
wide() {
  sx "$1" "$W/wide.l.wav" pad 0 "${4:-0.6}" reverb "${3:-30}" 60 45 100 0 -6
  sx "$1" "$W/wide.r.wav" pad 0 "${4:-0.6}" reverb "${3:-30}" 60 70 100 9 -6
  sx -M "$W/wide.l.wav" "$W/wide.r.wav" "$2"
}

# bell OUT FREQ T60 : a bright bar bell (glockenspiel-like partials).
bell() {
  local out=$1 f=$2 t=$3 p=$W/bell.$RANDOM_TAG
  ping "$p.1.wav" "$f" "$t"
  ping "$p.2.wav" "$(calc "$f * 2")" "$(calc "$t * 0.55")"
  ping "$p.3.wav" "$(calc "$f * 2.76")" "$(calc "$t * 0.3")"
  ping "$p.4.wav" "$(calc "$f * 5.40")" "$(calc "$t * 0.14")"
  ping "$p.5.wav" "$(calc "$f * 8.93")" "$(calc "$t * 0.07")"
  mix "$out" "$p.1.wav" 1 "$p.2.wav" 0.35 "$p.3.wav" 0.3 "$p.4.wav" 0.12 "$p.5.wav" 0.06
}
RANDOM_TAG=b

# brass OUT LEN NOTE... : a brass-section chord: three detuned saws per
# note, a bright, quickly fading attack over a darker, swelling body.
brass() {
  local out=$1 len=$2
  shift 2
  local freqs=() n f
  for n in "$@"; do
    f=$(hz "$n")
    freqs+=("$(calc "$f * 0.996")" "$f" "$(calc "$f * 1.005")")
  done
  chord "$W/brass.raw.wav" "$len" sawtooth "${freqs[@]}"
  sx "$W/brass.raw.wav" "$W/brass.body.wav" lowpass -2 1800 lowpass 3500 fade h 0.02 -0 0.12
  sx "$W/brass.raw.wav" "$W/brass.bite.wav" lowpass 5000 fade h 0.005 0.3 0.27
  mix "$out" "$W/brass.body.wav" 1 "$W/brass.bite.wav" 0.5
}

# crash OUT T60 OFFSET : a cymbal, bright noise that rings out.
crash() {
  local out=$1 t=$2 len
  len=$(calc "$t / 0.6")
  noise "$W/crash.n.wav" "$len" "$3" white highpass 3500 highpass 5000 equalizer 8000 1.5q 4 \
    fade h 0.003 fade l 0 "$len" "$len"
  cp "$W/crash.n.wav" "$out"
}

# click OUT FREQ LEN OFFSET : a short wooden tick, noise through a resonance.
click() {
  local out=$1 f=$2 l=$3 off=$4
  noise "$W/click.n.wav" "$l" "$off" white bandpass "$f" 4q gain -n -1 fade h 0.0008 fade l 0 "$l" "$l"
  ping "$W/click.t.wav" "$f" "$(calc "$l * 0.5")" sine 0.0008
  mix "$out" "$W/click.n.wav" 1 "$W/click.t.wav" 0.7
}

# applause OUT SEED PEOPLE LEN : that many people clapping, each at their own
# pace with a little drift, each with their own hands (resonance, decay) and
# place in the room.
applause() {
  local out=$1 seed=$2 people=$3 len=$4 list=() c
  rng "$seed" '
    for (c = 0; c < '"$people"'; c++) {
      rate = between(3.6, 6.2); t = between(0, 0.22)
      printf "%d %.1f %.4f %.3f %.4f %.3f", c, between(900, 2600), between(0.035, 0.06), between(-0.9, 0.9), between(0, 35), between(0.45, 1)
      n = 0
      while (t < '"$len"' && n < 40) { printf " %.4f", t; t += (1 / rate) * between(0.88, 1.12); n++ }
      printf "\n"
    }' >"$W/claps.txt"
  while read -r c fc cl p off vol times; do
    local ts ins=() pads=() k prev=0
    read -r -a ts <<<"$times"
    noise "$W/clap.n.wav" "$cl" "$off" white highpass 400 bandpass "$fc" 1.2q gain -n -1 \
      fade h 0.001 fade l 0 "$cl" "$cl"
    for ((k = 0; k < ${#ts[@]}; k++)); do
      ins+=("$W/clap.n.wav")
      pads+=("$(calc "${ts[k]} - $prev")@$(calc "$k * $cl")")
      prev=$(calc "${ts[k]} + $cl")
    done
    sx "${ins[@]}" "$W/clapper.wav" pad "${pads[@]}"
    pan "$W/clapper$c.wav" "$W/clapper.wav" "$p" vol "$vol"
    list+=("$W/clapper$c.wav" 1)
  done <"$W/claps.txt"
  mix "$out" "${list[@]}"
}

# crowd OUT SEED VOICES SPREAD BEND "SYLLABLE…" [SLOW] : many voices, each
# saying one of the syllables (espeak-ng phonemes) in its own pitch, pace,
# loudness and place, starting within SPREAD seconds and drawn out up to
# SLOW times; BEND is a sox bend list (the crowd's melody: rising wonder,
# falling disappointment) applied to every voice.
crowd() {
  local out=$1 seed=$2 voices=$3 spread=$4 bend words slow=${7:-1} list=() c
  read -r -a bend <<<"$5"
  read -r -a words <<<"$6"
  local kinds=(m1 m2 m3 m4 m6 m7 f1 f2 f3 f4 f5)
  rng "$seed" '
    for (c = 0; c < '"$voices"'; c++)
      printf "%d %d %d %d %.3f %.3f %.3f %d %.3f\n", c, int(rnd() * '"${#kinds[@]}"'), int(between(25, 85)),
        int(between(95, 140)), between(0, '"$spread"'), between(-0.85, 0.85), between(0.55, 1),
        int(rnd() * '"${#words[@]}"'), 1 / between(1, '"$slow"')' >"$W/voices.txt"
  while read -r c k pitch speed onset p vol wi tempo; do
    espeak-ng -v "en-us+${kinds[k]}" -p "$pitch" -s "$speed" -w "$W/voice.raw.wav" "[[${words[wi]}]]"
    sx "$W/voice.raw.wav" -r $SR "$W/voice.wav" silence 1 0.01 1% gain -n -3 tempo -s "$tempo" \
      bend "${bend[@]}" highpass 140 lowpass 4200 pad "$onset"
    pan "$W/voice$c.wav" "$W/voice.wav" "$p" vol "$vol"
    list+=("$W/voice$c.wav" 1)
  done <"$W/voices.txt"
  mix "$out" "${list[@]}"
}

# --------------------------------------------------------------- cues

cue_reveal() {
  # A bright double-bell "ding": E6 and B6 struck together, a sparkle an
  # octave up a moment later, in a small bright room.
  bell "$W/r.e.wav" "$(hz E6)" 1.3
  bell "$W/r.b.wav" "$(hz B6)" 0.9
  bell "$W/r.hi.wav" "$(hz E7)" 0.5
  at "$W/r.hi2.wav" "$W/r.hi.wav" 0.045
  noise "$W/r.strike.wav" 0.015 1.0 white highpass 6000 fade l 0 0.015 0.015
  mix "$W/r.dry.wav" "$W/r.e.wav" 1 "$W/r.b.wav" 0.55 "$W/r.hi2.wav" 0.3 "$W/r.strike.wav" 0.08
  wide "$W/r.dry.wav" "$W/reveal.wav" 25
  finish reveal "$W/reveal.wav" 2 1.4 0.35
}

cue_wrong() {
  # The wrong-answer buzzer, "eh-ehhh": two bursts of two detuned low
  # square waves over a sawtooth an octave down, overdriven, the second
  # burst sagging in pitch.
  gen "$W/w.a1.wav" synth 0.14 square 138
  gen "$W/w.a2.wav" synth 0.14 square 146.5
  gen "$W/w.a3.wav" synth 0.14 sawtooth 69
  mix "$W/w.a.wav" "$W/w.a1.wav" 1 "$W/w.a2.wav" 1 "$W/w.a3.wav" 0.7
  gen "$W/w.b1.wav" synth 0.62 square 138:126
  gen "$W/w.b2.wav" synth 0.62 square 146.5:133
  gen "$W/w.b3.wav" synth 0.62 sawtooth 69:63
  mix "$W/w.b.wav" "$W/w.b1.wav" 1 "$W/w.b2.wav" 1 "$W/w.b3.wav" 0.7
  sx "$W/w.a.wav" "$W/w.a.env.wav" overdrive 12 30 lowpass 3000 highpass 60 fade h 0.004 -0 0.02
  sx "$W/w.b.wav" "$W/w.b.env.wav" overdrive 12 30 lowpass 3000 highpass 60 fade h 0.004 -0 0.09
  at "$W/w.b.late.wav" "$W/w.b.env.wav" 0.2
  mix "$W/w.dry.wav" "$W/w.a.env.wav" 1 "$W/w.b.late.wav" 1
  room "$W/w.dry.wav" "$W/wrong.wav" 15 0.3
  finish wrong "$W/wrong.wav" 1 0.95 0.1
}

cue_buzz() {
  # Buzzing in: a short, bright, consonant "bzzt" (D5 and A5 square waves
  # with a flutter), over before it can be mistaken for the wrong buzzer.
  gen "$W/z1.wav" synth 0.3 square "$(hz D5)"
  gen "$W/z2.wav" synth 0.3 square "$(hz A5)"
  gen "$W/z3.wav" synth 0.3 sawtooth "$(hz D4)"
  mix "$W/z.wav" "$W/z1.wav" 1 "$W/z2.wav" 0.7 "$W/z3.wav" 0.5
  sx "$W/z.wav" "$W/z.env.wav" tremolo 38 45 lowpass 4500 highpass 150 fade h 0.003 -0 0.1
  room "$W/z.env.wav" "$W/buzz.wav" 10 0.15
  finish buzz "$W/buzz.wav" 1 0.32 0.06
}

cue_clock() {
  # The last seconds: a wood-block tick (high) and tock (lower) every half
  # second, each with a soft low thump under it. Three seconds, one per
  # second of the countdown; the pattern repeats every second and every
  # tick has died away before the next, so the file also loops without a
  # seam.
  local i f
  for i in 0 1 2 3 4 5; do
    if ((i % 2 == 0)); then f=1250; else f=940; fi
    ping "$W/c.a.wav" "$f" 0.16 sine 0.001
    ping "$W/c.b.wav" "$(calc "$f * 2.72")" 0.05 sine 0.001
    click "$W/c.k.wav" "$(calc "$f * 2")" 0.025 "$(calc "3 + $i * 0.3")"
    gen "$W/c.thump.wav" synth 0.16 sine 120:60 fade h 0.002 fade l 0 0.16 0.16
    mix "$W/c.one.wav" "$W/c.a.wav" 1 "$W/c.b.wav" 0.35 "$W/c.k.wav" 0.3 "$W/c.thump.wav" 0.5
    at "$W/c.$i.wav" "$W/c.one.wav" "$(calc "$i * 0.5")"
  done
  mix "$W/clock.wav" "$W/c.0.wav" 1 "$W/c.1.wav" 0.9 "$W/c.2.wav" 1 "$W/c.3.wav" 0.9 "$W/c.4.wav" 1 "$W/c.5.wav" 0.9
  finish clock "$W/clock.wav" 1 3.0 0.02
}

cue_crowdCheer() {
  # An audience cheering: applause under shouts of "yay", "woo", "yeah",
  # some drawn out, coming in waves, swelling in and slowly dying down.
  local v=$1 len=2.8
  applause "$W/cc.clap.wav" $((101 + v)) 34 "$len"
  crowd "$W/cc.voices.wav" $((201 + v)) 30 1.3 "0.02,250,0.2 0.2,-200,0.5" "j'eI w'u:: j'E@ w'u:h'u: j'eI:: w'u:::" 1.4
  noise2 "$W/cc.bed.wav" "$len" $((5 + v * 4)) pink bandpass 900 0.7q gain -n -1 tremolo 1.7 25
  mix "$W/cc.dry.wav" "$W/cc.clap.wav" 1 "$W/cc.voices.wav" 1 "$W/cc.bed.wav" 0.2
  sx "$W/cc.dry.wav" "$W/cc.env.wav" fade q 0.12 "$len" 1.3
  room "$W/cc.env.wav" "$W/crowdCheer_$v.wav" 45 0.4
  finish "crowdCheer_$v" "$W/crowdCheer_$v.wav" 2 "$len" 0.4
}

cue_crowdWow() {
  # The audience's "woooow": many voices whose pitch rises in wonder and
  # falls back.
  crowd "$W/cw.voices.wav" 301 28 0.18 "0.05,380,0.35 0.1,-520,0.6" "w'aU: w'aU:: w'oU:" 1.5
  noise2 "$W/cw.bed.wav" 1.9 9 pink bandpass 700 0.8q gain -n -1 fade q 0.2 1.9 0.8
  mix "$W/cw.dry.wav" "$W/cw.voices.wav" 1 "$W/cw.bed.wav" 0.12
  room "$W/cw.dry.wav" "$W/crowdWow.wav" 50 0.4
  finish crowdWow "$W/crowdWow.wav" 2 1.9 0.5
}

cue_crowdAww() {
  # The audience's sympathy, "awww" (and an "ohhh" for variety): voices
  # sliding down.
  local v=$1 words
  if ((v == 1)); then words="'O:: 'A:: 'O:"; else words="'oU:: 'o:: 'oU:"; fi
  crowd "$W/ca.voices.wav" $((401 + v)) 26 0.2 "0.08,-120,0.3 0.05,-380,0.9" "$words" 1.7
  noise2 "$W/ca.bed.wav" 1.9 $((12 + v)) pink bandpass 500 0.8q gain -n -1 fade q 0.15 1.9 0.9
  mix "$W/ca.dry.wav" "$W/ca.voices.wav" 1 "$W/ca.bed.wav" 0.12
  room "$W/ca.dry.wav" "$W/crowdAww_$v.wav" 50 0.4
  finish "crowdAww_$v" "$W/crowdAww_$v.wav" 2 1.9 0.6
}

cue_whoosh() {
  # Air rushing past: a band of noise whose centre sweeps (up for 1, down
  # for 2; noise ring-modulated by a gliding tone), over a breath of high
  # air, swelling and fading and crossing from one side to the other.
  local v=$1 len=0.7 sweep
  if ((v == 1)); then sweep=300/2600; else sweep=2400/280; fi
  noise "$W/wh.n.wav" "$len" $((15 + v)) white lowpass 450 lowpass 450 gain -n -1
  gen "$W/wh.c.wav" synth "$len" sine "$sweep"
  sx -T "$W/wh.n.wav" "$W/wh.c.wav" "$W/wh.band.wav" gain -n -1
  noise "$W/wh.air.wav" "$len" $((18 + v)) pink highpass 2500 gain -n -1
  mix "$W/wh.s.wav" "$W/wh.band.wav" 1 "$W/wh.air.wav" 0.2
  if ((v == 1)); then
    sx "$W/wh.s.wav" "$W/wh.l.wav" fade q 0.2 "$len" 0.48
    sx "$W/wh.s.wav" "$W/wh.r.wav" fade q 0.42 "$len" 0.26
  else
    sx "$W/wh.s.wav" "$W/wh.l.wav" fade q 0.42 "$len" 0.26
    sx "$W/wh.s.wav" "$W/wh.r.wav" fade q 0.2 "$len" 0.48
  fi
  sx -M "$W/wh.l.wav" "$W/wh.r.wav" "$W/wh.st.wav"
  room "$W/wh.st.wav" "$W/whoosh_$v.wav" 25 0.3
  finish "whoosh_$v" "$W/whoosh_$v.wav" 2 0.8 0.1
}

cue_characterPop() {
  # A cartoon pop as a player appears: a "bloop" that leaps up an octave
  # and a bit into its note (the leap cross-fades into the ringing note),
  # with a soft lip-smack at its start. The five are five notes of a
  # pentatonic scale, so players popping in one after another play a
  # little tune.
  local v=$1 notes=(C5 D5 E5 G5 A5) f lo
  f=$(hz "${notes[v - 1]}")
  lo=$(calc "$f / 2.2")
  gen "$W/p.a.wav" synth 0.045 sine "$lo/$f" fade h 0.003 -0 0.012
  gen "$W/p.b.wav" synth 0.2 sine "$f" fade h 0.012 fade l 0 0.2 0.2 pad 0.033
  gen "$W/p.h.wav" synth 0.12 sine "$(calc "$f * 2")" fade h 0.012 fade l 0 0.12 0.12 pad 0.033
  noise "$W/p.n.wav" 0.01 $((20 + v)) white bandpass 1500 2q fade h 0.001 fade l 0 0.01 0.01
  mix "$W/p.wav" "$W/p.a.wav" 1 "$W/p.b.wav" 1 "$W/p.h.wav" 0.15 "$W/p.n.wav" 0.06
  room "$W/p.wav" "$W/characterPop_$v.wav" 12 0.1
  finish "characterPop_$v" "$W/characterPop_$v.wav" 1 0.26 0.04
}

cue_middleBlock() {
  # A heavy block slamming into place: a deep falling boom, a wooden thud,
  # a crack and a short metallic clang, in a big room.
  gen "$W/m.boom.wav" synth 0.7 sine 150:45 fade h 0.002 fade l 0 0.7 0.7
  gen "$W/m.tom.wav" synth 0.35 sine 230:110 fade h 0.002 fade l 0 0.35 0.35
  noise "$W/m.thud.wav" 0.25 25 white lowpass 1200 lowpass 1200 gain -n -1 fade h 0.001 fade l 0 0.25 0.25
  noise "$W/m.crack.wav" 0.07 26 white highpass 1500 gain -n -1 fade h 0.001 fade l 0 0.07 0.07
  chord "$W/m.metal.raw.wav" 0.8 sine 420 672 1090 1530 2210
  sx "$W/m.metal.raw.wav" "$W/m.metal.wav" fade h 0.002 fade l 0 0.8 0.8
  mix "$W/m.dry.wav" "$W/m.boom.wav" 1 "$W/m.tom.wav" 0.6 "$W/m.thud.wav" 0.5 "$W/m.crack.wav" 0.35 "$W/m.metal.wav" 0.35
  wide "$W/m.dry.wav" "$W/middleBlock.wav" 40 0.4
  finish middleBlock "$W/middleBlock.wav" 2 0.9 0.2
}

cue_pointsUp() {
  # The score counting up: eight coin blips climbing the C major scale,
  # 62.5 ms apart (the steps of the count), then a bright chord.
  local notes=(C6 D6 E6 F6 G6 A6 B6 C7) i list=()
  for i in 0 1 2 3 4 5 6 7; do
    ping "$W/u.sq.wav" "$(hz "${notes[i]}")" 0.09 square 0.002
    ping "$W/u.si.wav" "$(hz "${notes[i]}")" 0.12 sine 0.002
    mix "$W/u.one.wav" "$W/u.sq.wav" 0.35 "$W/u.si.wav" 1
    at "$W/u.$i.wav" "$W/u.one.wav" "$(calc "$i * 0.0625")"
    list+=("$W/u.$i.wav" 1)
  done
  bell "$W/u.c.wav" "$(hz C7)" 0.7
  bell "$W/u.e.wav" "$(hz E7)" 0.6
  bell "$W/u.g.wav" "$(hz G6)" 0.7
  mix "$W/u.ch.wav" "$W/u.c.wav" 1 "$W/u.e.wav" 0.7 "$W/u.g.wav" 0.8
  at "$W/u.ch2.wav" "$W/u.ch.wav" 0.5
  mix "$W/u.dry.wav" "${list[@]}" "$W/u.ch2.wav" 3.5
  wide "$W/u.dry.wav" "$W/pointsUp.wav" 30 0.4
  finish pointsUp "$W/pointsUp.wav" 2 1.3 0.3
}

cue_lastChance() {
  # The last-chance scan: one tick per step of the light walking over the
  # hidden answers (30 steps, fast at first and ever slower, the same table
  # the board uses), over a low tremolo drone that swells with the tension;
  # the last tick, where the light stops, rings.
  local steps i t list=()
  steps=$(awk 'BEGIN { t = 0; for (i = 0; i < 30; i++) { printf "%.4f ", t
                  x = i / 29; t += (int(420 * exp(3.2 * log(x > 0 ? x : 1e-9)) + 0.5) + 28) / 1000 } }')
  i=0
  for t in $steps; do
    if ((i < 29)); then
      click "$W/l.k.wav" $((1500 + (i % 2) * 300)) 0.03 "$(calc "28 + $i * 0.05")"
      at "$W/l.$i.wav" "$W/l.k.wav" "$t"
      list+=("$W/l.$i.wav" 1)
    else
      bell "$W/l.last.wav" "$(hz A6)" 0.5
      at "$W/l.$i.wav" "$W/l.last.wav" "$t"
      list+=("$W/l.$i.wav" 0.8)
    fi
    i=$((i + 1))
  done
  mix "$W/l.ticks.wav" "${list[@]}"
  chord "$W/l.drone.raw.wav" 4.3 sawtooth "$(hz A2)" "$(hz C3)" "$(hz Eb3)" "$(calc "$(hz A2) * 1.006")"
  sx "$W/l.drone.raw.wav" "$W/l.drone.wav" lowpass -2 900 tremolo 7 40 fade t 3.4 4.3 0.7
  mix "$W/l.dry.wav" "$W/l.ticks.wav" 1 "$W/l.drone.wav" 0.45
  wide "$W/l.dry.wav" "$W/lastChance.wav" 30 0.3
  finish lastChance "$W/lastChance.wav" 2 4.3 0.3
}

cue_stars() {
  # A star player's card: a quick sparkling run of bells up two octaves
  # with a shimmer of air, each bell in another place in the room.
  local notes=(C6 E6 G6 C7 E7 G7 C8) i list=() p
  for i in 0 1 2 3 4 5 6; do
    bell "$W/s.b.wav" "$(hz "${notes[i]}")" 0.6
    p=$(calc "-0.7 + $i * 0.233")
    pan "$W/s.p.wav" "$W/s.b.wav" "$p"
    at "$W/s.$i.wav" "$W/s.p.wav" "$(calc "$i * 0.045")"
    list+=("$W/s.$i.wav" 1)
  done
  noise "$W/s.air.wav" 1.0 30 white highpass 6000 gain -n -1 fade q 0.05 1.0 0.9
  sx "$W/s.air.wav" "$W/s.air.st.wav" channels 2
  mix "$W/s.dry.wav" "${list[@]}" "$W/s.air.st.wav" 0.6
  room "$W/s.dry.wav" "$W/stars.wav" 50 0.5
  finish stars "$W/stars.wav" 2 1.4 0.4
}

cue_finalScore() {
  # The final fanfare, "ta-ta-taaa" (on the beats of its vibration): C5, E5,
  # then a long C major chord with a timpani stroke, a cymbal and a run of
  # bells climbing over it, swelling and ringing out.
  brass "$W/f.1.wav" 0.11 C5 G4
  brass "$W/f.2.wav" 0.11 E5 C5
  brass "$W/f.3.wav" 2.1 C4 G4 C5 E5 G5
  at "$W/f.2d.wav" "$W/f.2.wav" 0.12
  sx "$W/f.3.wav" "$W/f.3e.wav" fade h 0.01 -0 1.2 tremolo 5.5 8 pad 0.24
  crash "$W/f.cr.wav" 2.0 33
  at "$W/f.crd.wav" "$W/f.cr.wav" 0.24
  ping "$W/f.timp.wav" "$(hz C2)" 0.8
  at "$W/f.timpd.wav" "$W/f.timp.wav" 0.24
  local notes=(C6 E6 G6 C7 E7 G7) i list=()
  for i in 0 1 2 3 4 5; do
    bell "$W/f.b.wav" "$(hz "${notes[i]}")" 0.7
    at "$W/f.b$i.wav" "$W/f.b.wav" "$(calc "0.34 + $i * 0.06")"
    list+=("$W/f.b$i.wav" 0.12)
  done
  mix "$W/f.dry.wav" "$W/f.1.wav" 0.8 "$W/f.2d.wav" 0.8 "$W/f.3e.wav" 1 "$W/f.crd.wav" 0.3 "$W/f.timpd.wav" 0.5 "${list[@]}"
  sx "$W/f.dry.wav" "$W/f.ch.wav" chorus 0.8 0.9 40 0.3 0.25 2 -t
  wide "$W/f.ch.wav" "$W/finalScore.wav" 55 0.8
  finish finalScore "$W/finalScore.wav" 2 3.2 0.8
}

cue_reelSpin() {
  # The multiplier reel: ratchet clicks, four for every glyph the reel
  # passes, timed by the reel's own easing (cubic-bezier 0.35 0.05 0.2 1.12
  # over 1.5 s, twelve glyphs), over a whirr that swells with its speed.
  # The last click falls about 0.25 s before the landing (the doubler cue).
  local times i=0 list=() t
  times=$(awk 'function bx(s) { return 3*(1-s)^2*s*0.35 + 3*(1-s)*s^2*0.2 + s^3 }
               function by(s) { return 3*(1-s)^2*s*0.05 + 3*(1-s)*s^2*1.12 + s^3 }
               BEGIN { n = 48; k = 1
                 for (j = 1; j <= 3000; j++) { x = j / 3000
                   lo = 0; hi = 1; for (m = 0; m < 40; m++) { mid = (lo + hi) / 2; if (bx(mid) < x) lo = mid; else hi = mid }
                   y = by(lo) * n
                   while (k <= n && y >= k) { printf "%.4f ", x * 1.5; k++ } } }')
  for t in $times; do
    click "$W/rs.k.wav" $((2600 - (i % 4) * 200)) 0.014 "$(calc "10 + $i * 0.04")"
    ping "$W/rs.b.wav" 760 0.012 sine 0.0005
    mix "$W/rs.one.wav" "$W/rs.k.wav" 1 "$W/rs.b.wav" 0.5
    at "$W/rs.$i.wav" "$W/rs.one.wav" "$t"
    list+=("$W/rs.$i.wav" 1)
    i=$((i + 1))
  done
  mix "$W/rs.ticks.wav" "${list[@]}"
  noise "$W/rs.whirr.wav" 1.4 40 pink bandpass 1100 1.2q gain -n -1 fade q 0.35 1.4 0.85
  mix "$W/rs.dry.wav" "$W/rs.ticks.wav" 1 "$W/rs.whirr.wav" 0.3
  wide "$W/rs.dry.wav" "$W/reelSpin.wav" 20 0.2
  finish reelSpin "$W/reelSpin.wav" 2 1.4 0.15
}

cue_doubler() {
  # The multiplier lands: a brass stab on the beat, with a kick and a bell,
  # that climbs with the multiplier: C major for 1; D major and a second,
  # higher stab for 2; E major, two more stabs climbing to the octave and a
  # cymbal for 3.
  local v=$1 i=$(($1 - 1)) len list=() h hl
  local chords=("C4 E4 G4" "D4 F#4 A4" "E4 G#4 B4") tops=(C6 D6 E6)
  local stabs=("" "G4 B4 D5" "A4 C#5 E5|E5 G#5 B5")
  len=$(calc "1.2 + $i * 0.2")
  hl=$(calc "$len - 0.1 * $i")
  # shellcheck disable=SC2086 # the chord's notes are separate words
  brass "$W/d.h.wav" 0.5 ${chords[i]}
  sx "$W/d.h.wav" "$W/d.0.wav" fade h 0.004 -0 0.4
  list+=("$W/d.0.wav" 1)
  if ((v > 1)); then
    local parts
    IFS='|' read -r -a parts <<<"${stabs[i]}"
    local sl
    for ((h = 0; h < ${#parts[@]}; h++)); do
      # every stab but the last is short; the last one rings
      sl=0.12
      ((h == ${#parts[@]} - 1)) && sl=$hl
      # shellcheck disable=SC2086
      brass "$W/d.s.wav" "$sl" ${parts[h]}
      sx "$W/d.s.wav" "$W/d.se.wav" fade h 0.004 -0 "$(calc "$sl * 0.8")"
      at "$W/d.$((h + 1)).wav" "$W/d.se.wav" "$(calc "0.13 * ($h + 1)")"
      list+=("$W/d.$((h + 1)).wav" 0.7)
    done
  fi
  bell "$W/d.bell.wav" "$(hz "${tops[i]}")" 0.9
  list+=("$W/d.bell.wav" 0.45)
  gen "$W/d.kick.wav" synth 0.3 sine 140:50 fade h 0.002 fade l 0 0.3 0.3
  list+=("$W/d.kick.wav" 0.7)
  if ((v == 3)); then
    crash "$W/d.cr.wav" 1.4 37
    list+=("$W/d.cr.wav" 0.3)
  fi
  mix "$W/d.dry.wav" "${list[@]}"
  sx "$W/d.dry.wav" "$W/d.ch.wav" chorus 0.8 0.9 40 0.3 0.25 2 -t
  wide "$W/d.ch.wav" "$W/doubler$v.wav" 45 0.5
  finish "doubler$v" "$W/doubler$v.wav" 2 "$len" 0.4
}

cue_join() {
  # Someone joined: a friendly rising two-note chime, G5 then D6.
  bell "$W/j.1.wav" "$(hz G5)" 0.45
  bell "$W/j.2.wav" "$(hz D6)" 0.55
  at "$W/j.2d.wav" "$W/j.2.wav" 0.1
  mix "$W/j.dry.wav" "$W/j.1.wav" 0.8 "$W/j.2d.wav" 1
  room "$W/j.dry.wav" "$W/join.wav" 25 0.3
  finish join "$W/join.wav" 1 0.6 0.15
}

cue_kicked() {
  # Removed from the room: two soft falling "bonk" notes, the second lower,
  # a gentle letdown rather than the wrong buzzer.
  gen "$W/k.1.wav" synth 0.22 triangle "$(hz G4):$(hz E4)" fade h 0.004 -0 0.12
  gen "$W/k.2.wav" synth 0.45 triangle "$(hz D4):$(hz A3)" fade h 0.004 -0 0.3
  gen "$W/k.1s.wav" synth 0.22 sine "$(hz G3):$(hz E3)" fade h 0.004 -0 0.12
  gen "$W/k.2s.wav" synth 0.45 sine "$(hz D3):$(hz A2)" fade h 0.004 -0 0.3
  mix "$W/k.a.wav" "$W/k.1.wav" 1 "$W/k.1s.wav" 0.5
  mix "$W/k.b.wav" "$W/k.2.wav" 1 "$W/k.2s.wav" 0.5
  at "$W/k.bd.wav" "$W/k.b.wav" 0.2
  mix "$W/k.dry.wav" "$W/k.a.wav" 1 "$W/k.bd.wav" 1
  room "$W/k.dry.wav" "$W/kicked.wav" 20 0.2
  finish kicked "$W/kicked.wav" 1 0.7 0.12
}

cue_teamSwitch() {
  # Changing sides: a quick "bloop-bleep", up then down, crossing from one
  # side to the other.
  gen "$W/t.1.wav" synth 0.12 triangle "$(hz E5):$(hz B5)" lowpass 6000 fade h 0.003 -0 0.05
  gen "$W/t.2.wav" synth 0.16 triangle "$(hz E6):$(hz B5)" lowpass 6000 fade h 0.003 -0 0.1
  pan "$W/t.1p.wav" "$W/t.1.wav" -0.6
  pan "$W/t.2p.wav" "$W/t.2.wav" 0.6
  at "$W/t.2d.wav" "$W/t.2p.wav" 0.1
  mix "$W/t.dry.wav" "$W/t.1p.wav" 1 "$W/t.2d.wav" 1
  room "$W/t.dry.wav" "$W/teamSwitch.wav" 15 0.2
  finish teamSwitch "$W/teamSwitch.wav" 2 0.38 0.08
}

# ---------------------------------------------------------------- run

# Cue name, number of variants (one file for 1).
CUES=(reveal 1 wrong 1 buzz 1 clock 1 crowdCheer 2 crowdWow 1 crowdAww 2 whoosh 2
  characterPop 5 middleBlock 1 pointsUp 1 lastChance 1 stars 1 finalScore 1 reelSpin 1
  doubler1 1 doubler2 1 doubler3 1 join 1 kicked 1 teamSwitch 1)

wanted() {
  ((${#ONLY[@]} == 0)) && return 0
  local x
  for x in "${ONLY[@]}"; do [[ "$x" == "$1" ]] && return 0; done
  return 1
}

for x in "${ONLY[@]}"; do
  known=0
  for ((c = 0; c < ${#CUES[@]}; c += 2)); do [[ "${CUES[c]}" == "$x" ]] && known=1; done
  ((known)) || {
    echo "error: no cue named $x" >&2
    exit 1
  }
done

# The long noise recordings every noisy layer takes its stretch from.
gen "$W/noise_white.wav" synth 45 whitenoise gain -3
gen "$W/noise_pink.wav" synth 45 pinknoise gain -3

for ((c = 0; c < ${#CUES[@]}; c += 2)); do
  name=${CUES[c]} n=${CUES[c + 1]}
  wanted "$name" || continue
  case "$name" in
  doubler?) cue_doubler "${name#doubler}" ;;
  *)
    if ((n == 1)); then
      "cue_$name"
    else
      for ((v = 1; v <= n; v++)); do "cue_$name" "$v"; done
    fi
    ;;
  esac
done
