/*
 * Reads the bundled question banks through the Qt resource source and loads each listed category
 * from them.
 */
#include <gtest/gtest.h>

#include "platform/asset_store.h"
#include "questions/bank.h"

using namespace zilofa;

TEST(QtResourceAssets, BundledBanksOpenFromTheResources)
{
    QtResourceAssetSource assets;
    EXPECT_EQ(assets.read("assets/questions/none.bin"), std::nullopt);
    const auto know = assets.read("assets/questions/know.bin");
    ASSERT_TRUE(know.has_value());
    // Sealing adds 28 bytes, so a larger file holds some text.
    EXPECT_GT(know->size(), 28u);

    QuestionBank bank(assets);
    for (const auto& category : questionCategories)
        EXPECT_FALSE(bank.loadCategory(category.id).empty()) << category.id;
}
