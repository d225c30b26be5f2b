/*
 * Keeps the preferences as one JSON object in memory and hands the whole object to persist when it
 * changes. The getters look a key up through find and check its stored type; the setters and
 * remove end in changed, which writes at once or, while a batch is open, only notes that a write
 * is due. The last batch to commit does that write. FilePreferences reads its file once, at
 * construction.
 */
#include "platform/preferences.h"

#include "core/asset_source.h"
#include "core/atomic_file.h"

namespace zilofa {

const Json* Preferences::find(std::string_view key) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &*it;
}

std::optional<int> Preferences::getInt(std::string_view key) const
{
    const Json* v = find(key);
    if (!v || !v->is_number_integer()) return std::nullopt;
    const auto n = v->get<std::int64_t>();
    // A stored integer may be wider than int: 3000000000 reads as absent instead of wrapping to a
    // negative number.
    if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return static_cast<int>(n);
}

std::optional<bool> Preferences::getBool(std::string_view key) const
{
    const Json* v = find(key);
    return v && v->is_boolean() ? std::optional(v->get<bool>()) : std::nullopt;
}

std::optional<std::string> Preferences::getString(std::string_view key) const
{
    const Json* v = find(key);
    return v && v->is_string() ? std::optional(v->get<std::string>()) : std::nullopt;
}

bool Preferences::contains(std::string_view key) const
{
    return find(key) != nullptr;
}

void Preferences::set(std::string_view key, Json value)
{
    m_values[std::string(key)] = std::move(value);
    changed();
}

void Preferences::changed()
{
    if (m_openBatches > 0) {
        m_unwritten = true;
        return;
    }
    persist(m_values);
}

Preferences::Batch::Batch(Preferences& preferences)
    : m_preferences(preferences)
{
    ++m_preferences.m_openBatches;
}

void Preferences::Batch::commit()
{
    if (!m_open) return;
    // Closed before the write can throw, so the destructor's own commit does nothing more and the
    // count drops once per batch.
    m_open = false;
    // With two batches open, the first commit takes the count from 2 to 1 and leaves the write to
    // the other.
    if (--m_preferences.m_openBatches > 0 || !m_preferences.m_unwritten) return;
    m_preferences.m_unwritten = false;
    try {
        m_preferences.persist(m_preferences.m_values);
    } catch (...) {
        m_preferences.m_unwritten = true; // the next change writes them again
        throw;
    }
}

Preferences::Batch::~Batch()
{
    try {
        commit();
    } catch (...) {
        // A destructor must not throw; the values stay in memory and the next change writes them.
    }
}

void Preferences::setInt(std::string_view key, int value)
{
    set(key, value);
}
void Preferences::setBool(std::string_view key, bool value)
{
    set(key, value);
}
void Preferences::setString(std::string_view key, const std::string& value)
{
    set(key, value);
}

void Preferences::remove(std::string_view key)
{
    if (m_values.erase(std::string(key)) > 0) changed();
}

FilePreferences::FilePreferences(std::filesystem::path file)
    : m_file(std::move(file))
{
    if (const auto bytes = readFileBytes(m_file)) {
        try {
            Json loaded = Json::parse(bytes->begin(), bytes->end());
            // Valid JSON of another kind, such as a list, is ignored, because lookups by key need
            // an object.
            if (loaded.is_object()) m_values = std::move(loaded);
        } catch (const Json::exception&) {
            // A damaged file counts as empty; the next change writes a whole new one.
        }
    }
}

void FilePreferences::persist(const Json& values)
{
    std::filesystem::create_directories(m_file.parent_path());
    writeFileAtomically(m_file, values.dump(2));
}

} // namespace zilofa
