#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "ui/motion/frame_ticker.h"
#include "ui/show/css_motion.h"

namespace zilofa {

class GameButton;
class JoinQr;

// The join sheet's motion. Opening (0.8 s): the veil fades in over the first 0.25 s, the sheet rises
// with a small overshoot over 0.55 s, the code's block pops in from 0.3 s to 0.8 s. Closing (0.53 s):
// the block shrinks away over the first 0.25 s, the sheet drops from 0.08 s to 0.53 s, the veil fades
// from 0.2 s to 0.5 s.
enum class QrSheetPhase { opening, closing };
inline constexpr double kQrSheetOpenSeconds = 0.8;
inline constexpr double kQrSheetCloseSeconds = 0.53;

struct QrSheetLook {
    double veil = 0;
    // How far the sheet sits below its place, in sheet heights (negative while it overshoots).
    double drop = 1;
    CssTf block;
};
QrSheetLook qrSheetLook(QrSheetPhase phase, double seconds);

// The code's block is as tall as a third of the screen, at most 228.
double qrBlockSide(double screenHeight);

// A bottom sheet over the window that lets players join from a phone's camera or browser: the QR code
// of the join URL and the short address. Tapping the veil ("qr-sheet-dim"), the close button
// ("qr-sheet-close") or "OK" ("qr-sheet-ok"), or the back gesture (Escape), runs the close action.
class JoinQrSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 480;

    // Opens the sheet over the window of the context widget; its close action plays the closing motion
    // and removes it, then calls onClosed.
    static JoinQrSheet* open(QWidget* context, const std::string& joinUrl, std::function<void()> onClosed = {});

    JoinQrSheet(QWidget* host, const std::string& joinUrl, std::function<void()> closeAction);

    // Plays the closing motion, then hides the sheet and deletes it (once).
    void dismiss();
    bool isClosing() const { return m_phase == QrSheetPhase::closing; }
    double elapsed() const { return m_ticker.elapsed(); }

    QWidget* panel() const { return m_panel; }
    QWidget* block() const { return m_block; }
    JoinQr* code() const { return m_code; }
    GameButton* okButton() const { return m_ok; }
    const std::string& joinUrl() const { return m_url; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runCloseAction();
    void tick(double elapsed);
    void place();

    std::string m_url;
    std::function<void()> m_closeAction;
    std::function<void()> m_onClosed;
    QWidget* m_dim;
    QWidget* m_panel;
    QWidget* m_block;
    JoinQr* m_code;
    GameButton* m_ok;
    QrSheetPhase m_phase = QrSheetPhase::opening;
    QrSheetLook m_look;
    Ticker m_ticker;
    bool m_done = false;
};

} // namespace zilofa
