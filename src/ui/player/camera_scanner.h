#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zilofa {

// A camera pointed at a join code: it hands on what it sees, frame by frame. The scan screen owns one
// while it is open and reads codes from its frames; tests give the screen a camera of their own.
class CameraScanner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts the frames. A camera that cannot start (refused, busy, unplugged) says so through
    // failed(), at once or later.
    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    void frame(const QImage& picture);
    void failed();
};

// Makes the camera when the scan screen opens; none (or an empty function) means this device has no
// camera to offer.
using CameraFactory = std::function<std::unique_ptr<CameraScanner>()>;

// Whether this build can use a camera at all.
bool cameraSupportBuilt();

// The device's default camera through Qt Multimedia; none when this build has no camera support or the
// device has no camera.
std::unique_ptr<CameraScanner> openDeviceCamera();

// Reads QR codes from a stream of frames without holding up the screen. Reading one frame can take
// tens of milliseconds (the reader looks hard), so it runs on a pool thread, one frame at a time; the
// newest frame that came meanwhile is read next and older ones are dropped. Codes are reported on the
// owner's thread; frames without a code report nothing.
class QrFrameReader : public QObject {
    Q_OBJECT
public:
    explicit QrFrameReader(std::function<void(const std::string& raw)> onCode, QObject* parent = nullptr);

    void offer(const QImage& frame);
    bool isReading() const { return m_reading; }
    // How many frames were read to the end (with or without a code).
    int framesRead() const { return m_framesRead; }

private:
    void readNext(QImage frame);
    void finished(std::optional<std::string> code);

    std::function<void(const std::string&)> m_onCode;
    bool m_reading = false;
    std::optional<QImage> m_waiting;
    int m_framesRead = 0;
};

} // namespace zilofa
