/*
 * Holds the demo's wording as compile-time text: a sample question with its answers, control panel
 * and phase labels, room names, pager signs and sound captions, ending in a fixed list of page
 * names. The constants are of two kinds, whole captions and fragments that carry their own spaces
 * or signs to be joined with a name or number. There is no logic or run-time state here. The
 * literals are narrow strings with Arabic and symbols in them, so the bytes must be read as UTF-8;
 * a Latin-1 conversion would garble them.
 */
#pragma once

// The words of the demo, the design gallery and the sound board, as the players see them.

#include <array>

namespace zilofa::demo_texts {

// The sample teams are uneven, three A names against two B names. This one contains a space, so
// code must not split a name at blanks.
inline constexpr char kA1Name[] = "عبد الرحمن";
inline constexpr char kA2Name[] = "هناء";
inline constexpr char kA3Name[] = "زيد";
inline constexpr char kB1Name[] = "ليلى";
inline constexpr char kB2Name[] = "سامر";
inline constexpr char kDemoTeam1[] = "نمور الشام";
inline constexpr char kDemoTeam2[] = "صقور البحر";
// The question and its seven answers come in pairs, with the English under the same name plus En.
// Nothing ties the two, so a change to one has to be made in the other by hand. The category has
// no English twin.
inline constexpr char kQuestionText[] = "اذكر شي بيعمله الناس أول ما يصحوا من النوم";
inline constexpr char kQuestionTextEn[] = "Name something people do right after waking up";
inline constexpr char kQuestionCategory[] = "عام";
inline constexpr char kAnswer1[] = "يشيّكوا الموبايل";
inline constexpr char kAnswer1En[] = "Check their phone";
inline constexpr char kAnswer2[] = "يشربوا قهوة";
inline constexpr char kAnswer2En[] = "Drink coffee";
inline constexpr char kAnswer3[] = "يغسلوا وجّهم";
inline constexpr char kAnswer3En[] = "Wash their face";
inline constexpr char kAnswer4[] = "يصلّوا";
inline constexpr char kAnswer4En[] = "Pray";
inline constexpr char kAnswer5[] = "يفتحوا الشباك";
inline constexpr char kAnswer5En[] = "Open the window";
inline constexpr char kAnswer6[] = "يرجعوا يناموا";
inline constexpr char kAnswer6En[] = "Go back to sleep";
inline constexpr char kAnswer7[] = "يفتحوا التلفزيون";
inline constexpr char kAnswer7En[] = "Turn on the TV";
inline constexpr char kRoomName[] = "غرفة التجربة";
// The name gives the panel's state, while the arrow points the other way from an opening: up when
// open, down when closed.
inline constexpr char kPanelOpen[] = "▲";
inline constexpr char kPanelClosed[] = "▼";
inline constexpr char kPhaseLobby[] = "اللوبي — زيد لاعبين، بدّل، اطرد، وبلّش";
// Worded apart from kPhaseGameOver, as demoPhaseLabel takes a finished flag beside the game state.
inline constexpr char kPhaseFinished[] = "خلصت اللعبة";
inline constexpr char kPhaseLastChance[] = "الفرصة الأخيرة…";
// Has no trailing space, unlike the joining pieces below, so a number placed after it needs its
// own space.
inline constexpr char kPhaseRound[] = "جولة";
// Brings its leading space and ends in the times sign, so a multiplier follows directly: 2 gives "
// · ×2".
inline constexpr char kPhaseTimes[] = " · ×";
inline constexpr char kPhaseDash[] = " — ";
inline constexpr char kPhaseFaceOff[] = "المواجهة";
inline constexpr char kPhasePlayOrPass[] = "العب أو مرّر";
inline constexpr char kPhasePlay[] = "اللعب";
inline constexpr char kPhaseDot[] = " · ";
// One mark without spacing, so two in a row read as ✗✗.
inline constexpr char kStrikeMark[] = "✗";
inline constexpr char kPhaseSteal[] = "السرقة";
inline constexpr char kPhaseRoundEnd[] = "اكشف الباقي";
inline constexpr char kPhaseScoreboard[] = "نتيجة الجولة";
inline constexpr char kPhaseGameOver[] = "خلصت";
inline constexpr char kHostViewChip[] = "شاشة المضيف";
// This and the other Prefix labels with a symbol end in a space, so a player's name can follow at
// once.
inline constexpr char kPhoneChipPrefix[] = "📱 ";
inline constexpr char kAddBot[] = "+ لاعب";
inline constexpr char kSwitchPrefix[] = "⇄ ";
inline constexpr char kKickPrefix[] = "🚫 ";
inline constexpr char kKick[] = "اطرد";
inline constexpr char kStartGame[] = "ابدأ اللعبة";
inline constexpr char kNewGame[] = "لعبة جديدة";
inline constexpr char kBuzzPrefix[] = "🔔 ";
// The space after the colon is included, so a name, this and kPlay join without further spacing.
inline constexpr char kNameSeparator[] = ": ";
inline constexpr char kPlay[] = "العب";
inline constexpr char kPass[] = "مرّر";
inline constexpr char kCorrectFirst[] = "صح (الأول)";
inline constexpr char kCorrectLast[] = "صح (الأخير)";
inline constexpr char kWrong[] = "غلط";
inline constexpr char kRevealAllNext[] = "اكشف الكل وكمّل";
inline constexpr char kPreviewMultiplier[] = "المضاعف ×";
inline constexpr char kEndGame[] = "نهّي اللعبة";
inline constexpr char kRestart[] = "من الأول";
inline constexpr char kRoomFamily[] = "غرفة العيلة";
inline constexpr char kRoomFriday[] = "سهرة الجمعة";
inline constexpr char kRoomYouth[] = "غرفة الشباب";
inline constexpr char kRoomGrandpa[] = "بيت جدو";
// Unicode mirrors this sign and kNext in right-to-left text, so the way they point on screen
// depends on the text direction they are drawn in.
inline constexpr char kPrevious[] = "‹";
inline constexpr char kPageSlash[] = "/";
// Same text as kPhaseDot but a separate constant, so the pager's spacing can change without
// touching the phase line.
inline constexpr char kPageDot[] = " · ";
inline constexpr char kNext[] = "›";
inline constexpr char kSoundBoardTitle[] = "لوح الأصوات";
// Includes its underscore, so a name joined to it needs no separator.
inline constexpr char kSoundPrefix[] = "sfx_";
inline constexpr char kLikeTheGame[] = "متل اللعبة";
inline constexpr char kComboRight[] = "جواب صح";
inline constexpr char kComboWrong[] = "جواب غلط";
inline constexpr char kComboBigRight[] = "صح حاسم";
inline constexpr char kComboBigWrong[] = "غلط حاسم";
// Starts with a space because a count goes before it: 12 gives "12" and then this text.
inline constexpr char kSoundCountTail[] = " صوت — دوس على أي واحد لتسمعه";
// Each kGroup constant is a heading, and the kCue captions down to the next heading belong to it
// by position alone.
inline constexpr char kGroupBoard[] = "اللوح";
inline constexpr char kCueBuzz[] = "ضغطة الزر";
inline constexpr char kCueReveal[] = "كشف جواب";
inline constexpr char kCueWrong[] = "صوت الغلط";
// The five seconds are written into the words as an Arabic-Indic digit, so the caption does not
// follow a changed clock length.
inline constexpr char kCueClock[] = "آخر ٥ ثواني";
inline constexpr char kCueLastChance[] = "الفرصة الأخيرة";
inline constexpr char kGroupCrowd[] = "الجمهور";
inline constexpr char kCueCrowdCheer[] = "تصفيق الجمهور";
inline constexpr char kCueCrowdWow[] = "«واو» الجمهور";
inline constexpr char kCueCrowdAww[] = "«أوووه» الجمهور";
inline constexpr char kGroupReel[] = "آلة المضاعف";
inline constexpr char kCueReelSpin[] = "لفّة البكرة";
// The three doubler captions hold their digit in the text, unlike kPreviewMultiplier, which stops
// at the sign and leaves room for a number.
inline constexpr char kCueDoubler1[] = "المضاعف ×١";
inline constexpr char kCueDoubler2[] = "المضاعف ×٢";
inline constexpr char kCueDoubler3[] = "المضاعف ×٣";
inline constexpr char kGroupScenes[] = "المشاهد";
inline constexpr char kCueWhoosh[] = "هبّة";
inline constexpr char kCueCharacterPop[] = "طلعة شخصية";
inline constexpr char kCueMiddleBlock[] = "البلوك اللي بالنص";
inline constexpr char kCuePointsUp[] = "زيادة النقاط";
inline constexpr char kCueStars[] = "نجوم اللعبة";
inline constexpr char kCueFinalScore[] = "شاشة النتيجة";
inline constexpr char kGroupLobby[] = "اللوبي";
inline constexpr char kCueJoin[] = "انضم لاعب";
inline constexpr char kCueTeamSwitch[] = "بدّل الفريق";
inline constexpr char kCueKicked[] = "انطرد";

// The gallery's pages, in order.
inline constexpr std::array<const char*, 30> kPageNames{
    "جرّب اللعبة",
    "لوح الأصوات",
    "السبلاش",
    "الرئيسية",
    "الإعدادات العامة",
    "عن التطبيق",
    "إعدادات المضيف",
    "لوبي المضيف",
    "لوح المضيف — مواجهة",
    "لوح المضيف — لعب",
    "التشويق — المضيف (دوس غلط أو جواب)",
    "التشويق — اللاعب",
    "لوح المضيف — نهاية الجولة",
    "مضاعف الجولة",
    "ضد",
    "نتيجة الجولة",
    "النتيجة النهائية",
    "انضمام لاعب",
    "لستة الغرف",
    "خطأ اتصال",
    "صوّر كود المضيف",
    "لوبي اللاعب",
    "زر اللاعب",
    "لوح اللاعب",
    "اللاعب — مش دوره",
    "اللاعب — عم يجاوب",
    "اللاعب — سرقة",
    "اللاعب — غلط",
    "انقطع الاتصال",
    "يلعب أو يمرّر",
};

} // namespace zilofa::demo_texts
