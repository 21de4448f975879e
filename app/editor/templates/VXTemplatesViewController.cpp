#include "app/editor/templates/VXTemplatesViewController.h"

#include "app/VXGuiThread.h"
#include "app/editor/VXImageDropViewController.h"
#include "app/editor/controls/splitInArraysOfSize.h"
#include "app/editor/templates/VXTemplateCell.h"
#include "engine/templates/VXImageTemplate.h"
#include "engine/templates/VXTemplateCatalogue.h"
#include "platform/VXResources.h"
#include "platform/VXSerialQueue.h"
#include "platform/VXSystemGeneration.h"

#include "ui_VXTemplatesViewController.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QScreen>
#include <QTimer>

#include <cmath>

// The GUI side of a rendering run.
struct VXTemplatesViewController::Run
{
    std::shared_ptr<VXThumbnailRun> job;
    bool reload = false;
    QList<QList<VXThumbnailRequest>> batches;  // not yet asked for
    QList<VXThumbnailRequest> pending;         // asked for, not yet in
    int batchNumber = 0;                       // of the pending batch
    QTimer timeout;
};

namespace {

// Pixels per point of the thumbnails: the main screen's scale, truncated.
qreal screenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? std::max(1.0, std::floor(screen->devicePixelRatio())) : 1.0;
}

} // namespace

VXTemplatesViewController::VXTemplatesViewController(QObject *parent)
    : QObject(parent), m_ui(std::make_unique<Ui::VXTemplatesViewController>()),
      m_generation(std::make_shared<std::atomic<qint64>>(1)),
      m_renderer(VXTemplateThumbnails::defaultRenderer()), m_renderingQueue(std::make_unique<VXSerialQueue>())
{
    m_view = new QWidget;
    m_ui->setupUi(m_view);
    m_defaultSize = m_view->size();

    m_model = new VXTemplatesModel(this);
    m_model->setDropHandler([this](const QMimeData *data, int code) { return fileDropped(data, code); });
    VXTemplateTable *table = m_ui->templateTable;
    table->setModel(m_model);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VXTemplatesViewController::tableViewSelectionDidChange);

    const QImage placeholder = vx::bundleArt(QStringLiteral("template_placeholder"));
    m_placeholder = placeholder.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    buildTemplateTypes();
}

VXTemplatesViewController::~VXTemplatesViewController()
{
    m_generation->store(-1);
    m_renderingQueue.reset();
    if (m_view && !m_view->parent())
        delete m_view;
}

QWidget *VXTemplatesViewController::view() const { return m_view; }
VXTemplateTable *VXTemplatesViewController::templateTable() const { return m_ui->templateTable; }

void VXTemplatesViewController::setThumbnailRenderer(VXThumbnailRenderer renderer)
{
    m_renderer = renderer ? std::move(renderer) : VXTemplateThumbnails::defaultRenderer();
}

// ---------------------------------------------------------------- the list

QList<int> VXTemplatesViewController::baseTemplateTypes()
{
    return {VXImageTemplateTypeOriginal,  VXImageTemplateTypeFolderFull,    VXImageTemplateTypeFolder,
            VXImageTemplateTypeFolderWaterMark, VXImageTemplateTypeFolderDarkWaterMark,
            VXImageTemplateTypeSquircle,  VXImageTemplateTypeDrive,         VXImageTemplateTypeDriveSilver,
            VXImageTemplateTypeUSB,       VXImageTemplateTypeSD,            VXImageTemplateTypeDoc,
            VXImageTemplateTypeDocIcon,   VXImageTemplateTypeDocIconBigSur, VXImageTemplateTypeBooklet,
            VXImageTemplateTypeDvd,       VXImageTemplateTypeDvd2,          VXImageTemplateTypeBluRay,
            VXImageTemplateTypeCD,        VXImageTemplateTypePlasticCD,     VXImageTemplateTypeCDDisk,
            VXImageTemplateTypeVynil,     VXImageTemplateTypeMiniDisc,      VXImageTemplateTypeFilm,
            VXImageTemplateTypeFloppy,    VXImageTemplateTypeRoundFull,     VXImageTemplateTypeIOS,
            VXImageTemplateTypeAndroid,   VXImageTemplateTypeiMessage,      VXImageTemplateTypeRound,
            VXImageTemplateTypeSquare,    VXImageTemplateTypeSlipCover,     VXImageTemplateTypeTilted,
            VXImageTemplateTypeStack,     VXImageTemplateTypePoster,        VXImageTemplateTypePolaroid,
            VXImageTemplateTypeNes,       VXImageTemplateTypeGameBoy,       VXImageTemplateTypeMail,
            VXImageTemplateTypeVCard};
}

