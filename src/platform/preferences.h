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

    // Changes made while a batch is open are written once, when the last open batch is committed,
    // instead of once per key. Commit it to hear of a failed write; a batch that ends uncommitted (an
    // exception on the way) still tries to write what changed.
    class [[nodiscard]] Batch {
    public:
        explicit Batch(Preferences& preferences);
        ~Batch();
        void commit();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Preferences& m_preferences;
        bool m_open = true;
    };
    Batch batch() { return Batch(*this); }

protected:
    // Called after every change with the whole store.
    virtual void persist(const Json& values) = 0;
    Json m_values = Json::object();

private:
    const Json* find(std::string_view key) const;
    void set(std::string_view key, Json value);
    void changed();

    int m_openBatches = 0;
    bool m_unwritten = false;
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
