#include "app/shell/commands/VXMainWindowCommands.h"

#include "app/VXAppLog.h"
#include "app/VXGuiThread.h"
#include "app/VXHelpPages.h"
#include "app/editor/VXPreferredAppearance.h"
#include "app/editor/controls/VXDroppedFiles.h"
#include "app/editor/VXImageDropViewController.h"
#include "app/editor/export/VXShareImage.h"
#include "app/editor/intake/VXDroppedPicture.h"
#include "app/shell/VXAppDelegate.h"
#include "app/shell/commands/VXOpenPanels.h"
#include "app/shell/restore/VXCleanViewController.h"
#include "platform/VXImageReader.h"
#include "platform/VXResources.h"
#include "platform/VXSerialQueue.h"
#include "platform/VXTemporaryDirectory.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>

namespace {

constexpr int kCopySize = 1024;
const char *const kPDFType = "application/pdf";

// The picture the clipboard holds, decoded within the reader's limits.
QImage clipboardImage(const QMimeData *data)
{
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull())
            return image;
    }
    const VXDroppedPicture picture = VXDroppedPicture::fromMimeData(data);
    if (picture.bytes.isEmpty() || picture.isTooLarge())
        return picture.image;
    const vx::Image decoded = vx::imageWithData(picture.bytes);
    return decoded.isNull() ? QImage() : decoded.bitmap();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

VXMainWindowCommands::VXMainWindowCommands(VXImageDropViewController *drop, VXCleanViewController *clean,
                                           QWidget *window, QObject *parent)
    : QObject(parent), m_drop(drop), m_clean(clean), m_window(window), m_panels(VXOpenPanels::dialogs()),
      m_workQueue(std::make_unique<VXSerialQueue>())
{
}

VXMainWindowCommands::~VXMainWindowCommands()
{
    m_workQueue.reset();
}

void VXMainWindowCommands::setOpenPanels(std::shared_ptr<VXOpenPanels> panels)
{
    if (panels)
        m_panels = std::move(panels);
    if (m_clean)
        m_clean->setOpenPanels(m_panels);
}

void VXMainWindowCommands::run(VXMenuCommand command)
{
    VX_ASSERT_GUI_THREAD();
    switch (command) {
    case VXMenuCommand::ShowRateWindow: showRateWindow(); break;
    case VXMenuCommand::OpenDocument: openDocument(); break;
    case VXMenuCommand::OpenFile: openFile(); break;
    case VXMenuCommand::OpenFileForApply: openFileForApply(); break;
    case VXMenuCommand::OpenWithBlankImage: openWithBlankImage(); break;
    case VXMenuCommand::SaveDocumentAs: saveDocumentAs(); break;
    case VXMenuCommand::ShowApplyGuide: showApplyGuide(); break;
    case VXMenuCommand::ShowCleanGuide: showCleanGuide(); break;
    case VXMenuCommand::ShowWebsite: showWebsite(); break;
    case VXMenuCommand::ShowSupport: showSupport(); break;
    case VXMenuCommand::ShowResultGuide: showResultGuide(); break;
    case VXMenuCommand::ExportAsFolder: exportAsFolder(); break;
    case VXMenuCommand::ExportAsICNS: exportAsICNS(); break;
    case VXMenuCommand::ExportAsFavicon: exportAsFavicon(); break;
    case VXMenuCommand::ExportAsIconset: exportAsIconset(); break;
    case VXMenuCommand::ExportAsWindowICO: exportAsWindowICO(); break;
    case VXMenuCommand::ExportAsPNG: exportAsPNG(); break;
    case VXMenuCommand::ExportAsJPG: exportAsJPG(); break;
    case VXMenuCommand::ExportAndroid: exportAndroid(); break;
    case VXMenuCommand::ExportIOS: exportIOS(); break;
    case VXMenuCommand::Paste: paste(); break;
    case VXMenuCommand::Copy: copy(); break;
    case VXMenuCommand::Terminate:
    case VXMenuCommand::CheckForUpdates:
        // The application's own commands; the window runs them.
        break;
    }
}

// ---------------------------------------------------------------- opening

void VXMainWindowCommands::openDocument()
{
    if (!m_drop)
        return;
    if (m_drop->dropControllerState() == VXDropControllerStateInput)
        m_drop->openDocumentPanel();
    else if (m_clean)
        m_clean->openDocumentPanel();
}

void VXMainWindowCommands::openFile()
{
    if (!m_drop)
        return;
    VXOpenPanelRequest request;
    request.prompt = tr("Select a picture");
    request.canChooseDirectories = true;
    const QStringList paths = m_panels->runModal(m_window, request);
    // Read on the editor's queue; paths that give no document are skipped.
    if (!paths.isEmpty() && m_drop)
        m_drop->openFiles(paths);
}

void VXMainWindowCommands::openFileForApply()
{
    if (!m_drop)
        return;
    VXOpenPanelRequest request;
    request.prompt = tr("Select a file or folder");
    request.canChooseDirectories = true;
    const QStringList paths = m_panels->runModal(m_window, request);
    if (!paths.isEmpty() && m_drop)
        m_drop->applyIconToFiles(paths);
}

void VXMainWindowCommands::openWithBlankImage()
{
    if (!m_drop)
        return;
    const QString blank = vx::bundleResourcePath(QStringLiteral("template_background"), QStringLiteral("png"));
    if (blank.isEmpty()) {
        qCWarning(vxAppLog, "The blank picture \"template_background\" is missing");
        return;
    }
    m_drop->doActionWithFiles({blank});
}

// ---------------------------------------------------------------- exports

