// Killing the rendering service at random moments of set exports: every
// export ends, succeeds or reports failure, and no set is ever partial.

#include <gtest/gtest.h>

#include "ServiceTestSupport.h"

#include "engine/document/VXImageWrapper.h"
#include "engine/document/VXImageWrapperExports.h"
#include "engine/render-client/VXAsyncronousRenderer.h"
#include "support/FileSystemSupport.h"
#include "support/TestSupport.h"
#include "support/Waiting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QRandomGenerator>

#include <atomic>
#include <csignal>
#include <optional>
#include <thread>

namespace {

constexpr int kRuns = 60;

// The files a set is made of, with their pixel sizes.
struct SetKind
{
    const char *name;
    QMap<QString, int> files;
    std::function<void(VXImageWrapper &, const QUrl &, VXImageWrapper::ExportReply)> write;
};

std::vector<SetKind> setKinds()
{
    SetKind iconSet{"icon set", {}, [](VXImageWrapper &d, const QUrl &u, auto r) {
                        d.createIconSetForURL(u, std::move(r));
                    }};
    for (const int row : vx::kIconSetRows) {
        iconSet.files.insert(vx::iconSetFileName(row, false).mid(1), row);
        iconSet.files.insert(vx::iconSetFileName(row, true).mid(1), row * 2);
    }
    SetKind appIconSet{"app-icon set", {}, [](VXImageWrapper &d, const QUrl &u, auto r) {
                           d.createAppIconsetForURL(u, std::move(r));
                       }};
    for (const vx::AppIconFile &file : vx::kAppIconFiles)
        appIconSet.files.insert(QString::fromLatin1(file.name).mid(1), file.pixels);
    return {iconSet, appIconSet};
}

// Every entry of a folder with its bytes; nothing when there is no folder.
std::optional<QMap<QString, QByteArray>> snapshot(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    QMap<QString, QByteArray> out;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        out.insert(name, vxtest::readAll(folder + QLatin1Char('/') + name));
    return out;
}

// One export's replies, as they come.
class Outcome
{
public:
    VXImageWrapper::ExportReply reply()
    {
        return [arrivals = m_arrivals](bool written) { arrivals->add(written); };
    }

    // The first reply's value, or nothing when none came in time.
    std::optional<bool> await(std::chrono::milliseconds timeout = std::chrono::minutes(2))
    {
        const std::vector<bool> values = m_arrivals->waitFor(1, timeout);
        return values.empty() ? std::nullopt : std::optional<bool>(values.front());
    }

    size_t calls() const { return m_arrivals->values().size(); }

private:
    std::shared_ptr<vxtest::Arrivals<bool>> m_arrivals = std::make_shared<vxtest::Arrivals<bool>>();
};

std::shared_ptr<VXImageWrapper> solidDocument(const QColor &colour)
{
    return VXImageWrapper::imageWrapperWithImage(vx::Image(vxtest::solid(64, 64, colour)));
}

qint64 servicePid()
{
    const auto agent = VXAsyncronousRenderer::sharedRenderer()->agent();
    return agent ? agent->servicePid() : 0;
}

// The set holds exactly its files, each of its size and of the colour.
void expectCompleteSet(const QString &folder, const SetKind &kind, const QColor &colour)
{
    const QStringList pngs = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(QSet<QString>(pngs.begin(), pngs.end()),
              QSet<QString>(kind.files.keyBegin(), kind.files.keyEnd()));
    for (auto it = kind.files.begin(); it != kind.files.end(); ++it) {
        const QImage image = QImageReader(folder + QLatin1Char('/') + it.key()).read();
        EXPECT_EQ(image.size(), QSize(it.value(), it.value())) << qPrintable(it.key());
        if (!image.isNull()) {
            EXPECT_TRUE(vxtest::near(image.pixelColor(image.width() / 2, image.height() / 2), colour, 4))
                << qPrintable(it.key());
        }
    }
}

} // namespace

TEST(SetExportKill, KilledServiceNeverLeavesAPartialSet)
{
    const QString dir = vxtest::makeTempDir();
    const std::vector<SetKind> kinds = setKinds();
    auto *random = QRandomGenerator::global();

    // How long a whole export takes here with the service running, so the
    // kills land throughout one.
    const auto timedExport = [&](const QString &name) {
        QElapsedTimer clock;
        clock.start();
        Outcome outcome;
        kinds[0].write(*solidDocument(Qt::gray), QUrl::fromLocalFile(dir + QLatin1Char('/') + name),
                       outcome.reply());
        EXPECT_EQ(outcome.await(), std::optional<bool>(true));
        return std::max<qint64>(clock.elapsed(), 20);
    };
    timedExport(QStringLiteral("cold"));
    const qint64 exportMs = timedExport(QStringLiteral("warm"));
    ASSERT_FALSE(HasFailure());

    int succeeded = 0, failed = 0, killed = 0;
    for (int run = 0; run < kRuns; ++run) {
        const SetKind &kind = kinds[size_t(run % int(kinds.size()))];
        // Four folders per kind, so most runs export over an earlier set.
        const QString parent = dir + QStringLiteral("/sets");
        const QString target = parent + QStringLiteral("/%1-%2").arg(run % 2).arg((run / 2) % 4);
        const QColor colour = QColor::fromHsv((run * 37) % 360, 200, 220);
        SCOPED_TRACE(qPrintable(QStringLiteral("run %1, %2 into %3").arg(run).arg(QLatin1String(kind.name), target)));
        const std::optional<QMap<QString, QByteArray>> before = snapshot(target);

        const auto doc = solidDocument(colour);
        Outcome outcome;
        // Half the runs lose one service at a random moment, which the client
        // recovers from by asking a new one again; the others lose every
        // service at random moments until the export ends, so that it fails.
        const bool relentless = (run / 2) % 2 == 1;
        std::atomic<bool> ended{false};
        kind.write(*doc, QUrl::fromLocalFile(target), outcome.reply());
        std::thread killer([&] {
            do {
                const int range = relentless ? int(exportMs) / 3 : int(exportMs);
                std::this_thread::sleep_for(std::chrono::milliseconds(random->bounded(range + 1)));
                if (ended)
                    break;
                if (const qint64 pid = servicePid(); pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0)
                    ++killed;
            } while (relentless);
        });
        const std::optional<bool> written = outcome.await();
        ended = true;
        killer.join();
        ASSERT_TRUE(written.has_value()) << "the export never ended";

        if (*written) {
            ++succeeded;
            expectCompleteSet(target, kind, colour);
        } else {
            ++failed;
            EXPECT_EQ(snapshot(target), before) << "a failed export changed the folder";
        }
        EXPECT_EQ(outcome.calls(), 1u);
        // Nothing staged is left behind.
        for (const QString &name : QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << qPrintable(name);
        if (HasFailure())
            break;
    }
    std::printf("set exports: %d runs, %d services killed, %d succeeded, %d reported failure "
                "(an export takes about %lld ms)\n",
                kRuns, killed, succeeded, failed, static_cast<long long>(exportMs));
}
