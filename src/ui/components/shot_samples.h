#pragma once

// Sample words for the design shots and the frame benchmark, taken from the question banks: the
// longest question and answers they hold, an eight-answer and a seven-answer question, and long names
// (player names take at most 14 characters, team and room names 18).

#include <array>

namespace zilofa::shot_samples {

struct SampleAnswer {
    const char* text;
    int points;
};

inline constexpr char kLongestQuestion[] = "لما يقسموا فريقين بالحارة، وين بيحطوا الولد اللي ما بيعرف يلعب؟";
inline constexpr std::array<SampleAnswer, 8> kLongestAnswers{{
    {"الحرب العالمية الثانية", 36},
    {"الكاميرا مفتوحة بالغلط", 24},
    {"بيتفاخروا قدام رفقاتهم", 15},
    {"الحرب العالمية الأولى", 10},
    {"بياخد الطابة عالزاوية", 6},
    {"بيعمروا خيمة بالصالون", 4},
    {"بركب عبّارة البوسفور", 3},
    {"بيخلّي الصغار يربحوا", 2},
}};
inline constexpr char kEightQuestion[] = "أي أغنية لفيروز بتخطر عبالك أول شي؟";
inline constexpr std::array<SampleAnswer, 8> kEightAnswers{{
    {"نسّم علينا الهوا", 22},
    {"كيفك إنت", 17},
    {"زهرة المدائن", 14},
    {"سألوني الناس", 11},
    {"حبيتك بالصيف", 9},
    {"بكتب اسمك", 7},
    {"شادي", 5},
    {"أعطني الناي", 4},
}};
inline constexpr char kSevenQuestion[] = "بحديقة الحيوانات، شو الحيوان اللي بيحبوا الولاد يشوفوه؟";
inline constexpr std::array<SampleAnswer, 7> kSevenAnswers{{
    {"فيل", 25},
    {"قرد", 22},
    {"أسد", 18},
    {"زرافة", 13},
    {"بطريق", 7},
    {"باندا", 5},
    {"فقمة", 4},
}};
// Player names, the longest first on each side.
inline constexpr std::array<const char*, 24> kPlayerNames{
    "أحكي مع رفقاتي",
    "عبد الرحمن",
    "آغا",
    "هناء",
    "أنبوب الاختبار",
    "أخطبوط",
    "زيد",
    "أربعين",
    "استودعتكم الله",
    "أسد",
    "ليلى",
    "أغاني",
    "الأكل هون أطيب",
    "سامر",
    "أقحوان",
    "البلدة القديمة",
    "ألو",
    "أنضف",
    "التفرج عالشارع",
    "أوزي",
    "إبراهيم",
    "التمثيل الصامت",
    "إزمير",
    "إعصار",
};
inline constexpr char kLongTeam1[] = "السيارات المتصادمة";
inline constexpr char kLongTeam2[] = "المكنسة الكهربائية";
inline constexpr char kLongRoom[] = "الحمد لله عالسلامة";

// Words of the screens around the components.
inline constexpr char kWrong[] = "غلط";
inline constexpr char kAnswer[] = "جاوب";
inline constexpr char kAnswering[] = "عم تجاوب";
inline constexpr char kRevealRest[] = "اكشف الباقي";
inline constexpr char kLobbyTitle[] = "لاعبين الغرفة";
inline constexpr char kChooseTeam[] = "اختار فريقك";
inline constexpr char kStartGame[] = "ابدأ اللعبة";
inline constexpr char kUnbalanced[] = "الفرق مش متوازنة – نقّل لاعب لتتساوى";
inline constexpr char kNeedPlayers[] = "لازم لاعب على الأقل بكل فريق";
inline constexpr char kWaiting[] = "بانتظار المضيف";
inline constexpr char kVersus[] = "{0} ضد {1}";
inline constexpr char kRoundOver[] = "انتهت الجولة";

} // namespace zilofa::shot_samples
