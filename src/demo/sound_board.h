#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "feedback/game_feedback.h"

namespace zilofa {

class KitOneLine;

struct SoundBoardCue {
    Cue cue;
    const char* label;
};

struct SoundBoardGroup {
    const char* title;
    std::vector<SoundBoardCue> cues;
};

// Every cue once, in the board's five groups.
const std::vector<SoundBoardGroup>& soundBoardGroups();

// Several cues played together, as a moment of the game sounds.
struct SoundBoardCombo {
    const char* label;
    std::vector<Cue> cues;
};
const std::vector<SoundBoardCombo>& soundBoardCombos();

// A page of tiles that plays each sound cue, for anyone tuning how the game sounds. The running
// clock is a stream: a tap starts it afresh and stops the one before.
class SoundBoardScreen : public QWidget {
    Q_OBJECT
public:
    explicit SoundBoardScreen(GameFeedbackScope* feedback, QWidget* parent = nullptr);
    ~SoundBoardScreen() override;

    void playCue(Cue cue);
    void playCombo(const SoundBoardCombo& combo);
    std::optional<Cue> lastPlayed() const { return m_last; }

private:
    void refresh();

    GameFeedbackScope* m_feedback;
    std::optional<Cue> m_last;
    std::optional<int> m_clockStream;
    KitOneLine* m_header = nullptr;
    std::vector<std::pair<Cue, QWidget*>> m_tiles;
};

} // namespace zilofa