void VXTemplatesViewController::buildTemplateTypes()
{
    m_templateTypes = baseTemplateTypes();
    const vx::SystemGeneration generation = vx::systemGeneration();
    if (generation.isMacOS11) {
        insertTemplate(VXImageTemplateTypeDocBigSur, VXImageTemplateTypeDoc);
        removeTemplateTypeFromList(VXImageTemplateTypeDoc);
        removeTemplateTypeFromList(VXImageTemplateTypeDocIcon);
    }
    if (generation.isMacOS1014)
        insertTemplate(VXImageTemplateTypeFolderDark, VXImageTemplateTypeFolderWaterMark);
    if (m_imageIsText) {
        removeTemplateTypeFromList(VXImageTemplateTypeFolderFull);
        removeTemplateTypeFromList(VXImageTemplateTypeDoc);
    } else if (m_imageIsBlank) {
        removeTemplateTypeFromList(VXImageTemplateTypeFolderWaterMark);
        removeTemplateTypeFromList(VXImageTemplateTypeOriginal);
        removeTemplateTypeFromList(VXImageTemplateTypeFolder);
    } else if (!m_imageHaveTransparentPixels) {
        removeTemplateTypeFromList(VXImageTemplateTypeFolderWaterMark);
        removeTemplateTypeFromList(VXImageTemplateTypeFolderDarkWaterMark);
    }
    // Only templates whose class the catalogue can make.
    QList<int> made;
    for (const int code : std::as_const(m_templateTypes))
        if (vx::VXTemplateCatalogue::hasTemplateClass(code))
            made << code;
    m_templateTypes = made;
}

void VXTemplatesViewController::removeTemplateTypeFromList(int code)
{
    m_templateTypes.removeAll(code);
}

void VXTemplatesViewController::insertTemplate(int code, int afterTemplate)
{
    QList<int> list;
    for (const int each : std::as_const(m_templateTypes)) {
        list << each;
        if (each == afterTemplate)
            list << code;
    }
    m_templateTypes = list;
}

QString VXTemplatesViewController::nameOfCode(int code) const
{
    const auto fresh = VXImageTemplate::templateWithName(code);
    return fresh ? fresh->templateDescription() : QString();
}

int VXTemplatesViewController::rowOfCode(int code) const
{
    const int index = int(m_templateTypes.indexOf(code));
    return index < 0 ? -1 : VXTemplatesModel::rowForEntryIndex(index);
}

// ------------------------------------------------------------------- runs

void VXTemplatesViewController::setRepresentedObject(const std::shared_ptr<VXImageWrapper> &document, bool reload)
{
    VX_ASSERT_GUI_THREAD();
    m_representedObject = document;
    if (!document)
        return;
    // A new run: the old one's queued work and late results are dropped.
    const qint64 generation = m_generation->fetch_add(1) + 1;
    m_run.reset();

    m_initialImage = VXImageWrapper::imageWrapperWithImageWrapper(document);
    const auto shownTemplate = m_initialImage->iconTemplate();
    m_imageHaveTransparentPixels = shownTemplate && shownTemplate->imageHaveTransparentPixels().value_or(false);
    m_imageIsBlank = m_initialImage->isBlankImage();
    m_imageIsText = m_initialImage->isTextDocument();
    m_initialImage->setIconTemplate(nullptr);
    buildTemplateTypes();
    m_rendered = 0;

    const int shownCode = shownTemplate ? shownTemplate->type() : VXImageTemplateTypeOriginal;
    QList<int> keptCodes;
    for (const VXTemplateEntry &entry : m_model->templates())
        keptCodes << entry.templateValue;
    if (reload) {
        rebuildRows(shownCode);
    } else if (keptCodes != m_templateTypes) {
        // The list changed (say, an opaque picture became transparent): new
        // rows, the picked template kept where it still is.
        const VXTemplateEntry *picked = m_model->entryAtRow(m_selectedTemplate);
        rebuildRows(picked ? picked->templateValue : shownCode);
    }

    QList<int> order = m_templateTypes;
    if (!reload) {
        // The rows in view first.
        const int row = templateTable()->firstVisibleRow();
        const int skipped = std::clamp(row - 1, 0, int(order.size()));
        order = order.mid(skipped) + order.mid(0, skipped);
    }
    QList<VXThumbnailRequest> requests;
    for (const int code : std::as_const(order)) {
        const auto fresh = VXImageTemplate::templateWithName(code);
        requests << VXThumbnailRequest{code, int(m_templateTypes.indexOf(code)), fresh && !fresh->shadowPrerendered()};
    }

    auto job = std::make_shared<VXThumbnailRun>();
    job->generation = generation;
    job->initialImage = m_initialImage;
    job->scale = screenScale();
    const int side = m_initialImage->cutOutColor() ? kCutOutThumbnailSide : kThumbnailSide;
    job->size = QSizeF(side * job->scale, side * job->scale);
    job->usingXPC = !vx::systemGeneration().isMacOS11;
    job->imageHaveTransparentPixels = m_imageHaveTransparentPixels;
    job->currentGeneration = m_generation;

    m_run = std::make_unique<Run>();
    m_run->job = job;
    m_run->reload = reload;
    m_run->batches = splitInArraysOfSize(requests, kBatchSize);
    m_run->timeout.setSingleShot(true);
    connect(&m_run->timeout, &QTimer::timeout, this, [this, generation] {
        // Thumbnails that never came show the error picture.
        if (!m_run || m_run->job->generation != generation)
            return;
        const QList<VXThumbnailRequest> missing = m_run->pending;
        for (const VXThumbnailRequest &request : missing)
            thumbnailArrived(generation, request,
                             VXTemplateThumbnails::finishedThumbnail(vx::Image(), false, request.needsShadow,
                                                                     m_run->job->size, m_run->job->scale));
    });
    startNextBatch();
}

