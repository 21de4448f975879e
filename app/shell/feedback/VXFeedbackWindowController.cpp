#include "app/shell/feedback/VXFeedbackWindowController.h"

#include "app/VXGuiThread.h"
#include "app/VXHelpPages.h"
#include "app/shell/VXMainWindowController.h"
#include "app/shell/feedback/VXFeedbackButton.h"

#include "ui_VXFeedbackWindowController.h"

#include <QDialog>
#include <QIcon>
#include <QPropertyAnimation>

VXFeedbackWindowController::VXFeedbackWindowController(QWidget *parent)
    : QObject(parent), m_ui(std::make_unique<Ui::VXFeedbackWindowController>())
{
    m_window = new QDialog(parent);
    m_ui->setupUi(m_window);
    windowDidLoad();
}

VXFeedbackWindowController::~VXFeedbackWindowController()
{
    delete m_window;
}

QDialog *VXFeedbackWindowController::window() const { return m_window; }
QPushButton *VXFeedbackWindowController::greatButton() const { return m_ui->greatButton; }
QPushButton *VXFeedbackWindowController::notGreatButton() const { return m_ui->notGreatButton; }
QPushButton *VXFeedbackWindowController::rateButton() const { return m_ui->rateButton; }
QPushButton *VXFeedbackWindowController::noRateButton() const { return m_ui->noRateButton; }
QPushButton *VXFeedbackWindowController::feedbackButton() const { return m_ui->feedbackButton; }
QPushButton *VXFeedbackWindowController::noFeedbackButton() const { return m_ui->noFeedbackButton; }
QWidget *VXFeedbackWindowController::slidingView() const { return m_ui->slidingView; }

void VXFeedbackWindowController::windowDidLoad()
{
    const QColor green = QColor::fromRgbF(0.37f, 0.596f, 0.309f, 1.0f);
    const QColor greyGreen = QColor::fromRgbF(0.464f, 0.575f, 0.559f, 1.0f);
    for (QPushButton *button : {greatButton(), rateButton(), feedbackButton()})
        changeButton(button, green, green, 18);
    for (QPushButton *button : {notGreatButton(), noRateButton(), noFeedbackButton()})
        changeButton(button, greyGreen, greyGreen, 18);
    m_slidingFrame = m_ui->slidingView->geometry();
    showPanel(m_ui->questionPanel, m_ui->greatButton);

    m_ui->appIcon->setPixmap(QIcon(QStringLiteral(":/app/pictavo.svg")).pixmap(144, 144));
    for (QLabel *title : {m_ui->supportPanelTitle, m_ui->questionPanelTitle, m_ui->ratePanelTitle}) {
        QFont font = title->font();
        font.setPixelSize(22);
        font.setWeight(QFont::DemiBold);
        title->setFont(font);
    }
    // The follow-up panels' pictures: five stars, an envelope.
    const struct
    {
        QLabel *label;
        QColor colour;
        int size;
    } glyphs[] = {{m_ui->ratePanelGlyph, QColor(0xf2, 0xb0, 0x1e), 30}, {m_ui->supportPanelGlyph, greyGreen, 44}};
    for (const auto &glyph : glyphs) {
        QFont font = glyph.label->font();
        font.setPixelSize(glyph.size);
        glyph.label->setFont(font);
        glyph.label->setStyleSheet(QStringLiteral("color: %1;").arg(glyph.colour.name()));
    }

    connect(m_ui->greatButton, &QPushButton::clicked, this, &VXFeedbackWindowController::moveToGood);
    connect(m_ui->notGreatButton, &QPushButton::clicked, this, &VXFeedbackWindowController::moveToBad);
    connect(m_ui->rateButton, &QPushButton::clicked, this, &VXFeedbackWindowController::openRatepage);
    connect(m_ui->noRateButton, &QPushButton::clicked, this, &VXFeedbackWindowController::closeWindow);
    connect(m_ui->feedbackButton, &QPushButton::clicked, this, &VXFeedbackWindowController::openSupport);
    connect(m_ui->noFeedbackButton, &QPushButton::clicked, this, &VXFeedbackWindowController::closeWindow);
    // However it closes, the modal loop ends with the window.
    connect(m_window, &QDialog::finished, this, &VXFeedbackWindowController::windowWillClose);
}

void VXFeedbackWindowController::runModal()
{
    VX_ASSERT_GUI_THREAD();
    m_window->exec();
}

void VXFeedbackWindowController::changeButton(QPushButton *button, const QColor &textColor,
                                              const QColor &alternateColor, qreal fontSize)
{
    if (!button)
        return;
    QFont font = button->font();
    font.setPointSizeF(fontSize);
    button->setFont(font);
    // The title takes the text colour, and the alternate colour while
    // pressed; the keyboard's focus underlines it.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent;"
                                         " padding: 0px; }"
                                         "QPushButton:pressed { color: %2; }"
                                         "QPushButton:focus { text-decoration: underline; }")
                              .arg(textColor.name(QColor::HexArgb), alternateColor.name(QColor::HexArgb)));
}

void VXFeedbackWindowController::slideTo(QPoint origin)
{
    QWidget *view = m_ui->slidingView;
    if (m_slideDuration <= 0) {
        view->move(origin);
        return;
    }
    auto *slide = new QPropertyAnimation(view, "pos", view);
    slide->setDuration(m_slideDuration);
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    slide->setEndValue(origin);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void VXFeedbackWindowController::showPanel(QWidget *panel, QPushButton *focused)
{
    // The keyboard reaches only the answers in view.
    for (QPushButton *button : {greatButton(), notGreatButton(), rateButton(), noRateButton(), feedbackButton(),
                                noFeedbackButton()})
        button->setFocusPolicy(panel->isAncestorOf(button) ? Qt::StrongFocus : Qt::NoFocus);
    focused->setFocus(Qt::OtherFocusReason);
}

void VXFeedbackWindowController::moveToBad()
{
    showPanel(m_ui->supportPanel, m_ui->feedbackButton);
    slideTo(kBadOrigin);
}

void VXFeedbackWindowController::moveToGood()
{
    showPanel(m_ui->ratePanel, m_ui->rateButton);
    slideTo(kGoodOrigin);
}

QUrl VXFeedbackWindowController::reviewPage()
{
    return VXHelpPages::httpsAddress(QLatin1String(kReviewPageKey));
}

void VXFeedbackWindowController::openRatepage()
{
    // Without a review page the button only closes the window.
    if (const QUrl page = reviewPage(); !page.isEmpty())
        VXHelpPages::openURL(page, tr("the review page"), m_window);
    closeWindow();
}

void VXFeedbackWindowController::openSupport()
{
    VXHelpPages::showSupport(m_window);
    closeWindow();
}

void VXFeedbackWindowController::closeWindow()
{
    m_window->close();
}
