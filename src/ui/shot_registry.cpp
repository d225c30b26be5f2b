/*
 * Keeps one process-wide map of shots by name; adding under an existing name replaces that shot,
 * and lookups return pointers into the map.
 */
#include "ui/shot_registry.h"

namespace zilofa {

ShotRegistry& ShotRegistry::instance()
{
    static ShotRegistry registry;
    return registry;
}

void ShotRegistry::add(const QString& name, Shot shot)
{
    m_shots[name] = std::move(shot);
}

const Shot* ShotRegistry::find(const QString& name) const
{
    const auto found = m_shots.find(name);
    return found == m_shots.end() ? nullptr : &found->second;
}

} // namespace zilofa