void VXTemplatesViewController::rebuildRows(int selectedCode)
{
    const int row = rowOfCode(selectedCode);
    m_selectedTemplate = row < 0 ? 0 : row;
    QImage placeholder = m_placeholder;
    placeholder.setDevicePixelRatio(double(placeholder.width()) / kThumbnailSide);
    QList<VXTemplateEntry> entries;
    for (int i = 0; i < m_templateTypes.size(); ++i) {
        const int code = m_templateTypes.at(i);
        entries << VXTemplateEntry{placeholder, code, nameOfCode(code),
                                   VXTemplatesModel::rowForEntryIndex(i) == m_selectedTemplate, i};
    }
    m_model->setTemplates(entries);
    // The table's selection is the highlighted row.
    selectRowSilently(m_selectedTemplate);
}

void VXTemplatesViewController::startNextBatch()
{
    if (!m_run || m_run->batches.isEmpty())
        return;
    m_run->pending = m_run->batches.takeFirst();
    const int batchNumber = ++m_run->batchNumber;
    const std::shared_ptr<VXThumbnailRun> job = m_run->job;
    const QList<VXThumbnailRequest> batch = m_run->pending;
    const VXThumbnailRenderer renderer = m_renderer;
    QPointer<VXTemplatesViewController> self(this);
    const qint64 generation = job->generation;
    auto deliver = [self, generation](const VXThumbnailRequest &request, const QImage &thumbnail) {
        QMetaObject::invokeMethod(self, [self, generation, request, thumbnail] {
            if (self)
                self->thumbnailArrived(generation, request, thumbnail);
        }, Qt::QueuedConnection);
    };
    // The wait for replies starts once every request of the batch is out, so
    // a busy machine that is slow to send does not count as a lost reply.
    auto sent = [self, generation, batchNumber] {
        QMetaObject::invokeMethod(self, [self, generation, batchNumber] {
            if (self)
                self->batchSent(generation, batchNumber);
        }, Qt::QueuedConnection);
    };
    m_renderingQueue->addOperation([job, batch, renderer, deliver, sent] {
        VXTemplateThumbnails::renderBatch(*job, batch, renderer, deliver);
        sent();
    });
}

void VXTemplatesViewController::batchSent(qint64 generation, int batchNumber)
{
    VX_ASSERT_GUI_THREAD();
    if (!m_run || m_run->job->generation != generation || m_run->batchNumber != batchNumber
        || m_run->pending.isEmpty())
        return;
    if (m_replyTimeout > 0)
        m_run->timeout.start(m_replyTimeout);
}

