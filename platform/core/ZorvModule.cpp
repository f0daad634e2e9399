/*
 * Finds plugin files and loads them on demand. A ZorvModuleSlot builds its list of files, asks
 * ZorvModule::load() once and keeps the answer, good or bad, until setFile() clears it. Slots
 * share root objects through a table inside load(), which has no lock, so calls must stay on one
 * thread.
 */
#include "ZorvModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QPluginLoader>
#include <utility>

QStringList ZorvModule::candidates(const QString &fileName, const QString &builtPath)
{
    const QString dir = QCoreApplication::applicationDirPath();
    QStringList files{dir + QLatin1Char('/') + fileName, dir + QStringLiteral("/../plugins/") + fileName};
    if (!builtPath.isEmpty())
        files << builtPath;
    return files;
}

QObject *ZorvModule::load(const QStringList &files, QString *failure)
{
    static QHash<QString, QObject *> loaded;
    for (const QString &file : files) {
        const QFileInfo info(file);
        if (!info.isFile())
            continue;
        // The canonical path is the key, so a file reached through a link or through "../plugins"
        // is loaded once and its root shared.
        const QString path = info.canonicalFilePath();
        if (QObject *root = loaded.value(path))
            return root;
        // Never unloaded: objects of the module may live until the process ends.
        auto *loader = new QPluginLoader(path, qApp);
        if (QObject *root = loader->instance()) {
            loaded.insert(path, root);
            return root;
        }
        if (failure)
            *failure = QStringLiteral("module %1 did not load: %2").arg(file, loader->errorString());
        delete loader;
        // The first file that exists decides: when it fails to load, later candidates are not
        // tried. Nothing was stored, so another call to load() tries it afresh.
        return nullptr;
    }
    if (failure)
        *failure = QStringLiteral("no module found at %1").arg(files.join(QStringLiteral(", ")));
    return nullptr;
}

ZorvModuleSlot::ZorvModuleSlot(QString fileName, QString builtPath, QString what)
    : mFileName(std::move(fileName))
    , mBuiltPath(std::move(builtPath))
    , mWhat(std::move(what))
{
}

QObject *ZorvModuleSlot::object()
{
    if (!mTried) {
        // Set before the load, so that a failure is remembered too and repeated calls do not
        // search the disk again.
        mTried = true;
        mFailure.clear();
        const QStringList files = mFile.isEmpty() ? ZorvModule::candidates(mFileName, mBuiltPath) : QStringList{mFile};
        mLoadedFrom = files.join(QStringLiteral(", "));
        mRoot = ZorvModule::load(files, &mFailure);
    }
    return mRoot;
}

void ZorvModuleSlot::setFile(const QString &path)
{
    mFile = path;
    mTried = false;
    mRoot = nullptr;
}
