/*
 * Builds the program's frame: theme first, then the audio output, then the feedback that plays
 * through it, which is handed to the scope member windows reach it by.
 */
#include "ui/app_frame.h"

#include <QApplication>
#include <QDebug>

#include "platform/sdl_audio_out.h"
#include "ui/theme.h"

namespace zilofa {

AppFrame::AppFrame(QApplication& app)
{
    installTheme(app);
    m_audio = std::make_unique<SdlAudioOut>(m_assets);
    m_sound = m_audio->isOpen();
    auto feedback = std::make_unique<GameFeedback>(*m_audio, m_haptics, m_scheduler);
    if (!m_sound) {
        qWarning() << "no audio device opened; the game runs muted";
        feedback->setMuted(true);
    }
    m_feedback.setFeedback(std::move(feedback));
}

AppFrame::~AppFrame()
{
    // The feedback holds players of the audio output: it goes first.
    m_feedback.setFeedback(nullptr);
}

std::unique_ptr<AppFrame> startAppFrame(QApplication& app)
{
    // Qt derives per-application settings and data paths from these names, so they are set before
    // the frame is made.
    QCoreApplication::setOrganizationName(QStringLiteral("Zilofa"));
    QCoreApplication::setApplicationName(QStringLiteral("zilofa"));
    return std::make_unique<AppFrame>(app);
}

} // namespace zilofa
