#pragma once

// The rating window: a small modal window asking whether the user likes the
// program. Its content is one wide sliding view holding the support panel,
// the question and the rating panel side by side; the answers slide it. The
// rating panel leads to the review page (a setting), the support panel to
// the support e-mail; both, and the close button, end the window.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>

class QDialog;
class QPushButton;
class QWidget;
class VXMainWindowController;

namespace Ui {
class VXFeedbackWindowController;
}

class VXFeedbackWindowController : public QObject
{
    Q_OBJECT

public:
    // The setting that holds the review page's address.
    static constexpr char kReviewPageKey[] = "feedback/reviewPage";
    // Origins of the sliding view showing the support and the rating panel.
    static constexpr QPoint kBadOrigin{0, 0};
    static constexpr QPoint kGoodOrigin{-960, 0};

    explicit VXFeedbackWindowController(QWidget *parent = nullptr);
    ~VXFeedbackWindowController() override;

    QDialog *window() const;
    // Shows the window and returns once it has closed.
    void runModal();

    VXMainWindowController *delegate() const { return m_delegate; }
    void setDelegate(VXMainWindowController *delegate) { m_delegate = delegate; }

    QPushButton *greatButton() const;
    QPushButton *notGreatButton() const;
    QPushButton *rateButton() const;
    QPushButton *noRateButton() const;
    QPushButton *feedbackButton() const;
    QPushButton *noFeedbackButton() const;
    QWidget *slidingView() const;
    // The sliding view's frame as loaded.
    QRect slidingFrame() const { return m_slidingFrame; }

    // Duration of the slides in ms; 0 moves at once.
    int slideDuration() const { return m_slideDuration; }
    void setSlideDuration(int ms) { m_slideDuration = ms; }

    // The review page's address; empty unless the setting holds an https
    // address.
    static QUrl reviewPage();

    static void changeButton(QPushButton *button, const QColor &textColor, const QColor &alternateColor,
                             qreal fontSize);

    void moveToBad();
    void moveToGood();
    void openRatepage();
    void openSupport();
    void closeWindow();

Q_SIGNALS:
    // The window has closed, by any of its buttons or its title bar.
    void windowWillClose();

private:
    void windowDidLoad();
    void slideTo(QPoint origin);
    // Only panel's buttons take the keyboard's focus; focused has it.
    void showPanel(QWidget *panel, QPushButton *focused);

    std::unique_ptr<Ui::VXFeedbackWindowController> m_ui;
    QDialog *m_window = nullptr;
    QPointer<VXMainWindowController> m_delegate;
    QRect m_slidingFrame;
    int m_slideDuration = 250;
};
