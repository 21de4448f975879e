#include "app/editor/export/VXEditorExports.h"

#include "app/VXAppLog.h"
#include "app/VXGuiThread.h"
#include "app/editor/VXPreferredAppearance.h"
#include "app/editor/controls/TarvCircleCounter.h"
#include "app/editor/export/VXExportAccessories.h"
#include "app/editor/export/VXExportDestination.h"
#include "app/editor/export/VXExportNames.h"
#include "platform/VXSerialQueue.h"
#include "platform/VXTemporaryDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <mutex>

using namespace vx::exports;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("VXImageDropViewController", text);
}

// "%@ (%lu)": a folder of several documents.
QString numberedName(const char *key, qsizetype count)
{
    return QStringLiteral("%1 (%2)").arg(tr(key)).arg(count);
}

// The documents as they are now, for the export to work on alone.
VXEditorExports::Documents detached(const VXEditorExports::Documents &documents)
{
    VXEditorExports::Documents copies;
    for (const auto &document : documents)
        if (document)
            copies << document->detachedCopy();
    return copies;
}

QString joined(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

} // namespace

struct VXEditorExports::Destination
{
    QString pattern;  // the chosen file, or "<chosen folder>/icon.<extension>"
    bool several = false;

    // Where the document at index goes: the chosen file, or a file named
    // after the document in the chosen folder.
    QString outputPath(const VXImageWrapper &document, const QString &extension) const
    {
        if (!several)
            return pattern;
        const QString name = documentBaseName(document) + QLatin1Char('.') + extension;
        return safeFilePath(joined(QFileInfo(pattern).absolutePath(), name), 0);
    }
};

// The results of one export, handed to the GUI thread once every expected
// output has reported.
class VXEditorExports::Outcome
{
public:
    Outcome(QPointer<VXEditorExports> to, VXExportKind kind, int expected)
        : m_to(std::move(to)), m_kind(kind), m_remaining(expected)
    {
    }

    void report(const QString &output, bool ok)
    {
        std::unique_lock lock(m_mutex);
        (ok ? m_written : m_failed) << output;
        if (--m_remaining > 0)
            return;
        const QStringList written = m_written, failed = m_failed;
        lock.unlock();
        if (!failed.isEmpty())
            qCWarning(vxAppLog, "export: %lld of %lld output(s) could not be written", static_cast<long long>(failed.size()),
                      static_cast<long long>(failed.size() + written.size()));
        QMetaObject::invokeMethod(qApp, [to = m_to, kind = m_kind, written, failed] {
            if (to)
                Q_EMIT to->exportFinished(kind, written, failed);
        }, Qt::QueuedConnection);
    }

private:
    const QPointer<VXEditorExports> m_to;
    const VXExportKind m_kind;
    std::mutex m_mutex;
    int m_remaining;
    QStringList m_written, m_failed;
};

struct VXEditorExports::QueueHandle
{
    std::mutex mutex;
    VXSerialQueue *queue = nullptr;
};

VXEditorExports::VXEditorExports(QObject *parent)
    : QObject(parent), m_chooser(std::make_shared<VXFileDialogChooser>()),
      m_exportQueue(std::make_unique<VXSerialQueue>()), m_queueHandle(std::make_shared<QueueHandle>())
{
    m_queueHandle->queue = m_exportQueue.get();
}

VXEditorExports::~VXEditorExports()
{
    // Later replies post nothing; the running step ends before the queue goes.
    {
        std::lock_guard lock(m_queueHandle->mutex);
        m_queueHandle->queue = nullptr;
    }
    m_exportQueue.reset();
}

void VXEditorExports::setChooser(std::shared_ptr<VXExportChooser> chooser)
{
    if (chooser)
        m_chooser = std::move(chooser);
}

void VXEditorExports::settle()
{
    VX_ASSERT_GUI_THREAD();
    do {
        m_exportQueue->waitUntilAllOperationsAreFinished();
        QCoreApplication::sendPostedEvents();
    } while (m_exportQueue->operationCount() > 0);
}

Post VXEditorExports::post() const
{
    return [handle = m_queueHandle](std::function<void()> work) {
        std::lock_guard lock(handle->mutex);
        if (handle->queue)
            handle->queue->addOperation(std::move(work));
    };
}

std::shared_ptr<VXEditorExports::Outcome> VXEditorExports::outcome(VXExportKind kind, int expected)
{
    return std::make_shared<Outcome>(QPointer<VXEditorExports>(this), kind, expected);
}

void VXEditorExports::startRing(const Documents &documents, double secondsPerDocument)
{
    if (m_ring)
        m_ring->startWithSeconds(static_cast<double>(documents.size()) * secondsPerDocument);
}

// ------------------------------------------------------------ destinations

