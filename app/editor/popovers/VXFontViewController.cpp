#include "app/editor/popovers/VXFontViewController.h"

#include "app/VXGuiThread.h"
#include "app/editor/VXImageDropViewController.h"
#include "app/editor/controls/VXColorPanel.h"
#include "app/editor/controls/VXColorPickerView.h"
#include "app/editor/controls/VXDroppableButton.h"
#include "app/editor/controls/VXTintedArt.h"
#include "app/editor/popovers/VXCharacterPalette.h"
#include "app/editor/popovers/VXPopover.h"
#include "app/editor/popovers/VXPopoverStyle.h"
#include "app/editor/preview/VXEditorPreview.h"
#include "app/editor/preview/VXIconPreviewLayer.h"
#include "engine/document/VXImageWrapper.h"
#include "engine/templates/VXImageTemplate.h"
#include "engine/text/VXTextRenderer.h"

#include "ui_VXFontViewController.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QRandomGenerator>

#include <limits>

namespace {

VXFontViewController::SampleChooser &sampleChooser()
{
    static VXFontViewController::SampleChooser chooser;
    return chooser;
}

VXLatestRequestQueue::Wait &typingWait()
{
    static VXLatestRequestQueue::Wait wait;
    return wait;
}

// A segment's image: in the text colour, and in the highlighted text colour
// while the segment is selected.
QIcon segmentIcon(const QString &name, const QPalette &palette)
{
    QIcon icon;
    icon.addPixmap(vxTintedArt(name, palette.color(QPalette::ButtonText)), QIcon::Normal, QIcon::Off);
    icon.addPixmap(vxTintedArt(name, palette.color(QPalette::HighlightedText)), QIcon::Normal, QIcon::On);
    icon.addPixmap(vxTintedArt(name, palette.color(QPalette::Disabled, QPalette::ButtonText)), QIcon::Disabled,
                   QIcon::Off);
    return icon;
}

// Selects text in popUp; a family or face that is no longer installed
// stays the icon's choice, as the first item.
void selectOrAdd(QComboBox *popUp, const QString &text)
{
    int index = popUp->findText(text, Qt::MatchExactly);
    if (index < 0 && !text.isEmpty()) {
        popUp->insertItem(0, text);
        index = 0;
    }
    popUp->setCurrentIndex(index);
}

} // namespace

VXFontViewController::VXFontViewController(VXImageDropViewController &delegate, QWidget *parent)
    : QWidget(parent), m_delegate(delegate), m_ui(std::make_unique<Ui::VXFontViewController>())
{
    m_ui->setupUi(this);
    awakeFromNib();
}

VXFontViewController::~VXFontViewController()
{
    closeColorPanel();
}

bool VXFontViewController::canOpen(const VXImageDropViewController &delegate)
{
    const auto images = delegate.imagesToConvert();
    return images.isEmpty() || (images.first() && images.first()->isTextDocument());
}

QStringList VXFontViewController::sampleTexts()
{
    const QString hi = tr("Hi!");
    const QString hello = tr("Hello");
    return {hi,
            QStringLiteral("🐼"),
            QStringLiteral("😃"),
            QStringLiteral("⌘"),
            hello,
            QStringLiteral("👻"),
            QStringLiteral("🐮"),
            hello,
            QStringLiteral("🍕"),
            hi,
            QStringLiteral("👾"),
            QStringLiteral("🎂"),
            hi,
            QStringLiteral("😇"),
            tr("To Do"),
            QStringLiteral("🍩"),
            QStringLiteral("🐻"),
            QStringLiteral("🐶"),
            QStringLiteral("🏀"),
            QStringLiteral("🔒")};
}

