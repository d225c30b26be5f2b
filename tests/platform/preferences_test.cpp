/*
 * Exercises the preference stores: typed reads and removal in memory, then the file behind
 * FilePreferences across reopening, damage, batches and a failed write. The file tests open a
 * second store on the same path to see what really reached the disk. Their folders carry the
 * process id, so runs side by side do not collide.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/atomic_file.h"
#include "platform/preferences.h"

using namespace zilofa;
namespace fs = std::filesystem;

TEST(Preferences, TypedValuesPerKey)
{
    MemoryPreferences p;
    p.setInt("rounds", 8);
    p.setString("room_name", "سهرة");
    p.setBool("flag", true);
    EXPECT_EQ(p.getInt("rounds"), 8);
    EXPECT_EQ(p.getString("room_name"), "سهرة");
    EXPECT_EQ(p.getBool("flag"), true);
    EXPECT_EQ(p.getString("rounds"), std::nullopt) << "a value of another type reads as absent";
    EXPECT_EQ(p.getInt("missing"), std::nullopt);
    p.remove("rounds");
    EXPECT_FALSE(p.contains("rounds"));
}

TEST(Preferences, AFileSurvivesRestartsAndDamage)
{
    const fs::path dir = fs::temp_directory_path() / ("zilofa-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "settings.json";
    {
        FilePreferences p(file);
        p.setInt("rounds", 9);
        p.setString("team_1_name", "النسور");
    }
    {
        // A crash left a half-written temporary file behind: the real file is untouched.
        std::ofstream(atomicTemporaryOf(file)) << "{\"rounds\":";
        FilePreferences p(file);
        EXPECT_EQ(p.getInt("rounds"), 9);
        EXPECT_EQ(p.getString("team_1_name"), "النسور");
    }
    // This time the real file itself is damaged; opening it must give an empty store, not an
    // exception.
    std::ofstream(file) << "{broken";
    FilePreferences damaged(file);
    EXPECT_FALSE(damaged.contains("rounds"));
    damaged.setBool("fresh", true);
    // A second store on the same path shows that the write replaced the damaged content.
    EXPECT_EQ(FilePreferences(file).getBool("fresh"), true);
    fs::remove_all(dir);
}

TEST(Preferences, ABatchWritesOnceAndReportsAFailedWrite)
{
    const fs::path dir = fs::temp_directory_path() / ("zilofa-prefs-batch-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    FilePreferences p(dir / "prefs.json");
    {
        auto outer = p.batch();
        p.setInt("a", 1);
        {
            auto inner = p.batch();
            p.setInt("b", 2);
            // The inner commit must not write while the outer batch is open; both values reach the
            // disk with outer.commit().
            inner.commit();
        }
        EXPECT_FALSE(fs::exists(p.file())) << "nothing written while a batch is open";
        outer.commit();
    }
    EXPECT_EQ(FilePreferences(p.file()).getInt("b"), 2);

    // The store's file cannot be written (a folder stands in its place): commit says so, and the values
    // stay in memory.
    fs::remove(p.file());
    // The child keeps the folder from being empty, and no file can be renamed over a folder, so
    // the write must fail.
    fs::create_directories(p.file() / "blocked");
    auto failing = p.batch();
    p.setInt("a", 3);
    EXPECT_ANY_THROW(failing.commit());
    EXPECT_EQ(p.getInt("a"), 3);
    fs::remove_all(dir);
}
