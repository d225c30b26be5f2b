#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <cstddef>
#include <list>
#include <utility>

namespace zilofa {

// Pictures made on first use and kept while there is room, measured by their pixels' bytes: a
// screenful of big words weighs far more than a row of small ones, so a count alone either wastes
// memory at 1080p or thrashes at small sizes. The least recently drawn picture goes first, so the
// pictures of the scene on screen stay while those of scenes long gone make way.
//
// The newest picture always stays, however large: the caller is about to draw it. A reference returned
// by get() is good until the next get() on the same cache.
template <typename Value>
class PictureCache {
public:
    PictureCache(std::size_t byteBudget, qsizetype countLimit)
        : m_byteBudget(byteBudget)
        , m_countLimit(countLimit)
    {}

    template <typename Make>
    const Value& get(const QString& key, Make make)
    {
        auto found = m_index.find(key);
        if (found != m_index.end()) {
            m_order.splice(m_order.begin(), m_order, *found);
            return m_order.front().value;
        }
        // Made before anything is touched: the maker may draw other pictures through this cache.
        Value made = make();
        const std::size_t bytes = bytesOf(made);
        m_order.push_front(Entry{key, std::move(made), bytes});
        m_index.insert(key, m_order.begin());
        m_bytes += bytes;
        trim();
        return m_order.front().value;
    }

    bool contains(const QString& key) const { return m_index.contains(key); }
    void clear()
    {
        m_index.clear();
        m_order.clear();
        m_bytes = 0;
    }
    std::size_t bytes() const { return m_bytes; }
    qsizetype count() const { return m_index.size(); }
    std::size_t byteBudget() const { return m_byteBudget; }

private:
    struct Entry {
        QString key;
        Value value;
        std::size_t bytes = 0;
    };

    static std::size_t bytesOf(const QImage& image) { return static_cast<std::size_t>(image.sizeInBytes()); }
    template <typename Other>
    static std::size_t bytesOf(const Other& value)
    {
        return bytesOf(value.image);
    }

    void trim()
    {
        while (m_order.size() > 1 && (m_bytes > m_byteBudget || m_index.size() > m_countLimit)) {
            m_bytes -= m_order.back().bytes;
            m_index.remove(m_order.back().key);
            m_order.pop_back();
        }
    }

    std::size_t m_byteBudget;
    qsizetype m_countLimit;
    std::size_t m_bytes = 0;
    std::list<Entry> m_order; // most recently drawn first
    QHash<QString, typename std::list<Entry>::iterator> m_index;
};

} // namespace zilofa
