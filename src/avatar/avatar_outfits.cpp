// The 34 outfits. Each dresses the card as its character with one or two things that say who it is at
// tag size (a hat's shape and colour, a held tool), and the rest adds to the picture at scene size.
//
// The back and front layers are drawn 24 lower than they are written, so in those layers the neck line
// (y 146 on the card) is written as y 122 and the eyes (y 90) as y 66. The body layer and the hats are
// written where they land.

#include "avatar/avatar_art.h"
#include "avatar/avatar_kit.h"

namespace zilofa {

using namespace avatar_art;

namespace {

constexpr std::string_view kNavy = "#233A7A";
constexpr std::string_view kWood = "#B5763A";
constexpr std::string_view kDarkWood = "#7A4A22";
constexpr std::string_view kLeaf = "#4FC25A";

// A V-shaped opening at the neck showing a shirt: the shirt first, then the jacket's two panels.
std::string jacket(std::string_view cloth, std::string_view shirt)
{
    return lowerCard(146, shirt) + shape("M52 146 H88 L98 176 H70 A18 18 0 0 1 52 158 Z", cloth, 4)
           + shape("M148 146 H112 L102 176 H130 A18 18 0 0 0 148 158 Z", cloth, 4);
}

// A tie hanging from the neck.
std::string tie(std::string_view colour)
{
    return shape("M95 146 H105 L102 151 L107 170 L100 177 L93 170 L98 151 Z", colour, 3);
}

// A peaked cap: crown, band, visor and whatever badge the wearer carries.
std::string peakedCap(std::string_view crown, std::string_view band, std::string_view badge)
{
    return shape("M55 44 Q53 24 80 21 H120 Q147 24 145 44 L137 53 H63 Z", crown, 4.5)
           + rect(62, 46, 76, 10, 0, band, 4)
           + shape("M58 56 Q100 50 142 56 Q139 68 100 66 Q61 68 58 56 Z", kInk, 3) + std::string(badge);
}

std::array<AvatarOutfit, kAvatarOutfitCount> makeOutfits()
{
    return {{
        {"سادة", "", "", "", ""},
        // Chef: a tall puffed toque, a white double-breasted jacket, a red neckerchief.
        {"الشيف", "",
         lowerCard(146, kWhite) + line("M84 146 Q104 156 110 176", 3) + circle(90, 158, 2.6, kInk)
             + circle(92, 169, 2.6, kInk) + circle(114, 155, 2.6, kInk) + circle(118, 166, 2.6, kInk),
         shape("M83 115 H117 L100 132 Z", kRed, 3.5) + circle(100, 119, 5.5, kRed, 3.5),
         circle(75, 24, 16, kInk) + circle(100, 12, 20, kInk) + circle(125, 24, 16, kInk)
             + R"(<g stroke="#140626" stroke-width="9">)" + circle(75, 24, 16, kWhite)
             + circle(100, 12, 20, kWhite) + circle(125, 24, 16, kWhite) + "</g>" + circle(75, 24, 16, kWhite)
             + circle(100, 12, 20, kWhite) + circle(125, 24, 16, kWhite)
             + rect(64, 34, 72, 24, 5, kWhite, 4.5)
             + line("M79 37 V55 M93 37 V55 M107 37 V55 M121 37 V55", 3)},
        // Doctor: a white coat open over blue scrubs, a stethoscope, a head mirror.
        {"الدكتور", "",
         jacket(kWhite, kTear) + rect(120, 158, 16, 11, 2, kWhite, 3) + line("M124 158 V152", kRed, 3)
             + line("M130 158 V153", kNavy, 3),
         line("M83 121 Q80 142 100 143 Q120 142 117 121", 4) + line("M100 143 Q101 152 110 152", 4)
             + circle(114, 151, 6, kSilver, 3.5),
         line("M53 64 Q100 50 147 64", kInk, 9) + line("M53 64 Q100 50 147 64", "#8B76C4", 4)
             + circle(100, 52, 13, "#E8F4FF", 4.5) + circle(100, 52, 5.5, "#A8C8EC", 3)
             + line("M92 46 Q95 42 99 41", kWhite, 2.5)},
        // Announcer: a violet dinner jacket, a gold bow tie, slick hair and a microphone in hand.
        {"المذيع", "", jacket("#7B4FD6", kWhite),
         shape("M100 122 L85 114 V131 Z", kGold, 3.5) + shape("M100 122 L115 114 V131 Z", kGold, 3.5)
             + circle(100, 122.5, 4.5, kGold, 3.5) + outlinedLine("M146 108 L154 148", "#3C2A5E", 7)
             + circle(144, 99, 11, kSilver, 4.5) + line("M135 96 Q144 92 153 96 M134 103 Q144 99 154 103", 2)
             + rect(137, 107, 15, 5, 2, kGold, 3),
         shape("M55 66 Q48 36 76 32 Q90 20 114 26 Q146 30 146 64 Q136 48 118 52 Q102 42 86 52 Q70 46 55 66 Z",
               "#4A2E24", 4.5)
             + line("M76 40 Q92 30 110 34", "#A77A62", 3.5)},
        // Captain: a white peaked cap with an anchor, a navy jacket with gold buttons.
        {"القبطان", "",
         jacket(kNavy, kWhite) + tie(kInk) + circle(78, 160, 3, kGold, 2) + circle(78, 170, 3, kGold, 2)
             + circle(122, 160, 3, kGold, 2) + circle(122, 170, 3, kGold, 2),
         "",
         peakedCap(kWhite, kInk,
                   circle(100, 37, 9, kGold, 3.5)
                       + line("M100 31 V43 M95 34 H105 M95 40 Q100 46 105 40", 2.5))
             + line("M64 59 Q100 54 136 59", kGold, 3)},
        // DJ: big headphones over the head and a record on the shirt.
        {"الدي جي", "",
         lowerCard(146, kRed) + circle(100, 163, 11, kInk) + circle(100, 163, 4, kGold)
             + line("M93 158 Q96 155 100 155", "#5B4A85", 2),
         "",
         outlinedLine("M47 90 Q45 26 100 24 Q155 26 153 90", "#2BE0D6", 6)
             + rect(35, 76, 22, 38, 9, "#2BE0D6", 4.5) + rect(143, 76, 22, 38, 9, "#2BE0D6", 4.5)
             + rect(42, 84, 10, 22, 4, kInk, 0) + rect(148, 84, 10, 22, 4, kInk, 0)},
        // Scientist: a white cloud of wild hair, a lab coat and a bubbling flask.
        {"العالِم",
         R"(<g stroke="#140626" stroke-width="9">)" + circle(51, 40, 14, kWhite) + circle(44, 60, 12, kWhite)
             + circle(149, 40, 14, kWhite) + circle(156, 60, 12, kWhite) + "</g>" + circle(51, 40, 14, kWhite)
             + circle(44, 60, 12, kWhite) + circle(149, 40, 14, kWhite) + circle(156, 60, 12, kWhite),
         jacket(kWhite, "#2BE0D6") + rect(118, 158, 16, 11, 2, kWhite, 3)
             + line("M122 158 V151", "#9BE564", 3),
         shape("M56 117 V130 L43 152 H77 L64 130 V117 Z", "#E8FBFF", 4)
             + shape("M50.5 140 H69.5 L76 151 H44 Z", "#9BE564", 0) + line("M52 117 H68", 4)
             + circle(57, 109, 3, kWhite, 2.5) + circle(64, 100, 4, kWhite, 2.5),
         R"(<g stroke="#140626" stroke-width="9">)" + circle(72, 48, 13, kWhite) + circle(100, 40, 15, kWhite)
             + circle(128, 48, 13, kWhite) + "</g>" + circle(72, 48, 13, kWhite) + circle(100, 40, 15, kWhite)
             + circle(128, 48, 13, kWhite)},
        // Footballer: a red shirt with a white collar, a sweatband and a ball.
        {"لاعب الكرة", "",
         lowerCard(146, kRed) + shape("M86 146 L100 158 L114 146", kWhite, 0)
             + line("M86 146 L100 158 L114 146", 4),
         circle(140, 144, 14, kWhite, 4.5)
             + shape("M140 138 L145.7 142.1 L143.5 148.9 H136.5 L134.3 142.1 Z", kInk, 0)
             + line("M140 138 V131 M145.7 142.1 L152 139 M143.5 148.9 L148 155 M136.5 148.9 L132 155 M134.3 "
                    "142.1 L128 139",
                    2.5),
         shape("M53 60 Q100 51 147 60 V72 Q100 63 53 72 Z", kWhite, 4)
             + line("M54 66 Q100 57 146 66", kRed, 4)},
        // Judge: a curled white wig, a black robe with white bands and a gavel.
        {"القاضي",
         R"(<g stroke="#140626" stroke-width="9">)" + circle(50, 46, 10, "#F3EEE2")
             + circle(48, 64, 10, "#F3EEE2") + circle(48, 82, 10, "#F3EEE2") + circle(50, 100, 10, "#F3EEE2")
             + circle(150, 46, 10, "#F3EEE2") + circle(152, 64, 10, "#F3EEE2")
             + circle(152, 82, 10, "#F3EEE2") + circle(150, 100, 10, "#F3EEE2") + "</g>"
             + circle(50, 46, 10, "#F3EEE2") + circle(48, 64, 10, "#F3EEE2") + circle(48, 82, 10, "#F3EEE2")
             + circle(50, 100, 10, "#F3EEE2") + circle(150, 46, 10, "#F3EEE2")
             + circle(152, 64, 10, "#F3EEE2") + circle(152, 82, 10, "#F3EEE2")
             + circle(150, 100, 10, "#F3EEE2"),
         lowerCard(146, "#2A2140") + shape("M91 146 H109 L107 168 H93 Z", kWhite, 3)
             + line("M100 147 V167", 2.5),
         outlinedLine("M124 154 L144 128", kWood, 5) + R"svg(<g transform="rotate(-38 146 122)">)svg"
             + rect(132, 114, 28, 16, 4, kDarkWood, 4) + rect(129, 113, 6, 18, 2, kGold, 3)
             + rect(157, 113, 6, 18, 2, kGold, 3) + "</g>",
         R"(<g stroke="#140626" stroke-width="9">)" + circle(64, 50, 11, "#F3EEE2")
             + circle(82, 44, 12, "#F3EEE2") + circle(100, 42, 12, "#F3EEE2") + circle(118, 44, 12, "#F3EEE2")
             + circle(136, 50, 11, "#F3EEE2") + "</g>" + circle(64, 50, 11, "#F3EEE2")
             + circle(82, 44, 12, "#F3EEE2") + circle(100, 42, 12, "#F3EEE2") + circle(118, 44, 12, "#F3EEE2")
             + circle(136, 50, 11, "#F3EEE2")
             + line("M60 50 Q64 45 68 50 M78 44 Q82 39 86 44 M96 42 Q100 37 104 42 M114 44 Q118 39 122 44 "
                    "M132 50 "
                    "Q136 45 140 50",
                    2.5)},
        // Builder: a yellow hard hat and an orange high-visibility vest.
        {"عامل البناء", "",
         jacket("#FF8A2A", "#8B8FA3") + rect(55, 160, 33, 6, 0, "#E8F0F8", 2.5)
             + rect(112, 160, 33, 6, 0, "#E8F0F8", 2.5),
         "",
         shape("M58 58 Q58 22 100 20 Q142 22 142 58 Z", kGold, 4.5) + line("M100 22 V56", 4)
             + line("M80 28 Q70 38 70 54", "#FFF07A", 3.5)
             + shape("M46 57 H154 Q155 67 146 67 H54 Q45 67 46 57 Z", kGold, 4.5)},
        // Mechanic: a red spotted headscarf, a grey-blue coverall with a name patch, a big spanner.
        {"الميكانيكي", "",
         lowerCard(146, "#5D7896")
             + shape("M84 146 L100 157 L92 146 Z M116 146 L100 157 L108 146 Z", "#4A6280", 3)
             + line("M100 157 V176", 3) + rect(110, 157, 22, 9, 2, kWhite, 2.5)
             + ellipse(74, 166, 6, 3.5, "#3C2A5E"),
         outlinedLine("M47 152 L71 118", kSilver, 7)
             + shape("M63 114 Q66 100 81 101 L76 108 L82 114 L78 121 Q67 126 63 114 Z", kSilver, 4)
             + shape("M41 151 A7 7 0 1 0 53 156", kSilver, 4),
         shape("M52 68 Q50 42 100 40 Q150 42 148 68 Q100 55 52 68 Z", "#E53950", 4.5)
             + circle(76, 54, 2.8, kWhite) + circle(100, 49, 2.8, kWhite) + circle(124, 54, 2.8, kWhite)
             + circle(88, 60, 2.2, kWhite) + circle(112, 60, 2.2, kWhite)
             + shape("M52 66 L38 60 L40 72 Z", "#E53950", 3.5)
             + shape("M52 66 L42 76 L52 80 Z", "#E53950", 3.5)},
        // Police officer: a navy cap with a gold star, a light blue shirt, a navy tie and a badge.
        {"الشرطي", "",
         lowerCard(146, "#8CC4FF")
             + shape("M84 146 L100 156 L92 146 Z M116 146 L100 156 L108 146 Z", "#8CC4FF", 3) + tie("#22356E")
             + star(73, 161, 8, 3.8, kGold, 3) + rect(114, 158, 18, 7, 2, "#6FA8E0", 2.5),
         "", peakedCap("#22356E", "#15204A", star(100, 37, 8, 3.6, kGold, 3))},
        // Painter: a red beret, a smock splashed with paint, a palette and a brush.
        {"الرسّام", "",
         lowerCard(146, "#FFF6E5") + circle(66, 160, 3.5, "#2D9CFF") + circle(126, 166, 3, "#9BE564")
             + circle(138, 154, 2.5, kRed) + circle(84, 170, 2.5, kGold),
         shape("M100 122 Q88 112 84 122 Q88 132 100 122 Q112 112 116 122 Q112 132 100 122 Z", "#2D9CFF", 3)
             + shape("M37 134 Q35 119 56 117 Q81 117 83 131 Q81 146 60 148 Q50 148 51 141 Q52 135 46 137 Q38 "
                     "142 37 134 Z",
                     "#E6B56B", 4)
             + circle(48, 126, 3.5, kRed) + circle(58, 123, 3.5, "#2D9CFF") + circle(69, 125, 3.5, kGold)
             + circle(74, 135, 3.5, "#9BE564") + outlinedLine("M66 150 L88 112", kWood, 3.5)
             + circle(89.5, 109.5, 4, kRed, 3),
         shape("M53 60 Q44 36 90 31 Q142 28 148 52 Q131 63 100 61 Q72 64 53 60 Z", "#E53950", 4.5)
             + line("M94 31 L96 23", 4.5)},
        // Clown: orange hair puffs, a red nose, a ruffled collar, a spotted suit and a party hat.
        {"المهرّج",
         R"(<g stroke="#140626" stroke-width="9">)" + circle(46, 52, 12, "#FF8A2A")
             + circle(40, 70, 11, "#FF8A2A") + circle(154, 52, 12, "#FF8A2A") + circle(160, 70, 11, "#FF8A2A")
             + "</g>" + circle(46, 52, 12, "#FF8A2A") + circle(40, 70, 11, "#FF8A2A")
             + circle(154, 52, 12, "#FF8A2A") + circle(160, 70, 11, "#FF8A2A"),
         lowerCard(146, "#2BE0D6") + circle(70, 162, 4, kGold) + circle(100, 168, 4, kGold)
             + circle(130, 162, 4, kGold) + circle(84, 174, 3, kGold) + circle(116, 174, 3, kGold),
         circle(64, 124, 9, kGold, 3.5) + circle(78, 126, 9, kWhite, 3.5) + circle(92, 127, 9, kGold, 3.5)
             + circle(108, 127, 9, kWhite, 3.5) + circle(122, 126, 9, kGold, 3.5)
             + circle(136, 124, 9, kWhite, 3.5) + circle(100, 81, 8, kRed, 3.5)
             + circle(97.5, 78.5, 2.2, kWhite),
         shape("M80 52 L100 8 L120 52 Z", "#FF5470", 4.5) + line("M90 30 L110 38 M85 42 L115 52", kWhite, 4)
             + circle(100, 8, 7, kGold, 3.5)},
        // Astronaut: a round helmet with a glass visor, a white suit with a control panel.
        {"رائد الفضاء", circle(100, 76, 64, "#F4F6FF", 5),
         lowerCard(146, "#F4F6FF") + rect(84, 154, 32, 16, 3, "#3C2A5E", 3) + circle(92, 162, 3, kRed)
             + circle(100, 162, 3, "#9BE564") + circle(108, 162, 3, kGold)
             + rect(60, 156, 12, 8, 1, kTear, 2.5),
         R"(<circle cx="100" cy="76" r="57" fill="#9FE0FF" fill-opacity="0.22" stroke="#140626" stroke-width="4.5"/>)"
             + line("M54 62 Q60 38 84 26", kWhite, 6) + line("M60 78 Q60 72 62 68", kWhite, 5)
             + rect(62, 116, 76, 10, 5, kSilver, 4),
         ""},
        // Teacher: round glasses, a mustard knitted vest over a shirt and tie, a book.
        {"المعلّم", "",
         jacket("#E8B84A", kWhite) + tie(kRed)
             + line("M60 156 L84 156 M58 166 L88 166 M116 156 L140 156 M112 166 L142 166", "#C99A2E", 2.5),
         circle(82, 66, 13.5, "none", 4) + circle(118, 66, 13.5, "none", 4)
             + line("M95.5 66 Q100 61 104.5 66", 4) + line("M68.5 64 L55 60 M131.5 64 L145 60", 4)
             + rect(40, 124, 30, 28, 3, "#37C46B", 4) + line("M46 124 V152", 3)
             + line("M52 132 H64 M52 138 H62", kWhite, 2.5),
         ""},
        // Referee: a black and white striped shirt, a whistle and a raised yellow card.
        {"الحكَم", "",
         lowerCard(146, kWhite) + rect(60, 146, 9, 30, 0, "#1E1630", 0)
             + rect(78, 146, 9, 30, 0, "#1E1630", 0) + rect(95.5, 146, 9, 30, 0, "#1E1630", 0)
             + rect(113, 146, 9, 30, 0, "#1E1630", 0) + rect(131, 146, 9, 30, 0, "#1E1630", 0)
             + shape("M84 146 L100 156 L116 146 Z", "#1E1630", 3),
         line("M86 122 Q92 138 104 139", 2.5)
             + shape("M100 136 H114 Q118 136 118 141 Q118 146 112 146 H104 Q100 146 100 141 Z", kSilver, 3)
             + R"svg(<g transform="rotate(14 144 100)">)svg" + rect(134, 84, 20, 28, 3, kGold, 4) + "</g>",
         ""},
        // Royal guard: a tall black bearskin with a red plume, a red tunic, gold buttons and a white belt.
        {"الحارس الملكي", "",
         lowerCard(146, "#E53950") + circle(100, 154, 3, kGold, 2) + circle(100, 163, 3, kGold, 2)
             + rect(58, 167, 84, 7, 0, kWhite, 3) + rect(94, 165, 12, 11, 1, kGold, 2.5)
             + rect(82, 146, 36, 5, 0, kNavy, 3),
         "",
         shape("M53 64 Q44 18 60 -4 Q78 -20 100 -20 Q122 -20 140 -4 Q156 18 147 64 Z", "#2E2440", 4.5)
             + line("M70 0 Q66 20 68 40 M86 -10 Q82 14 84 36 M114 -10 Q118 14 116 36 M130 0 Q134 20 132 40",
                    "#5B4A85", 3)
             + shape("M50 40 Q38 24 46 6 Q56 22 56 40 Z", kRed, 4)},
        // Nurse: a white cap with a red cross, pink scrubs with a cross on the pocket.
        {"الممرّضة", "",
         lowerCard(146, "#FF9EC0") + shape("M86 146 L100 162 L114 146 Z", "#F27AD0", 3)
             + rect(114, 156, 16, 14, 2, kWhite, 3)
             + shape("M120 158 H124 V161 H127 V165 H124 V168 H120 V165 H117 V161 H120 Z", kRed, 0),
         "",
         shape("M64 56 L70 30 H130 L136 56 Z", kWhite, 4.5)
             + shape("M96 34 H104 V40 H110 V48 H104 V54 H96 V48 H90 V40 H96 Z", kRed, 0)},
        // Snake charmer: a saffron turban with a jewel, a purple vest, a green snake about the neck.
        {"الحاوي", "", jacket("#8E5BD9", kWhite) + line("M90 150 L98 174 M110 150 L102 174", kGold, 2.5),
         outlinedLine("M52 128 Q70 146 100 138 Q126 130 132 112 Q136 100 144 96", kLeaf, 9)
             + ellipse(149, 92, 11, 8, kLeaf, 4) + circle(151, 89, 2, kInk)
             + line("M159 94 L167 96 M166 96 L170 93 M166 96 L170 99", kRed, 2.5)
             + line("M70 138 L73 142 M92 139 L94 135 M116 131 L118 127", "#2E8F3A", 3),
         shape("M53 64 Q48 34 100 28 Q152 34 147 64 Q100 50 53 64 Z", "#FFA040", 4.5)
             + line("M56 54 Q100 36 144 54 M62 42 Q100 28 138 42", "#E07A1F", 3.5)
             + ellipse(100, 44, 6, 7, "#2BE0D6", 3.5) + line("M100 37 Q106 24 114 16", 4)
             + line("M100 37 Q106 24 114 16", kWhite, 2)},
        // Sheriff: a brown cowboy hat, a leather vest with a gold star, a red bandana.
        {"الشريف", "", jacket(kWood, "#6FA8DC") + star(124, 161, 9, 4.2, kGold, 3),
         shape("M83 117 H117 L100 132 Z", kRed, 3.5) + circle(92, 123, 1.6, kWhite)
             + circle(106, 123, 1.6, kWhite),
         shape("M64 54 Q62 24 80 20 Q90 28 100 24 Q110 28 120 20 Q138 24 136 54 Z", kWood, 4.5)
             + rect(64, 42, 72, 9, 0, kDarkWood, 4)
             + shape("M32 56 Q38 44 56 50 Q100 62 144 50 Q162 44 168 56 Q152 70 100 68 Q48 70 32 56 Z", kWood,
                     4.5)},
        // Carpenter: a red plaid shirt, a hammer and a pencil behind the ear.
        {"النجّار", "",
         lowerCard(146, "#D9423A") + R"(<g fill="#140626" fill-opacity="0.28">)"
             + rect(66, 146, 8, 30, 0, kInk, 0) + rect(96, 146, 8, 30, 0, kInk, 0)
             + rect(126, 146, 8, 30, 0, kInk, 0) + rect(53, 153, 94, 6, 0, kInk, 0)
             + rect(56, 166, 88, 6, 0, kInk, 0) + "</g>"
             + shape("M86 146 L100 157 L92 146 Z M114 146 L100 157 L108 146 Z", "#B8322C", 3),
         outlinedLine("M124 156 L142 122", kWood, 5.5) + R"svg(<g transform="rotate(-28 144 116)">)svg"
             + rect(128, 108, 32, 12, 3, kSilver, 4) + "</g>",
         R"svg(<g transform="rotate(40 144 58)">)svg" + rect(124, 53, 30, 10, 2, kGold, 4)
             + shape("M154 53 L164 58 L154 63 Z", "#F2D7A6", 3.5) + rect(118, 53, 7, 10, 1.5, "#FF9EC0", 3.5)
             + "</g>"},
        // Bus driver: a blue-grey cap, a pale shirt and tie, a big steering wheel.
        {"سائق الباص", "",
         lowerCard(146, "#A8D4FF")
             + shape("M84 146 L100 156 L92 146 Z M116 146 L100 156 L108 146 Z", "#A8D4FF", 3) + tie(kNavy),
         circle(100, 148, 27, "none", 13)
             + R"(<circle cx="100" cy="148" r="27" fill="none" stroke="#55556E" stroke-width="6"/>)"
             + line("M75 146 H125 M100 148 V173", kInk, 9) + line("M75 146 H125 M100 148 V173", "#55556E", 4)
             + circle(100, 148, 8, "#55556E", 4) + line("M82 132 Q88 126 96 125", "#8E8EA8", 2.5),
         peakedCap("#4D6A9A", "#33496E", rect(94, 32, 12, 9, 2, kSilver, 3))},
        // Barber: a handlebar moustache, a white tunic with a comb and scissors in the pocket.
        {"الحلاّق", "",
         lowerCard(146, kWhite) + shape("M90 146 L100 152 L110 146", kWhite, 3) + line("M100 152 V176", 2.5)
             + circle(106, 160, 1.8, kInk) + circle(106, 170, 1.8, kInk)
             + rect(116, 150, 7, 16, 1, "#2BE0D6", 2.5)
             + line("M118 153 H123 M118 157 H123 M118 161 H123", 1.5)
             + line("M128 163 L133 151 M134 163 L129 151", kSilver, 4)
             + line("M128 163 L133 151 M134 163 L129 151", 1.5) + circle(129, 148.5, 3.2, kSilver, 2.5)
             + circle(134.5, 148.5, 3.2, kSilver, 2.5) + rect(112, 160, 28, 12, 2, "#FF9EC0", 3),
         shape("M100 85 Q90 79 81 85 Q74 92 66 84 Q69 98 83 95 Q94 92 100 89 Q106 92 117 95 Q131 98 134 84 "
               "Q126 92 119 85 "
               "Q110 79 100 85 Z",
               "#4A2E24", 3.5),
         ""},
        // Baker: a white side cap, an apron dusted with flour, a baguette.
        {"الخبّاز", "",
         lowerCard(146, kWhite) + shape("M70 152 H130 V176 H70 Z", "#A0673A", 4)
             + line("M70 152 L62 146 M130 152 L138 146", 3) + circle(84, 162, 1.8, kWhite)
             + circle(92, 168, 1.5, kWhite) + circle(116, 160, 1.8, kWhite),
         R"svg(<g transform="rotate(-58 62 128)">)svg" + ellipse(62, 128, 34, 9.5, "#E8B070", 4.5)
             + line("M42 124 L47 133 M54 123 L59 133 M66 123 L71 133 M78 124 L83 132", "#B5763A", 3) + "</g>"
             + ellipse(138, 142, 17, 12, "#D9A05B", 4.5)
             + line("M128 138 Q132 134 136 136 M136 144 Q140 140 144 142", "#A0673A", 3),
         shape("M56 58 L62 34 Q100 26 138 34 L144 58 Q100 50 56 58 Z", kWhite, 4.5) + line("M100 30 V54", 3)},
        // Firefighter: a red helmet with a gold shield, a tan coat with reflective bands.
        {"الإطفائي", "",
         lowerCard(146, "#C98B2E") + rect(55, 158, 90, 8, 0, "#E8FF5A", 2.5)
             + rect(55, 160.5, 90, 3, 0, kSilver, 0) + line("M100 146 V176", 3)
             + rect(94, 166, 12, 5, 1, kInk, 0),
         "",
         shape("M56 58 Q56 20 100 18 Q144 20 144 58 Z", "#E53950", 4.5) + line("M100 20 V56", 4)
             + shape("M42 57 H158 Q159 68 148 68 H52 Q41 68 42 57 Z", "#E53950", 4.5)
             + shape("M86 28 H114 L112 46 Q100 53 88 46 Z", kGold, 3.5) + circle(100, 38, 3.5, kRed)},
        // General: an olive cap with a red band, gold braid and star, medals and epaulettes.
        {"الجنرال", "",
         jacket("#5E6B3A", kWhite) + tie("#3E4726") + rect(60, 154, 7, 5, 0, kRed, 2)
             + rect(67, 154, 7, 5, 0, kGold, 2) + rect(74, 154, 7, 5, 0, "#2D9CFF", 2)
             + rect(60, 159, 7, 5, 0, "#9BE564", 2) + rect(67, 159, 7, 5, 0, kRed, 2)
             + circle(70, 169, 3.5, kGold, 2.5) + circle(124, 160, 3, kGold, 2)
             + circle(124, 170, 3, kGold, 2),
         rect(40, 116, 26, 9, 4, kGold, 3.5)
             + line("M43 125 V133 M49 125 V134 M55 125 V134 M61 125 V133", kGold, 3)
             + rect(134, 116, 26, 9, 4, kGold, 3.5)
             + line("M139 125 V133 M145 125 V134 M151 125 V134 M157 125 V133", kGold, 3),
         peakedCap("#5E6B3A", "#C0392B", star(100, 34, 8, 3.6, kGold, 3))
             + line("M66 60 Q100 55 134 60", kGold, 3)},
        // Business man: neat parted hair, a grey suit, a red tie and a briefcase.
        {"رجل الأعمال", "", jacket("#4A5670", kWhite) + tie(kRed),
         rect(120, 128, 36, 26, 3, "#8A5A2B", 4)
             + shape("M131 128 V122 Q131 118 135 118 H141 Q145 118 145 122 V128", "none", 4)
             + line("M120 138 H156", 3) + rect(135, 134, 6, 7, 1, kGold, 2.5),
         shape("M53 68 Q48 40 100 37 Q152 40 147 68 Q142 54 114 53 L108 45 L103 53 Q70 51 53 68 Z", "#4A4A5E",
               4.5)
             + line("M66 52 Q80 44 98 44", "#7A7A92", 3)},
        // Pirate: a black tricorn with a skull, an eye patch, a red striped shirt.
        {"القرصان", "",
         lowerCard(146, kWhite) + rect(53, 150, 94, 6, 0, "#E53950", 0)
             + rect(53, 162, 94, 6, 0, "#E53950", 0)
             + line("M53 150 H147 M53 156 H147 M53 162 H147 M53 168 H147", 2),
         line("M56 38 L147 62", 3.5) + ellipse(118, 66, 12, 11, "#1E1630", 3.5),
         shape(
             "M36 58 Q50 44 100 46 Q150 44 164 58 Q152 26 128 28 Q116 10 100 10 Q84 10 72 28 Q48 26 36 58 Z",
             "#2E2440", 4.5)
             + line("M40 55 Q52 46 100 48 Q148 46 160 55", kGold, 3) + circle(100, 30, 7.5, kWhite, 3)
             + circle(97, 29, 1.8, kInk) + circle(103, 29, 1.8, kInk)
             + line("M90 40 L110 46 M110 40 L90 46", kWhite, 3)},
        // Photographer: a cap turned to the side, a khaki vest and a camera hanging at the chest.
        {"المصوّر", "",
         jacket("#B8A26A", "#3C3F52") + rect(58, 158, 14, 10, 1.5, "#A08A52", 2.5)
             + rect(128, 158, 14, 10, 1.5, "#A08A52", 2.5),
         line("M84 122 L80 134 M116 122 L120 134", 3) + rect(80, 120, 12, 8, 2, kSilver, 3)
             + rect(74, 126, 52, 32, 6, "#3C3F52", 4) + circle(100, 142, 12.5, "#1E1630", 4)
             + circle(100, 142, 7, "#5CC8FF", 0) + circle(97, 139, 2.2, kWhite) + circle(117, 132, 2.8, kRed),
         shape("M60 58 Q34 54 30 64 Q44 70 62 66 Z", "#1FA89F", 4)
             + shape("M58 62 Q58 28 100 26 Q142 28 142 62 Z", "#2BE0D6", 4.5)
             + line("M100 28 V60 M78 33 Q72 44 72 60", "#1FA89F", 3) + circle(100, 27, 4, "#1FA89F", 3)},
        // Pilot: a leather flying helmet with goggles, a fur-collared jacket and a white scarf.
        {"الطيّار", "",
         lowerCard(146, "#7A4A2A")
             + shape("M56 146 Q78 160 100 152 Q122 160 144 146 L138 160 Q100 170 62 160 Z", "#FFF1D6", 3.5),
         shape("M90 118 Q100 112 110 118 Q108 128 100 128 Q92 128 90 118 Z", kWhite, 3.5)
             + shape("M106 124 Q130 130 152 126 L150 140 Q128 142 104 128 Z", kWhite, 3.5),
         shape("M49 96 Q44 38 100 34 Q156 38 151 96 L141 98 Q142 60 100 57 Q58 60 59 98 Z", "#8A5A2B", 4.5)
             + line("M100 36 V56", "#6B4220", 3) + line("M60 52 H140", kInk, 5)
             + circle(84, 50, 11, "#FFC35C", 4) + circle(116, 50, 11, "#FFC35C", 4)
             + line("M80 46 L86 52 M112 46 L118 52", kWhite, 2.5)},
        // Sailor: a white cap, a navy square collar with white piping, a red knot.
        {"البحّار", "",
         lowerCard(146, kWhite)
             + shape("M52 146 H84 L100 168 L116 146 H148 V156 H124 L100 176 L76 156 H52 Z", kNavy, 3.5)
             + line("M56 151 H82 L100 174 L118 151 H144", kWhite, 2),
         shape("M92 140 L100 146 L108 140 L110 152 L100 149 L90 152 Z", kRed, 3),
         shape("M64 54 Q62 32 100 30 Q138 32 136 54 Z", kWhite, 4.5)
             + shape("M58 54 Q100 46 142 54 Q143 64 134 64 Q100 57 66 64 Q57 64 58 54 Z", kWhite, 4.5)},
        // Gulf dress: a white headdress with a black cord ring, falling to the shoulders, and a white robe.
        {"الخليجي",
         shape("M54 36 Q36 80 40 148 L60 154 L58 70 Z", kWhite, 4.5)
             + shape("M146 36 Q164 80 160 148 L140 154 L142 70 Z", kWhite, 4.5),
         lowerCard(146, kWhite) + line("M90 146 Q100 152 110 146", 3) + line("M100 150 V172", 2.5)
             + circle(100, 160, 1.8, kInk),
         "",
         shape("M47 88 Q42 34 100 28 Q158 34 153 88 Q148 62 100 60 Q52 62 47 88 Z", kWhite, 4.5)
             + line("M52 50 Q100 34 148 50", kInk, 7) + line("M53 58 Q100 43 147 58", kInk, 6)},
        // Farmer: a wide straw hat, denim overalls over a red shirt, a pitchfork.
        {"المزارع", "",
         lowerCard(146, "#E53950") + shape("M72 156 H128 V176 H72 Z", "#4A78C2", 3.5)
             + line("M74 157 L62 146 M126 157 L138 146", "#4A78C2", 5)
             + line("M74 157 L62 146 M126 157 L138 146", 2) + circle(78, 160, 2.5, kGold, 2)
             + circle(122, 160, 2.5, kGold, 2) + rect(90, 162, 20, 9, 1.5, "#3D66A8", 2.5),
         outlinedLine("M152 160 V94", kWood, 5)
             + line("M142 92 V74 M152 92 V70 M162 92 V74 M142 92 H162", kInk, 8)
             + line("M142 92 V74 M152 92 V70 M162 92 V74 M142 92 H162", kSilver, 3),
         shape("M66 56 Q64 26 100 24 Q136 26 134 56 Z", "#F2C94C", 4.5) + rect(66, 44, 68, 9, 0, kRed, 3.5)
             + shape("M28 58 Q100 42 172 58 Q162 72 100 70 Q38 72 28 58 Z", "#F2C94C", 4.5)
             + line("M48 60 Q100 52 152 60 M80 30 L84 44 M116 30 L112 44", "#C9A030", 2.5)},
    }};
}

} // namespace

const std::array<AvatarOutfit, kAvatarOutfitCount>& avatarOutfits()
{
    static const std::array<AvatarOutfit, kAvatarOutfitCount> outfits = makeOutfits();
    return outfits;
}

} // namespace zilofa
