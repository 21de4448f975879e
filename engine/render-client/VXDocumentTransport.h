#pragma once

// How a document crosses to the rendering service: its archive, nested in
// the request.

#include <QCborMap>
#include <QCborValue>
#include <QString>

#include <memory>

class VXImageWrapper;

namespace vx {

// The document's archive; empty with error set when there is none.
QCborMap archivedDocument(const std::shared_ptr<VXImageWrapper> &document, QString *error);

// The document of an archive; empty with error set when the archive is refused.
std::shared_ptr<VXImageWrapper> documentFromArchive(const QCborValue &archive, QString *error);

} // namespace vx