QString VXFontViewController::defaultFontFamily(const QStringList &families)
{
    for (const QString &family :
         {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")})
        if (families.contains(family))
            return family;
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (families.contains(system) || families.isEmpty())
        return system;
    return families.first();
}

QString VXFontViewController::defaultFontWeight(const QString &family)
{
    const QStringList members = VXTextRenderer::availableMembersOfFontFamily(family);
    if (members.contains(QStringLiteral("Regular")))
        return QStringLiteral("Regular");
    // The upright face of normal width nearest the normal weight ("Book",
    // "Roman", ...); the font database calls oblique faces upright.
    const auto slanted = [&](const QString &member) {
        return QFontDatabase::italic(family, member) || member.contains(QLatin1String("Italic")) ||
               member.contains(QLatin1String("Oblique"));
    };
    const auto narrowOrWide = [](const QString &member) {
        return member.contains(QLatin1String("Condensed")) || member.contains(QLatin1String("Narrow")) ||
               member.contains(QLatin1String("Expanded"));
    };
    QString best = members.value(0);
    int bestDistance = std::numeric_limits<int>::max();
    for (const QString &member : members) {
        const int distance = std::abs(QFontDatabase::weight(family, member) - int(QFont::Normal)) +
                             (slanted(member) ? 1000 : 0) + (narrowOrWide(member) ? 100 : 0);
        if (distance < bestDistance || (distance == bestDistance && member.size() < best.size())) {
            bestDistance = distance;
            best = member;
        }
    }
    return best;
}

void VXFontViewController::setSampleChooser(SampleChooser chooser)
{
    sampleChooser() = std::move(chooser);
}

void VXFontViewController::setTypingWait(VXLatestRequestQueue::Wait wait)
{
    typingWait() = std::move(wait);
}

QPlainTextEdit *VXFontViewController::textArea() const { return m_ui->textArea; }
QComboBox *VXFontViewController::fontFamilyPopUp() const { return m_ui->fontFamilyPopUp; }
QComboBox *VXFontViewController::fontWeightPopUp() const { return m_ui->fontWeightPopUp; }
VXSlider *VXFontViewController::fontSize() const { return m_ui->fontSize; }
VXColorPickerView *VXFontViewController::colorPickerView() const { return m_ui->colorPickerView; }
VXRoundLabelButton *VXFontViewController::resetButton() const { return m_ui->resetButton; }
VXRoundLabelButton *VXFontViewController::cancelButton() const { return m_ui->cancelButton; }
QAbstractButton *VXFontViewController::okButton() const { return m_ui->okButton; }
QWidget *VXFontViewController::colorButton() const { return m_ui->colorButton; }
QCheckBox *VXFontViewController::sizeToFitButton() const { return m_ui->sizeToFitButton; }
QAbstractButton *VXFontViewController::sizeMinus() const { return m_ui->sizeMinus; }
QAbstractButton *VXFontViewController::sizePlus() const { return m_ui->sizePlus; }
QAbstractButton *VXFontViewController::characterPaletteButton() const { return m_ui->characterPaletteButton; }
QWidget *VXFontViewController::resetLabel() const { return m_ui->resetLabel; }
QWidget *VXFontViewController::cancelLabel() const { return m_ui->cancelLabel; }

void VXFontViewController::awakeFromNib()
{
    VX_ASSERT_GUI_THREAD();
    m_textRenderer = VXTextRenderer::Renderer();
    m_textUpdateQueue =
        std::make_unique<VXLatestRequestQueue>(VXLatestRequestQueue::Rule::Debounce, kTypingDelay, typingWait());
    m_ui->textArea->document()->setDocumentMargin(5);


    m_alignment = new QButtonGroup(this);
    m_alignment->setExclusive(true);
    m_alignment->addButton(m_ui->alignLeft, 0);
    m_alignment->addButton(m_ui->alignCenter, 1);
    m_alignment->addButton(m_ui->alignRight, 2);
    m_ui->alignmentControl->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid palette(mid); background: palette(button); padding: 3px 7px; }"
        "QToolButton:checked { background: palette(highlight); border-color: palette(highlight); }"
        "QToolButton#alignLeft { border-top-left-radius: 5px; border-bottom-left-radius: 5px; }"
        "QToolButton#alignRight { border-top-right-radius: 5px; border-bottom-right-radius: 5px; }"));
    showAlignmentImages();
    showRoundButtons();

    m_ui->colorPickerView->setBackgroundColor(m_textRenderer->fontColor());
    m_ui->colorPickerView->setCursor(Qt::PointingHandCursor);

    m_fontFamilies = VXTextRenderer::availableFontFamilies();
    m_showing = true;
    m_ui->fontFamilyPopUp->addItems(m_fontFamilies);
    m_showing = false;

    const auto images = m_delegate.imagesToConvert();
    const auto first = images.value(0);
    if (first && first->isTextDocument()) {
        m_ui->cancelButton->hide();
        m_ui->cancelLabel->hide();
        m_ui->resetButton->show();
        m_ui->resetLabel->show();
        m_ui->okButton->hide();
        m_startingImage = first;
        m_startingType = first->iconTemplate() ? first->iconTemplate()->type() : VXImageTemplateTypeOriginal;
        m_previousTextRenderer = first->textRenderer();
        if (m_previousTextRenderer)
            showRenderer(*m_previousTextRenderer);
        // Opening shows the icon's settings; the first change applies them.
        enableSizeControls();
    } else {
        m_ui->resetButton->hide();
        m_ui->resetLabel->hide();
        reset();
    }
    connectControls();
}

