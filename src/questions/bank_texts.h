/*
 * Holds the Arabic messages for faults in a bank, cut into pieces where a number or detail goes
 * in. The spaces at the cuts belong to the text; without them words and numbers run together.
 */
#pragma once

// The bank texts users see, in the exact words of the game.
namespace zilofa::bank_texts {

inline constexpr const char* noTextA = "السؤال رقم ";
inline constexpr const char* noTextB = " بدون نص";
// Takes two numbers: for question 3 and a minimum of 2, the order is fewA, 3, fewB, 2, fewC.
inline constexpr const char* fewA = "السؤال رقم ";
inline constexpr const char* fewB = " لازم يكون فيه ";
inline constexpr const char* fewC = " أجوبة عالأقل";
inline constexpr const char* manyA = "السؤال رقم ";
inline constexpr const char* manyB = " فيه أجوبة أكتر من ";
inline constexpr const char* answerNoTextA = "بالسؤال رقم ";
inline constexpr const char* answerNoTextB = " في جواب بدون نص";
inline constexpr const char* answerZeroA = "بالسؤال رقم ";
inline constexpr const char* answerZeroB = " في جواب نقاطه صفر أو أقل";
inline constexpr const char* answerHugeA = "بالسؤال رقم ";
inline constexpr const char* answerHugeB = " في جواب نقاطه أكتر من ";
inline constexpr const char* notJson = "الملف مش JSON صالح: ";
inline constexpr const char* empty = "الملف فاضي — ما في ولا سؤال";

} // namespace zilofa::bank_texts
