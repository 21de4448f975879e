#pragma once

// Apple icon files (.icns) made from an icon-set folder of PNG files.
//
// File layout (all numbers big-endian): the magic 'icns' and the total file
// length (4 bytes each), then one element per image: its type (4 characters),
// its length including this 8-byte header, and the PNG data as it stands.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <span>

namespace vx {

// One image of an icon set: the file name, the element type it becomes and
// the pixel size its name promises.
struct IconsetEntry
{
    const char *fileName;
    const char *type;
    int pixels;
};

// The ten entries an icon set may hold, smallest first.
std::span<const IconsetEntry> iconsetEntries();

struct ICNSElement
{
    QByteArray type;  // 4 characters
    QByteArray data;  // PNG file
};

// The .icns file holding the elements, in order.
QByteArray encodeICNS(const QList<ICNSElement> &elements);

struct IconsetContents
{
    QList<ICNSElement> elements;  // in iconsetEntries() order
    QStringList errors;           // empty when the folder is a valid icon set
};

// Reads and checks an icon-set folder. Entries whose names begin with a dot
// are skipped. Every other entry must be one of the ten names, a regular
// file, a PNG image that decodes, and exactly the size its name says; at
// least one entry must be present.
IconsetContents readIconset(const QString &folder);

} // namespace vx
