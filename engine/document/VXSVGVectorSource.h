#pragma once

// An SVG document as a vector source, rendered on demand through librsvg.
//
// Loading is safe for untrusted files: librsvg's default limits stay on, the
// network is never used, external files (images, style sheets) load only from
// the document's own folder or below, the file size is capped, and a document
// whose own size exceeds kMaxSVGSide on a side is refused.

#include "platform/VXImage.h"

#include <QSize>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

typedef struct _RsvgHandle RsvgHandle;

namespace vx {

// Largest own size accepted, in pixels per side.
constexpr int kMaxSVGSide = 8192;
// Largest SVG file read, in bytes.
constexpr qint64 kMaxSVGFileBytes = qint64(32) << 20;
// The page an SVG without a size of its own is drawn on.
constexpr int kSVGPageSide = 1024;

class SVGVectorSource final : public VectorSource
{
public:
    // The document at path, or null (with a log line) when the file cannot be
    // read, is not a well-formed SVG document, or is too large.
    static std::shared_ptr<SVGVectorSource> fromFile(const QString &path);

    ~SVGVectorSource() override;
    SVGVectorSource(const SVGVectorSource &) = delete;
    SVGVectorSource &operator=(const SVGVectorSource &) = delete;

    // The document's width and height at 96 dpi, rounded up, when it gives
    // both as lengths other than zero; nothing when it has no size of its own.
    std::optional<QSize> ownPixelSize() const { return m_ownSize; }

    // The own size, else the kSVGPageSide square page.
    QSizeF naturalSize() const override;

    // The document fitted into a transparent bitmap of exactly that size
    // (aspect ratio kept, centred), in the engine format; null on failure.
    QImage render(const QSize &pixels) const override;

private:
    SVGVectorSource(RsvgHandle *handle, const QString &path, std::optional<QSize> ownSize);

    RsvgHandle *m_handle;
    QString m_path;
    std::optional<QSize> m_ownSize;
    mutable std::mutex m_mutex;  // a handle renders on one thread at a time
};

} // namespace vx
