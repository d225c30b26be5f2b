/*
 * Arabic UI strings kept as inline constexpr char arrays, so including this in several sources
 * yields one shared definition of each. Callers either convert them to std::string, as
 * nextButtonLabel does, or decode them with QString::fromUtf8, as the join sheet does; the bytes
 * must therefore stay UTF-8 for the text to display properly.
 */
#pragma once

// The words the board and lobby components show, as the game writes them.

namespace zilofa::component_texts {

inline constexpr char kEndGame[] = "إنهاء اللعبة";
inline constexpr char kNextRound[] = "الجولة الجاية";
inline constexpr char kYourTurn[] = "دورك";
inline constexpr char kEntryCode[] = "· كود الدخول";
inline constexpr char kShowQr[] = "اعرض QR";
inline constexpr char kPlayInBrowser[] = "للعب من المتصفح";
inline constexpr char kNobodyJoined[] = "لسا ما حدا انضم";
inline constexpr char kYourTeam[] = "فريقك";
inline constexpr char kJoin[] = "انضم";
inline constexpr char kAddPlayer[] = "+ لاعب";
inline constexpr char kMe[] = "أنت";
inline constexpr char kWaitingForHost[] = "بانتظار المضيف يبلّش";
inline constexpr char kWrongWord[] = "غلط!";
inline constexpr char kScanAndJoin[] = "امسحوا وفوتوا!";
inline constexpr char kOpenCamera[] = "افتحوا كاميرا الموبايل ووجّهوها عالكود";
inline constexpr char kOrOpenLink[] = "أو افتحوا الرابط بالمتصفح";
inline constexpr char kOk[] = "تمام";

} // namespace zilofa::component_texts
