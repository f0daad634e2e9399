// The installation: `cmake --install` of this build into a temporary folder puts the program, the
// stand-in and every module side by side, and the installed program starts from there.
#include "QFRememberedLogin.h"
#include "TestEnv.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvUserDefaults.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// Installs the build once into a temporary prefix, then checks the result both as a tree of files
// and by running it. The install happens in initTestCase, and Qt Test runs no test function if
// that fails, so the other two can rely on a filled prefix. The last test edits the installed
// accounts.json in place, starts the installed service on it, and hands the port the service
// prints both to a direct HTTP request and, through mEnv, to the installed program.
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
    // Removes its folder when destroyed, so the installation lasts only as long as the test
    // object.
    QTemporaryDir mPrefix;
    QDir mBuild;
};

void tst_Install::initTestCase()
{
    mEnv = std::make_unique<TestEnv>();
    QVERIFY(mPrefix.isValid());
    mBuild = QDir(qEnvironmentVariable("ZORV_BINARY_DIR"));
    QProcess install;
    // Merged so that the failure message below also carries what cmake writes to standard error.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(qEnvironmentVariable("ZORV_CMAKE", QStringLiteral("cmake")),
                  {QStringLiteral("--install"), mBuild.path(), QStringLiteral("--prefix"), mPrefix.path()});
    // False on a failed start as well as after 120 s, so a missing cmake fails here.
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, install.readAll().constData());
}

void tst_Install::programStandInAndModulesSideBySide()
{
    // isExecutable() is false for a missing file too, so this also proves that both programs were
    // installed.
    for (const QString &program : {QStringLiteral("zorv_ipad"), QStringLiteral("zorv-service")})
        QVERIFY2(QFileInfo(installed(program)).isExecutable(), qPrintable(program));
    // Sorted by name, as the installed list below is, because the two are compared element by
    // element.
    const QStringList built = QDir(mBuild.filePath(QStringLiteral("plugins")))
                                  .entryList({QStringLiteral("zorv_*.so")}, QDir::Files, QDir::Name);
    // Two empty lists would compare equal and leave the loop below with nothing to check.
    QVERIFY(!built.isEmpty());
    const QStringList beside = QDir(mPrefix.filePath(QStringLiteral("bin")))
                                   .entryList({QStringLiteral("zorv_*.so")}, QDir::Files, QDir::Name);
    // Fails on a module left out of the installation and equally on one that the build folder does
    // not have.
    QCOMPARE(beside, built);
    for (const QString &module : beside) {
        // A Qt plugin, as the program's module loader takes it.
        const QJsonObject meta = QPluginLoader(installed(module)).metaData();
        // metaData() is an empty object for a file that is not a Qt plugin, which leaves the IID
        // empty.
        QVERIFY2(!meta.value(QStringLiteral("IID")).toString().isEmpty(), qPrintable(module));
    }
    QVERIFY(QFileInfo::exists(mPrefix.filePath(QStringLiteral("share/zorv-service/fixtures/accounts.json"))));
    QVERIFY(QFileInfo::exists(mPrefix.filePath(QStringLiteral("share/zorv-service/fixtures/model.json"))));
}

void tst_Install::installedProgramStarts()
{
    // The installed sample data, told apart from the source tree's by the client version it offers:
    // the stand-in serves it only when it found the data from its own folder.
    const QString accountsFile = mPrefix.filePath(QStringLiteral("share/zorv-service/fixtures/accounts.json"));
    QFile accounts(accountsFile);
    QVERIFY(accounts.open(QIODevice::ReadOnly));
    QJsonObject fixture = QJsonDocument::fromJson(accounts.readAll()).object();
    accounts.close();
    QJsonObject client = fixture.value(QStringLiteral("client")).toObject();
    QVERIFY(client.value(QStringLiteral("latestVersion")).toString() != QStringLiteral("9.8.7.6"));
    client.insert(QStringLiteral("latestVersion"), QStringLiteral("9.8.7.6"));
    // toObject() returned a copy, so the changed object has to be put back into its parent.
    fixture.insert(QStringLiteral("client"), client);
    QVERIFY(accounts.open(QIODevice::WriteOnly | QIODevice::Truncate));
    accounts.write(QJsonDocument(fixture).toJson());
    // Closing flushes the new content to disk before the service is started on it.
    accounts.close();

    QProcess service;
    // Port 0 lets the system pick a free port, so the real one is known only from the first line
    // the service prints.
    service.start(installed(QStringLiteral("zorv-service")), {QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(service.waitForStarted() && service.waitForReadyRead(20000));
    const quint16 port = quint16(QUrl(QString::fromUtf8(service.readLine()).trimmed()).port());
    QVERIFY(port > 0);
    mEnv->pointServiceAt(port);
    {
        QNetworkAccessManager net;
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/userInfo/upgradeCheck?onlyjson=1").arg(port)));
        request.setRawHeader("Cookie", "clientversion=1.0.0.0");
        QNetworkReply *reply = net.get(request);
        QEventLoop wait;
        connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
        wait.exec();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        // A failed request or a body that is not JSON yields empty objects down this chain, and so
        // an empty string that fails the comparison.
        QCOMPARE(answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("newVersion")).toString(),
                 QStringLiteral("9.8.7.6"));
    }

    // A remembered account makes the start read the remembered password from the desktop's secret
    // store, whose module the program loads on that first use: from the installation.
    ZorvFileSystemUtility::persistString(QStringLiteral("alice@zorv.test"), QFRememberedLogin::kAccountKey);
    // The program is a separate process, so the account has to be written out before it starts.
    ZorvUserDefaults::synchronize();

    QProcess program;
    // Starts from this process's environment, so the program inherits everything set here plus the
    // two variables below.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZORV_EXIT_AT_FIRST_FRAME"), QStringLiteral("1"));
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files")); // the loader names every library it opens
    program.setProcessEnvironment(env);
    program.start(installed(QStringLiteral("zorv_ipad")), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(program.waitForStarted());
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // An exit code of 0 alone would not show that the program got as far as drawing.
    QVERIFY(program.readAllStandardOutput().contains("first frame"));
    // The loader's LD_DEBUG trace goes to standard error, apart from the program's own line on
    // standard output.
    const QByteArray opened = program.readAllStandardError();
    QVERIFY(!opened.contains(QDir(mBuild.filePath(QStringLiteral("plugins"))).canonicalPath().toUtf8()));
#ifdef ZORV_HAVE_KEYCHAIN
    // Canonical, so that a symbolic link in the temporary path does not spoil the text match. The
    // space added after it ends the match at the full file name.
    const QByteArray module = QFileInfo(installed(QStringLiteral("zorv_keychain.so"))).canonicalFilePath().toUtf8();
    QVERIFY2(opened.contains("file=" + module + ' '), "the secret store's module was not loaded from the installation");
#endif
    // The service runs until it is killed. When a check above fails and returns early, the
    // QProcess destructor ends it instead.
    service.kill();
    service.waitForFinished();
}

QTEST_MAIN(tst_Install)
#include "tst_install.moc"
