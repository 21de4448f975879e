#include "app/shell/restore/VXCleanViews.h"

#include "platform/VXNamedColors.h"
#include "platform/VXResources.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

bool isDarkPalette(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window).lightness() < 128;
}

QColor tabColor(bool on)
{
    const QString name = on ? QStringLiteral("Bottom Tab On Color") : QStringLiteral("Bottom Tab Off Color");
    if (const vx::Color color = vx::namedColor(name))
        return *color;
    return on ? QColor::fromRgbF(0.224f, 0.768f, 0.95f) : QColor::fromRgbF(0.716f, 0.716f, 0.716f);
}

struct Wave
{
    double y, amplitude, phase;
};
constexpr Wave kFrontWave{18, 7, 0.0};
constexpr Wave kBackWave{9, 8, 2.2};

// The wave's height at x across width.
double waveY(const Wave &wave, double width, double x)
{
    const double wavelength = width / 1.6;
    return wave.y + wave.amplitude * std::sin((x / wavelength) * 2 * M_PI + wave.phase);
}

// Draws the wave's surface across width, from the path's current point.
void addWaveSurface(QPainterPath &path, const Wave &wave, double width)
{
    for (double x = -2; x <= width + 2; x += 2)
        path.lineTo(x, waveY(wave, width, x));
}

// The water under the wave's surface, across width and down to height.
QPainterPath wavePath(const Wave &wave, double width, double height)
{
    QPainterPath path;
    path.moveTo(-2, height + 2);
    addWaveSurface(path, wave, width);
    path.lineTo(width + 2, height + 2);
    path.closeSubpath();
    return path;
}

} // namespace

VXCleanBackgroundView::VXCleanBackgroundView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VXCleanBackgroundView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    QLinearGradient wash(0, height() * 0.45, 0, height());
    QColor blue(47, 155, 232);
    blue.setAlphaF(0.0);
    wash.setColorAt(0, blue);
    blue.setAlphaF(isDarkPalette(this) ? 0.16 : 0.10);
    wash.setColorAt(1, blue);
    painter.fillRect(rect(), wash);
}

VXCleanBasinView::VXCleanBasinView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VXCleanBasinView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDarkPalette(this);
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Light from above: brighter at the top, a soft shade along the rim.
    QRadialGradient body(disc.center() - QPointF(0, disc.height() * 0.18), disc.width() * 0.62);
    body.setColorAt(0, dark ? QColor(66, 70, 76) : QColor(255, 255, 255));
    body.setColorAt(1, dark ? QColor(46, 49, 54) : QColor(226, 238, 248));
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawEllipse(disc);
    // The inner shadow under the rim.
    QRadialGradient rim(disc.center(), disc.width() / 2);
    rim.setColorAt(0.88, QColor(0, 0, 0, 0));
    rim.setColorAt(1.0, QColor(0, 0, 0, dark ? 70 : 28));
    painter.setBrush(rim);
    painter.drawEllipse(disc);
}

VXCleanWaveLayer::VXCleanWaveLayer(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VXCleanWaveLayer::setTone(Tone tone)
{
    m_tone = tone;
    update();
}

void VXCleanWaveLayer::setBasin(QWidget *basin)
{
    m_basin = basin;
    update();
}

void VXCleanWaveLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_basin) {
        QPainterPath circle;
        circle.addEllipse(QRectF(mapFrom(m_basin, QPoint(0, 0)), QSizeF(m_basin->size())).adjusted(3, 3, -3, -3));
        painter.setClipPath(circle);
    }
    const bool dark = isDarkPalette(this);
    const bool front = m_tone == Tone::Light;
    const auto *waves = qobject_cast<const VXCleanWavesView *>(parentWidget());
    const double sway = waves ? waves->sway() : 0.0;
    const double w = width(), h = height();
    painter.translate(sway, 0);
    const QPainterPath water = wavePath(front ? kFrontWave : kBackWave, w, h);

    QColor base, stripe;
    if (front) {
        base = dark ? QColor(36, 120, 188) : QColor(60, 166, 240);
        stripe = dark ? QColor(44, 130, 198) : QColor(78, 176, 244);
    } else {
        base = dark ? QColor(26, 92, 150) : QColor(38, 134, 210);
        stripe = base;
    }
    painter.setClipPath(water, Qt::IntersectClip);
    QLinearGradient depth(0, 0, 0, h);
    depth.setColorAt(0, base.lighter(108));
    depth.setColorAt(1, base.darker(112));
    painter.fillRect(QRectF(-sway - 4, 0, w + 8, h), depth);
    if (front) {
        // The editor's diagonal stripes, in the water.
        painter.setPen(Qt::NoPen);
        painter.setBrush(stripe);
        const double band = 12;
        for (double x = -h - 40; x < w + h + 40; x += 2 * band) {
            QPolygonF polygon;
            polygon << QPointF(x, 0) << QPointF(x + band, 0) << QPointF(x + band - h, h) << QPointF(x - h, h);
            painter.drawPolygon(polygon);
        }
        // A bright line along the surface.
        painter.setClipping(false);
        if (m_basin) {
            QPainterPath circle;
            circle.addEllipse(QRectF(mapFrom(m_basin, QPoint(0, 0)) - QPointF(sway, 0), QSizeF(m_basin->size()))
                                  .adjusted(3, 3, -3, -3));
            painter.setClipPath(circle);
        }
        QPainterPath surface;
        surface.moveTo(-2, waveY(kFrontWave, w, -2));
        addWaveSurface(surface, kFrontWave, w);
        painter.setPen(QPen(QColor(255, 255, 255, dark ? 70 : 140), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(surface);
    }
}

VXCleanWavesView::VXCleanWavesView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VXCleanWavesView::setSway(double sway)
{
    m_sway = sway;
    update();
}

void VXCleanWavesView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    update();
}

