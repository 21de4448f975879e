#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QtEndian>

#include <functional>

namespace {

struct Entry
{
    const char *name;
    const char *type;
    int pixels;
};

const QList<Entry> kEntries{
    {"icon_16x16.png", "icp4", 16},       {"icon_16x16@2x.png", "ic11", 32},
    {"icon_32x32.png", "icp5", 32},       {"icon_32x32@2x.png", "ic12", 64},
    {"icon_128x128.png", "ic07", 128},    {"icon_128x128@2x.png", "ic13", 256},
    {"icon_256x256.png", "ic08", 256},    {"icon_256x256@2x.png", "ic14", 512},
    {"icon_512x512.png", "ic09", 512},    {"icon_512x512@2x.png", "ic10", 1024},
};

QString toolPath() { return QStringLiteral(PICTAVO_BINARY_DIR "/bin/pictavo-iconutil"); }

struct ToolRun
{
    int exitCode = -1;
    QString err;
};

ToolRun runTool(const QStringList &args)
{
    QProcess process;
    process.start(toolPath(), args);
    ToolRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A distinct opaque colour for each entry, so a mix-up of elements shows.
QColor colourOf(int index) { return QColor::fromHsv(index * 36, 200, 230); }

QByteArray pngBytes(int pixels, const QColor &colour, const char *format = "png")
{
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(data);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An icon-set folder holding the named entries at their proper sizes.
QString makeIconset(const QString &parent, const QList<int> &indexes, const QString &name = QStringLiteral("icon.iconset"))
{
    const QString folder = parent + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    for (int i : indexes)
        writeFile(folder + QLatin1Char('/') + QLatin1String(kEntries[i].name),
                  pngBytes(kEntries[i].pixels, colourOf(i)));
    return folder;
}

struct Element
{
    QByteArray type;
    QByteArray data;
};

// Splits an .icns file into its elements; fails the test on a bad layout.
QList<Element> parseICNS(const QByteArray &file)
{
    QList<Element> elements;
    EXPECT_GE(file.size(), 8);
    if (file.size() < 8)
        return elements;
    EXPECT_EQ(file.left(4), QByteArray("icns"));
    EXPECT_EQ(qFromBigEndian<quint32>(file.constData() + 4), quint32(file.size()));
    qsizetype at = 8;
    while (at + 8 <= file.size()) {
        const quint32 length = qFromBigEndian<quint32>(file.constData() + at + 4);
        EXPECT_GE(length, 8u);
        EXPECT_LE(at + qsizetype(length), file.size());
        if (length < 8 || at + qsizetype(length) > file.size())
            break;
        elements.append({file.mid(at, 4), file.mid(at + 8, length - 8)});
        at += length;
    }
    EXPECT_EQ(at, file.size());
    return elements;
}

// Centre colours of every frame Qt's ICNS reader gives, by pixel size.
QMap<int, QList<QRgb>> framesByQt(const QString &path)
{
    QMap<int, QList<QRgb>> frames;
    QImageReader reader(path, "icns");
    const int count = reader.imageCount();
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(reader.jumpToImage(i));
        const QImage frame = reader.read();
        EXPECT_FALSE(frame.isNull()) << "frame " << i << ": " << qPrintable(reader.errorString());
        if (frame.isNull())
            continue;
        EXPECT_EQ(frame.width(), frame.height());
        frames[frame.width()] << frame.pixel(frame.width() / 2, frame.height() / 2);
    }
    for (auto &colours : frames)
        std::sort(colours.begin(), colours.end());
    return frames;
}

QMap<int, QList<QRgb>> expectedFrames(const QList<int> &indexes)
{
    QMap<int, QList<QRgb>> frames;
    for (int i : indexes)
        frames[kEntries[i].pixels] << colourOf(i).rgb();
    for (auto &colours : frames)
        std::sort(colours.begin(), colours.end());
    return frames;
}

class ICNSConverter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(toolPath()).isExecutable()) << "build pictavo-iconutil first: " << qPrintable(toolPath());
        dir = vxtest::makeTempDir();
    }
    QString dir;
};

TEST_F(ICNSConverter, FullIconSetBecomesTenPNGElementsThatQtReadsBack)
{
    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const QString set = makeIconset(dir, all);
    const QString out = dir + QStringLiteral("/out.icns");

    const ToolRun run = runTool({QStringLiteral("-c"), QStringLiteral("icns"), QStringLiteral("-o"), out, set});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.isEmpty()) << qPrintable(run.err);

    const QList<Element> elements = parseICNS(readAll(out));
    ASSERT_EQ(elements.size(), kEntries.size());
    for (int i = 0; i < kEntries.size(); ++i) {
        SCOPED_TRACE(kEntries[i].name);
        EXPECT_EQ(elements[i].type, QByteArray(kEntries[i].type));
        EXPECT_EQ(elements[i].data, readAll(set + QLatin1Char('/') + QLatin1String(kEntries[i].name)));
    }
    EXPECT_EQ(framesByQt(out), expectedFrames(all));
}

TEST_F(ICNSConverter, WithoutOutputOptionWritesBesideTheFolder)
{
    for (const QString &suffix : {QString(), QStringLiteral("/")}) {
        SCOPED_TRACE(qPrintable(suffix));
        const QString parent = vxtest::makeTempDir() + QStringLiteral("/a folder #1");
        const QString set = makeIconset(parent, {4});
        const ToolRun run = runTool({QStringLiteral("-c"), QStringLiteral("icns"), set + suffix});
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
        EXPECT_EQ(QDir(parent).entryList(QDir::Files), QStringList{QStringLiteral("icon.icns")});
        EXPECT_EQ(framesByQt(parent + QStringLiteral("/icon.icns")), expectedFrames({4}));
    }
}

