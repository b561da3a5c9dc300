#include "platform/qt/qt_event_loop.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

namespace lumatafel {
namespace {

// Qt's coarse timers may fire 5 % early or late; the short program timers pace frames and tick lap clocks, so
// they ask for precise timing. Long timers (keep-alive, message switch-off) stay coarse and cheap.
constexpr int kPreciseBelowMs = 1000;

class QtTimer : public Timer {
 public:
  explicit QtTimer(std::function<void()> onTimeout) : m_onTimeout(std::move(onTimeout)) {
    m_timer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (m_onTimeout) m_onTimeout();
    });
  }
  void SetInterval(int intervalMs) override {
    if (intervalMs < 0) intervalMs = 0;
    const Qt::TimerType type = intervalMs < kPreciseBelowMs ? Qt::PreciseTimer : Qt::CoarseTimer;
    if (type != m_timer.timerType()) {
      // The timer type takes effect at the next start; an active timer is restarted by setInterval anyway.
      m_timer.setTimerType(type);
    }
    m_timer.setInterval(intervalMs);
  }
  int Interval() const override { return m_timer.interval(); }
  void SetSingleShot(bool singleShot) override { m_timer.setSingleShot(singleShot); }
  void Start() override {
    if (!m_timer.isActive()) m_timer.start();
  }
  void Restart() override { m_timer.start(); }
  void Stop() override { m_timer.stop(); }
  bool IsActive() const override { return m_timer.isActive(); }

 private:
  std::function<void()> m_onTimeout;
  QTimer m_timer;
};

}  // namespace

int64_t QtClock::MonotonicNanoseconds() const {
  return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
}

LocalDateTime QtClock::Now() const {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate date = now.date();
  const QTime time = now.time();
  return LocalDateTime{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec()};
}

QtEventLoop::QtEventLoop() = default;
QtEventLoop::~QtEventLoop() = default;

std::unique_ptr<Timer> QtEventLoop::CreateTimer(std::function<void()> onTimeout) {
  return std::make_unique<QtTimer>(std::move(onTimeout));
}

void QtEventLoop::Post(std::function<void()> task) {
  QMetaObject::invokeMethod(&m_context, std::move(task), Qt::QueuedConnection);
}

void QtEventLoop::RunFor(int ms) {
  QEventLoop nested;
  QTimer::singleShot(ms, &nested, &QEventLoop::quit);
  nested.exec();
}

void QtEventLoop::Exit() {
  QCoreApplication::exit(0);
}

}  // namespace lumatafel
