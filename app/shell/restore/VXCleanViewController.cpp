#include "app/shell/restore/VXCleanViewController.h"

#include "app/VXGuiThread.h"
#include "app/VXHelpPages.h"
#include "app/editor/VXPreferredAppearance.h"
#include "app/editor/controls/VXDroppedFiles.h"
#include "app/editor/VXImageDropViewController.h"
#include "app/editor/controls/HyperlinkTextField.h"
#include "app/editor/controls/TarvCircleCounter.h"
#include "app/editor/preview/VXIconPreviewLayer.h"
#include "app/editor/preview/VXKeyedAnimations.h"
#include "app/editor/preview/pauseRestartAnimation.h"
#include "app/shell/VXStatusLabels.h"
#include "app/shell/commands/VXOpenPanels.h"
#include "app/shell/restore/VXCleanViews.h"
#include "platform/VXNamedColors.h"
#include "platform/VXSystemGeneration.h"

#include "ui_VXCleanViewController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QUrl>

namespace {

// Each text is its own localisation key.
const char *const kIdleText = QT_TRANSLATE_NOOP(
    "VXCleanViewController",
    "Drop any <a href=\"pictavo://x-callback-url/cleanfiles\">image</a> to create a new icon");
const char *const kCleanText = QT_TRANSLATE_NOOP(
    "VXCleanViewController",
    "Drop any <a href=\"pictavo://x-callback-url/openfiles\">file</a> or <a "
    "href=\"pictavo://x-callback-url/openfiles\">folder</a> to restore its original icon");
const char *const kErrorText = QT_TRANSLATE_NOOP(
    "VXCleanViewController",
    "User not allowed to apply the icon. <a href=\"pictavo://x-callback-url/howtoclean\">Change it manually</a>");
const char *const kDrivesText = QT_TRANSLATE_NOOP(
    "VXCleanViewController",
    "External drives may require <a href=\"pictavo://x-callback-url/howtoclean\">Finder</a> to apply the icon");

// Where the waves sit, as the top left of their view in the basin.
constexpr int kWavesX = -30;
constexpr int kWavesRisenY = 150;
constexpr int kWavesLoweredY = 273;
constexpr int kRockDistance = 20;
// How far the spinning icon may swing outside the stage.
constexpr int kSpinRoomX = 60;
constexpr int kSpinRoomY = 220;
// The mode switch moves this far left for German.
constexpr int kGermanSwitchOffset = 27;

QString localized(const char *text)
{
    return QCoreApplication::translate("VXCleanViewController", text);
}

QColor tabCaptionColor(bool on)
{
    if (vx::systemGeneration().isMacOS1014) {
        const QString name = on ? QStringLiteral("Bottom Tab On Color") : QStringLiteral("Bottom Tab Off Color");
        if (const vx::Color color = vx::namedColor(name))
            return *color;
    }
    return on ? QColor::fromRgbF(0.224f, 0.768f, 0.95f, 1.0f) : QColor::fromRgbF(0.716f, 0.716f, 0.716f, 1.0f);
}

QGraphicsOpacityEffect *opacityEffect(QWidget *widget)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    return effect;
}

// An opacity fade that holds its last value, under key.
QPropertyAnimation *fade(QWidget *widget, double from, double to, int ms, const QString &key)
{
    if (!widget)
        return nullptr;
    QGraphicsOpacityEffect *effect = opacityEffect(widget);
    effect->setOpacity(from);
    auto *animation = new QPropertyAnimation(effect, "opacity");
    animation->setDuration(ms);
    animation->setStartValue(from);
    animation->setEndValue(to);
    VXKeyedAnimations::of(widget)->add(key, animation, false);
    return animation;
}

// Drops every animation of widget; its opacity returns to full.
void removeAllAnimations(QWidget *widget)
{
    if (!widget)
        return;
    VXKeyedAnimations *animations = VXKeyedAnimations::of(widget);
    for (const QString &key : animations->keys())
        animations->remove(key);
    if (qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect()))
        widget->setGraphicsEffect(nullptr);
}

