#include <gtest/gtest.h>

#include "platform/VXTemporaryDirectory.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

void expectWorkingFolderUnder(const vx::TemporaryFolder &folder, const QString &root)
{
    ASSERT_TRUE(folder.ok()) << qPrintable(folder.error);
    EXPECT_TRUE(folder.error.isEmpty());
    const QFileInfo info(folder.path);
    EXPECT_TRUE(info.isDir() && !info.isSymLink());
    EXPECT_EQ(info.absolutePath(), QDir::cleanPath(root));
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("t.")));
    EXPECT_EQ(info.fileName().size(), 8);
    EXPECT_EQ(modeOf(folder.path), mode_t(0700));
    EXPECT_TRUE(entries(folder.path).isEmpty());
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray *value) : m_name(name)
    {
        m_had = qEnvironmentVariableIsSet(name);
        m_old = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had = false;
    QByteArray m_old;
};

} // namespace

TEST(TemporaryDirectory, MakesFreshPrivateFoldersUnderTheRuntimeRoot)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ASSERT_FALSE(runtime.isEmpty());
    EXPECT_EQ(vx::systemTemporaryFolder(), runtime);
    const QStringList roots = vx::temporaryRoots();
    ASSERT_EQ(roots.size(), 2);
    EXPECT_EQ(roots[0], runtime + QStringLiteral("/pctvxTmpFolder"));
    EXPECT_EQ(roots[1], QStringLiteral("/tmp/pctvxTmpFolder/"));

    const vx::TemporaryFolder first = vx::temporaryDirectory();
    const vx::TemporaryFolder second = vx::temporaryDirectory();
    expectWorkingFolderUnder(first, roots[0]);
    expectWorkingFolderUnder(second, roots[0]);
    EXPECT_NE(first.path, second.path);
    EXPECT_EQ(modeOf(roots[0]), mode_t(0700));
}

TEST(TemporaryDirectory, WithoutRuntimeFolderUsesTheTempPath)
{
    const QString tmp = vxtest::makeTempDir();
    const QByteArray tmpValue = QFile::encodeName(tmp);
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv tmpdir("TMPDIR", &tmpValue);

    EXPECT_EQ(vx::systemTemporaryFolder(), QDir::tempPath());
    EXPECT_EQ(vx::temporaryRoots().first(), tmp + QStringLiteral("/pctvxTmpFolder"));
    expectWorkingFolderUnder(vx::temporaryDirectory(), tmp + QStringLiteral("/pctvxTmpFolder"));
}

TEST(TemporaryDirectory, RefusesARootThatIsASymbolicLink)
{
    const QString base = vxtest::makeTempDir();
    const QString elsewhere = base + QStringLiteral("/elsewhere");
    const QString linkRoot = base + QStringLiteral("/linked");
    const QString fallback = base + QStringLiteral("/fallback/");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(QFile::link(elsewhere, linkRoot));

    // Alone it gives an error; with a fallback the fallback serves.
    for (const QString &root : {linkRoot, linkRoot + QLatin1Char('/')}) {
        const vx::TemporaryFolder refused = vx::temporaryDirectory(QStringList{root});
        EXPECT_FALSE(refused.ok());
        EXPECT_TRUE(refused.path.isEmpty());
        EXPECT_TRUE(refused.error.contains(QStringLiteral("symbolic link"))) << qPrintable(refused.error);
    }
    expectWorkingFolderUnder(vx::temporaryDirectory(QStringList{linkRoot, fallback}), fallback);
    EXPECT_TRUE(entries(elsewhere).isEmpty());
    EXPECT_TRUE(QFileInfo(linkRoot).isSymLink());
}

TEST(TemporaryDirectory, RepairsTheModeOfAnOpenRootOfOurs)
{
    const QString root = vxtest::makeTempDir() + QStringLiteral("/pctvxTmpFolder");
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0777), 0);

    expectWorkingFolderUnder(vx::temporaryDirectory(QStringList{root}), root);
    EXPECT_EQ(modeOf(root), mode_t(0700));
}

TEST(TemporaryDirectory, RefusesARootOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to hand a folder to another user";
    const QString base = vxtest::makeTempDir();
    const QString root = base + QStringLiteral("/pctvxTmpFolder");
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_EQ(::chown(QFile::encodeName(root).constData(), 65534, 65534), 0);

    const vx::TemporaryFolder refused = vx::temporaryDirectory(QStringList{root});
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error.contains(QStringLiteral("another user"))) << qPrintable(refused.error);
    EXPECT_TRUE(entries(root).isEmpty());
}

TEST(TemporaryDirectory, UnusableRootsFallBackThenFail)
{
    // Root itself unusable even for the superuser: its parent is a file, it is
    // a file, or it is relative.
    const QString base = vxtest::makeTempDir();
    QFile plain(base + QStringLiteral("/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString fallback = base + QStringLiteral("/fallback");

    for (const QString &bad : {base + QStringLiteral("/plain/pctvxTmpFolder"), base + QStringLiteral("/plain"),
                               base + QStringLiteral("/missing/pctvxTmpFolder"), QStringLiteral("relative/root"),
                               QString()}) {
        SCOPED_TRACE(qPrintable(bad));
        const vx::TemporaryFolder failed = vx::temporaryDirectory(QStringList{bad});
        EXPECT_FALSE(failed.ok());
        EXPECT_FALSE(failed.error.isEmpty());
        expectWorkingFolderUnder(vx::temporaryDirectory(QStringList{bad, fallback}), fallback);
    }

    const vx::TemporaryFolder none = vx::temporaryDirectory(QStringList{base + QStringLiteral("/plain")} +
                                                            QStringList{base + QStringLiteral("/missing/x")});
    EXPECT_FALSE(none.ok());
    EXPECT_TRUE(none.error.contains(QStringLiteral("/plain")) && none.error.contains(QStringLiteral("/missing/x")))
        << qPrintable(none.error);
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/missing")));
}
