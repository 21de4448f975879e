#include "app/shell/VXMainWindowController.h"

#include "app/editor/controls/VXDroppableButton.h"
#include "app/editor/controls/VXSplitView.h"
#include "app/editor/templates/VXTemplateCell.h"
#include "app/shell/VXMainWindow.h"
#include "app/shell/VXStatusLabels.h"
#include "app/shell/commands/VXMainWindowCommands.h"
#include "app/shell/commands/VXOpenPanels.h"
#include "app/shell/restore/VXCleanViewController.h"
#include "app/shell/restore/VXCleanViews.h"
#include "platform/VXNamedColors.h"
#include "platform/VXSystemGeneration.h"
#include "toolkit/views/VXConstraint.h"
#include "toolkit/views/VXStyleView.h"

#include "ui_VXMainWindowController.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QSplitter>
#include <QStyle>

#include <cstdlib>

namespace {

bool clipboardHoldsFileURLs()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

} // namespace

VXMainWindowController::VXMainWindowController(VXImageDropViewController *dropController,
                                               QObject *parent)
    : QObject(parent), m_ui(std::make_unique<Ui::VXMainWindowController>())
{
    m_window = new VXMainWindow;
    m_ui->setupUi(m_window);
    m_dropController = dropController ? dropController : new VXImageDropViewController(this);
    windowDidLoad();
}

VXMainWindowController::~VXMainWindowController()
{
    // The browser's renders end before the window they report to goes.
    m_templatesController.reset();
    delete m_window;
}

VXMainWindow *VXMainWindowController::window() const { return m_window; }
VXStyleView *VXMainWindowController::background() const { return m_ui->background; }
VXSplitView *VXMainWindowController::splitView() const { return m_ui->splitView; }
QWidget *VXMainWindowController::sidePanel() const { return m_ui->sidePanel; }
QAbstractButton *VXMainWindowController::backButton() const { return m_ui->backButton; }
QAbstractButton *VXMainWindowController::settingsButton() const { return m_ui->settingsButton; }
QAbstractButton *VXMainWindowController::shareButton() const { return m_ui->shareButton; }
QAbstractButton *VXMainWindowController::exportButton() const { return m_ui->exportButton; }
QAbstractButton *VXMainWindowController::fontButton() const { return m_ui->fontButton; }
QAbstractButton *VXMainWindowController::batchButton() const { return m_ui->batchButton; }
QLabel *VXMainWindowController::batchCounter() const { return m_ui->batchCounter; }
QLabel *VXMainWindowController::idleLabel() const { return m_ui->idleLabel; }
QLabel *VXMainWindowController::exportLabel() const { return m_ui->exportLabel; }
QLabel *VXMainWindowController::cleanLabel() const { return m_ui->cleanLabel; }
QLabel *VXMainWindowController::errorLabel() const { return m_ui->errorLabel; }
QLabel *VXMainWindowController::drivesLabel() const { return m_ui->drivesLabel; }
QLabel *VXMainWindowController::loadingLabel() const { return m_ui->loadingLabel; }
QLabel *VXMainWindowController::metadataLabel() const { return m_ui->metadataLabel; }
QWidget *VXMainWindowController::buttons_clean() const { return m_ui->buttons_clean; }
QWidget *VXMainWindowController::buttons_export() const { return m_ui->buttons_export; }

void VXMainWindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void VXMainWindowController::windowDidLoad()
{
    styleWidgets();
    // The export button shows the editor's own colours.
    m_dropController->setExportButton(m_ui->exportButton);

    // Every assignment of the state, also of an unchanged value, re-applies
    // its mode.
    connect(m_dropController, &VXImageDropViewController::dropControllerStateChanged, this,
            &VXMainWindowController::observeDropControllerState);
    connect(m_dropController, &VXImageDropViewController::statusChanged, this,
            &VXMainWindowController::switchToStatus);
    connect(m_dropController, &VXImageDropViewController::batchCountChanged, this,
            &VXMainWindowController::showBatchButton);
    connect(m_dropController, &VXImageDropViewController::popoverShown, this,
            &VXMainWindowController::showPopoverButtonState);
    connect(m_dropController, &VXImageDropViewController::fontButtonShown, m_ui->fontButton,
            [this](bool shown) { m_ui->fontButton->setHidden(!shown); });
    m_dropController->setDropControllerState(VXDropControllerStateInput);

    VXSplitView *split = m_ui->splitView;
    split->setCustomDividerColor(VXViewColor::forGeneration(QStringLiteral("SplitView Divider Color"),
                                                            QColor::fromRgbF(0.92f, 0.92f, 0.92f, 1.0f)));
    // The content keeps its size when the window resizes; the panel takes
    // the difference. The divider cannot be dragged.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->handle(1)->setEnabled(false);
    split->setSizes({m_window->width(), 0});

    vxAddContentView(m_ui->dropHost, m_dropController->view());
    showContentViewController(m_dropController, m_ui->editorPage, false);

    // The template browser fills the side panel.
    m_templatesController = std::make_unique<VXTemplatesViewController>();
    vxAddContentView(m_ui->sidePanel, m_templatesController->view());
    m_templatesController->setDelegate(m_dropController);
    m_templatesController->setWindowController(this);
    m_sidePanelWidth = m_templatesController->defaultSize().width();
    VXTemplatesViewController *templates = m_templatesController.get();
    connect(m_dropController, &VXImageDropViewController::templatesRepresentedObjectChanged, templates,
            [templates](const std::shared_ptr<VXImageWrapper> &document, bool reload) {
                templates->setRepresentedObject(document, reload);
            });
    connect(m_dropController, &VXImageDropViewController::templatesCleaned, templates,
            &VXTemplatesViewController::cleanTemplates);

    m_labels = {m_ui->idleLabel,  m_ui->exportLabel, m_ui->cleanLabel,   m_ui->errorLabel,
                m_ui->drivesLabel, m_ui->loadingLabel, m_ui->metadataLabel};
    fillStatusLabels();

    connect(m_ui->backButton, &QAbstractButton::clicked, this, &VXMainWindowController::showInputView);
    connect(m_ui->settingsButton, &QAbstractButton::clicked, m_dropController,
            [this] { m_dropController->showTemplateMenu(m_ui->settingsButton); });
    connect(m_ui->fontButton, &QAbstractButton::clicked, m_dropController,
            [this] { m_dropController->showFontMenu(m_ui->fontButton); });
    // The batch menu pops up over the batch button.
    connect(m_ui->batchButton, &QAbstractButton::clicked, m_dropController,
            [this] { m_dropController->showSwitchImageMenu(m_ui->batchButton); });
    connect(m_ui->newIconButton, &QAbstractButton::clicked, this,
            &VXMainWindowController::backToInputView);
    connect(m_ui->exportButton, &QAbstractButton::clicked, m_dropController,
            [this] { m_dropController->showExportMenu(m_ui->exportButton); });
    connect(m_ui->shareButton, &QAbstractButton::clicked, m_dropController,
            [this] { m_dropController->shareImage(m_ui->shareButton); });
    connect(m_ui->openButton, &QAbstractButton::clicked, this, &VXMainWindowController::openDocument);
    connect(m_window, &VXMainWindow::windowWillClose, this, &VXMainWindowController::windowWillClose);

    // The restore controller: its view comes over the editor in restore
    // mode, its tabs sit below the content.
    m_cleanController = std::make_unique<VXCleanViewController>();
    VXCleanViewController *clean = m_cleanController.get();
    clean->setTabs({m_ui->createTab, m_ui->createIcon, m_ui->createLabel, m_ui->washTab, m_ui->washIcon,
                    m_ui->washLabel});
    clean->setBottomCleanView(m_ui->editorPage);
    connect(clean, &VXCleanViewController::showCleanViewRequested, this, &VXMainWindowController::showCleanView);
    connect(clean, &VXCleanViewController::showInputViewRequested, this, &VXMainWindowController::showInputView);
    connect(clean, &VXCleanViewController::closingAnimationDidStop, this,
            [this] { animationDidStop(true); });
    connect(m_dropController, &VXImageDropViewController::cleanFilesRequested, clean,
            &VXCleanViewController::cleanFiles);

    setUpCommands();
}