// Each export forwards to the editor's, which asks for the destination.
void VXMainWindowCommands::saveDocumentAs() { exportAsICNS(); }
void VXMainWindowCommands::exportAsICNS() { forward(&VXImageDropViewController::exportICNS); }
void VXMainWindowCommands::exportAsIconset() { forward(&VXImageDropViewController::exportIconset); }
void VXMainWindowCommands::exportAsFolder() { forward(&VXImageDropViewController::exportFolder); }
void VXMainWindowCommands::exportAsPNG() { forward(&VXImageDropViewController::exportPNG); }
void VXMainWindowCommands::exportAsJPG() { forward(&VXImageDropViewController::exportJPG); }
void VXMainWindowCommands::exportAsWindowICO() { forward(&VXImageDropViewController::exportWindowICO); }
void VXMainWindowCommands::exportAsFavicon() { forward(&VXImageDropViewController::exportFavicon); }
void VXMainWindowCommands::exportAndroid() { forward(&VXImageDropViewController::exportAndroid); }
void VXMainWindowCommands::exportIOS() { forward(&VXImageDropViewController::exportIOS); }

void VXMainWindowCommands::forward(void (VXImageDropViewController::*exportAction)())
{
    if (m_drop)
        (m_drop->*exportAction)();
}

// ------------------------------------------------------ help and support

void VXMainWindowCommands::showApplyGuide() { VXHelpPages::open(VXHelpPages::Page::ApplyGuide, m_window); }
void VXMainWindowCommands::showCleanGuide() { VXHelpPages::open(VXHelpPages::Page::CleanGuide, m_window); }
void VXMainWindowCommands::showResultGuide() { VXHelpPages::open(VXHelpPages::Page::ResultGuide, m_window); }
void VXMainWindowCommands::showWebsite() { VXHelpPages::open(VXHelpPages::Page::Website, m_window); }
void VXMainWindowCommands::showSupport() { VXHelpPages::showSupport(m_window); }
void VXMainWindowCommands::showRateWindow() { Q_EMIT rateWindowRequested(); }

// --------------------------------------------------------------- clipboard

void VXMainWindowCommands::copy()
{
    VX_ASSERT_GUI_THREAD();
    if (!m_drop)
        return;
    QList<std::shared_ptr<VXImageWrapper>> documents;
    for (const auto &document : m_drop->imagesToConvert())
        documents << document->detachedCopy();
    if (documents.isEmpty())
        return;
    // A fresh folder each time, kept until the program ends: a copy made
    // earlier may still be pasted.
    const QString folder = VXAppDelegate::temporaryDirectory();
    if (folder.isEmpty())
        return;
    QPointer<VXMainWindowCommands> self(this);
    m_workQueue->addOperation([self, documents, folder] {
        QImage first;
        QList<QUrl> written;
        int n = 1;
        for (const auto &document : documents) {
            if (n == 1)
                first = document->processedOriginal().bitmap();
            const QString path = QStringLiteral("%1/icon_%2.%3").arg(folder).arg(n).arg(QStringLiteral("png"));
            bool ok = false;
            document->exportPNGToURL(QUrl::fromLocalFile(path), QSizeF(kCopySize, kCopySize), false,
                                     [&ok](bool done) { ok = done; });
            // A file that was not written is not offered.
            if (ok)
                written << QUrl::fromLocalFile(path);
            else
                qCWarning(vxAppLog, "The copied icon %s was not written", qPrintable(path));
            ++n;
        }
        const QByteArray firstPNG = VXShareImage::pngData(first);
        QMetaObject::invokeMethod(qApp, [self, first, firstPNG, written] {
            if (!self)
                return;
            if (first.isNull() && written.isEmpty()) {
                qCWarning(vxAppLog, "Nothing could be copied");
                return;
            }
            QStringList files;
            for (const QUrl &url : written)
                files << url.toLocalFile();
            QMimeData *data = VXShareImage::pasteboardData(first, firstPNG, files);
            QGuiApplication::clipboard()->setMimeData(data);
            Q_EMIT self->copied(written);
        }, Qt::QueuedConnection);
    });
}

void VXMainWindowCommands::waitForCopies()
{
    m_workQueue->waitUntilAllOperationsAreFinished();
}

void VXMainWindowCommands::paste()
{
    VX_ASSERT_GUI_THREAD();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    const QStringList files = vxLocalFilesOfDrop(data);
    if (!files.isEmpty()) {
        Q_EMIT openFilesRequested(files);
        return;
    }
    const QImage image = clipboardImage(data);
    QByteArray bytes;
    QString extension;
    if (!image.isNull()) {
        bytes = VXShareImage::pngData(image);
        extension = QStringLiteral("png");
    } else if (data->hasFormat(QLatin1String(kPDFType))) {
        // PDF data keeps its own type, so it is read as a PDF.
        bytes = data->data(QLatin1String(kPDFType));
        extension = QStringLiteral("pdf");
        if (bytes.size() > VXDroppedPicture::kMaxBytes) {
            qCWarning(vxAppLog, "Pasted PDF data of %lld bytes refused", static_cast<long long>(bytes.size()));
            return;
        }
    }
    if (bytes.isEmpty())
        return;
    const QString folder = VXAppDelegate::temporaryDirectory();
    if (folder.isEmpty())
        return;
    const QString path = QStringLiteral("%1/image_%2.%3").arg(folder).arg(1).arg(extension);
    if (!writeAll(path, bytes)) {
        qCWarning(vxAppLog, "The pasted picture could not be written to %s", qPrintable(path));
        return;
    }
    Q_EMIT openFilesRequested({path});
}
