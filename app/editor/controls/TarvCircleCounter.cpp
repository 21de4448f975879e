#include "app/editor/controls/TarvCircleCounter.h"

#include "platform/VXNamedColors.h"
#include "platform/VXSystemGeneration.h"

#include <QElapsedTimer>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kTickMs = 15;
constexpr int kFadeMs = 500;

double steadySeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

TarvCircleCounter::TarvCircleCounter(QWidget *parent) : QWidget(parent)
{
    baseInit();
}

void TarvCircleCounter::baseInit()
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_circleColor = defaultCircleColor();
    m_circleBackgroundColor = defaultCircleBackgroundColor();
    m_circleTimerWidth = 6.0;
    m_completedTimeUpToLastStop = 0;
    m_elapsedTime = 0;
}

QColor TarvCircleCounter::defaultCircleColor()
{
    if (vx::systemGeneration().isMacOS1014)
        if (const vx::Color color = vx::namedColor(QStringLiteral("Circle Counter Color")))
            return *color;
    return QColor::fromRgbF(0.85f, 0.85f, 0.85f, 1.0f);
}

QColor TarvCircleCounter::defaultCircleBackgroundColor()
{
    if (vx::systemGeneration().isMacOS1014)
        if (const vx::Color color = vx::namedColor(QStringLiteral("Circle Counter Background Color")))
            return *color;
    return QColor::fromRgbF(0.09f, 0.65f, 0.92f, 1.0f);
}

double TarvCircleCounter::now() const
{
    return m_clock ? m_clock() : steadySeconds();
}

void TarvCircleCounter::setCircleColor(const QColor &color)
{
    m_circleColor = color;
    update();
}

void TarvCircleCounter::startWithSeconds(double seconds)
{
    validateInputTime(seconds);
    m_totalTime = seconds;
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &TarvCircleCounter::timerFired);
    m_timer->start();
    if (m_fade)
        m_fade->stop();
    m_fadeAlpha = 1.0;

    m_isRunning = true;
    m_didStart = true;
    m_didFinish = false;
    m_lastStartTime = now();
    m_completedTimeUpToLastStop = 0;
    m_elapsedTime = 0;

    // A countdown without a length (0, negative or not a number) is over at
    // the first tick; the reset follows at once.
    timerFired();

    if (m_resetTimer) {
        m_resetTimer->stop();
        m_resetTimer->deleteLater();
    }
    m_resetTimer = new QTimer(this);
    m_resetTimer->setSingleShot(true);
    connect(m_resetTimer, &QTimer::timeout, this, &TarvCircleCounter::reset);
    const double resetMs = std::isfinite(seconds) && seconds > 0 ? 3 * seconds * 1000 : 0;
    m_resetTimer->start(static_cast<int>(std::min(resetMs, 2e9)));
}

void TarvCircleCounter::timerFired()
{
    if (!m_isRunning)
        return;
    m_elapsedTime = m_completedTimeUpToLastStop + (now() - m_lastStartTime);
    if (m_elapsedTime > m_totalTime || !(m_totalTime > 0))
        timerCompleted();
    update();
}

void TarvCircleCounter::timerCompleted()
{
    if (m_timer)
        m_timer->stop();
    m_isRunning = false;
    m_didFinish = true;
    m_elapsedTime = m_totalTime;
    if (m_delegate)
        m_delegate->circleCounterTimeDidExpire(this);
}

void TarvCircleCounter::stop()
{
    // Only a running countdown can pause.
    if (!m_isRunning)
        return;
    m_isRunning = false;
    m_completedTimeUpToLastStop += now() - m_lastStartTime;
    m_elapsedTime = m_completedTimeUpToLastStop;
    if (m_timer)
        m_timer->stop();
}

void TarvCircleCounter::resume()
{
    // Only a paused countdown continues.
    if (!m_didStart || m_isRunning || m_didFinish)
        return;
    m_isRunning = true;
    m_lastStartTime = now();
    if (m_timer)
        m_timer->start();
    timerFired();
}

void TarvCircleCounter::reset()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    if (m_resetTimer) {
        m_resetTimer->stop();
        m_resetTimer->deleteLater();
        m_resetTimer = nullptr;
    }
    m_elapsedTime = 0;
    m_isRunning = false;
    m_didStart = false;
    m_didFinish = false;

    // The full ring fades in, from the default colour at alpha 0 to alpha 1.
    if (m_fade)
        m_fade->stop();
    auto *fade = new QVariantAnimation(this);
    fade->setDuration(kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fadeAlpha = value.toDouble();
        update();
    });
    connect(fade, &QVariantAnimation::finished, this, [this] {
        m_fadeAlpha = 1.0;
        update();
    });
    m_fade = fade;
    m_fadeAlpha = 0.0;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    setCircleColor(m_circleColor);
}

double TarvCircleCounter::progress() const
{
    if (!m_isRunning && !m_didStart && !m_didFinish)
        return 0.0;
    if (!(m_totalTime > 0))
        return m_didFinish ? 1.0 : 0.0;
    const double fraction = m_elapsedTime / m_totalTime;
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
}

void TarvCircleCounter::paintEvent(QPaintEvent *)
{
    // Nothing is drawn outside the ring, so the view is transparent there.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QPointF centre = QRectF(rect()).center();
    const double radius = width() * 0.5 - m_circleTimerWidth * 0.5;
    if (radius <= 0)
        return;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);

    QPen background(m_circleBackgroundColor, std::max(0.0, m_circleTimerWidth - 1));
    painter.setPen(background);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);

    // The time still to run: from the uncovered share clockwise back to
    // twelve o'clock. Qt angles run counter-clockwise from three o'clock.
    const double remaining = 1.0 - progress();
    if (remaining <= 0)
        return;
    QColor ring = m_fade ? defaultCircleColor() : m_circleColor;
    ring.setAlphaF(ring.alphaF() * m_fadeAlpha);
    QPen arc(ring, m_circleTimerWidth);
    arc.setCapStyle(Qt::FlatCap);
    painter.setPen(arc);
    const double startDegrees = 90.0 - 360.0 * progress();
    const double spanDegrees = -360.0 * remaining;
    if (remaining >= 1.0)
        painter.drawEllipse(circle);
    else
        painter.drawArc(circle, qRound(startDegrees * 16), qRound(spanDegrees * 16));
}