void VXMainWindowController::setUpCommands()
{
    m_commands = std::make_unique<VXMainWindowCommands>(m_dropController, m_cleanController.get(), m_window);
    connect(m_commands.get(), &VXMainWindowCommands::openFilesRequested, this,
            &VXMainWindowController::openFilesRequested);
    connect(m_commands.get(), &VXMainWindowCommands::rateWindowRequested, this,
            &VXMainWindowController::rateWindowRequested);

    m_menuCommands = {
        {m_ui->actionOpenDocument, VXMenuCommand::OpenDocument},
        {m_ui->actionOpenFile, VXMenuCommand::OpenFile},
        {m_ui->actionOpenFileForApply, VXMenuCommand::OpenFileForApply},
        {m_ui->actionOpenWithBlankImage, VXMenuCommand::OpenWithBlankImage},
        {m_ui->actionSaveDocumentAs, VXMenuCommand::SaveDocumentAs},
        {m_ui->actionExportAsICNS, VXMenuCommand::ExportAsICNS},
        {m_ui->actionExportAsIconset, VXMenuCommand::ExportAsIconset},
        {m_ui->actionExportAsFolder, VXMenuCommand::ExportAsFolder},
        {m_ui->actionExportAsPNG, VXMenuCommand::ExportAsPNG},
        {m_ui->actionExportAsJPG, VXMenuCommand::ExportAsJPG},
        {m_ui->actionExportAsWindowICO, VXMenuCommand::ExportAsWindowICO},
        {m_ui->actionExportAsFavicon, VXMenuCommand::ExportAsFavicon},
        {m_ui->actionExportAndroid, VXMenuCommand::ExportAndroid},
        {m_ui->actionExportIOS, VXMenuCommand::ExportIOS},
        {m_ui->actionQuit, VXMenuCommand::Terminate},
        {m_ui->actionCopy, VXMenuCommand::Copy},
        {m_ui->actionPaste, VXMenuCommand::Paste},
        {m_ui->actionShowApplyGuide, VXMenuCommand::ShowApplyGuide},
        {m_ui->actionShowCleanGuide, VXMenuCommand::ShowCleanGuide},
        {m_ui->actionShowResultGuide, VXMenuCommand::ShowResultGuide},
        {m_ui->actionShowWebsite, VXMenuCommand::ShowWebsite},
        {m_ui->actionShowSupport, VXMenuCommand::ShowSupport},
        {m_ui->actionShowRateWindow, VXMenuCommand::ShowRateWindow},
        {m_ui->actionCheckForUpdates, VXMenuCommand::CheckForUpdates},
    };
    for (const auto &[action, command] : std::as_const(m_menuCommands)) {
        const VXMenuCommand each = command;
        // A shortcut reaches the command only while it is enabled.
        connect(action, &QAction::triggered, this, [this, each] { performCommand(each); });
    }
    setCheckForUpdatesAvailable(false);
    for (QMenu *menu : {m_ui->menuFile, m_ui->menuExport, m_ui->menuEdit, m_ui->menuHelp})
        connect(menu, &QMenu::aboutToShow, this, &VXMainWindowController::updateMenuItems);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &VXMainWindowController::updateMenuItems);
    updateMenuItems();
}

void VXMainWindowController::performCommand(VXMenuCommand command)
{
    updateMenuItems();
    if (!validateMenuItem(command))
        return;
    switch (command) {
    case VXMenuCommand::Terminate:
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    case VXMenuCommand::CheckForUpdates:
        Q_EMIT checkForUpdatesRequested();
        return;
    case VXMenuCommand::OpenDocument:
        openDocument();
        return;
    default:
        m_commands->run(command);
        return;
    }
}

void VXMainWindowController::setOpenPanels(std::shared_ptr<VXOpenPanels> panels)
{
    // The commands hand them on to the restore controller.
    m_commands->setOpenPanels(std::move(panels));
}

QAction *VXMainWindowController::actionForCommand(VXMenuCommand command) const
{
    for (const auto &[action, each] : m_menuCommands)
        if (each == command)
            return action;
    return nullptr;
}

QMenu *VXMainWindowController::fileMenu() const { return m_ui->menuFile; }
QMenu *VXMainWindowController::editMenu() const { return m_ui->menuEdit; }
QMenu *VXMainWindowController::helpMenu() const { return m_ui->menuHelp; }

void VXMainWindowController::removeRateItems()
{
    m_ui->menuHelp->removeAction(m_ui->actionShowRateWindow);
}

void VXMainWindowController::fillStatusLabels()
{
    for (const VXDropControllerStatus status : VXStatusLabels::statuses())
        VXImageDropViewController::setLabel(labelForStatus(status), VXStatusLabels::text(status));
    const QString language = VXStatusLabels::preferredLanguage();
    for (const VXDropControllerStatus status : VXStatusLabels::singleLineStatuses(language))
        VXImageDropViewController::singleLineLabel(labelForStatus(status));
}

