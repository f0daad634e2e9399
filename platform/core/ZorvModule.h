#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The program's modules: code that needs a large library stack (the web engine, the PDF renderer)
// lives in a Qt plugin of its own, loaded when a screen first needs it, so that the program starts
// without that stack. A module is found beside the program (an installation keeps them in one folder),
// else in "plugins" beside the program's folder (as a build tree keeps zorv_ipad/ and plugins/), else at
// the path the build gave it. A loaded module stays loaded. Main thread only.
class ZorvModule
{
public:
    // Where `fileName` is looked for, in order: beside the program, in ../plugins, then `builtPath`.
    static QStringList candidates(const QString &fileName, const QString &builtPath);
    // The root object of the first candidate file that exists, loaded once; null when none exists or
    // it does not load, with the reason in `failure`.
    static QObject *load(const QStringList &files, QString *failure);
};

// One module a feature loads on first use: tried once until setFile() changes the file, the reason
// kept when it does not load.
class ZorvModuleSlot
{
public:
    // `what` names the module in the failure text ("the web engine").
    ZorvModuleSlot(QString fileName, QString builtPath, QString what);

    // The module's root object as the interface T, loaded when not yet tried; null, with failure(),
    // when it cannot be loaded or is not a T.
    template <class T>
    T *instance()
    {
        QObject *root = object();
        T *t = qobject_cast<T *>(root);
        if (root && !t)
            mFailure = QStringLiteral("module %1 is not %2").arg(mLoadedFrom, mWhat);
        return t;
    }
    QString failure() const { return mFailure; }
    // Tests: the file to load in place of the built one (empty: that one again); the next
    // instance() tries again. A module already loaded stays loaded.
    void setFile(const QString &path);

private:
    QObject *object();

    const QString mFileName;
    const QString mBuiltPath;
    const QString mWhat;
    QString mFile;
    bool mTried = false;
    QObject *mRoot = nullptr;
    QString mLoadedFrom;
    QString mFailure;
};