// A turn and a shrink or grow about the preview's anchor, with the scale's
// keyframes at 0, 0.25, 0.5, 0.75 and 1 (the turn is even throughout).
QAbstractAnimation *spin(VXIconPreviewLayer *layer, double fromDegrees, double toDegrees,
                         std::initializer_list<double> scales, int ms)
{
    auto *group = new QParallelAnimationGroup;
    auto *turn = new QPropertyAnimation(layer, "rotation", group);
    turn->setDuration(ms);
    turn->setStartValue(fromDegrees);
    turn->setEndValue(toDegrees);
    auto *size = new QPropertyAnimation(layer, "scale", group);
    size->setDuration(ms);
    const double times[] = {0.0, 0.25, 0.5, 0.75, 1.0};
    int i = 0;
    for (double scale : scales)
        size->setKeyValueAt(times[i++], scale);
    group->addAnimation(turn);
    group->addAnimation(size);
    return group;
}

} // namespace

VXCleanViewController::VXCleanViewController(QObject *parent)
    : QObject(parent), m_ui(std::make_unique<Ui::VXCleanViewController>()),
      m_wash(std::make_unique<VXWashStateMachine>()), m_restorer(std::make_unique<VXIconRestorer>())
{
    m_view = new VXBaseFileDropView;
    m_ui->setupUi(m_view);
    awakeFromNib();
}

VXCleanViewController::~VXCleanViewController()
{
    // Work still queued answers nobody.
    m_restorer.reset();
    m_wash.reset();
    if (m_view && !m_view->parent())
        delete m_view;
}

void VXCleanViewController::awakeFromNib()
{
    m_view->setDelegate(this);
    m_view->setObjectName(QStringLiteral("cleanView"));
    m_panels = VXOpenPanels::dialogs();

    // The preview: 240 x 240 points, turning about the middle of its bottom
    // edge, centred on the stage with room to swing out of it.
    m_iconPreviewLayer = new VXIconPreviewLayer(m_view);
    m_iconPreviewLayer->setObjectName(QStringLiteral("iconPreviewLayer"));
    m_iconPreviewLayer->setBounds(QSizeF(240, 240));
    m_iconPreviewLayer->setAnchorPoint(QPointF(0.5, 0.0));
    m_ui->cleanStage->installEventFilter(this);
    m_view->installEventFilter(this);
    keepIconPreviewOverStage();

    opacityEffect(m_ui->cleanBackground)->setOpacity(0.0);
    m_ui->lightStripes->setTone(VXCleanWaveLayer::Tone::Light);
    m_ui->darkStripes->setTone(VXCleanWaveLayer::Tone::Dark);
    m_ui->lightStripes->setBasin(m_ui->folderImage);
    m_ui->darkStripes->setBasin(m_ui->folderImage);
    m_ui->cleanWaves->move(kWavesX, kWavesLoweredY);

    VXImageDropViewController::setLabel(m_ui->idleLabelText, localized(kIdleText));
    VXImageDropViewController::setLabel(m_ui->cleanLabelText, localized(kCleanText));
    VXImageDropViewController::setLabel(m_ui->errorLabelText, localized(kErrorText));
    VXImageDropViewController::setLabel(m_ui->drivesLabelText, localized(kDrivesText));
    m_ui->errorLabelText->setObjectName(QStringLiteral("errorLabelText"));
    layoutForLanguage(VXStatusLabels::preferredLanguage());
    switchToLabel(m_ui->idleLabel);
    m_ui->washButton->setHidden(true);

    connect(m_ui->washButton, &QPushButton::clicked, this, &VXCleanViewController::openDocumentPanel);
    connectWash();
}

void VXCleanViewController::connectWash()
{
    VXWashStateMachine *wash = m_wash.get();
    connect(wash, &VXWashStateMachine::startWash, this, &VXCleanViewController::startWash);
    connect(wash, &VXWashStateMachine::endWash, this, &VXCleanViewController::endWash);
    connect(wash, &VXWashStateMachine::batchWashed, this, [this] {
        if (!m_filesToWash.isEmpty())
            m_filesToWash.removeFirst();
    });
    connect(wash, &VXWashStateMachine::fadeWashedIcon, this, &VXCleanViewController::fadeWashedIcon);
    connect(wash, &VXWashStateMachine::washFinished, this, &VXCleanViewController::finishWash);
}

void VXCleanViewController::layoutForLanguage(const QString &language)
{
    // The texts read as the window's status texts, so the same ones fit on
    // one line; each label holds its text.
    for (const VXDropControllerStatus status : VXStatusLabels::singleLineStatuses(language))
        if (const QWidget *label = labelForStatus(status))
            VXImageDropViewController::singleLineLabel(label->findChild<HyperlinkTextField *>());
}

