#include "ui/player/camera_scanner.h"

#include <QCoreApplication>
#include <QThreadPool>

#include "ui/player/join_code_reader.h"

namespace zilofa {

namespace {

// Camera frames are far larger than a code needs; reading a smaller copy is several times faster and
// a code filling a fair part of the view stays well readable.
constexpr int kReadSide = 800;

QImage readableSize(const QImage& frame)
{
    if (std::max(frame.width(), frame.height()) <= kReadSide) return frame;
    return frame.scaled(kReadSide, kReadSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QrFrameReader::QrFrameReader(std::function<void(const std::string&)> onCode, QObject* parent)
    : QObject(parent)
    , m_onCode(std::move(onCode))
{}

void QrFrameReader::offer(const QImage& frame)
{
    if (frame.isNull()) return;
    if (m_reading) {
        m_waiting = frame;
        return;
    }
    readNext(frame);
}

void QrFrameReader::readNext(QImage frame)
{
    m_reading = true;
    // The pointer is only looked at on this object's thread, where it is also cleared.
    QPointer<QrFrameReader> self(this);
    QThreadPool::globalInstance()->start([self, frame = std::move(frame)] {
        std::optional<std::string> code = readQrCode(readableSize(frame));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, code = std::move(code)] {
                if (self) self->finished(code);
            },
            Qt::QueuedConnection);
    });
}

void QrFrameReader::finished(std::optional<std::string> code)
{
    m_reading = false;
    ++m_framesRead;
    if (m_waiting) {
        QImage next = std::move(*m_waiting);
        m_waiting.reset();
        readNext(std::move(next));
    }
    if (code && m_onCode) m_onCode(*code);
}

#ifndef ZILOFA_HAS_CAMERA
bool cameraSupportBuilt()
{
    return false;
}

std::unique_ptr<CameraScanner> openDeviceCamera()
{
    return nullptr;
}
#endif

} // namespace zilofa
