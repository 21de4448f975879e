// pictavo-iconutil: turns an icon-set folder into an .icns file.
//
//   pictavo-iconutil -c icns [-o output.icns] folder.iconset

#include "iconutil/ICNSWriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

constexpr int kExitInvalidInput = 1;
constexpr int kExitUsage = 2;

QString description()
{
    QString text = QStringLiteral(
        "Converts an icon-set folder (name ending in .iconset) into an .icns file.\n"
        "Without -o the file is written next to the folder, named after it with the\n"
        ".icns extension (icon.iconset -> icon.icns).\n\n"
        "The folder may hold any of these PNG images, each exactly the size its name\n"
        "says; at least one must be present:\n");
    for (const vx::IconsetEntry &entry : vx::iconsetEntries())
        text += QStringLiteral("  %1  %2 x %2 px  ('%3')\n")
                    .arg(QString::fromLatin1(entry.fileName).leftJustified(20))
                    .arg(entry.pixels, 4)
                    .arg(QLatin1String(entry.type));
    text += QStringLiteral(
        "Entries whose names begin with a dot are ignored. Any other entry (an unknown\n"
        "name, a folder, a link, a file that is not a PNG image or not the size its\n"
        "name says) makes the whole folder invalid: nothing is written, a message goes\n"
        "to the standard error stream and the exit status is 1 (2 for a usage error).\n"
        "An existing output file is replaced only when the new one is complete.");
    return text;
}

int fail(int status, const QString &message)
{
    std::fprintf(stderr, "pictavo-iconutil: %s\n", qPrintable(message));
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pictavo-iconutil"));

    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.addHelpOption();
    const QCommandLineOption convert(QStringLiteral("c"), QStringLiteral("Output type; only \"icns\"."),
                                     QStringLiteral("type"));
    const QCommandLineOption output(QStringLiteral("o"), QStringLiteral("The .icns file to write."),
                                    QStringLiteral("file"));
    parser.addOption(convert);
    parser.addOption(output);
    parser.addPositionalArgument(QStringLiteral("iconset"), QStringLiteral("The icon-set folder (name.iconset)."));

    if (!parser.parse(QCoreApplication::arguments()))
        return fail(kExitUsage, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.value(convert) != QLatin1String("icns"))
        return fail(kExitUsage, QStringLiteral("-c icns is required"));
    const QStringList folders = parser.positionalArguments();
    if (folders.size() != 1)
        return fail(kExitUsage, QStringLiteral("exactly one icon-set folder is required"));

    const QString folder = QDir::cleanPath(folders.first());
    if (!folder.endsWith(QLatin1String(".iconset")))
        return fail(kExitInvalidInput, QStringLiteral("%1: the folder name must end in .iconset").arg(folder));

    const vx::IconsetContents contents = vx::readIconset(folder);
    if (!contents.errors.isEmpty()) {
        for (const QString &error : contents.errors)
            fail(kExitInvalidInput, QStringLiteral("%1: %2").arg(folder, error));
        return fail(kExitInvalidInput, QStringLiteral("%1: invalid icon set, nothing written").arg(folder));
    }

    const QString target = parser.isSet(output)
        ? parser.value(output)
        : folder.left(folder.size() - int(qstrlen(".iconset"))) + QStringLiteral(".icns");
    QSaveFile file(target);
    const QByteArray icns = vx::encodeICNS(contents.elements);
    if (!file.open(QIODevice::WriteOnly) || file.write(icns) != icns.size() || !file.commit())
        return fail(kExitInvalidInput, QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
    return 0;
}