QWidget *VXCleanViewController::view() const { return m_view; }
QWidget *VXCleanViewController::iconPreview() const { return m_iconPreviewLayer; }
VXBaseFileDropView *VXCleanViewController::dropView() const { return m_view; }
VXCleanBasinView *VXCleanViewController::folderImage() const { return m_ui->folderImage; }
TarvCircleCounter *VXCleanViewController::circleCounter() const { return m_ui->circleCounter; }
VXCleanWaveLayer *VXCleanViewController::lightStripes() const { return m_ui->lightStripes; }
VXCleanWaveLayer *VXCleanViewController::darkStripes() const { return m_ui->darkStripes; }
VXCleanBackgroundView *VXCleanViewController::cleanBackground() const { return m_ui->cleanBackground; }
VXCleanWavesView *VXCleanViewController::cleanWaves() const { return m_ui->cleanWaves; }
QWidget *VXCleanViewController::idleLabel() const { return m_ui->idleLabel; }
QWidget *VXCleanViewController::cleanLabel() const { return m_ui->cleanLabel; }
QWidget *VXCleanViewController::errorLabel() const { return m_ui->errorLabel; }
QWidget *VXCleanViewController::drivesLabel() const { return m_ui->drivesLabel; }
HyperlinkTextField *VXCleanViewController::idleLabelText() const { return m_ui->idleLabelText; }
HyperlinkTextField *VXCleanViewController::cleanLabelText() const { return m_ui->cleanLabelText; }
HyperlinkTextField *VXCleanViewController::errorLabelText() const { return m_ui->errorLabelText; }
HyperlinkTextField *VXCleanViewController::drivesLabelText() const { return m_ui->drivesLabelText; }
VXCleanPictureView *VXCleanViewController::dropPicture() const { return m_ui->dropPicture; }
QPushButton *VXCleanViewController::washButton() const { return m_ui->washButton; }

QList<std::shared_ptr<VXImageWrapper>> VXCleanViewController::imagesToConvert() const
{
    VX_ASSERT_GUI_THREAD();
    return m_imagesToConvert;
}

void VXCleanViewController::setOpenPanels(std::shared_ptr<VXOpenPanels> panels)
{
    if (panels)
        m_panels = std::move(panels);
}

void VXCleanViewController::setWritabilityProbe(VXApplyTargets::WritabilityProbe probe)
{
    m_restorer->setWritabilityProbe(std::move(probe));
}

void VXCleanViewController::setWashScheduler(std::unique_ptr<VXWashScheduler> scheduler)
{
    const VXWashStateMachine::Timing timing = m_wash->timing();
    m_wash = std::make_unique<VXWashStateMachine>(std::move(scheduler));
    m_wash->setTiming(timing);
    connectWash();
}

QWidget *VXCleanViewController::window() const
{
    // The view joins the main window when restore mode first shows; until
    // then its panels and messages come over the editor's window.
    if ((!m_view || !m_view->parentWidget()) && m_bottomCleanView)
        return m_bottomCleanView->window();
    return m_view ? m_view->window() : nullptr;
}

bool VXCleanViewController::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        (watched == m_ui->cleanStage || watched == m_view))
        keepIconPreviewOverStage();
    return QObject::eventFilter(watched, event);
}

void VXCleanViewController::keepIconPreviewOverStage()
{
    QWidget *stage = m_ui->cleanStage;
    const QRect onView(stage->mapTo(m_view, QPoint(0, 0)), stage->size());
    m_iconPreviewLayer->setGeometry(onView.adjusted(-kSpinRoomX, -kSpinRoomY, kSpinRoomX, kSpinRoomY));
    m_iconPreviewLayer->raise();
}

// ------------------------------------------------------------------- tabs

void VXCleanViewController::setTabs(const Tabs &tabs)
{
    m_tabs = tabs;
    if (m_tabs.washTab)
        connect(m_tabs.washTab, &VXBottomTab::clicked, this, &VXCleanViewController::showCleanView);
    if (m_tabs.createTab)
        connect(m_tabs.createTab, &VXBottomTab::clicked, this, &VXCleanViewController::hideCleanView);
    if (VXStatusLabels::preferredLanguage() == QLatin1String("de") && m_tabs.washTab && m_tabs.washTab->layout()) {
        // The longer caption: the switch's icon and caption sit further left.
        QMargins margins = m_tabs.washTab->layout()->contentsMargins();
        margins.setRight(margins.right() + 2 * kGermanSwitchOffset);
        m_tabs.washTab->layout()->setContentsMargins(margins);
    }
    setTabsLook(false);
}

