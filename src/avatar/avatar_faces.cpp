// The faces: the mouth table and the 31 expressions. Each face must read at tag size (the card is then
// about 22 pixels wide), so every feature is big and bold and most faces carry one sign of their own
// (stars for eyes, tears, a bulb, notes) rather than relying on a subtle curve.

#include "avatar/avatar_art.h"
#include "avatar/avatar_kit.h"

namespace zilofa {

using namespace avatar_art;

namespace {

// Solid ink eyes with a glint, `dy` lower than the usual line.
std::string dotEyes(double dy = 0, double rx = 6.5, double ry = 8.5)
{
    std::string svg;
    // Both eyes get their glint on the same side, up and to the right, as if from one light. Its
    // size follows rx (0.36 * 6.5 = 2.34 by default) but its offset is fixed, so a much narrower
    // eye would push the glint towards the rim.
    for (const double x : {82.0, 118.0})
        svg += ellipse(x, 90 + dy, rx, ry, kInk) + circle(x + 2.4, 86.5 + dy, 0.36 * rx, kWhite);
    return svg;
}

// A white eye with its pupil at (px, py).
std::string whiteEye(double cx, double cy, double r, double px, double py, double pupil)
{
    // The pupil's position is absolute, not an offset from the eye's centre, so moving an eye
    // means moving both pairs of numbers. Pupil and outline are both ink and merge when they
    // touch: an eye at (82, 89) of radius 10.5 with a 4.8 pupil at (77, 84.5) reaches about 11.5
    // from the centre, still within the outline's outer edge at 12.75.
    return circle(cx, cy, r, kWhite, 4.5) + circle(px, py, pupil, kInk);
}

// Lids closed down to half, the pupils peeking under them `shift` to the side.
std::string halfLidEyes(double shift = 0)
{
    std::string svg;
    for (const double x : {82.0, 118.0}) {
        // Only the pupil moves with `shift`; the lid below stays centred on x. A shift of -2 puts
        // the pupils at 80 and 116 under lids centred on 82 and 118, which reads as a sideways
        // look.
        const double px = x + shift;
        // The pupil is a bowl with a flat top at y 89 and its lowest point at 98. It has no
        // outline, because the lid covers the top edge and the rest is ink already.
        svg += shape("M" + num(px - 7) + " 89 Q" + num(px - 6) + " 98 " + num(px) + " 98 Q" + num(px + 6)
                         + " 98 " + num(px + 7) + " 89 Z",
                     kInk, 0);
        // Drawn after the pupil so that it hides the flat top. At 5.5 wide the lid covers y 86.25
        // to 91.75, leaving roughly the lower six units of the pupil in sight.
        svg += line("M" + num(x - 10) + " 89 H" + num(x + 10), 5.5);
    }
    return svg;
}

std::string blush(double rx = 8, double ry = 5, std::string_view fill = kBlush)
{
    // The cheeks sit 34 units either side of the card's middle at x 100. An rx above 14 would
    // cross the card's edge at 52 and 148; the widest used below is 12, which spans 54 to 78 on
    // the left.
    return ellipse(66, 109, rx, ry, fill) + ellipse(134, 109, rx, ry, fill);
}

// Each entry pairs a key with the mouth's SVG. The expressions below name their mouth by this key
// as plain text, so the compiler will not notice a renamed or misspelt one: change both places
// together.
std::vector<AvatarMouth> makeMouths()
{
    // Within an entry the order is the paint order. Open mouths start with the ink cavity, then
    // the teeth as an inset strip, then the tongue, so neither is hidden. In "tongue" the smile
    // comes last, because its stroke covers the tongue's flat top edge at y 121. In "wavy" each T
    // mirrors the previous control point, so the one crest given at y 115 turns into alternating
    // crests and dips every 9 units from x 82 to 118. Apart from the deliberately lopsided ones,
    // mouths are centred near x 100.
    return {
        {"none", ""},
        {"smile", line("M86 117 Q100 132 114 117", 5.5)},
        {"tiny", line("M94 121 Q100 126 106 121", 5)},
        {"grin", shape("M82 113 Q100 117 118 113 Q117 137 100 137 Q83 137 82 113 Z", kInk, 4)
                     + shape("M85 115.5 Q100 119 115 115.5 L114.6 121 Q100 124 85.4 121 Z", kWhite, 0)},
        {"laugh", shape("M78 110 H122 Q122 143 100 143 Q78 143 78 110 Z", kInk, 4)
                      + shape("M81 112.5 H119 L118.6 118 H81.4 Z", kWhite, 0)
                      + shape("M87 137.5 Q100 126 113 137.5 Q100 144 87 137.5 Z", kTongue, 0)},
        {"o", ellipse(100, 123, 7, 8.5, kInk)},
        {"so", ellipse(100, 122, 4.5, 5, kInk)},
        {"scream", ellipse(100, 126, 11, 16, kInk) + ellipse(100, 135.5, 7, 5, kTongue)},
        {"flat", line("M88 122 H112", 5.5)},
        {"frown", line("M87 128 Q100 114 113 128", 5.5)},
        {"bigfrown", shape("M80 135 Q81 113 100 113 Q119 113 120 135 Q100 130 80 135 Z", kInk, 4)
                         + shape("M86 116 Q100 114 114 116 L113 119.5 Q100 118 87 119.5 Z", kWhite, 0)},
        {"wavy", line("M82 122 Q86.5 115 91 122 T100 122 T109 122 T118 122", 5)},
        {"zig", rect(80, 114, 40, 16, 6, kWhite, 4.5)
                    + line("M81 122 L86 117.5 L92 126.5 L98 117.5 L104 126.5 "
                           "L110 117.5 L116 126.5 L119 123",
                           3)},
        {"crazy", shape("M77 111 Q101 121 125 106 Q122 137 99 137 Q79 135 77 111 Z", kInk, 4)
                      + shape("M80.5 113.5 Q101 122 121.5 110 L120.5 115 Q101 127 81 119 Z", kWhite, 0)
                      + shape("M103 128 Q117 127 118 145 Q112 153 104 145 Z", kTongue, 3.5)
                      + line("M108 134 L111 143", 2.5)},
        // Goofy: an open smile with two big front teeth.
        {"buck", shape("M83 115 Q100 121 117 115 Q113 133 100 133 Q87 133 83 115 Z", kInk, 4)
                     + rect(93, 117, 7, 10, 1.5, kWhite, 2) + rect(100, 117, 7, 10, 1.5, kWhite, 2)},
        {"skew", line("M87 127 L113 117", 5.5)},
        // A thin wide crescent with two fangs.
        {"evil", shape("M75 112 Q100 126 125 112 Q100 143 75 112 Z", kInk, 4)
                     + shape("M86 118.5 L90 127 L93.5 120.5 Z", kWhite, 0)
                     + shape("M114 118.5 L110 127 L106.5 120.5 Z", kWhite, 0)},
        {"grit", rect(79, 113, 42, 18, 5, kWhite, 4.5)
                     + line("M80 122 H120 M89.5 114 V130 M100 114 V130 M110.5 114 V130", 2.5)},
        // Licking the lips: a smile with the tongue curling up at one corner.
        {"lick", line("M84 118 Q100 132 116 118", 5.5)
                     + shape("M106 125 Q118 126 119 112 Q127 116 124 126 Q117 135 105 130 Z", kTongue, 3.5)},
        {"tongue", shape("M91 121 Q90 140 100.5 140 Q111 140 110 121 Z", kTongue, 3.5)
                       + line("M100.5 124 V134", 2.5) + line("M83 117 Q100 129 118 117", 5.5)},
        {"sing", shape("M88 116 Q100 110 112 116 Q114 136 100 137 Q86 136 88 116 Z", kInk, 4)
                     + ellipse(100, 131.5, 6.5, 4, kTongue)},
        // Puckered lips.
        {"kiss",
         shape("M97 112 Q107 110 105 118 Q103 121.5 99 122 Q108 123 106 130 Q104 135 96 133", kTongue, 4)},
        {"smirk", line("M86 121 Q102 127 115 113", 5.5) + line("M112 110 Q118 112 117 118", 3.5)},
        {"smug", line("M88 122 Q100 127 112 118", 5.5) + line("M85 118 Q86 122 89 123", 3.5)},
        // Thinking: a small pursed line off to one side.
        {"hmm", line("M98 124 Q107 119 115 123", 5)},
        {"side", ellipse(109, 123, 5.5, 4.5, kInk)},
        {"open", shape("M84 114 Q100 117 116 114 Q115 135 100 135 Q85 135 84 114 Z", kInk, 4)
                     + ellipse(100, 130.5, 7.5, 3.8, kTongue)},
        // A thermometer held in a closed mouth.
        {"thermo", line("M89 123 Q97 126 105 122", 5) + outlinedLine("M104 122.5 L136 107", kWhite, 5.5)
                       + line("M123 112.3 L136 106.2", kRed, 5.5)},
    };
}

// Signs and brows that are long or shared get a name first, then the table puts the faces
// together. Each row holds the Arabic name, the eyes with their brows and signs, the key of a
// mouth from makeMouths, and the cheek art. The array's size is fixed: one row too many does not
// compile, but one too few does, leaving an empty entry at the end, so kAvatarExpressionCount must
// change with the rows.
std::array<AvatarExpression, kAvatarExpressionCount> makeExpressions()
{
    // > < eyes squeezed shut with laughter.
    const std::string squeezed = line("M74 83 L89 91 L74 99 M126 83 L111 91 L126 99", 6);
    // The inner ends are higher (y 73) than the outer ones (y 80), which makes the brows look sad.
    // The angry face slopes them the other way, from 73 outside down to 84 inside, so swapping the
    // two numbers changes the mood.
    const std::string sadBrows = line("M69 80 L89 73 M131 80 L111 73", 5);
    // A bulb lit above the head.
    const std::string bulb =
        line("M148 8 V2 M128 20 L123 15 M168 20 L173 15 M122 40 H116 M174 40 H180", kInk, 8)
        + line("M148 8 V2 M128 20 L123 15 M168 20 L173 15 M122 40 H116 M174 40 H180", kGold, 3.5)
        + circle(148, 38, 14, "#FFF07A", 4.5) + rect(141, 50, 14, 10, 2.5, kSilver, 3.5)
        + line("M144 44 Q148 36 152 44", 2.5);
    // The trail grows as it climbs away from the head: radius 3.5 at (140, 70), 5.5 at (150, 57),
    // then a bubble 26 wide. The bubble lies wholly outside the card, past x 148 and above y 48,
    // so it needs its own white fill and ink outline to be seen on any background.
    const std::string thoughtDots = circle(140, 70, 3.5, kWhite, 3) + circle(150, 57, 5.5, kWhite, 3.5)
                                    + ellipse(162, 36, 13, 10, kWhite, 4) + circle(157, 36, 2.2, kInk)
                                    + circle(163.5, 36, 2.2, kInk) + circle(170, 36, 2.2, kInk);
    // Two question marks, the second smaller and higher. Each is an open hook plus a separate
    // circle for the dot, since outlinedLine draws strokes only; moving a mark means shifting both
    // parts.
    const std::string question =
        outlinedLine("M142 48 Q142 36 152 36 Q162 36 162 46 Q162 53 153 56 V62", kGold, 4.5)
        + circle(153, 72, 3.8, kGold, 3)
        + outlinedLine("M164 20 Q164 14 169 14 Q174 14 174 19 Q174 23 169 24 V27", kGold, 3)
        + circle(169, 32, 2.5, kGold, 2.5);
    // One stroke per letter: top bar, diagonal, bottom bar. The second Z is 10 wide instead of 12
    // and sits up and to the right, so the pair seems to drift away from the head.
    const std::string sleepZs = outlinedLine("M136 60 H148 L136 72 H148", "#FFF6E5", 3.5)
                                + outlinedLine("M154 36 H164 L154 46 H164", "#FFF6E5", 3);
    // Four short arcs around (137, 62), each bowed towards that point, form the comic-strip anger
    // mark. They share one path so that all the ink goes down before any red; as four separate
    // calls, a later arc's ink edge could cut across an earlier arc's red.
    const std::string vein =
        outlinedLine("M129 56 Q135 62 129 68 M145 56 Q139 62 145 68 M131 54 Q137 60 143 54 "
                     "M131 70 Q137 64 143 70",
                     kRed, 3.5);
    // Lines of a jolt springing from both sides of the head.
    const std::string jolt = outlinedLine("M44 62 L34 56 M44 75 H32 M47 49 L40 40", kWhite, 3.5)
                             + outlinedLine("M156 62 L166 56 M156 75 H168 M153 49 L160 40", kWhite, 3.5);
    // These strokes lie on the card's brow, so they go without an ink edge. They end at y 70, just
    // above that face's brows, whose inner ends start at 73; longer strokes would run into them.
    const std::string fearLines = line("M84 58 V70 M94 56 V70 M104 56 V70 M114 58 V70", "#6F86FF", 3.5);
    // A shade over the brow, as if lit from below.
    const std::string shadowBand =
        R"(<path d="M55 66 Q55 51 70 51 H130 Q145 51 145 66 V82 Q100 94 55 82 Z" fill="#140626" fill-opacity="0.3"/>)";

    // In the eye art too, later pieces cover earlier ones. The shadow band comes first in its row
    // so that eyes and brows stay crisp above it; the sunglasses go from side arms to lenses to
    // bridge, with the white glints last; tears follow the eyes they spring from. Features are
    // placed in card coordinates around the eye centres (82, 90) and (118, 90), so raising one eye
    // means editing its pupil and glint as well. Symmetrical pairs mirror about x 100: a left
    // point at 73 has its partner at 127.
    return {{
        {"عادي", dotEyes(), "smile", ""},
        {"مبسوط", line("M73 94 Q82 81 91 94 M109 94 Q118 81 127 94", 6), "grin", blush()},
        {"ضاحك", squeezed, "laugh", blush()},
        {"مجنون",
         whiteEye(80, 88, 13.5, 84, 92, 4.3) + whiteEye(121, 93, 7.5, 119, 94, 3.4)
             + line("M66 69 Q79 63 93 69", 5) + line("M108 80 L132 87", 5),
         "crazy", ""},
        {"هبلان", whiteEye(82, 90, 10.5, 88, 93, 4.8) + whiteEye(118, 90, 10.5, 112, 93, 4.8), "buck", ""},
        {"حزين", dotEyes(3) + sadBrows, "frown", ""},
        {"متحمّس", star(82, 90, 14, 6.5, kGold) + star(118, 90, 14, 6.5, kGold), "laugh", blush()},
        {"مشكّك",
         ellipse(82, 93, 8, 4.5, kInk) + line("M69 84 H95", 6.5) + ellipse(118, 90, 6.5, 8.5, kInk)
             + circle(120.4, 86.5, 2.3, kWhite) + line("M105 75 Q118 62 132 71", 6.5),
         "skew", ""},
        {"مبهور",
         whiteEye(82, 89, 12, 82, 90, 8.5) + circle(78.5, 86, 3.2, kWhite) + circle(85.5, 93.5, 1.6, kWhite)
             + whiteEye(118, 89, 12, 118, 90, 8.5) + circle(114.5, 86, 3.2, kWhite)
             + circle(121.5, 93.5, 1.6, kWhite) + line("M70 71 Q82 63 94 70 M106 70 Q118 63 130 71", 4.5),
         "o", ""},
        {"دايخ", spiral(82, 90, 11, 2.6) + spiral(118, 90, 11, 2.6), "wavy", ""},
        {"عم يغنّي",
         line("M73 88 Q82 97 91 88 M109 88 Q118 97 127 88", 5.5) + note(141, 80, 7) + note(165, 50, 6),
         "sing", blush()},
        {"غمزة",
         ellipse(82, 90, 6.5, 8.5, kInk) + circle(84.4, 86.5, 2.3, kWhite) + line("M109 93 Q118 82 127 93", 6)
             + line("M71 73 Q82 67 93 73", 4.5) + twinkle(138, 74, 7, kGold),
         "tongue", ""},
        {"خجول",
         ellipse(82, 97, 5, 5.5, kInk) + ellipse(118, 97, 5, 5.5, kInk)
             + line("M72 84 L90 80 M128 84 L110 80", 4.5),
         "tiny",
         blush(12, 7.5, kTongue)
             + line("M60 105 L57 112 M66 105 L63 112 M72 105 L69 112 M128 105 L125 112 "
                    "M134 105 L131 112 M140 105 L137 112",
                    2.5)},
        {"معصّب", line("M67 73 L94 84 M133 73 L106 84", 7) + dotEyes(3, 6.5, 7) + vein, "grit", ""},
        {"جوعان",
         ellipse(82, 90, 8, 9.5, kInk) + circle(85, 85.5, 3.8, kWhite) + circle(79, 94.5, 1.8, kWhite)
             + ellipse(118, 90, 8, 9.5, kInk) + circle(121, 85.5, 3.8, kWhite)
             + circle(115, 94.5, 1.8, kWhite) + line("M71 74 Q82 68 92 73 M108 73 Q118 68 129 74", 4.5)
             + drop(86, 136, 4.2, kTear),
         "lick", ""},
        {"شرّير",
         shadowBand + shape("M71 85 L94 91.5 Q91 100 82 100 Q72 98 71 85 Z", kInk, 0)
             + shape("M129 85 L106 91.5 Q109 100 118 100 Q128 98 129 85 Z", kInk, 0)
             + circle(84, 94, 1.8, kRed) + circle(116, 94, 1.8, kRed)
             + line("M66 76 L95 88 M134 76 L105 88", 6.5),
         "evil", ""},
        {"بيحب", heart(82, 91, 11.5, kRed) + heart(118, 91, 11.5, kRed), "smile", blush()},
        {"بيبكي من الضحك",
         squeezed + shape("M73 89 Q56 70 40 80 Q44 100 73 95 Z", kTear, 3.5)
             + shape("M127 89 Q144 70 160 80 Q156 100 127 95 Z", kTear, 3.5),
         "laugh", blush()},
        {"كول",
         line("M54 83 L66 84 M134 84 L146 83", 4)
             + shape("M65 81 H97 V89 Q97 103 81 103 Q65 103 65 89 Z", kInk, 3)
             + shape("M103 81 H135 V89 Q135 103 119 103 Q103 103 103 89 Z", kInk, 3) + line("M96 85 H104", 4)
             + line("M71 87 L78 84 M109 87 L116 84", kWhite, 2.5),
         "smirk", ""},
        {"طايش",
         whiteEye(82, 89, 10.5, 77, 84.5, 4.8) + whiteEye(118, 93, 10.5, 123, 98, 4.8)
             + line("M69 71 L93 76 M107 80 Q118 72 131 77", 4.5),
         "grin", ""},
        {"نعسان", halfLidEyes() + line("M74 101 Q82 105 90 101 M110 101 Q118 105 126 101", 2.5) + sleepZs,
         "so", ""},
        {"عم يفكّر",
         whiteEye(82, 91, 10, 85.5, 86.5, 4.6) + whiteEye(118, 91, 10, 121.5, 86.5, 4.6)
             + line("M71 78 L93 77 M107 72 Q118 64 130 72", 4.5) + thoughtDots,
         "hmm", ""},
        {"مصدوم",
         whiteEye(82, 88, 12, 82, 88, 2.8) + whiteEye(118, 88, 12, 118, 88, 2.8)
             + line("M70 68 Q82 62 94 68 M106 68 Q118 62 130 68", 4.5) + jolt,
         "scream", ""},
        {"خايف",
         fearLines + whiteEye(82, 92, 9.5, 82, 96.5, 3.3) + whiteEye(118, 92, 9.5, 118, 96.5, 3.3)
             + line("M69 81 Q79 79 91 73 M131 81 Q121 79 109 73", 4.5) + drop(140, 74, 5, kTear),
         "zig", ""},
        {"بوسة",
         line("M73 90 Q82 98 91 90 M75 93 L71 97 M109 90 Q118 98 127 90 M125 93 L129 97", 5)
             + heart(138, 123, 8, kRed),
         "kiss", blush()},
        {"ملخبط",
         ellipse(82, 89, 7.5, 9.5, kInk) + circle(84.5, 85, 2.6, kWhite) + ellipse(118, 93, 5, 6, kInk)
             + line("M69 72 Q80 66 92 72 M108 84 L129 80", 4.5) + question,
         "side", ""},
        {"بيبكي",
         line("M73 93 Q82 85 91 93 M109 93 Q118 85 127 93", 5.5) + sadBrows
             + shape("M69 96 Q67 120 70 150 H80 Q79 120 80 96 Z", kTear, 3)
             + shape("M131 96 Q133 120 130 150 H120 Q121 120 120 96 Z", kTear, 3),
         "bigfrown", ""},
        {"مغرور", halfLidEyes(3.5) + line("M70 76 Q82 67 94 74 M106 74 Q118 67 130 76", 4.5), "smug", ""},
        {"زهقان",
         line("M72 92 H92 M108 92 H128", 5.5) + line("M74 99 Q82 103 90 99 M110 99 Q118 103 126 99", 2.5)
             + circle(134, 128, 4.5, kWhite, 3) + circle(143, 124, 6, kWhite, 3.5)
             + circle(152, 130, 5, kWhite, 3.5),
         "flat", ""},
        {"خطرتلو فكرة",
         ellipse(82, 90, 7, 9, kInk) + circle(84.5, 86, 3, kWhite) + ellipse(118, 90, 7, 9, kInk)
             + circle(120.5, 86, 3, kWhite) + line("M71 73 Q82 66 93 72 M107 72 Q118 66 129 73", 4.5) + bulb,
         "open", ""},
        {"مريض",
         halfLidEyes(-2) + line("M74 102 Q82 106 90 102 M110 102 Q118 106 126 102", 2.5)
             + line("M70 78 Q80 82 91 79 M109 79 Q120 82 130 78", 4) + drop(136, 70, 4.5, kTear),
         "thermo", blush(9, 6, "#9BE564")},
    }};
}

} // namespace

const std::vector<AvatarMouth>& avatarMouths()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // C++ makes this first initialisation thread-safe, and later calls build no strings.
    static const std::vector<AvatarMouth> mouths = makeMouths();
    return mouths;
}

const std::array<AvatarExpression, kAvatarExpressionCount>& avatarExpressions()
{
    // Built once on first use, like the mouths. Building the faces never calls avatarMouths, as a
    // row only names its mouth, so the two tables can be created in either order.
    static const std::array<AvatarExpression, kAvatarExpressionCount> expressions = makeExpressions();
    return expressions;
}

} // namespace zilofa