void VXMainWindowController::styleWidgets()
{
    m_window->resize(kClosedWidth, 600);
    m_ui->background->setMouseDownCanDragWindow(true);
    m_ui->topBar->setObjectName(QStringLiteral("topBar"));
    // A pressed button (also one a drag rests on) takes the highlight.
    const QPalette palette = m_window->palette();
    QColor tint = palette.color(QPalette::Highlight);
    tint.setAlphaF(0.22);
    const QColor deep = palette.color(QPalette::Highlight).darker(135);
    const auto css = [](const QColor &c) {
        return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
    };
    m_window->setStyleSheet(QStringLiteral(
        "#topBar QToolButton { padding: 4px 8px; border-radius: 6px; font-weight: 600; }"
        "#topBar QToolButton:hover { background: palette(midlight); }"
        "#topBar QToolButton[active=\"true\"] { background: palette(highlight); color: palette(highlighted-text); }"
        "#batchCounter { background: palette(highlight); color: palette(highlighted-text);"
        " border-radius: 11px; font-size: 11px; font-weight: bold; padding: 0 6px; }"
        "#labelArea QLabel, #cleanLabelArea QLabel { font-size: 13px; color: palette(text); }"
        "#labelArea QLabel#loadingLabel, #labelArea QLabel#errorLabel, #labelArea QLabel#metadataLabel,"
        " #cleanLabelArea QLabel#errorLabelText { color: #d0453a; }"
        "#buttonArea QPushButton, #cleanButtonArea QPushButton { padding: 7px 20px; border-radius: 9px;"
        " font-size: 13px; font-weight: 600; border: 1px solid palette(mid); background: palette(button);"
        " color: palette(button-text); }"
        "#buttonArea QPushButton:hover, #cleanButtonArea QPushButton:hover { background: palette(midlight); }"
        "#buttonArea QPushButton:pressed, #cleanButtonArea QPushButton:pressed { background: %1;"
        " border: 2px solid palette(highlight); }"
        "#buttonArea QPushButton:default, #cleanButtonArea QPushButton:default { border: none;"
        " background: palette(highlight); color: palette(highlighted-text); }"
        "#buttonArea QPushButton:default:hover, #cleanButtonArea QPushButton:default:hover {"
        " background: palette(dark); }"
        "#buttonArea QPushButton:default:pressed, #cleanButtonArea QPushButton:default:pressed {"
        " background: %2; }"
        "#modeTabs QLabel { font-size: 12px; font-weight: 600; }")
                                .arg(css(tint), css(deep)));

    // The bottom buttons carry their captions as separate labels, which
    // take the hit colour while the button is pressed.
    const struct
    {
        VXRoundLabelButton *button;
        QLabel *label;
        QColor labelColor, hitColor;
    } buttons[] = {
        {m_ui->openButton, m_ui->openButtonLabel, palette.color(QPalette::HighlightedText),
         palette.color(QPalette::HighlightedText).darker(115)},
        {m_ui->newIconButton, m_ui->newIconButtonLabel, palette.color(QPalette::ButtonText),
         palette.color(QPalette::Highlight)},
        {m_ui->exportButton, m_ui->exportButtonLabel, palette.color(QPalette::ButtonText),
         palette.color(QPalette::Highlight)},
    };
    for (const auto &each : buttons) {
        QFont font = each.label->font();
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        each.label->setFont(font);
        each.label->setAttribute(Qt::WA_TransparentForMouseEvents);
        each.button->setButtonLabel(each.label);
        each.button->setLabelColor(each.labelColor);
        each.button->setHitColor(each.hitColor);
        VXRoundLabelButton::setTextColor(each.label, each.labelColor);
    }
}

void VXMainWindowController::observeDropControllerState()
{
    VXImageDropViewController *drop = m_dropController;
    if (!drop)
        return;
    switch (drop->dropControllerState()) {
    case VXDropControllerStateInput:
        switchToLabel(m_ui->idleLabel);
        switchButtons(m_ui->buttons_clean);
        closeSidePanel();
        drop->closeCutOutController();
        m_ui->backButton->setHidden(true);
        m_ui->settingsButton->setHidden(true);
        m_ui->shareButton->setHidden(true);
        m_ui->batchButton->setHidden(true);
        m_ui->batchCounter->setHidden(true);
        m_ui->fontButton->setHidden(false);
        drop->setLoadingErrors(false);
        drop->resetExportButton();
        break;
    case VXDropControllerStateExport:
        switchToLabel(drop->loadingErrors() ? m_ui->loadingLabel : m_ui->exportLabel);
        switchButtons(m_ui->buttons_export);
        if (m_templatesController && !drop->imagesToConvert().isEmpty()) {
            m_templatesController->templateTable()->scrollToTop();
            m_templatesController->setRepresentedObject(drop->imagesToConvert().first());
        }
        drop->showHideBatchButton();
        break;
    case VXDropControllerStateClean:
        closeSidePanel();
        m_ui->backButton->setHidden(false);
        m_ui->batchButton->setHidden(true);
        m_ui->batchCounter->setHidden(true);
        break;
    }
    updateMenuItems();
}