void VXCleanViewController::setTabsLook(bool restoreMode)
{
    if (m_tabs.washIcon)
        m_tabs.washIcon->setImageNamed(restoreMode ? QStringLiteral("Wash icon") : QStringLiteral("Wash icon Off"));
    if (m_tabs.washTab)
        m_tabs.washTab->setImageNamed(restoreMode ? QStringLiteral("Bottom Tab On") : QStringLiteral("Bottom Tab Off"));
    if (m_tabs.createIcon)
        m_tabs.createIcon->setImageNamed(restoreMode ? QStringLiteral("Create icon Off") : QStringLiteral("Create icon"));
    if (m_tabs.createTab)
        m_tabs.createTab->setImageNamed(restoreMode ? QStringLiteral("Bottom Tab Off") : QStringLiteral("Bottom Tab On"));
    auto colour = [](QLabel *label, bool on) {
        if (!label)
            return;
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, tabCaptionColor(on));
        label->setPalette(palette);
    };
    colour(m_tabs.washLabel, restoreMode);
    colour(m_tabs.createLabel, !restoreMode);
}

void VXCleanViewController::showCleanView()
{
    Q_EMIT showCleanViewRequested();
}

void VXCleanViewController::hideCleanView()
{
    // The create tab is the selected one outside restore mode; clicking it
    // there changes nothing.
    if (m_tabs.washTab && !m_tabs.washTab->isOn())
        return;
    Q_EMIT showInputViewRequested();
}

// ------------------------------------------------- entering and leaving

void VXCleanViewController::showCleanWaves()
{
    VX_ASSERT_GUI_THREAD();
    ++m_closingTicket;  // a closing still under way no longer ends the mode
    const int ms = m_durations.show;
    removeAllAnimations(m_ui->folderImage);
    fade(m_ui->cleanBackground, 0.0, 1.0, ms, QStringLiteral("opacityUp"));
    fade(m_bottomCleanView, 1.0, 0.0, ms, QStringLiteral("opacityDown"));
    VXCleanWavesView *waves = m_ui->cleanWaves;
    removeAllAnimations(waves);
    auto *rise = new QPropertyAnimation(waves, "pos");
    rise->setDuration(ms);
    rise->setStartValue(waves->pos());
    rise->setEndValue(QPoint(kWavesX, kWavesRisenY));
    VXKeyedAnimations::of(waves)->add(QStringLiteral("waveUp"), rise, false);
    switchToLabel(m_ui->cleanLabel);
    m_ui->washButton->setHidden(false);
    setTabsLook(true);
}

void VXCleanViewController::hideCleanWaves()
{
    VX_ASSERT_GUI_THREAD();
    const int ms = m_durations.hide;
    fade(m_ui->cleanBackground, 1.0, 0.0, ms, QStringLiteral("opacityDown"));
    fade(m_ui->folderImage, 1.0, 0.0, ms, QStringLiteral("opacityDown"));
    fade(m_bottomCleanView, 0.0, 1.0, ms, QStringLiteral("opacityUp"));
    VXCleanWavesView *waves = m_ui->cleanWaves;
    // Rocking that was paused would hold the waves where they are.
    restartAnimation(waves);
    auto *lower = new QPropertyAnimation(waves, "pos");
    lower->setDuration(ms);
    lower->setStartValue(waves->pos());
    lower->setEndValue(QPoint(kWavesX, kWavesLoweredY));
    // The window leaves the mode when the waves are down, or at the latest
    // when their time is over.
    const quint64 ticket = ++m_closingTicket;
    connect(lower, &QAbstractAnimation::finished, this, [this, ticket] { finishClosing(ticket); });
    QTimer::singleShot(ms + m_wash->timing().grace, this, [this, ticket] { finishClosing(ticket); });
    VXKeyedAnimations::of(waves)->add(QStringLiteral("waveDown"), lower, false);
    switchToLabel(m_ui->idleLabel);
    setTabsLook(false);
    m_ui->washButton->setHidden(true);
}

void VXCleanViewController::finishClosing(quint64 ticket)
{
    if (ticket != m_closingTicket)
        return;
    ++m_closingTicket;
    if (m_bottomCleanView)
        removeAllAnimations(m_bottomCleanView);
    Q_EMIT closingAnimationDidStop();
}

