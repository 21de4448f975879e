// The rating window: its sliding panes, its buttons' look, the review page
// and the support mail (captured, never opened), and that every way out
// ends the modal loop. It is reached from the Help menu.

#include "app/VXHelpPages.h"
#include "app/shell/VXAppDelegate.h"
#include "app/shell/VXMainWindow.h"
#include "app/shell/VXMainWindowController.h"
#include "app/shell/feedback/VXFeedbackButton.h"
#include "app/shell/feedback/VXFeedbackWindowController.h"
#include "platform/VXSettings.h"
#include "support/EditorTestSupport.h"
#include "support/URLCatcher.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Sets a setting for the life of the test.
class ScopedSetting
{
public:
    // The value is written at once and the key removed at the end of the scope, also when a failed
    // ASSERT leaves the test early. An earlier value is not brought back, so two of these for the
    // same key must not be nested.
    ScopedSetting(const char *key, const QVariant &value) : m_key(QLatin1String(key))
    {
        vx::settings().setValue(m_key, value);
    }
    ~ScopedSetting() { vx::settings().remove(m_key); }

private:
    QString m_key;
};

// Whether some pixel of the image lies within tolerance of colour.
bool shows(const QImage &image, const QColor &colour, int tolerance = 24)
{
    // Gives every pixel the same layout without alpha, whatever format the grab had.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor pixel = QColor::fromRgb(rgb.pixel(x, y));
            // The tolerance holds for each channel by itself: with 24, a red of 94 accepts 70 to
            // 118. It allows for the softened edges of drawn text. An image without pixels gives
            // false.
            if (std::abs(pixel.red() - colour.red()) <= tolerance && std::abs(pixel.green() - colour.green()) <= tolerance
                && std::abs(pixel.blue() - colour.blue()) <= tolerance)
                return true;
        }
    return false;
}

// Each test has a controller of its own and a catcher for the addresses it opens. Slides take no
// time unless a test asks for it, so positions can be checked right after a click. Tests that need
// the modal loop go through clickInModalLoop; the others show the window without blocking.
class FeedbackWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vx::registerDefaultPrefs();
        feedback.setSlideDuration(0);
    }

    // Shows the window and clicks button while its modal loop runs; true
    // when the loop ended.
    bool clickInModalLoop(QPushButton *button)
    {
        // runModal blocks until the window closes, so the click is queued beforehand and runs
        // inside the loop. A second timer, set after the click, closes a window that is still
        // open; otherwise the test would hang.
        bool ended = false;
        QTimer::singleShot(0, button, [&] {
            QTest::mouseClick(button, Qt::LeftButton);
            // A button that does not close leaves the window to the test.
            QTimer::singleShot(0, feedback.window(), [&] {
                if (feedback.window()->isVisible())
                    feedback.window()->close();
            });
        });
        QSignalSpy closed(&feedback, &VXFeedbackWindowController::windowWillClose);
        feedback.runModal();
        // The closing signal must have come exactly once; a button that closed the window twice
        // would give false.
        ended = closed.count() == 1 && !feedback.window()->isVisible();
        return ended;
    }

    // Declared before the controller and so destroyed after it: addresses are caught for as long
    // as the window exists.
    vxtest::URLCatcher urls;
    VXFeedbackWindowController feedback;
};

