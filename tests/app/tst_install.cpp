// The installation: `cmake --install` of this build into a temporary folder puts the program, the
// stand-in and every module side by side, and the installed program starts from there.
#include "TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

class tst_Install : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void programStandInAndModulesSideBySide();
    void installedProgramStarts();

private:
    QString installed(const QString &name) const { return mPrefix.filePath(QStringLiteral("bin/") + name); }

    std::unique_ptr<TestEnv> mEnv;
    QTemporaryDir mPrefix;
    QDir mBuild;
};

void tst_Install::initTestCase()
{
    mEnv = std::make_unique<TestEnv>();
    QVERIFY(mPrefix.isValid());
    mBuild = QDir(qEnvironmentVariable("ZORV_BINARY_DIR"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(qEnvironmentVariable("ZORV_CMAKE", QStringLiteral("cmake")),
                  {QStringLiteral("--install"), mBuild.path(), QStringLiteral("--prefix"), mPrefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, install.readAll().constData());
}

void tst_Install::programStandInAndModulesSideBySide()
{
    for (const QString &program : {QStringLiteral("zorv_ipad"), QStringLiteral("zorv-service")})
        QVERIFY2(QFileInfo(installed(program)).isExecutable(), qPrintable(program));
    const QStringList built = QDir(mBuild.filePath(QStringLiteral("plugins")))
                                  .entryList({QStringLiteral("zorv_*.so")}, QDir::Files, QDir::Name);
    QVERIFY(!built.isEmpty());
    const QStringList beside = QDir(mPrefix.filePath(QStringLiteral("bin")))
                                   .entryList({QStringLiteral("zorv_*.so")}, QDir::Files, QDir::Name);
    QCOMPARE(beside, built);
    for (const QString &module : beside) {
        // A Qt plugin, as the program's module loader takes it.
        const QJsonObject meta = QPluginLoader(installed(module)).metaData();
        QVERIFY2(!meta.value(QStringLiteral("IID")).toString().isEmpty(), qPrintable(module));
    }
    QVERIFY(QFileInfo::exists(mPrefix.filePath(QStringLiteral("share/zorv-service/fixtures/accounts.json"))));
    QVERIFY(QFileInfo::exists(mPrefix.filePath(QStringLiteral("share/zorv-service/fixtures/model.json"))));
}

void tst_Install::installedProgramStarts()
{
    QProcess service;
    service.start(installed(QStringLiteral("zorv-service")), {QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(service.waitForStarted() && service.waitForReadyRead(20000));
    const quint16 port = quint16(QUrl(QString::fromUtf8(service.readLine()).trimmed()).port());
    QVERIFY(port > 0);
    mEnv->pointServiceAt(port);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZORV_EXIT_AT_FIRST_FRAME"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(installed(QStringLiteral("zorv_ipad")), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(program.waitForStarted());
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(program.readAllStandardOutput().contains("first frame"));
    service.kill();
    service.waitForFinished();
}

QTEST_MAIN(tst_Install)
#include "tst_install.moc"