bool VXEditorExports::mayReplace(const QString &path)
{
    if (!itemExistsAtPath(path))
        return true;
    const QString refusal = replaceRefusal(path);
    if (!refusal.isEmpty()) {
        qCWarning(vxAppLog, "export: %s is not replaced: %s", qPrintable(path), qPrintable(refusal));
        m_chooser->refuseReplace(path, refusal, m_panelParent);
        return false;
    }
    return m_chooser->confirmReplace(path, m_panelParent);
}

bool VXEditorExports::makeEmptyFolder(const QString &path)
{
    if (itemExistsAtPath(path) && !mayReplace(path))
        return false;
    // Off the GUI thread, before the export's own work on the same queue.
    post()([path] {
        if (itemExistsAtPath(path))
            removeItem(path);
        if (!QDir().mkpath(path))
            qCWarning(vxAppLog, "export: cannot make the folder %s", qPrintable(path));
    });
    return true;
}

QString VXEditorExports::getFileExportURLForFilename(const QString &filename, QWidget *andAccessoryView)
{
    VXSavePanelRequest request;
    request.nameField = filename.isEmpty() ? tr("icon") : filename;
    request.prompt = tr("Save Icon");
    request.title = tr("Please choose where to save your Icon");
    request.accessory = andAccessoryView;
    request.defaultSuffix = QFileInfo(filename).suffix();
    return m_chooser->runSavePanel(request, m_panelParent);
}

bool VXEditorExports::chooseFileDestination(const Documents &documents, const QString &extension,
                                            const char *folderKey, QWidget *accessory, Destination *destination)
{
    if (documents.size() == 1) {
        const QString path = getFileExportURLForFilename(firstFileName(documents) + QLatin1Char('.') + extension,
                                                         accessory);
        if (path.isEmpty() || !mayReplace(path))
            return false;
        // A file replaces a file as it is written; a folder must go first.
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            post()([path] { removeItem(path); });
        destination->pattern = path;
        destination->several = false;
        return true;
    }
    VXSavePanelRequest request;
    request.accessory = accessory;
    request.nameField = numberedName(folderKey, documents.size());
    request.prompt = tr("Save Folder");
    request.title = tr("Please choose where to save your folder");
    request.canCreateDirectories = true;
    const QString path = m_chooser->runSavePanel(request, m_panelParent);
    if (path.isEmpty() || !makeEmptyFolder(path))
        return false;
    destination->pattern = joined(path, tr("icon") + QLatin1Char('.') + extension);
    destination->several = true;
    return true;
}

QString VXEditorExports::chooseFolders(const Documents &documents, const char *onePrompt, const char *oneTitle,
                                       const char *severalKey, QWidget *accessory)
{
    const bool one = documents.size() == 1;
    VXSavePanelRequest request;
    request.accessory = accessory;
    request.canCreateDirectories = true;
    request.nameField = one ? firstFileName(documents) : numberedName(severalKey, documents.size());
    request.prompt = one ? tr(onePrompt) : tr("Save Folders");
    request.title = one ? tr(oneTitle) : tr("Please choose where to save your folders");
    return m_chooser->runSavePanel(request, m_panelParent);
}

// ------------------------------------------------------------------ chain

namespace {

struct ChainState
{
    VXEditorExports::Documents documents;
    std::function<void(int, const Document &, std::function<void(const QString &, bool)>)> step;
    Post post;
    std::function<void(const QString &, bool)> report;
};

void chainStep(const std::shared_ptr<ChainState> &state, int index)
{
    if (index >= state->documents.size())
        return;
    state->step(index, state->documents.at(index), [state, index](const QString &output, bool ok) {
        state->report(output, ok);
        state->post([state, index] { chainStep(state, index + 1); });
    });
}

} // namespace

void VXEditorExports::runChain(VXExportKind kind, const Documents &documents, Step step)
{
    auto state = std::make_shared<ChainState>();
    state->documents = documents;
    state->step = std::move(step);
    state->post = post();
    state->report = [result = outcome(kind, static_cast<int>(documents.size()))](const QString &output, bool ok) {
        result->report(output, ok);
    };
    state->post([state] { chainStep(state, 0); });
}

// ---------------------------------------------------------- single files