QLabel *VXMainWindowController::labelForStatus(VXDropControllerStatus status) const
{
    switch (status) {
    case VXDropControllerStatus::Idle: return m_ui->idleLabel;
    case VXDropControllerStatus::Clean: return m_ui->cleanLabel;
    case VXDropControllerStatus::Ready: return m_ui->exportLabel;
    case VXDropControllerStatus::NotAllowed: return m_ui->errorLabel;
    case VXDropControllerStatus::ExternalDrives: return m_ui->drivesLabel;
    case VXDropControllerStatus::LoadingFailed: return m_ui->loadingLabel;
    case VXDropControllerStatus::NoMetadataService: return m_ui->metadataLabel;
    }
    return nullptr;
}

void VXMainWindowController::switchToStatus(VXDropControllerStatus status)
{
    switchToLabel(labelForStatus(status));
}

void VXMainWindowController::showBatchButton(int count)
{
    const bool shown = count >= 2;
    m_ui->batchButton->setHidden(!shown);
    m_ui->batchCounter->setHidden(!shown);
    if (shown)
        m_ui->batchCounter->setText(QString::number(count));
}

void VXMainWindowController::showPopoverButtonState(VXEditorPopoverKind kind, bool shown)
{
    QAbstractButton *button = kind == VXEditorPopoverKind::TemplateSettings ? m_ui->settingsButton
                              : kind == VXEditorPopoverKind::Text           ? m_ui->fontButton
                                                                            : nullptr;
    if (!button)
        return;
    button->setProperty("active", shown);
    // The style sheet reads the property when the button is polished.
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

void VXMainWindowController::switchToLabel(QWidget *label)
{
    for (QWidget *each : std::as_const(m_labels))
        each->setVisible(each == label);
}

void VXMainWindowController::switchButtons(QWidget *group)
{
    const bool exportWasHidden = m_ui->buttons_export->isHidden();
    for (QWidget *each : {m_ui->buttons_clean, m_ui->buttons_export}) {
        if (each != group) {
            each->setHidden(true);
            continue;
        }
        each->setHidden(false);
        if (exportWasHidden)
            continue;
        auto *effect = new QGraphicsOpacityEffect(each);
        effect->setOpacity(0.0);
        each->setGraphicsEffect(effect);
        auto *fade = new QPropertyAnimation(effect, "opacity", each);
        fade->setObjectName(QStringLiteral("opacityUp"));
        fade->setDuration(400);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // The effect goes once the group is fully shown.
        connect(fade, &QPropertyAnimation::finished, each, [each] { each->setGraphicsEffect(nullptr); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void VXMainWindowController::showContentViewController(QObject *controller, QWidget *view, bool)
{
    if (!controller || !view || controller == m_currentContentViewController)
        return;
    vxAddContentView(m_ui->contentStack, view);
    m_currentContentViewController = controller;
}

bool VXMainWindowController::isSidePanelClosed() const
{
    // Window managers may round a requested width by a pixel.
    return std::abs(m_window->width() - kClosedWidth) <= 1;
}

void VXMainWindowController::applyWindowWidth(int width)
{
    const QRect from = m_window->geometry();
    const QRect to(from.topLeft(), QSize(width, from.height()));
    if (m_resizeDuration <= 0 || !m_window->isVisible()) {
        m_window->setGeometry(to);
        return;
    }
    auto *animation = new QPropertyAnimation(m_window, "geometry", m_window);
    animation->setDuration(m_resizeDuration);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void VXMainWindowController::closeSidePanel()
{
    if (isSidePanelClosed())
        return;
    applyWindowWidth(kClosedWidth);
}

bool VXMainWindowController::openSidePanel()
{
    if (!isSidePanelClosed())
        return false;
    m_ui->splitView->setSizes({kClosedWidth, m_sidePanelWidth});
    applyWindowWidth(kClosedWidth + m_sidePanelWidth);
    return true;
}

void VXMainWindowController::showTemplateButtons()
{
    m_ui->backButton->setHidden(false);
    m_ui->settingsButton->setHidden(false);
    m_ui->shareButton->setHidden(false);
}

void VXMainWindowController::toggleTemplates()
{
    if (isSidePanelClosed())
        openSidePanel();
    else
        closeSidePanel();
}

void VXMainWindowController::showInputView()
{
    VXImageDropViewController *drop = m_dropController;
    if (!drop)
        return;
    switch (drop->dropControllerState()) {
    case VXDropControllerStateExport:
        backToInputView();
        break;
    case VXDropControllerStateClean:
        // The restore view's closing animation ends in animationDidStop().
        if (m_cleanController)
            m_cleanController->hideCleanWaves();
        else
            animationDidStop(true);
        break;
    default:
        break;
    }
}

void VXMainWindowController::showCleanView()
{
    VXImageDropViewController *drop = m_dropController;
    if (!drop || !m_cleanController || drop->dropControllerState() == VXDropControllerStateClean)
        return;
    drop->closeOpenPopOvers();
    drop->setDropControllerState(VXDropControllerStateClean);
    showContentViewController(m_cleanController.get(), m_cleanController->view(), false);
    m_cleanController->view()->raise();
    m_cleanController->showCleanWaves();
}

void VXMainWindowController::backToInputView()
{
    VXImageDropViewController *drop = m_dropController;
    if (!drop || drop->dropControllerState() != VXDropControllerStateExport)
        return;
    // The editor's closing animation ends in state 0.
    drop->closePorthole();
}

void VXMainWindowController::animationDidStop(bool)
{
    if (!m_dropController)
        return;
    m_dropController->setDropControllerState(VXDropControllerStateInput);
    showContentViewController(m_dropController, m_ui->editorPage, false);
    m_ui->editorPage->raise();
}

void VXMainWindowController::windowWillClose()
{
    if (m_dropController && m_dropController->dropControllerState() != VXDropControllerStateInput)
        showInputView();
}

bool VXMainWindowController::validateMenuItem(VXMenuCommand command) const
{
    const VXDropControllerState s = m_dropController ? m_dropController->dropControllerState()
                                                     : VXDropControllerStateInput;
    switch (command) {
    case VXMenuCommand::ShowRateWindow:
    case VXMenuCommand::ShowApplyGuide:
    case VXMenuCommand::ShowCleanGuide:
    case VXMenuCommand::ShowWebsite:
    case VXMenuCommand::ShowSupport:
    case VXMenuCommand::ShowResultGuide:
    case VXMenuCommand::Terminate:
    case VXMenuCommand::CheckForUpdates:
        return true;
    case VXMenuCommand::OpenDocument:
        return s == VXDropControllerStateInput || s == VXDropControllerStateClean;
    case VXMenuCommand::OpenWithBlankImage:
    case VXMenuCommand::OpenFile:
        return s == VXDropControllerStateInput;
    case VXMenuCommand::OpenFileForApply:
        return s == VXDropControllerStateExport;
    case VXMenuCommand::SaveDocumentAs:
    case VXMenuCommand::ExportAsFolder:
    case VXMenuCommand::ExportAsICNS:
    case VXMenuCommand::ExportAsFavicon:
    case VXMenuCommand::ExportAsIconset:
    case VXMenuCommand::ExportAsWindowICO:
    case VXMenuCommand::ExportAsPNG:
    case VXMenuCommand::ExportAsJPG:
    case VXMenuCommand::ExportAndroid:
    case VXMenuCommand::ExportIOS:
    case VXMenuCommand::Copy:
        return s == VXDropControllerStateExport;
    case VXMenuCommand::Paste:
        return s == VXDropControllerStateInput || clipboardHoldsFileURLs();
    }
    return false;
}

void VXMainWindowController::updateMenuItems()
{
    for (const auto &[action, command] : std::as_const(m_menuCommands))
        action->setEnabled(validateMenuItem(command));
    // The export submenu opens only when one of its entries can run.
    bool anyExport = false;
    for (QAction *action : m_ui->menuExport->actions())
        anyExport = anyExport || (action->isEnabled() && !action->isSeparator());
    m_ui->menuExport->menuAction()->setEnabled(anyExport);
}

void VXMainWindowController::openDocument()
{
    // The picture panel on the first screen, restore mode's panel in it.
    if (!m_dropController || !validateMenuItem(VXMenuCommand::OpenDocument))
        return;
    m_commands->openDocument();
}

void VXMainWindowController::setCheckForUpdatesAvailable(bool available)
{
    m_ui->actionCheckForUpdates->setVisible(available);
}