TEST_F(FeedbackWindowTest, TheAnswersSlideTheirPanelIntoView)
{
    QWidget *view = feedback.slidingView();
    // Three panes of 480 lie side by side, 1440 in all. At x = -480 the first is off to the left
    // and the second, the question, begins at 0.
    EXPECT_EQ(feedback.slidingFrame(), QRect(-480, 0, 1440, 280));
    EXPECT_EQ(view->pos(), QPoint(-480, 0));
    feedback.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(feedback.window()));

    QTest::mouseClick(feedback.greatButton(), Qt::LeftButton);
    EXPECT_EQ(view->pos(), VXFeedbackWindowController::kGoodOrigin);
    EXPECT_TRUE(feedback.rateButton()->isVisibleTo(feedback.window()));
    // Leads straight from one answer's pane to the other, without passing the question again.
    feedback.moveToBad();
    EXPECT_EQ(view->pos(), VXFeedbackWindowController::kBadOrigin);

    // Animated, the slide ends where the answer leads.
    feedback.setSlideDuration(40);
    feedback.moveToGood();
    // With a duration the view moves while the event loop runs, so the position has to be waited
    // for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->pos() == VXFeedbackWindowController::kGoodOrigin; }, 5000));
    EXPECT_TRUE(feedback.window()->isVisible());
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST_F(FeedbackWindowTest, ButtonsHaveTheirColoursSizeAndPointer)
{
    // The greens are about (94, 152, 79) and (118, 147, 143). Their blues lie 64 apart, well over
    // the tolerance of 24, so a pixel in one colour does not count as the other.
    const QColor green = QColor::fromRgbF(0.37f, 0.596f, 0.309f);
    const QColor greyGreen = QColor::fromRgbF(0.464f, 0.575f, 0.559f);
    feedback.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(feedback.window()));
    const struct
    {
        QPushButton *button;
        QColor colour;
    } buttons[] = {
        {feedback.greatButton(), green},        {feedback.rateButton(), green},
        {feedback.feedbackButton(), green},     {feedback.notGreatButton(), greyGreen},
        {feedback.noRateButton(), greyGreen},   {feedback.noFeedbackButton(), greyGreen},
    };
    for (const auto &each : buttons) {
        SCOPED_TRACE(qPrintable(each.button->objectName()));
        EXPECT_DOUBLE_EQ(each.button->font().pointSizeF(), 18.0);
        EXPECT_EQ(each.button->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(each.button->isFlat());
        const QImage look = each.button->grab().toImage();
        EXPECT_TRUE(shows(look, each.colour)) << "the title is not drawn in its colour";
    }
    // A feedback button of its own is grey.
    VXFeedbackButton plain;
    plain.setText(QStringLiteral("Plain"));
    // No layout gives this button a size, so it takes its hint to have room for the title.
    plain.resize(plain.sizeHint());
    EXPECT_TRUE(shows(plain.grab().toImage(), VXFeedbackButton::grey()));
    EXPECT_EQ(plain.cursor().shape(), Qt::PointingHandCursor);

    // The keyboard's focus shows.
    feedback.notGreatButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return feedback.notGreatButton()->hasFocus(); }, 5000));
    const QImage focused = feedback.notGreatButton()->grab().toImage();
    // The focus moves to another button so that the same button can be compared with and without
    // it.
    feedback.greatButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return feedback.greatButton()->hasFocus(); }, 5000));
    EXPECT_NE(feedback.notGreatButton()->grab().toImage(), focused);

    // The three panels, to look at.
    editortest::saveLook(feedback.window()->grab(), QStringLiteral("feedback-question"));
    feedback.moveToGood();
    editortest::saveLook(feedback.window()->grab(), QStringLiteral("feedback-rate"));
    feedback.moveToBad();
    editortest::saveLook(feedback.window()->grab(), QStringLiteral("feedback-support"));
}

TEST_F(FeedbackWindowTest, TheKeyboardReachesOnlyTheAnswersInView)
{
    feedback.window()->show();
    // Waits for an active window, not just an exposed one, because keyboard focus goes to the
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(feedback.window()));
    const struct
    {
        const char *panel;
        std::function<void()> move;
        // The button that must take the focus when its pane comes into view; other is the one Tab
        // goes on to.
        QPushButton *first;
        QPushButton *other;
    } panels[] = {
        {"question", [] {}, feedback.greatButton(), feedback.notGreatButton()},
        {"rating", [this] { feedback.moveToGood(); }, feedback.rateButton(), feedback.noRateButton()},
        {"support", [this] { feedback.moveToBad(); }, feedback.feedbackButton(), feedback.noFeedbackButton()},
    };
    for (const auto &each : panels) {
        SCOPED_TRACE(each.panel);
        each.move();
        ASSERT_TRUE(QTest::qWaitFor([&] { return each.first->hasFocus(); }, 5000));
        QSet<QWidget *> reached;
        // Eight steps lead around two buttons four times. The set drops repeats, so a third member
        // means that Tab reached a button outside the pane.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget();
        }
        EXPECT_EQ(reached, (QSet<QWidget *>{each.first, each.other}));
    }
    // Space on the question's answer slides; it never presses a hidden one.
    VXFeedbackWindowController fresh;
    // A new window is needed because the loop left the other one on the support pane.
    fresh.setSlideDuration(0);
    fresh.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fresh.window()));
    // The key goes to the focused answer, greatButton. An unmoved view would mean it was not
    // pressed; a closed window or an opened address would mean that a button of another pane was.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(fresh.window()->isVisible());
    EXPECT_EQ(fresh.slidingView()->pos(), VXFeedbackWindowController::kGoodOrigin);
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST_F(FeedbackWindowTest, TheRateButtonOpensTheReviewPageThenCloses)
{
    ScopedSetting page(VXFeedbackWindowController::kReviewPageKey, QStringLiteral("https://reviews.example/pictavo"));
    feedback.moveToGood();
    EXPECT_TRUE(clickInModalLoop(feedback.rateButton()));
    // Comparing the whole list also shows that the page was opened once and nothing else with it.
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(QStringLiteral("https://reviews.example/pictavo"))});
}

