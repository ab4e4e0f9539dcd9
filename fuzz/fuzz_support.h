#pragma once
// Shared by the fuzz targets: the Qt application they need, a private scratch folder, and the
// check that stops a run when the program's own promise about a result does not hold.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

// Stops the run with the reason and the offending texts; libFuzzer then saves the input.
[[noreturn]] inline void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

inline void check(bool ok, const char *what, const QString &detail = QString())
{
    if (!ok)
        fail(what, detail);
}

// With VZ_FUZZ_VERBOSE set (running single inputs by hand), prints what a reader made of the input.
inline void note(const QString &text)
{
    static const bool verbose = qEnvironmentVariableIsSet("VZ_FUZZ_VERBOSE");
    if (verbose)
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// A folder of the run's own, removed when the process ends.
inline const QString &scratchDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vz-fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

// Writes the input to a file in the scratch folder and returns its path.
inline QString writeScratchFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(scratchDir()).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail("cannot write the scratch file", path);
    return path;
}

// The Qt application the readers expect, made once per process (offscreen, no windows shown).
template <typename App> void startApplication(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<App> app(new App(*argc, *argv));
}

// A message the user sees when a reader refuses input: Hungarian and naming what was wrong. It is
// never empty and never one of the generic English texts of a library.
inline void checkMessage(const QString &message, const char *what)
{
    check(!message.trimmed().isEmpty(), what, QStringLiteral("empty message"));
    check(!message.contains(QLatin1String("Unknown error")), what, message);
}

} // namespace fuzz
