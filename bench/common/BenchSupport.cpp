#include "BenchSupport.h"

#include <QDir>
#include <QTemporaryDir>

// The static folder is created on the first call and shared by every later call.
QString BenchPath(const QString &name)
{
    static QTemporaryDir dir(qEnvironmentVariable("HB_BENCH_DIR", QDir::currentPath()) +
                             QStringLiteral("/hbbench-XXXXXX"));
    return QDir(dir.path()).filePath(name);
}
