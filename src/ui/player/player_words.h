/*
 * Holds the Arabic display texts of the player's screens as UTF-8 character arrays, plus one
 * function that turns such an array into a QString. The constants are inline, so each has a single
 * definition however many sources include the header. The file must stay saved as UTF-8, since
 * say() decodes the bytes as such.
 */
#pragma once

#include <QString>

// The words of the player's screens, as the game writes them.

namespace zilofa::player_words {

inline constexpr char kLetsPlay[] = "يلّا نلعب";
inline constexpr char kBackToGame[] = "ارجع لللعبة";
inline constexpr char kLeaveAndRestart[] = "اطلع وابدأ من جديد";
inline constexpr char kWhatsYourName[] = "شو اسمك؟";
inline constexpr char kShuffle[] = "عشوائي";
inline constexpr char kTabColour[] = "اللون";
inline constexpr char kTabExpression[] = "التعبير";
inline constexpr char kTabOutfit[] = "اللباس";
inline constexpr char kNameHint[] = "اكتب اسمك هون";
inline constexpr char kPickRoom[] = "اختار غرفة";
inline constexpr char kRescan[] = "دوّر من جديد";
inline constexpr char kScanHostCode[] = "صوّر كود المضيف";
inline constexpr char kSearchingRooms[] = "عم ندوّر على غرف بنفس الشبكة";
inline constexpr char kSameWifi[] = "تأكدوا إنكم على نفس الواي فاي";
inline constexpr char kGameStarted[] = "بلّشت اللعبة";
// This, kJoining and kCardArrow fill the same spot at a room card's side: a started room, the room
// being joined, and otherwise the arrow.
inline constexpr char kLocked[] = "مقفولة";
inline constexpr char kJoining[] = "عم نفوت";
// Unicode mirrors this character in right-to-left text, so the way it points depends on the
// direction it is drawn in.
inline constexpr char kCardArrow[] = "‹";
inline constexpr char kPointCamera[] = "وجّهوا الكاميرا على الكود بموبايل المضيف";
inline constexpr char kOrTypeCode[] = "أو اكتبوا كود الغرفة";
inline constexpr char kGo[] = "فوت";
inline constexpr char kCameraFailed[] = "ما قدرنا نفتح الكاميرا";
inline constexpr char kAllowCamera[] = "اسمحوا للعبة تستعمل الكاميرا من إعدادات الموبايل";
inline constexpr char kNotARoomCode[] = "هاد مش كود غرفة";
// The five here and in kCodeIsFiveDigits states the rule of isRoomCodeText and roomCodeDigits;
// change them together.
inline constexpr char kFiveDigitsHint[] = "٥ أرقام";
inline constexpr char kCodeIsFiveDigits[] = "كود الغرفة خمس أرقام";
inline constexpr char kDisconnectedTitle[] = "انقطعت عن اللعبة";
inline constexpr char kLeaveTitle[] = "تطلع من اللعبة؟";
inline constexpr char kLeaveBody[] = "بتقدر ترجع لنفس اللعبة، أو تطلع وتبلّش من جديد.";
inline constexpr char kPickTeam[] = "اختار فريقك";
inline constexpr char kTeamNeedsPlayer[] = "لازم لاعب على الأقل بكل فريق";
inline constexpr char kTeamsUnbalanced[] = "الفرق مش متوازنة – نقّل لاعب لتتساوى";
inline constexpr char kBeaten[] = "سبقك!";
inline constexpr char kYouAreFirst[] = "إنت أول!";
inline constexpr char kPressed[] = "كبست!";
inline constexpr char kPress[] = "اكبس!";
inline constexpr char kPlay[] = "العب";
inline constexpr char kPass[] = "مرّر";
inline constexpr char kOr[] = "أو";
inline constexpr char kAnswer[] = "جاوب";
inline constexpr char kAnswering[] = "عم تجاوب";
inline constexpr char kNotConnected[] = "غير متصل";
inline constexpr char kSearchingHost[] = "جاري البحث عن المضيف...";
inline constexpr char kReconnecting[] = "انقطع الاتصال — عم نرجّعك";
// {0} and {1} stand for the two names. QString::arg looks for %1 and so leaves them alone; the
// caller must replace them itself.
inline constexpr char kVersus[] = "{0} ضد {1}";
inline constexpr char kFaceOffFirstPress[] = "المواجهة — أول ضغطة بتجاوب";
inline constexpr char kWinnerDeciding[] = "الفائز بالمواجهة عم يقرر";
inline constexpr char kRoundOver[] = "انتهت الجولة";
inline constexpr char kWaitingHost[] = "بانتظار المضيف";
inline constexpr char kResultOnTv[] = "النتيجة عالتلفزيون";
inline constexpr char kBuzzedSayAnswer[] = "كبست! قول جوابك";
inline constexpr char kWatchTv[] = "تابعوا عالتلفزيون";

// A word as the widgets take it.
inline QString say(const char* text)
{
    // Makes a new QString at each call, reading up to the terminating zero. Placeholders pass
    // through unchanged.
    return QString::fromUtf8(text);
}

} // namespace zilofa::player_words
