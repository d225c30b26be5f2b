#pragma once

#include <array>
#include <string_view>

namespace zilofa {

struct QuestionCategory {
    std::string_view id;
    std::string_view name;
};

// The categories the program ships, in the order of the host's source list.
inline constexpr std::array<QuestionCategory, 14> questionCategories{{
    {"know", "معلومات عامة"},
    {"sci", "علوم"},
    {"geo", "جغرافيا"},
    {"hist", "تاريخ وحضارات"},
    {"islam", "إسلاميات"},
    {"sport", "رياضة"},
    {"animal", "حيوانات"},
    {"nature", "طبيعة"},
    {"food", "أكل وشرب"},
    {"tech", "تكنولوجيا واختراعات"},
    {"lang", "لغة وأدب"},
    {"games", "ألعاب وهوايات"},
    {"jobs", "مهن وأعمال"},
    {"home", "حياة يومية"},
}};

} // namespace zilofa
