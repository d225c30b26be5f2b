#include "ui/show/one_thread_paint.h"

#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <exception>

namespace zilofa {

void paintOnOneThread(QImage& target, const std::function<void(QPainter&)>& draw)
{
    const auto paint = [&] {
        QPainter painter(&target);
        draw(painter);
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        paint();
        return;
    }
    QSemaphore done;
    std::exception_ptr failure;
    const bool started = pool->tryStart([&] {
        try {
            paint();
        } catch (...) {
            failure = std::current_exception();
        }
        done.release();
    });
    if (!started) {
        // Every pool thread is busy: waiting for one could stall the frame for as long as its task
        // takes, so the frame is painted here, split fills and all.
        paint();
        return;
    }
    done.acquire();
    if (failure) std::rethrow_exception(failure);
}

} // namespace zilofa