void VXFontViewController::showAlignmentImages()
{
    const struct
    {
        QAbstractButton *button;
        const char *image;
    } segments[] = {{m_ui->alignLeft, "Align_Icon_Left"},
                    {m_ui->alignCenter, "Center_Align_Icon"},
                    {m_ui->alignRight, "Right_Align_Icon"}};
    for (const auto &segment : segments) {
        segment.button->setIcon(segmentIcon(QLatin1String(segment.image), palette()));
        segment.button->setIconSize(QSize(16, 16));
    }
}

void VXFontViewController::showRoundButtons()
{
    vxStyleRoundLabelButton(m_ui->resetButton, m_ui->resetLabel);
    vxStyleRoundLabelButton(m_ui->cancelButton, m_ui->cancelLabel);
}

void VXFontViewController::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The popover's light or dark look arrives after the controls are made.
    if (event->type() == QEvent::PaletteChange && m_alignment) {
        showAlignmentImages();
        showRoundButtons();
    }
}

void VXFontViewController::connectControls()
{
    connect(m_ui->textArea, &QPlainTextEdit::textChanged, this, &VXFontViewController::textDidChange);
    connect(m_ui->fontFamilyPopUp, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing)
            fontFamilyChanged();
    });
    connect(m_ui->fontWeightPopUp, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing)
            stateChanged();
    });
    connect(m_alignment, &QButtonGroup::idClicked, this, &VXFontViewController::stateChanged);
    connect(m_ui->sizeToFitButton, &QAbstractButton::clicked, this, &VXFontViewController::sizeToFitButtonPressed);
    m_ui->fontSize->setDelegate(this);
    // Keyboard and wheel changes have no release to wait for.
    connect(m_ui->fontSize, &QSlider::valueChanged, this, [this] {
        if (!m_showing && !m_ui->fontSize->isSliderDown())
            stateChanged();
    });
    connect(m_ui->sizeMinus, &QAbstractButton::clicked, this, [this] { moveSizeSlider(m_ui->sizeMinus); });
    connect(m_ui->sizePlus, &QAbstractButton::clicked, this, [this] { moveSizeSlider(m_ui->sizePlus); });
    connect(m_ui->colorPickerView, &VXColorPickerView::clicked, this, &VXFontViewController::openColorPicker);
    connect(m_ui->okButton, &QAbstractButton::clicked, this, &VXFontViewController::saveText);
    connect(m_ui->cancelButton, &QAbstractButton::clicked, this, &VXFontViewController::cancelText);
    connect(m_ui->resetButton, &QAbstractButton::clicked, this, &VXFontViewController::reset);
    connect(m_ui->characterPaletteButton, &QAbstractButton::clicked, this,
            &VXFontViewController::showCharacterPalette);
}

// ------------------------------------------------------------- controls

void VXFontViewController::selectFamily(const QString &family)
{
    selectOrAdd(m_ui->fontFamilyPopUp, family);
}

void VXFontViewController::fillWeights(const QString &family)
{
    QComboBox *popUp = m_ui->fontWeightPopUp;
    popUp->clear();
    popUp->addItems(VXTextRenderer::availableMembersOfFontFamily(family));
}

void VXFontViewController::selectWeight(const QString &weight)
{
    selectOrAdd(m_ui->fontWeightPopUp, weight);
}

void VXFontViewController::selectAlignment(int alignment)
{
    QAbstractButton *segment = m_alignment->button(alignment);
    if (!segment)
        segment = m_alignment->button(1);
    segment->setChecked(true);
}

int VXFontViewController::selectedAlignment() const
{
    const int id = m_alignment->checkedId();
    return id < 0 ? 1 : id;
}