void VXTemplatesViewController::thumbnailArrived(qint64 generation, const VXThumbnailRequest &request,
                                                 const QImage &thumbnail)
{
    VX_ASSERT_GUI_THREAD();
    // A result of an older run, or one that came after its batch gave up.
    if (!m_run || generation != m_generation->load() || m_run->job->generation != generation)
        return;
    const qsizetype waiting = m_run->pending.size();
    m_run->pending.removeIf([&](const VXThumbnailRequest &each) { return each.index == request.index; });
    if (m_run->pending.size() == waiting)
        return;
    const int row = VXTemplatesModel::rowForEntryIndex(request.index);
    const VXTemplateEntry *shown = m_model->entryAtRow(row);
    const QString name = shown && shown->templateValue == request.code ? shown->templateName : nameOfCode(request.code);
    m_model->replaceEntry(VXTemplateEntry{thumbnail, request.code, name, m_selectedTemplate == row, request.index});
    ++m_rendered;
    if (m_run->pending.isEmpty())
        batchCompleted();
}

void VXTemplatesViewController::batchCompleted()
{
    m_run->timeout.stop();
    m_model->reloadData();
    const int count = m_rendered;
    Q_EMIT tableReloaded(count);
    if (m_run->reload && count <= kBatchSize)
        openPanelAfterFirstBatch();
    if (!m_run || !m_run->batches.isEmpty()) {
        startNextBatch();
        return;
    }
    // The run is complete.
    if (m_preselectedTemplateName != -1) {
        const int index = int(m_templateTypes.indexOf(m_preselectedTemplateName));
        m_preselectedTemplateName = -1;
        if (index >= 0) {
            const int row = VXTemplatesModel::rowForEntryIndex(index);
            templateTable()->scrollTo(m_model->index(row));
            selectRow(row);
        }
    }
    Q_EMIT renderingFinished();
}

void VXTemplatesViewController::openPanelAfterFirstBatch()
{
    if (!m_windowController)
        return;
    const bool opened = m_windowController->openSidePanel();
    m_windowController->showTemplateButtons();
    if (opened)
        selectRow(0);
}

void VXTemplatesViewController::cleanTemplates()
{
    VX_ASSERT_GUI_THREAD();
    // The run goes too, so that none of its results lands after this.
    m_generation->fetch_add(1);
    m_run.reset();
    m_rendered = 0;
    m_model->setTemplates({});
    m_initialImage.reset();
    m_representedObject.reset();
}

// -------------------------------------------------------------- selection

void VXTemplatesViewController::selectRow(int row)
{
    templateTable()->selectionModel()->select(m_model->index(row), QItemSelectionModel::ClearAndSelect);
}

void VXTemplatesViewController::selectRowSilently(int row)
{
    m_syncingSelection = true;
    selectRow(row);
    m_syncingSelection = false;
}

void VXTemplatesViewController::tableViewSelectionDidChange()
{
    if (m_syncingSelection)
        return;
    const QModelIndexList rows = templateTable()->selectionModel()->selectedRows();
    if (rows.isEmpty() || VXTemplatesModel::isGroupRow(rows.first().row()))
        return;
    templateSelectedWithRow(rows.first().row());
}

void VXTemplatesViewController::templateSelectedWithRow(int row)
{
    VX_ASSERT_GUI_THREAD();
    const VXTemplateEntry *entry = m_model->entryAtRow(row);
    if (!entry)
        return;
    const int code = entry->templateValue;
    if (m_delegate)
        m_delegate->changeTemplate(code, m_imageHaveTransparentPixels);
    m_selectedTemplate = row;
    for (int each = 0; each <= int(m_model->templates().size()); ++each)
        changeSelectionOfTemplateAtRow(each, each == m_selectedTemplate);
}

void VXTemplatesViewController::changeSelectionOfTemplateAtRow(int row, bool selected)
{
    const VXTemplateEntry *shown = m_model->entryAtRow(row);
    if (!shown || shown->templateSelected == selected)
        return;
    VXTemplateEntry entry = *shown;
    entry.templateSelected = selected;
    m_model->replaceEntry(entry);
    m_model->reloadRow(row);
}

// ------------------------------------------------------------------ drops

bool VXTemplatesViewController::fileDropped(const QMimeData *data, int onTemplate)
{
    VX_ASSERT_GUI_THREAD();
    const QStringList files = VXTemplatesModel::localFiles(data);
    if (files.isEmpty() || !m_initialImage || !m_delegate)
        return false;
    auto fresh = VXImageTemplate::templateWithName(onTemplate);
    if (!fresh)
        return false;
    fresh->setImageHaveTransparentPixels(m_imageHaveTransparentPixels);
    const auto document = VXImageWrapper::imageWrapperWithImageWrapper(m_initialImage);
    document->setIconTemplate(fresh);
    m_delegate->applyIconToFiles(files, document);
    return true;
}
