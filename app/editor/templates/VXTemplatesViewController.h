#pragma once

// The template browser, the main window's side panel: one row per template
// that suits the shown picture, each with the picture rendered through that
// template. The list comes from the template catalogue: the base order,
// changed by system generation and by the kind of picture (text, blank,
// opaque, transparent), keeping the codes whose class is registered.
//
// Each document shown starts a rendering run: the thumbnails render off the
// GUI thread in batches of four (in list order, or from the first row in
// view when the rows are kept), and the rows show placeholders until theirs
// arrive. Results of an older run are dropped. The side panel opens once
// the first batch of a run that rebuilt the rows is in. Picking a row gives
// the working set that template (the delegate's changeTemplate()); files
// dropped on a row get the picture in that row's template as their icon,
// through the editor's apply.
//
// GUI thread only, apart from the thumbnails' renders.

#include "app/editor/templates/VXTemplateThumbnails.h"
#include "app/editor/templates/VXTemplatesModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <atomic>
#include <memory>

class QMimeData;
class QTimer;
class VXImageDropViewController;
class VXSerialQueue;
class VXTemplateTable;

namespace Ui {
class VXTemplatesViewController;
}

// What the browser asks of the main window.
class VXTemplatesWindow
{
public:
    virtual ~VXTemplatesWindow() = default;
    // Opens the side panel; false when it was not closed.
    virtual bool openSidePanel() = 0;
    // Shows the back, settings and share buttons.
    virtual void showTemplateButtons() = 0;
};

class VXTemplatesViewController : public QObject
{
    Q_OBJECT

public:
    // Thumbnail side in pixels per point of screen scale; larger when the
    // picture has a cut-out.
    static constexpr int kThumbnailSide = 106;
    static constexpr int kCutOutThumbnailSide = 240;
    static constexpr int kBatchSize = 4;

    explicit VXTemplatesViewController(QObject *parent = nullptr);
    ~VXTemplatesViewController() override;

    QWidget *view() const;
    VXTemplateTable *templateTable() const;
    VXTemplatesModel &model() const { return *m_model; }
    // The view's size as laid out, taken at creation.
    QSize defaultSize() const { return m_defaultSize; }

    VXImageDropViewController *delegate() const { return m_delegate; }
    void setDelegate(VXImageDropViewController *delegate) { m_delegate = delegate; }
    VXTemplatesWindow *windowController() const { return m_windowController; }
    void setWindowController(VXTemplatesWindow *window) { m_windowController = window; }

    // Flags of the shown picture, taken when a document arrives.
    bool imageHaveTransparentPixels() const { return m_imageHaveTransparentPixels; }
    void setImageHaveTransparentPixels(bool value) { m_imageHaveTransparentPixels = value; }
    bool imageIsBlank() const { return m_imageIsBlank; }
    void setImageIsBlank(bool value) { m_imageIsBlank = value; }
    bool imageIsText() const { return m_imageIsText; }
    void setImageIsText(bool value) { m_imageIsText = value; }

    // A template code selected at the end of the next complete run; -1 none.
    int preselectedTemplateName() const { return m_preselectedTemplateName; }
    void setPreselectedTemplateName(int code) { m_preselectedTemplateName = code; }
    // The table row of the selected template.
    int selectedTemplate() const { return m_selectedTemplate; }

    QList<VXTemplateEntry> templates() const { return m_model->templates(); }
    // Thumbnails of the current run that have arrived.
    int renderedTemplates() const { return m_rendered; }
    QList<int> templateTypes() const { return m_templateTypes; }
    std::shared_ptr<VXImageWrapper> initialImage() const { return m_initialImage; }
    std::shared_ptr<VXImageWrapper> representedObject() const { return m_representedObject; }
    qint64 progressiveRenderingNumber() const { return m_generation->load(); }
    VXSerialQueue &renderingQueue() const { return *m_renderingQueue; }

    // How thumbnails are rendered (tests give their own).
    void setThumbnailRenderer(VXThumbnailRenderer renderer);
    // How long a batch waits for a thumbnail before it takes the error
    // picture, in ms.
    int replyTimeout() const { return m_replyTimeout; }
    void setReplyTimeout(int ms) { m_replyTimeout = ms; }

    // Shows document and starts a rendering run: reload rebuilds the rows
    // with placeholders and opens the side panel after the first batch;
    // without reload the rows keep their thumbnails and those in view
    // render first. Nothing starts for no document.
    void setRepresentedObject(const std::shared_ptr<VXImageWrapper> &document, bool reload = true);
    // Empties the table, forgets the document and ends its run.
    void cleanTemplates();

    // The list of codes for the current flags and system generation.
    void buildTemplateTypes();
    void removeTemplateTypeFromList(int code);
    void insertTemplate(int code, int afterTemplate);
    // The base order of the list.
    static QList<int> baseTemplateTypes();

    // Files dropped on the row of a template: they get the picture in that
    // template. False when the drop carries no local files.
    bool fileDropped(const QMimeData *data, int onTemplate);
    // The row picked: the working set takes its template.
    void templateSelectedWithRow(int row);
    void changeSelectionOfTemplateAtRow(int row, bool selected);

Q_SIGNALS:
    // A batch of the current run is in and the table shows it; count
    // thumbnails have arrived.
    void tableReloaded(int count);
    // Every thumbnail of the current run is in.
    void renderingFinished();

private:
    struct Run;

    void tableViewSelectionDidChange();
    void rebuildRows(int selectedCode);
    void startNextBatch();
    void batchSent(qint64 generation, int batchNumber);
    void thumbnailArrived(qint64 generation, const VXThumbnailRequest &request, const QImage &thumbnail);
    void batchCompleted();
    void openPanelAfterFirstBatch();
    void selectRow(int row);
    void selectRowSilently(int row);
    int rowOfCode(int code) const;
    QString nameOfCode(int code) const;

    std::unique_ptr<Ui::VXTemplatesViewController> m_ui;
    QPointer<QWidget> m_view;
    VXTemplatesModel *m_model = nullptr;
    QSize m_defaultSize;
    QPointer<VXImageDropViewController> m_delegate;
    VXTemplatesWindow *m_windowController = nullptr;

    bool m_imageHaveTransparentPixels = false;
    bool m_imageIsBlank = false;
    bool m_imageIsText = false;
    int m_preselectedTemplateName = -1;
    int m_selectedTemplate = 0;
    int m_rendered = 0;
    QList<int> m_templateTypes;
    std::shared_ptr<VXImageWrapper> m_initialImage;
    std::shared_ptr<VXImageWrapper> m_representedObject;
    std::shared_ptr<std::atomic<qint64>> m_generation;
    std::unique_ptr<Run> m_run;
    QImage m_placeholder;

    VXThumbnailRenderer m_renderer;
    int m_replyTimeout = 30000;
    bool m_syncingSelection = false;
    // Declared last: destroyed first, so a running batch ends before the
    // state it reports to goes.
    std::unique_ptr<VXSerialQueue> m_renderingQueue;
};
