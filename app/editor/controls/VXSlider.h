#pragma once

// A slider that tells its delegate when a drag ends, and draws its knob from
// two images (normal and pressed) when it has them.

#include <QImage>
#include <QMouseEvent>
#include <QSlider>

#include <memory>

class VXSlider;

class VXSliderDelegate
{
public:
    virtual ~VXSliderDelegate() = default;
    // Sent after the slider finished tracking; mouseDown is the press that
    // started the drag.
    virtual void sliderReleased(VXSlider *slider, const QMouseEvent &mouseDown) = 0;
};

// The knob drawing of a slider: the image, or the pressed image while the
// knob is being dragged.
class VXKnobImageSliderCell
{
public:
    QImage knobImage() const { return m_knobImage; }
    void setKnobImage(const QImage &image, QWidget *controlView = nullptr);
    QImage knobImageActive() const { return m_knobImageActive; }
    void setKnobImageActive(const QImage &image, QWidget *controlView = nullptr);

    bool isPressed() const { return m_pressed; }
    void startTracking() { m_pressed = true; }
    void stopTracking() { m_pressed = false; }

    // The rectangle the knob image fills for the knob rectangle: on the
    // newest system generation inset by 3 on every side and made square.
    static QRectF knobDrawingRect(const QRectF &knobRect);
    void drawKnob(QPainter &painter, const QRectF &knobRect) const;

private:
    QImage m_knobImage;
    QImage m_knobImageActive;
    bool m_pressed = false;
};

class VXSlider : public QSlider
{
    Q_OBJECT

public:
    explicit VXSlider(QWidget *parent = nullptr);
    explicit VXSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

    VXSliderDelegate *delegate() const { return m_delegate; }
    void setDelegate(VXSliderDelegate *delegate) { m_delegate = delegate; }

    // The knob images; without a knob image the style draws the knob.
    VXKnobImageSliderCell &cell() { return m_cell; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    VXSliderDelegate *m_delegate = nullptr;
    VXKnobImageSliderCell m_cell;
    std::unique_ptr<QMouseEvent> m_mouseDown;
};
