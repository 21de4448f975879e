#pragma once

#include <QByteArray>
#include <QString>

namespace vxtest {

// The whole contents of a file; empty when it cannot be read.
QByteArray readAll(const QString &path);

// Makes a file (0444) or folder (0555) read-only, for root too (immutable
// flag), or writable again (owner write bit back, flag cleared); false when
// that is not possible here.
bool setReadOnly(const QString &path, bool readOnly);

} // namespace vxtest