TEST_F(FeedbackWindowTest, WithoutAnHttpsReviewPageTheRateButtonOnlyCloses)
{
    for (const char *address : {"", "http://reviews.example/", "javascript:alert(1)", "file:///etc/passwd"}) {
        SCOPED_TRACE(address);
        // Set and removed in each round, so one address does not reach the next. The window is new
        // each time too, as the round ends with it closed.
        ScopedSetting page(VXFeedbackWindowController::kReviewPageKey, QString::fromLatin1(address));
        VXFeedbackWindowController window;
        QSignalSpy closed(&window, &VXFeedbackWindowController::windowWillClose);
        window.window()->show();
        // Called directly on a window shown without a modal loop, so a window that failed to close
        // would fail the checks below and not block the test.
        window.openRatepage();
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(window.window()->isVisible());
    }
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST_F(FeedbackWindowTest, TheSupportButtonWritesTheSupportMailThenCloses)
{
    feedback.moveToBad();
    EXPECT_TRUE(clickInModalLoop(feedback.feedbackButton()));
    ASSERT_EQ(urls.opened.size(), 1);
    // The first check ties the button to the address that VXHelpPages builds, the second fixes its
    // exact bytes, so a change in the shared address is noticed here as well.
    EXPECT_EQ(urls.opened[0], VXHelpPages::supportMailURL());
    EXPECT_EQ(urls.opened[0].toEncoded(),
              QByteArray("mailto:support@pictavo.example?subject=Pictavo%20Support%20Request&body="));
}

TEST_F(FeedbackWindowTest, EveryOtherWayOutEndsTheModalLoop)
{
    // The clicks go straight to the buttons, so their panes need not be slid into view. The same
    // window runs modally three times, so closing must leave it usable.
    EXPECT_TRUE(clickInModalLoop(feedback.noRateButton()));
    EXPECT_TRUE(clickInModalLoop(feedback.noFeedbackButton()));
    // The title bar's close button.
    QTimer::singleShot(0, feedback.window(), [this] { feedback.window()->close(); });
    QSignalSpy closed(&feedback, &VXFeedbackWindowController::windowWillClose);
    feedback.runModal();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST(FeedbackWindowMenu, TheHelpMenuOpensTheWindowModallyOverTheMainWindow)
{
    // The launch keeps the window's entry.
    VXAppDelegate delegate;
    // Previews are answered by a function that does nothing, which keeps their rendering out of
    // this test.
    delegate.setPreviewRequest([](const std::shared_ptr<VXImageWrapper> &, QSizeF, VXImageWrapper::ImageReply,
                                  bool) {});
    // Must run before the next line: the main window is fetched from the delegate only after the
    // launch.
    delegate.applicationDidFinishLaunching();
    VXMainWindowController *window = delegate.mainWindowController();
    ASSERT_TRUE(window);
    QAction *rate = window->actionForCommand(VXMenuCommand::ShowRateWindow);
    ASSERT_TRUE(rate);
    EXPECT_TRUE(window->helpMenu()->actions().contains(rate));
    EXPECT_TRUE(rate->isEnabled());

    int shown = 0;
    // Called while the menu's action is still running. Closing is queued with a timer so that it
    // happens inside the modal loop; without it, trigger() below would not return.
    delegate.setRateWindowShown([&](VXFeedbackWindowController *feedback) {
        ++shown;
        EXPECT_EQ(feedback->delegate(), window);
        EXPECT_EQ(feedback->window()->parentWidget(), static_cast<QWidget *>(window->window()));
        QTimer::singleShot(0, feedback->noRateButton(), [feedback] { feedback->closeWindow(); });
    });
    rate->trigger();
    // trigger() comes back only when the modal loop has ended, so the count is final here.
    EXPECT_EQ(shown, 1);
    // The main window is usable again.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