void VXEditorExports::exportSingleFiles(VXExportKind kind, const Documents &documents, SingleFileFormat format)
{
    VX_ASSERT_GUI_THREAD();
    if (documents.isEmpty())
        return;
    std::unique_ptr<VXExportViewController> sizeAccessory;
    if (format != SingleFileFormat::ICO)
        sizeAccessory = std::make_unique<VXExportViewController>();
    const QString extension = format == SingleFileFormat::PNG    ? QStringLiteral("png")
                              : format == SingleFileFormat::JPEG ? QStringLiteral("jpg")
                                                                 : QStringLiteral("ico");
    const char *folderKey = format == SingleFileFormat::PNG ? QT_TRANSLATE_NOOP("VXImageDropViewController", "png")
                            : format == SingleFileFormat::JPEG ? QT_TRANSLATE_NOOP("VXImageDropViewController", "jpg")
                                                               : QT_TRANSLATE_NOOP("VXImageDropViewController", "Ico");
    Destination destination;
    if (!chooseFileDestination(documents, extension, folderKey, sizeAccessory.get(), &destination))
        return;
    // Read once, after the panel closed.
    const int pixels = sizeAccessory ? sizeAccessory->exportSize() : 0;
    runChain(kind, detached(documents), [destination, extension, format, pixels](int, const Document &document,
                                                                                   auto done) {
        const QString path = destination.outputPath(*document, extension);
        writeSingleFile(format, document, path, pixels, [path, done](bool ok) { done(path, ok); });
    });
    startRing(documents, 1.5);
}

void VXEditorExports::exportPNG(const Documents &documents)
{
    exportSingleFiles(VXExportKind::PNG, documents, SingleFileFormat::PNG);
}

void VXEditorExports::exportJPG(const Documents &documents)
{
    exportSingleFiles(VXExportKind::JPEG, documents, SingleFileFormat::JPEG);
}

void VXEditorExports::exportWindowICO(const Documents &documents)
{
    exportSingleFiles(VXExportKind::ICO, documents, SingleFileFormat::ICO);
}

// ------------------------------------------------------------------ .icns

void VXEditorExports::exportICNS(const Documents &documents)
{
    VX_ASSERT_GUI_THREAD();
    if (documents.isEmpty())
        return;
    Destination destination;
    if (!chooseFileDestination(documents, QStringLiteral("icns"), QT_TRANSLATE_NOOP("VXImageDropViewController", "Icns"),
                               nullptr, &destination))
        return;
    // One working folder for the whole export, made by its first step and
    // removed with the chain.
    auto work = std::make_shared<vx::TemporaryFolder>();
    runChain(VXExportKind::ICNS, detached(documents), [destination, work, post = post()](int, const Document &document,
                                                                                         auto done) {
        const QString path = destination.outputPath(*document, QStringLiteral("icns"));
        if (!*work && !isUnchangedICNS(*document)) {
            *work = vx::temporaryDirectory();
            if (!*work) {
                qCWarning(vxAppLog, "[template path] %s", qPrintable(work->error));
                done(path, false);
                return;
            }
        }
        writeICNS(document, path, work->path, post, [path, done](bool ok) { done(path, ok); });
    });
    startRing(documents, 2.0);
}

// ------------------------------------------------------- icon sets, folders

void VXEditorExports::exportIconset(const Documents &documents)
{
    VX_ASSERT_GUI_THREAD();
    if (documents.isEmpty())
        return;
    const auto accessory = std::make_unique<VXExportIconsetController>();
    const bool one = documents.size() == 1;
    const QString path = chooseFolders(documents, QT_TRANSLATE_NOOP("VXImageDropViewController", "Save Iconset"),
                                       QT_TRANSLATE_NOOP("VXImageDropViewController", "Please choose where to save your Iconset"),
                                       QT_TRANSLATE_NOOP("VXImageDropViewController", "Iconsets"), accessory.get());
    if (path.isEmpty())
        return;
    const IconsetType type = accessory->iconsetType() == 2 ? IconsetType::AppIconSet : IconsetType::IconSet;
    vx::StagedFolder::Replace replace = vx::StagedFolder::Replace::Folder;
    if (one && itemExistsAtPath(path)) {
        if (!mayReplace(path))
            return;
        replace = vx::StagedFolder::Replace::AnyItem;
    }
    const auto result = outcome(VXExportKind::Iconset, static_cast<int>(documents.size()));
    post()([copies = detached(documents), path, type, replace, one, result] {
        if (one) {
            writeIconSetFolder(copies.first(), path, type, replace, [path, result](bool ok) { result->report(path, ok); });
            return;
        }
        // Into the chosen folder, which stays; every set gets a free name.
        const QString extension = type == IconsetType::AppIconSet ? QStringLiteral("appiconset") : QStringLiteral("iconset");
        QSet<QString> taken;
        for (const Document &document : copies) {
            const QString folder = safeFolderPath(joined(path, documentBaseName(*document) + QLatin1Char('.') + extension),
                                                  0, &taken);
            taken.insert(folder);
            writeIconSet(document, folder, type, [folder, result](bool ok) { result->report(folder, ok); });
        }
    });
    startRing(documents, 2.0);
}

