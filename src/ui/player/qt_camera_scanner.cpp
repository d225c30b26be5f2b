// The device's camera through Qt Multimedia. Built only when Qt Multimedia is present.

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include "ui/player/camera_scanner.h"

namespace zilofa {

namespace {

class QtCameraScanner final : public CameraScanner {
public:
    explicit QtCameraScanner(const QCameraDevice& device)
        : m_camera(device)
    {
        m_session.setCamera(&m_camera);
        m_session.setVideoSink(&m_sink);
        // The sink may call from the camera's own thread; with this object as the context the frames
        // arrive on ours.
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& videoFrame) {
            const QImage picture = videoFrame.toImage();
            if (!picture.isNull()) emit frame(picture);
        });
        connect(&m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString&) {
            if (error != QCamera::NoError) emit failed();
        });
    }

    ~QtCameraScanner() override { m_camera.stop(); }

    void start() override
    {
        m_camera.start();
        // A camera another program holds, or one that vanished, may not even report an error.
        if (!m_camera.isAvailable()) emit failed();
    }

    void stop() override { m_camera.stop(); }

private:
    QCamera m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
};

} // namespace

bool cameraSupportBuilt()
{
    return true;
}

std::unique_ptr<CameraScanner> openDeviceCamera()
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (cameras.isEmpty()) return nullptr;
    // A phone's back camera faces the host's screen while the player looks at his own; elsewhere the
    // system's default, or the first camera where the system names none.
    for (const QCameraDevice& camera : cameras)
        if (camera.position() == QCameraDevice::BackFace) return std::make_unique<QtCameraScanner>(camera);
    const QCameraDevice preferred = QMediaDevices::defaultVideoInput();
    return std::make_unique<QtCameraScanner>(preferred.isNull() ? cameras.front() : preferred);
}

} // namespace zilofa
