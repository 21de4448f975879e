#pragma once

// The file sets the document exports: the ten files of an icon set, the
// fifteen of an app-icon set and the set's "Contents.json".

#include <QString>
#include <QUrl>

#include <array>

namespace vx {

// Icon-set rows by their 1x size in pixels; each is also written at 2x.
inline constexpr std::array<int, 5> kIconSetRows = {512, 256, 128, 32, 16};

// "/icon_%dx%d.png" or "/icon_%dx%d@2x.png" with the row's 1x size.
QString iconSetFileName(int rowSize, bool retina);

struct AppIconFile
{
    const char *name;  // appended to the set folder's path
    int pixels;        // square
};

// The app-icon set, in the order it is written.
inline constexpr std::array<AppIconFile, 15> kAppIconFiles = {{
    {"/Icon-20.png", 20},
    {"/Icon-20@2x.png", 40},
    {"/Icon-20@3x.png", 60},
    {"/Icon-29.png", 29},
    {"/Icon-29@2x.png", 58},
    {"/Icon-29@3x.png", 87},
    {"/Icon-40.png", 40},
    {"/Icon-40@2x.png", 80},
    {"/Icon-40@3x.png", 120},
    {"/Icon-60@2x.png", 120},
    {"/Icon-60@3x.png", 180},
    {"/Icon-76.png", 76},
    {"/Icon-76@2x.png", 152},
    {"/Icon-83.5@2x.png", 167},
    {"/icon-1024.png", 1024},
}};

// Writes the bundle resource "Contents.json" into the app-icon set folder,
// atomically. False, with one log line, when it could not be written.
bool writeAppIconsetContents(const QUrl &folderURL);

} // namespace vx
