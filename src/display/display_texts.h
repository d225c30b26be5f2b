/*
 * Supplies the Arabic wording of the display's screens, along with arrow signs and a dash, as
 * compile-time C strings. The constants are inline, so many source files can include them without
 * duplicate definitions. Some texts are templates whose numbered placeholders must be filled in
 * before they are shown.
 */
#pragma once

// The display's own words, kept in one place so that screens and tests share them.

namespace zilofa::display_text {

inline constexpr const char* kTakenError = "هاد الزر مأخود، جرّبوا زر تاني";
inline constexpr const char* kArrowLeft = "←";
inline constexpr const char* kArrowRight = "→";
inline constexpr const char* kArrowUp = "↑";
inline constexpr const char* kArrowDown = "↓";
inline constexpr const char* kSearchTitle = "عم دوّر على الغرفة";
// Allow stays in English inside the Arabic sentence because it names a button in the Windows
// network prompt.
inline constexpr const char* kSearchStalledHint = "إذا ويندوز سألك عن الشبكة اكبس Allow";
inline constexpr const char* kHaveCode = "عندي كود";
inline constexpr const char* kCodeTitle = "كود الغرفة";
inline constexpr const char* kOk = "تمام";
inline constexpr const char* kCancel = "إلغاء";
inline constexpr const char* kWaitingSeat = "بانتظار لاعب";
inline constexpr const char* kButtonWorks = "الزر شغّال";
inline constexpr const char* kScanToJoin = "امسحوا وانضمّوا!";
// The placeholder {0} stands for the room code and must survive any rewording.
inline constexpr const char* kRoomCodeLine = "كود الغرفة {0}";
inline constexpr const char* kSameWifi = "لازم تكونوا كلكم على نفس الواي فاي";
inline constexpr const char* kWaitingHost = "ناطرين المضيف يبلّش";
inline constexpr const char* kWaitingPlayers = "بانتظار اللاعبين";
inline constexpr const char* kOptions = "الخيارات";
inline constexpr const char* kBindTeam1 = "الفريق الأول: دوسوا على زرّكم";
inline constexpr const char* kBindTeam2 = "الفريق التاني: دوسوا على زرّكم";
inline constexpr const char* kBack = "رجوع";
inline constexpr const char* kTeam1 = "الفريق الأول";
inline constexpr const char* kTeam2 = "الفريق التاني";
inline constexpr const char* kKeyboard = "كيبورد";
inline constexpr const char* kGamepad = "يد تحكم";
inline constexpr const char* kBuzzRow = "زر الكبس";
// Left passes and right plays. The same pairing is spelled out in kPlayRow, kPadHelp and
// kChoiceHelp, so a change to one has to be made in all of them.
inline constexpr const char* kPassRow = "نمرّر (يسار)";
inline constexpr const char* kPlayRow = "نلعب (يمين)";
inline constexpr const char* kPressNewKey = "اكبس الزر الجديد";
inline constexpr const char* kChange = "غيّر";
inline constexpr const char* kPadBound = "يد التحكم مربوطة";
inline constexpr const char* kPressPadButton = "اكبس أي زر على يد التحكم";
inline constexpr const char* kPadHelp = "أي زر = كبس، الأسهم أو العصا يمين = نلعب، يسار = نمرّر";
inline constexpr const char* kChoiceHelp = "وقت «نلعب أو نمرّر»: يمين = نلعب، يسار = نمرّر";
inline constexpr const char* kTurn = "دور";
inline constexpr const char* kWhoFirst = "مين أسرع عالزر؟";
// Takes two values, {0} before the word for "against" and {1} after it.
inline constexpr const char* kVersus = "{0} ضد {1}";
inline constexpr const char* kSteal = "سرقة";
inline constexpr const char* kPlay = "العب";
inline constexpr const char* kPass = "مرّر";
inline constexpr const char* kOr = "أو";
inline constexpr const char* kChosePlay = "اخترتوا تلعبوا!";
inline constexpr const char* kChosePass = "مرّرتوها!";
inline constexpr const char* kNone = "—";

} // namespace zilofa::display_text