void VXFontViewController::showRenderer(const VXTextRenderer &renderer)
{
    const VXTextRenderer::State state = renderer.snapshot();
    m_showing = true;
    selectFamily(state.fontFamily);
    fillWeights(m_ui->fontFamilyPopUp->currentText());
    selectWeight(state.fontWieght);
    m_ui->textArea->setPlainText(state.textToRender);
    selectAlignment(state.alignment);
    m_ui->colorPickerView->setBackgroundColor(state.fontColor);
    if (state.fontSize == VXTextRenderer::kAutomaticFontSize) {
        m_ui->sizeToFitButton->setChecked(true);
    } else {
        m_ui->sizeToFitButton->setChecked(false);
        m_ui->fontSize->setValue(int(state.fontSize));
    }
    m_showing = false;
}

void VXFontViewController::enableSizeControls()
{
    const bool fit = m_ui->sizeToFitButton->isChecked();
    m_ui->fontSize->setEnabled(!fit);
    m_ui->sizeMinus->setEnabled(!fit);
    m_ui->sizePlus->setEnabled(!fit);
}

std::shared_ptr<VXTextRenderer> VXFontViewController::rendererFromControls() const
{
    auto renderer = VXTextRenderer::Renderer();
    renderer->setAlignment(selectedAlignment());
    renderer->setFontColor(m_ui->colorPickerView->backgroundColor());
    renderer->setFontFamily(m_ui->fontFamilyPopUp->currentText());
    renderer->setFontWieght(m_ui->fontWeightPopUp->currentText());
    renderer->setFontSize(m_ui->sizeToFitButton->isChecked() ? VXTextRenderer::kAutomaticFontSize
                                                             : double(m_ui->fontSize->value()));
    renderer->setTextToRender(m_ui->textArea->toPlainText());
    return renderer;
}

// -------------------------------------------------------------- actions

void VXFontViewController::reset()
{
    const QString family = defaultFontFamily(m_fontFamilies);
    const QStringList samples = sampleTexts();
    const int count = int(samples.size());
    int choice = sampleChooser() ? sampleChooser()(count) : QRandomGenerator::global()->bounded(count);
    if (choice < 0 || choice >= count)
        choice = 0;
    m_showing = true;
    selectFamily(family);
    // The weights of the family alone, also when reset again.
    fillWeights(family);
    selectWeight(defaultFontWeight(family));
    selectAlignment(1);
    m_ui->sizeToFitButton->setChecked(true);
    m_ui->colorPickerView->setBackgroundColor(vx::blackColor());
    m_ui->textArea->setPlainText(samples.at(choice));
    m_showing = false;
    m_textUpdateQueue->dropWaiting();
    sizeToFitButtonPressed();
}

void VXFontViewController::sizeToFitButtonPressed()
{
    enableSizeControls();
    stateChanged();
}

void VXFontViewController::fontFamilyChanged()
{
    m_showing = true;
    const QString family = m_ui->fontFamilyPopUp->currentText();
    fillWeights(family);
    selectWeight(defaultFontWeight(family));
    m_showing = false;
    stateChanged();
}

void VXFontViewController::sizeSliderReleased()
{
    stateChanged();
}

void VXFontViewController::sliderReleased(VXSlider *, const QMouseEvent &)
{
    sizeSliderReleased();
}

void VXFontViewController::moveSizeSlider(QObject *sender)
{
    int step = 0;
    if (sender == m_ui->sizeMinus)
        step = -1;
    else if (sender == m_ui->sizePlus)
        step = 1;
    m_showing = true;
    m_ui->fontSize->setValue(m_ui->fontSize->value() + step);
    m_showing = false;
    stateChanged();
}

void VXFontViewController::openColorPicker()
{
    QPointer<VXFontViewController> self(this);
    QWidget *window = m_delegate.view() ? m_delegate.view()->window() : nullptr;
    const auto toSelf = [self](const QColor &colour) {
        if (self)
            self->colorChanged(colour);
    };
    VXColorPanel::sharedColorPanel().takeFor(this, m_ui->colorPickerView->backgroundColor(), toSelf, window);
}

void VXFontViewController::colorChanged(const QColor &color)
{
    m_ui->colorPickerView->setBackgroundColor(color);
    stateChanged();
}