TEST_F(ICNSConverter, PartialSetIsAcceptedAndHiddenEntriesAreIgnored)
{
    const QString set = makeIconset(dir, {0, 9});
    writeFile(set + QStringLiteral("/.directory"), "[Desktop Entry]\nIcon=/somewhere/icon.png\n");
    writeFile(set + QStringLiteral("/.DS_Store"), "junk");
    const QString out = dir + QStringLiteral("/partial.icns");

    const ToolRun run = runTool({QStringLiteral("-c"), QStringLiteral("icns"), QStringLiteral("-o"), out, set});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const QList<Element> elements = parseICNS(readAll(out));
    ASSERT_EQ(elements.size(), 2);
    EXPECT_EQ(elements[0].type, QByteArray("icp4"));
    EXPECT_EQ(elements[1].type, QByteArray("ic10"));
    EXPECT_EQ(framesByQt(out), expectedFrames({0, 9}));
}

TEST_F(ICNSConverter, InvalidInputIsRefusedAndLeavesTheOutputAlone)
{
    struct Case
    {
        const char *what;
        const char *mentioned;  // expected in the message
        std::function<QStringList(const QString &set, const QString &out)> make;
    };
    const QStringList icns{QStringLiteral("-c"), QStringLiteral("icns")};
    auto withOut = [icns](const QString &set, const QString &out) {
        return icns + QStringList{QStringLiteral("-o"), out, set};
    };
    auto entry = [](const QString &set, const char *name) { return set + QLatin1Char('/') + QLatin1String(name); };
    const QList<Case> cases{
        {"empty folder", "no icon images", withOut},
        {"only hidden entries", "no icon images",
         [&](const QString &set, const QString &out) {
             writeFile(entry(set, ".directory"), "[Desktop Entry]\n");
             return withOut(set, out);
         }},
        {"wrong size for its name", "icon_32x32.png",
         [&](const QString &set, const QString &out) {
             writeFile(entry(set, "icon_32x32.png"), pngBytes(16, Qt::red));
             return withOut(set, out);
         }},
        {"the error picture instead of an entry", "icon_16x16@2x.png",
         [&](const QString &set, const QString &out) {
             writeFile(entry(set, "icon_16x16@2x.png"), pngBytes(1024, Qt::red));
             return withOut(set, out);
         }},
        {"size the format has no slot for", "icon_64x64.png",
         [&](const QString &set, const QString &out) {
             writeFile(entry(set, "icon_64x64.png"), pngBytes(64, Qt::red));
             return withOut(set, out);
         }},
        {"unknown name", "readme.txt",
         [&](const QString &set, const QString &out) {
             writeFile(entry(set, "readme.txt"), "hello");
             return withOut(set, out);
         }},
        {"JPEG under a PNG name", "icon_16x16.png",
         [&](const QString &set, const QString &out) {
             writeFile(entry(set, "icon_16x16.png"), pngBytes(16, Qt::red, "jpeg"));
             return withOut(set, out);
         }},
        {"truncated PNG", "icon_256x256.png",
         [&](const QString &set, const QString &out) {
             const QByteArray png = pngBytes(256, Qt::red);
             writeFile(entry(set, "icon_256x256.png"), png.left(40));
             return withOut(set, out);
         }},
        {"folder under an entry name", "icon_16x16.png",
         [&](const QString &set, const QString &out) {
             QDir().mkpath(entry(set, "icon_16x16.png"));
             return withOut(set, out);
         }},
        {"link under an entry name", "icon_16x16.png",
         [&](const QString &set, const QString &out) {
             const QString elsewhere = set + QStringLiteral("/../elsewhere.png");
             writeFile(elsewhere, pngBytes(16, Qt::red));
             QFile::link(elsewhere, entry(set, "icon_16x16.png"));
             return withOut(set, out);
         }},
        {"missing folder", "missing.iconset",
         [&](const QString &set, const QString &out) {
             return withOut(QFileInfo(set).absolutePath() + QStringLiteral("/missing.iconset"), out);
         }},
        {"folder name without .iconset", ".iconset",
         [&](const QString &set, const QString &out) {
             const QString renamed = QFileInfo(set).absolutePath() + QStringLiteral("/icons");
             QDir().rename(set, renamed);
             return withOut(renamed, out);
         }},
        {"other output type", "-c icns",
         [&](const QString &set, const QString &out) {
             return QStringList{QStringLiteral("-c"), QStringLiteral("png"), QStringLiteral("-o"), out, set};
         }},
        {"no folder", "folder", [&](const QString &, const QString &out) { return icns + QStringList{QStringLiteral("-o"), out}; }},
        {"two folders", "folder",
         [&](const QString &set, const QString &out) { return withOut(set, out) << set; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString parent = vxtest::makeTempDir();
        // One good entry, so the fault alone must sink the whole set.
        const QString set = makeIconset(parent, c.mentioned == QByteArray("no icon images") ? QList<int>{} : QList<int>{4});
        const QString out = parent + QStringLiteral("/out.icns");
        writeFile(out, "previous contents");

        const ToolRun run = runTool(c.make(set, out));
        EXPECT_GT(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.mentioned))) << qPrintable(run.err);
        EXPECT_EQ(readAll(out), QByteArray("previous contents"));
        EXPECT_FALSE(QFileInfo::exists(parent + QStringLiteral("/icon.icns")));
    }
}

} // namespace
