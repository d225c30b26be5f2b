/*
 * Checks where a paint function handed to the thread pool runs and what it draws. Painting on a
 * pool thread must give the same pixels as painting directly, and the work must stay on the
 * calling thread when the pool is full or the caller is itself a pool thread. The tests record the
 * current thread or a flag inside the paint function and then read the image. They share the
 * process-wide pool, so a changed thread limit has to be put back. The last test checks the area
 * and layout direction a scene gives its paint function.
 */
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <stdexcept>

#include <gtest/gtest.h>

#include "ui/motion/show_motion.h"
#include "ui/show/one_thread_paint.h"
#include "ui_test_support.h"

using namespace zilofa;
using zilofa::test::UiTest;

namespace {

void drawMarks(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, 200, 120), QColor(20, 30, 40));
    painter.setBrush(QColor(240, 200, 10));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(120, 60), 40, 30);
}

QImage blank()
{
    // A new QImage has uninitialised pixels, so without the fill two blank images could differ.
    QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Keeps every thread of the global pool busy until released, then lets them finish.
class BusyPool {
public:
    BusyPool()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        m_saved = pool->maxThreadCount();
        // With the limit at one, a single blocked task is enough to fill the pool.
        pool->setMaxThreadCount(1);
        pool->start([this] {
            m_running.release();
            m_release.acquire();
        });
        // Waits until the task really runs; one that is merely queued would not hold the thread
        // yet.
        m_running.acquire();
    }
    ~BusyPool()
    {
        m_release.release();
        // The task uses this object's semaphores, so it must end before they are destroyed.
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(m_saved);
    }

private:
    int m_saved = 0;
    QSemaphore m_running;
    QSemaphore m_release;
};

} // namespace

TEST_F(UiTest, OneThreadPaintingDrawsWhatTheCallerWouldOnAPoolThread)
{
    QImage direct = blank();
    {
        // The inner scope ends the painter before the image is compared.
        QPainter painter(&direct);
        drawMarks(painter);
    }
    QImage handed = blank();
    const QThread* painter = nullptr;
    paintOnOneThread(handed, [&](QPainter& p) {
        painter = QThread::currentThread();
        drawMarks(p);
    });
    EXPECT_EQ(handed, direct);
    ASSERT_NE(painter, nullptr);
    EXPECT_NE(painter, QThread::currentThread());
    EXPECT_TRUE(QThreadPool::globalInstance()->contains(painter));
}

TEST_F(UiTest, OneThreadPaintingStaysOnTheCallerWhenThePoolCannotTakeIt)
{
    // Every pool thread busy: the frame is painted at once on the caller instead of waiting.
    {
        BusyPool busy;
        QImage image = blank();
        const QThread* painter = nullptr;
        paintOnOneThread(image, [&](QPainter& p) {
            painter = QThread::currentThread();
            drawMarks(p);
        });
        EXPECT_EQ(painter, QThread::currentThread());
        EXPECT_EQ(image.pixelColor(120, 60), QColor(240, 200, 10));
    }
    // Called from a pool thread: painted there, without queueing behind itself.
    QSemaphore done;
    bool inline_ = false;
    QThreadPool::globalInstance()->start([&] {
        QImage image = blank();
        paintOnOneThread(image, [&](QPainter&) { inline_ = true; });
        // Released only after the paint call has returned, so the flag is settled when the test
        // reads it.
        done.release();
    });
    ASSERT_TRUE(done.tryAcquire(1, 5000));
    EXPECT_TRUE(inline_);
}

TEST_F(UiTest, OneThreadPaintingPassesAFailureBackAndStaysUsable)
{
    QImage image = blank();
    EXPECT_THROW(paintOnOneThread(image, [](QPainter&) { throw std::runtime_error("broken scene"); }),
                 std::runtime_error);
    paintOnOneThread(image, drawMarks);
    EXPECT_EQ(image.pixelColor(120, 60), QColor(240, 200, 10));
}

TEST_F(UiTest, ShowScenePaintsItsBuilderInPlaceRightToLeft)
{
    ShowScene scene;
    scene.setLayoutDirection(Qt::RightToLeft);
    scene.resize(300, 200);
    Qt::LayoutDirection seen = Qt::LeftToRight;
    QRectF box;
    scene.setScene(QStringLiteral("marks"), 1.0, [&](QPainter& p, const QRectF& area, double) {
        seen = p.layoutDirection();
        box = area;
        // Covers x 250 to 300 and y 160 to 200, so (280, 180) is red; a mirrored painter would put
        // it at x 0 to 50.
        p.fillRect(QRectF(area.right() - 50, area.bottom() - 40, 50, 40), QColor(200, 0, 0));
    });
    const QImage shot = scene.grab().toImage();
    EXPECT_EQ(seen, Qt::RightToLeft);
    EXPECT_EQ(box, QRectF(0, 0, 300, 200));
    EXPECT_EQ(shot.pixelColor(280, 180), QColor(200, 0, 0));
    EXPECT_NE(shot.pixelColor(20, 20), QColor(200, 0, 0));
}