void VXFontViewController::closeColorPanel()
{
    VXColorPanel::sharedColorPanel().closeFor(this);
}

void VXFontViewController::removeAllUndoActions()
{
    m_ui->textArea->document()->clearUndoRedoStacks();
}

void VXFontViewController::showCharacterPalette()
{
    auto *palette = new VXCharacterPalette(this);
    palette->setAttribute(Qt::WA_DeleteOnClose);
    connect(palette, &VXCharacterPalette::characterChosen, this, [this](const QString &character) {
        m_ui->textArea->insertPlainText(character);
        m_ui->textArea->setFocus();
    });
    QAbstractButton *button = m_ui->characterPaletteButton;
    palette->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void VXFontViewController::textDidChange()
{
    if (m_showing || m_finished)
        return;
    QPointer<VXFontViewController> self(this);
    m_textUpdateQueue->submit([self] {
        QMetaObject::invokeMethod(qApp, [self] {
            if (self)
                self->stateChanged();
        }, Qt::QueuedConnection);
    });
}

void VXFontViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Typing goes to the text; a new text's sample is typed over.
    m_ui->textArea->setFocus(Qt::PopupFocusReason);
    if (isEditing())
        m_ui->textArea->moveCursor(QTextCursor::End);
    else
        m_ui->textArea->selectAll();
}

void VXFontViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Typing not applied yet is applied as the popover closes.
    if (m_textUpdateQueue->dropWaiting() && !m_finished)
        stateChanged();
}

// ------------------------------------------------------------- applying

void VXFontViewController::showPreviewOf(const std::shared_ptr<VXImageWrapper> &document)
{
    m_delegate.preview().showInBackground(document->detachedCopy(), m_delegate.iconPreviewLayer()->renderPixelSize(),
                                          std::chrono::milliseconds(0));
}

void VXFontViewController::stateChanged()
{
    VX_ASSERT_GUI_THREAD();
    if (m_finished)
        return;
    const auto renderer = rendererFromControls();
    m_textRenderer = renderer;
    if (isEditing()) {
        // The working set has gone on to pictures meanwhile: nothing to edit.
        if (!canOpen(m_delegate) || m_delegate.imagesToConvert().isEmpty())
            return;
        m_previousTextRenderer = renderer;
        const auto document = VXImageWrapper::imageWrapperWithTextRenderer(renderer);
        if (auto fresh = VXImageTemplate::templateWithName(m_startingType)) {
            fresh->setImageHaveTransparentPixels(true);
            document->setIconTemplate(fresh);
        }
        m_delegate.replaceWithTextDocument(document);
        showPreviewOf(document);
    } else {
        // A picture arrived meanwhile: the preview is its.
        if (!m_delegate.imagesToConvert().isEmpty())
            return;
        showPreviewOf(VXImageWrapper::imageWrapperWithTextRenderer(renderer));
    }
    Q_EMIT applied();
}

void VXFontViewController::closePopover()
{
    if (VXPopover *popover = m_delegate.fontPopOver())
        if (popover->contentViewController() == this)
            popover->close();
}

void VXFontViewController::saveText()
{
    VX_ASSERT_GUI_THREAD();
    m_closeFromPanelOnly = false;
    // What was typed last counts, also before its pause has passed.
    if (m_textUpdateQueue->dropWaiting())
        m_textRenderer = rendererFromControls();
    m_finished = true;
    closePopover();
    if (m_delegate.imagesToConvert().isEmpty()) {
        const auto document = VXImageWrapper::imageWrapperWithTextRenderer(m_textRenderer);
        m_delegate.setImagesToConvert({document});
        showPreviewOf(document);
    }
    m_previousTextRenderer = m_textRenderer;
    m_delegate.setDropControllerState(VXDropControllerStateExport);
}

void VXFontViewController::cancelText()
{
    VX_ASSERT_GUI_THREAD();
    m_closeFromPanelOnly = false;
    m_textUpdateQueue->dropWaiting();
    m_finished = true;
    if (m_delegate.dropControllerState() == VXDropControllerStateExport) {
        closePopover();
        return;
    }
    m_delegate.setImagesToConvert({});
    closePopover();
    m_delegate.moveStripesAway(false);
    m_delegate.preview().clear();
}
