#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace zilofa {

// The device's key-value preference store: typed values per key. Reading a key with the wrong type
// gives nothing, as if it were absent.
class Preferences {
public:
    virtual ~Preferences() = default;

    std::optional<int> getInt(std::string_view key) const;
    std::optional<bool> getBool(std::string_view key) const;
    std::optional<std::string> getString(std::string_view key) const;
    bool contains(std::string_view key) const;

    void setInt(std::string_view key, int value);
    void setBool(std::string_view key, bool value);
    void setString(std::string_view key, const std::string& value);
    void remove(std::string_view key);

protected:
    // Called after every change with the whole store.
    virtual void persist(const Json& values) = 0;
    Json m_values = Json::object();

private:
    const Json* find(std::string_view key) const;
    void set(std::string_view key, Json value);
};

// Kept in memory only: tests, and the demo.
class MemoryPreferences final : public Preferences {
protected:
    void persist(const Json&) override {}
};

// A JSON file, replaced atomically on every change. A missing or damaged file reads as empty.
class FilePreferences final : public Preferences {
public:
    explicit FilePreferences(std::filesystem::path file);
    const std::filesystem::path& file() const { return m_file; }

protected:
    void persist(const Json& values) override;

private:
    std::filesystem::path m_file;
};

// The program's private data directory (created if needed), where preferences and banks live.
std::filesystem::path appDataDirectory();

} // namespace zilofa