VXCleanPictureView::VXCleanPictureView(QWidget *parent)
    : QWidget(parent), m_picture(vx::bundleArt(QStringLiteral("Clean Folder")))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VXCleanPictureView::setAlpha(double alpha)
{
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    update();
}

void VXCleanPictureView::paintEvent(QPaintEvent *)
{
    if (m_alpha <= 0 || m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_alpha);
    const QSizeF size = QSizeF(m_picture.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, m_picture);
}

VXTabIconView::VXTabIconView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(28, 28);
}

void VXTabIconView::setImageNamed(const QString &name)
{
    m_imageName = name;
    update();
}

void VXTabIconView::paintEvent(QPaintEvent *)
{
    if (m_imageName.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = !m_imageName.endsWith(QLatin1String(" Off"));
    const QColor ink = tabColor(on);
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    QPen pen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (m_imageName.startsWith(QLatin1String("Create icon"))) {
        // A picture card with a hill and a sun.
        const QRectF card = box.adjusted(0, 2, 0, -2);
        painter.drawRoundedRect(card, 4, 4);
        painter.drawPolyline(QPolygonF{QPointF(card.left() + 3, card.bottom() - 3),
                                       QPointF(card.left() + 8, card.top() + 9),
                                       QPointF(card.left() + 12, card.bottom() - 7),
                                       QPointF(card.left() + 15, card.top() + 11),
                                       QPointF(card.right() - 3, card.bottom() - 3)});
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(card.right() - 5, card.top() + 5), 2, 2);
    } else {
        // A drop inside a turning arrow: the icon washed back.
        const QPointF c = box.center();
        const double r = box.width() / 2 - 1;
        const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
        painter.drawArc(ring, 100 * 16, 290 * 16);
        // The arrow head at the arc's end (at 30 degrees past twelve).
        const double end = (100 + 290) * M_PI / 180.0;
        const QPointF tip(c.x() + r * std::cos(end), c.y() - r * std::sin(end));
        painter.drawPolyline(QPolygonF{tip + QPointF(-5.5, -1.5), tip, tip + QPointF(-1, 5.5)});
        QPainterPath drop;
        drop.moveTo(c.x(), c.y() - 6);
        drop.cubicTo(c.x() + 2, c.y() - 2, c.x() + 5, c.y() + 1, c.x() + 5, c.y() + 3);
        drop.arcTo(QRectF(c.x() - 5, c.y() - 2, 10, 10), 0, -180);
        drop.cubicTo(c.x() - 5, c.y() + 1, c.x() - 2, c.y() - 2, c.x(), c.y() - 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPath(drop);
    }
}

VXBottomTab::VXBottomTab(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void VXBottomTab::setImageNamed(const QString &name)
{
    m_imageName = name;
    update();
}

bool VXBottomTab::isOn() const
{
    return m_imageName == QLatin1String("Bottom Tab On");
}

void VXBottomTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(6, 5, -6, -5);
    QColor fill;
    if (isOn()) {
        fill = tabColor(true);
        fill.setAlphaF(isDarkPalette(this) ? 0.22 : 0.14);
    } else if (underMouse() || m_pressed) {
        fill = palette().color(QPalette::Mid);
        fill.setAlphaF(m_pressed ? 0.30 : 0.16);
    }
    if (fill.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(pill, 10, 10);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(pill.adjusted(1, 1, -1, -1), 9, 9);
    }
}

void VXBottomTab::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void VXBottomTab::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void VXBottomTab::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT clicked();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
