/*
 * Holds the Arabic titles and details shown for failures, as inline constants that several source
 * files can share. Two titles carry a {0} slot, which a rewording must keep.
 */
#pragma once

// What users read when something fails, in the exact words of the game.
namespace zilofa::error_texts {

inline constexpr const char* timeoutTitle = "{0} أخد وقت طويل وما ردّ حدا";
inline constexpr const char* sameWifi = "تأكد إنكم على نفس الواي فاي";
inline constexpr const char* portBusyTitle = "المنفذ مشغول من تطبيق تاني";
inline constexpr const char* portBusyDetail = "سكّر التطبيق وافتحه من جديد";
inline constexpr const char* refusedTitle = "المضيف ما عم يستقبل — اللعبة مسكّرة عنده";
inline constexpr const char* refusedDetail = "خلّي المضيف يفتح الغرفة، وبعدها جرّب تاني";
inline constexpr const char* noRouteTitle = "ما في طريق للمضيف";
inline constexpr const char* noRouteDetail = "افتح الواي فاي أو نقطة الاتصال";
// The slot ends this sentence but opens the one in timeoutTitle, so the inserted text must be a
// noun phrase that reads well in both places.
inline constexpr const char* failedTitle = "فشل {0}";
inline constexpr const char* appErrorTitle = "صار خطأ بالتطبيق";
inline constexpr const char* appErrorDetail = "ارجع للشاشة الرئيسية وجرّب تاني";
inline constexpr const char* unexpectedTitle = "صار خطأ غير متوقّع";
inline constexpr const char* unexpectedDetail = "جرّب مرة تانية";

} // namespace zilofa::error_texts