void VXCleanViewController::moveCleanWaves()
{
    VX_ASSERT_GUI_THREAD();
    VXCleanWavesView *waves = m_ui->cleanWaves;
    VXKeyedAnimations *animations = VXKeyedAnimations::of(waves);
    if (animations->has(QStringLiteral("WaveMoving"))) {
        restartAnimation(waves);
        return;
    }
    auto *rock = new QSequentialAnimationGroup;
    for (const auto &[from, to] : {std::pair{0.0, double(kRockDistance)}, std::pair{double(kRockDistance), 0.0}}) {
        auto *half = new QPropertyAnimation(waves, "sway", rock);
        half->setDuration(m_durations.rock);
        half->setStartValue(from);
        half->setEndValue(to);
        half->setEasingCurve(QEasingCurve::InOutSine);
        rock->addAnimation(half);
    }
    rock->setLoopCount(-1);
    animations->add(QStringLiteral("WaveMoving"), rock, false);
}

void VXCleanViewController::stopCleanWaves()
{
    VX_ASSERT_GUI_THREAD();
    pauseAnimation(m_ui->cleanWaves);
}

// ---------------------------------------------------------------- intake

Qt::DropAction VXCleanViewController::dropViewAcceptDrop(VXBaseFileDropView *, const QMimeData *)
{
    moveCleanWaves();
    return Qt::CopyAction;
}

void VXCleanViewController::dropViewDidExitDrop(VXBaseFileDropView *)
{
    QMetaObject::invokeMethod(this, &VXCleanViewController::stopCleanWaves, Qt::QueuedConnection);
}

void VXCleanViewController::dropViewDidConcludeDrop(VXBaseFileDropView *)
{
    QMetaObject::invokeMethod(this, &VXCleanViewController::stopCleanWaves, Qt::QueuedConnection);
}

bool VXCleanViewController::dropViewDropReceived(VXBaseFileDropView *, const QMimeData *data)
{
    // A drop without files does nothing, and is still taken.
    buildRequest(vxLocalFilesOfDrop(data));
    return true;
}

void VXCleanViewController::cleanFiles(const QStringList &paths)
{
    buildRequest(paths);
}

void VXCleanViewController::openFileForClean()
{
    VX_ASSERT_GUI_THREAD();
    VXOpenPanelRequest request;
    request.prompt = tr("Select a file or folder");
    request.canChooseDirectories = true;
    const QStringList paths = m_panels->runModal(window(), request);
    if (!paths.isEmpty())
        cleanFiles(paths);
}

void VXCleanViewController::openDocumentPanel()
{
    VX_ASSERT_GUI_THREAD();
    VXOpenPanelRequest request;
    request.prompt = tr("Select a file or folder");
    request.canChooseDirectories = true;
    QPointer<VXCleanViewController> self(this);
    m_panels->begin(window(), request, [self](const QStringList &paths) {
        if (self)
            self->buildRequest(paths);
    });
}

void VXCleanViewController::buildRequest(const QStringList &paths)
{
    VX_ASSERT_GUI_THREAD();
    if (paths.isEmpty())
        return;
    QPointer<VXCleanViewController> self(this);
    m_restorer->readItems(paths, vxPreferredAppearance(), m_iconPreviewLayer->renderPixelSize(),
                          [self](const VXWashItems &items, const QImage &preview) {
        if (!self || items.isEmpty())
            return;
        QList<std::shared_ptr<VXImageWrapper>> documents;
        for (const VXWashItem &item : items)
            documents << item.document;
        self->m_imagesToConvert = documents;
        self->appendImagesToWash(items, preview);
        // One second per item.
        self->m_ui->circleCounter->startWithSeconds(static_cast<double>(items.size()));
    });
}

// ------------------------------------------------------------ the wash

void VXCleanViewController::appendImagesToWash(const VXWashItems &items, const QImage &preview)
{
    VX_ASSERT_GUI_THREAD();
    if (items.isEmpty())
        return;
    Batch batch;
    batch.items = items;
    batch.preview = preview;
    m_filesToWash.append(batch);
    m_wash->appendBatch();
}

