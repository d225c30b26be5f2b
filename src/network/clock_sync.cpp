#include "network/clock_sync.h"

namespace zilofa {

void ClockSync::reset()
{
    m_offset.reset();
    m_bestRoundTrip.reset();
}

void ClockSync::onPong(Millis t, Millis now, Millis h)
{
    const Millis roundTrip = now - t;
    if (roundTrip < 0 || roundTrip > maxRoundTrip) return;
    if (m_bestRoundTrip && roundTrip > *m_bestRoundTrip) return;
    m_bestRoundTrip = roundTrip;
    m_offset = h - (t + roundTrip / 2);
}

} // namespace zilofa
