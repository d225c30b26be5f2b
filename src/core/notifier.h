#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zilofa {

namespace detail {

struct ListenerRegistry {
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<std::function<void()>>>> listeners;

    void remove(std::uint64_t id)
    {
        std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
    }
    bool contains(std::uint64_t id) const
    {
        return std::any_of(listeners.begin(), listeners.end(),
                           [id](const auto& entry) { return entry.first == id; });
    }
};

} // namespace detail

// Keeps a listener registered for as long as it lives. It may outlive its notifier.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::ListenerRegistry> registry, std::uint64_t id)
        : m_registry(std::move(registry))
        , m_id(id)
    {}
    Subscription(Subscription&& other) noexcept
        : m_registry(std::move(other.m_registry))
        , m_id(std::exchange(other.m_id, 0))
    {}
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_registry = std::move(other.m_registry);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset()
    {
        if (auto registry = m_registry.lock()) registry->remove(m_id);
        m_registry.reset();
        m_id = 0;
    }

private:
    std::weak_ptr<detail::ListenerRegistry> m_registry;
    std::uint64_t m_id = 0;
};

// Something screens can watch: listeners are told, with no arguments, that it changed. A listener
// may unsubscribe itself or any other listener while being notified; a listener removed during a
// notification is not called afterwards, and one added during it is called from the next one on.
// Listening changes nothing about what is watched, so it needs only a const reference: owners hand
// watchers const references, and only the owner can change or notify.
class ChangeNotifier {
public:
    ChangeNotifier() = default;
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;
    virtual ~ChangeNotifier() = default;

    [[nodiscard]] Subscription listen(std::function<void()> listener) const
    {
        const std::uint64_t id = m_registry->nextId++;
        m_registry->listeners.emplace_back(id, std::make_shared<std::function<void()>>(std::move(listener)));
        return Subscription(m_registry, id);
    }

    std::size_t listenerCount() const { return m_registry->listeners.size(); }

protected:
    void notifyListeners()
    {
        // Copies keep the registry and every listener alive even if the notifier or a listener is
        // destroyed by a callback.
        const auto registry = m_registry;
        const auto snapshot = registry->listeners;
        for (const auto& [id, listener] : snapshot)
            if (registry->contains(id)) (*listener)();
    }

private:
    std::shared_ptr<detail::ListenerRegistry> m_registry = std::make_shared<detail::ListenerRegistry>();
};

// A value that notifies its listeners when it changes to a different value. Its owner keeps it and
// sets it; others get a `const Listenable<T>&`, through which they can read and listen but not set.
template <typename T>
class Listenable : public ChangeNotifier {
public:
    Listenable() = default;
    explicit Listenable(T value)
        : m_value(std::move(value))
    {}

    const T& value() const { return m_value; }
    void setValue(T value)
    {
        if (m_value == value) return;
        m_value = std::move(value);
        notifyListeners();
    }

private:
    T m_value{};
};

} // namespace zilofa