void VXCleanViewController::startWash()
{
    if (m_filesToWash.isEmpty()) {
        m_wash->removalDidFinish();
        return;
    }
    VXIconPreviewLayer *layer = m_iconPreviewLayer;
    removeAllAnimations(layer);
    layer->setOpacity(1.0);
    layer->setRotation(0.0);
    layer->setScale(1.0);
    layer->setContents(m_filesToWash.first().preview);
    removeAllAnimations(m_ui->dropPicture);
    m_ui->dropPicture->setAlpha(0.0);

    // A negative turn of the layer is clockwise on screen.
    QAbstractAnimation *spinOut = spin(layer, 0, 180, {1.0, 0.9, 0.8, 0.7, 0.7}, m_wash->timing().spin);
    connect(spinOut, &QAbstractAnimation::finished, this,
            [this] { m_wash->animationDidStop(VXWashStateMachine::Phase::SpinOut); });
    VXKeyedAnimations::of(layer)->add(QStringLiteral("startWash"), spinOut, false);

    // The label tells what the removal really did.
    QPointer<VXCleanViewController> self(this);
    m_restorer->restoreItems(m_filesToWash.first().items, vxPreferredAppearance(), layer->renderPixelSize(),
                             [self](const VXRestoreResult &result, const QImage &restoredPreview) {
        if (!self || self->m_filesToWash.isEmpty())
            return;
        Batch &batch = self->m_filesToWash.first();
        batch.result = result;
        batch.restoredPreview = restoredPreview;
        batch.restored = true;
        self->switchToLabel(self->labelForStatus(result.status()));
        Q_EMIT self->batchRestored(result);
        self->m_wash->removalDidFinish();
    });
}

void VXCleanViewController::endWash()
{
    if (m_filesToWash.isEmpty())
        return;
    VXIconPreviewLayer *layer = m_iconPreviewLayer;
    layer->setContents(m_filesToWash.first().restoredPreview);
    QAbstractAnimation *spinIn = spin(layer, 180, 360, {0.7, 0.7, 0.8, 0.9, 1.0}, m_wash->timing().spin);
    connect(spinIn, &QAbstractAnimation::finished, this,
            [this] { m_wash->animationDidStop(VXWashStateMachine::Phase::SpinIn); });
    VXKeyedAnimations::of(layer)->add(QStringLiteral("endWash"), spinIn, false);
}

void VXCleanViewController::fadeWashedIcon()
{
    removeAllAnimations(m_ui->dropPicture);
    m_ui->dropPicture->setAlpha(1.0);
    VXIconPreviewLayer *layer = m_iconPreviewLayer;
    auto *fadeOut = new QPropertyAnimation(layer, "opacity");
    fadeOut->setDuration(m_wash->timing().fade);
    fadeOut->setStartValue(1.0);
    fadeOut->setEndValue(0.0);
    connect(fadeOut, &QAbstractAnimation::finished, this,
            [this] { m_wash->animationDidStop(VXWashStateMachine::Phase::Fade); });
    VXKeyedAnimations::of(layer)->add(QStringLiteral("fadeWashedIcon"), fadeOut, false);
}

void VXCleanViewController::finishWash()
{
    VXIconPreviewLayer *layer = m_iconPreviewLayer;
    removeAllAnimations(layer);
    layer->setContents(QImage());
    layer->setOpacity(1.0);
    layer->setRotation(0.0);
    layer->setScale(1.0);
}

// ---------------------------------------------------------------- labels

QWidget *VXCleanViewController::labelForStatus(VXDropControllerStatus status) const
{
    switch (status) {
    case VXDropControllerStatus::Idle: return m_ui->idleLabel;
    case VXDropControllerStatus::Clean: return m_ui->cleanLabel;
    case VXDropControllerStatus::NotAllowed: return m_ui->errorLabel;
    case VXDropControllerStatus::ExternalDrives: return m_ui->drivesLabel;
    case VXDropControllerStatus::Ready:
    case VXDropControllerStatus::LoadingFailed:
    case VXDropControllerStatus::NoMetadataService:
        break;
    }
    return nullptr;
}

void VXCleanViewController::switchToLabel(QWidget *label)
{
    for (QWidget *each : {m_ui->idleLabel, m_ui->cleanLabel, m_ui->errorLabel, m_ui->drivesLabel})
        each->setVisible(each == label);
}

QWidget *VXCleanViewController::shownLabel() const
{
    for (QWidget *each : {m_ui->idleLabel, m_ui->cleanLabel, m_ui->errorLabel, m_ui->drivesLabel})
        if (!each->isHidden())
            return each;
    return nullptr;
}

void VXCleanViewController::openCleanGuide()
{
    VXHelpPages::open(VXHelpPages::Page::CleanGuide, window());
}

void VXCleanViewController::showSupport()
{
    VXHelpPages::showSupport(window());
}
