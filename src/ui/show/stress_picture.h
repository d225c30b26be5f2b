#pragma once

#include <QSizeF>
#include <vector>

class QPainter;

namespace zilofa {

// A deliberately busy television frame used to measure drawing cost: the gradient background,
// striped panels over half the screen, 16 outlined plates, 8 lines of Arabic text, two stroked words
// of size 170 and 30 pieces of confetti, all moving with t.
void paintStressFrame(QPainter& painter, QSizeF size, double t);

// The same picture as named layers, drawn in order, so a benchmark can show where the time goes.
struct StressLayer {
    const char* name;
    void (*paint)(QPainter& painter, QSizeF size, double t);
};
std::vector<StressLayer> stressLayers();

} // namespace zilofa
