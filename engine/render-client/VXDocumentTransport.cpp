#include "engine/render-client/VXDocumentTransport.h"

#include "engine/archive/VXArchive.h"

namespace vx {

QCborMap archivedDocument(const std::shared_ptr<VXImageWrapper> &document, QString *error)
{
    QCborMap archive = vxArchiveOfDocument(document);
    if (archive.isEmpty() && error)
        *error = QStringLiteral("there is no document to send");
    return archive;
}

std::shared_ptr<VXImageWrapper> documentFromArchive(const QCborValue &archive, QString *error)
{
    return vxDocumentFromArchive(archive, error);
}

} // namespace vx