void VXEditorExports::exportFolder(const Documents &documents)
{
    VX_ASSERT_GUI_THREAD();
    if (documents.isEmpty())
        return;
    const bool one = documents.size() == 1;
    const QString path = chooseFolders(documents, QT_TRANSLATE_NOOP("VXImageDropViewController", "Save Folder"),
                                       QT_TRANSLATE_NOOP("VXImageDropViewController", "Please choose where to save your folder"),
                                       QT_TRANSLATE_NOOP("VXImageDropViewController", "Folders"), nullptr);
    if (path.isEmpty())
        return;
    const auto result = outcome(VXExportKind::Folder, static_cast<int>(documents.size()));
    post()([copies = detached(documents), path, one, result] {
        if (one && itemExistsAtPath(path)) {
            // An existing item is kept and only takes the icon.
            copies.first()->applyImageAsIconToURL(QUrl::fromLocalFile(path), true,
                                                  [path, result](bool ok) { result->report(path, ok); });
            return;
        }
        QSet<QString> taken;
        for (const Document &document : copies) {
            const QString folder = one ? path : safeFolderPath(joined(path, documentBaseName(*document)), 0, &taken);
            taken.insert(folder);
            writeFolderWithIcon(document, folder, [folder, result](bool ok) { result->report(folder, ok); });
        }
    });
    startRing(documents, 0.8);
}

// ------------------------------------------------------ Android, iOS, favicon
// The accessories register the settings' defaults before they read them.

void VXEditorExports::exportAndroid(const Documents &documents)
{
    VX_ASSERT_GUI_THREAD();
    if (documents.isEmpty())
        return;
    const auto accessory = std::make_unique<VXExportAndroidController>();
    exportSet(VXExportKind::Android, SetKind::Android, documents, accessory.get());
}

void VXEditorExports::exportIOS(const Documents &documents, bool showAlertMessage)
{
    VX_ASSERT_GUI_THREAD();
    if (documents.isEmpty())
        return;
    const auto accessory = std::make_unique<VXExportIOSController>(showAlertMessage);
    exportSet(VXExportKind::IOS, SetKind::IOS, documents, accessory.get());
}

void VXEditorExports::exportFavicon(const Documents &documents)
{
    VX_ASSERT_GUI_THREAD();
    if (documents.isEmpty())
        return;
    const auto accessory = std::make_unique<VXExportFaviconController>();
    exportSet(VXExportKind::Favicon, SetKind::Favicon, documents, accessory.get());
}

void VXEditorExports::exportSet(VXExportKind kind, SetKind set, const Documents &documents, QWidget *accessory)
{
    const char *setName = set == SetKind::Android ? QT_TRANSLATE_NOOP("VXImageDropViewController", "Android icons")
                          : set == SetKind::IOS   ? QT_TRANSLATE_NOOP("VXImageDropViewController", "iOS icons")
                                                  : QT_TRANSLATE_NOOP("VXImageDropViewController", "Favicons");
    const char *title = set == SetKind::Android
                            ? QT_TRANSLATE_NOOP("VXImageDropViewController", "Please choose where to save your Android icons")
                        : set == SetKind::IOS
                            ? QT_TRANSLATE_NOOP("VXImageDropViewController", "Please choose where to save your iOS icons")
                            : QT_TRANSLATE_NOOP("VXImageDropViewController", "Please choose where to save your Favicons");
    const bool one = documents.size() == 1;
    VXSavePanelRequest request;
    request.accessory = accessory;
    request.canCreateDirectories = true;
    request.prompt = tr("Save Folder");
    request.title = tr(title);
    request.nameField = one ? QStringLiteral("%1 (%2)").arg(tr(setName), firstFileName(documents))
                            : numberedName(setName, documents.size());
    const QString path = m_chooser->runSavePanel(request, m_panelParent);
    if (path.isEmpty())
        return;
    vx::StagedFolder::Replace replace = vx::StagedFolder::Replace::Folder;
    if (one) {
        if (itemExistsAtPath(path)) {
            if (!mayReplace(path))
                return;
            replace = vx::StagedFolder::Replace::AnyItem;
        }
    } else if (!makeEmptyFolder(path)) {
        return;
    }
    // Read once, after the accessory has edited them.
    const VXExportOptions options = VXExportOptions::read();
    const vx::Appearance appearance = vxPreferredAppearance();
    // The badge of the Android and iOS folders, drawn by the first step.
    auto badge = std::make_shared<std::optional<Document>>();
    runChain(kind, detached(documents), [=](int, const Document &document, auto done) {
        if (set != SetKind::Favicon && !badge->has_value())
            *badge = badgeDocument(set, appearance);
        const QString folder = one ? path : safeFolderPath(joined(path, documentBaseName(*document)), 0);
        writeSet(set, document, folder, options, badge->value_or(Document()), replace,
                 [folder, done](bool ok) { done(folder, ok); });
    });
    startRing(documents, 3.0);
}
