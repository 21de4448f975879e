#include "platform/VXArtCache.h"

#include <algorithm>

namespace vx {

ArtCache::ArtCache(qint64 byteBudget)
    : m_budget(std::max<qint64>(0, byteBudget))
{
}

std::optional<QImage> ArtCache::find(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return std::nullopt;
    m_entries.splice(m_entries.begin(), m_entries, it.value());
    return it.value()->image;
}

void ArtCache::insert(const QString &key, const QImage &image)
{
    const qint64 size = image.sizeInBytes();
    QMutexLocker lock(&m_mutex);
    if (const auto it = m_index.find(key); it != m_index.end()) {
        m_bytes -= it.value()->bytes;
        m_entries.erase(it.value());
        m_index.erase(it);
    }
    if (image.isNull() || size > m_budget)
        return;
    evictOver(m_budget - size);
    m_entries.push_front(Entry{key, image, size});
    m_index.insert(key, m_entries.begin());
    m_bytes += size;
}

qint64 ArtCache::bytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_bytes;
}

int ArtCache::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

void ArtCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

void ArtCache::evictOver(qint64 budget)
{
    while (m_bytes > budget && !m_entries.empty()) {
        const Entry &last = m_entries.back();
        m_bytes -= last.bytes;
        m_index.remove(last.key);
        m_entries.pop_back();
    }
}

ArtCache &artCache()
{
    static ArtCache cache(qint64(96) << 20);
    return cache;
}

} // namespace vx
