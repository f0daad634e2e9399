/*
 * Checks how plugin files are found, loaded and matched to the interface a feature expects. The
 * candidate list gives the places to look, the loader takes the first file that exists and returns
 * its root object or a reason, and a slot joins both for one feature. The cases that load the PDF
 * module need it built under the folder in ZORV_BINARY_DIR and otherwise fail at their first
 * check.
 */
#include "ZorvModule.h"
#include "ZorvPdfEngineInterface.h"
#include "ZorvWebEngineInterface.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

// The program's modules are looked up beside it, then in "plugins" beside its folder, then where the
// build put them; each file is loaded once and stays loaded.
class TestModules : public QObject
{
    Q_OBJECT

    static QString builtPdfModule()
    {
        return qEnvironmentVariable("ZORV_BINARY_DIR") + QStringLiteral("/plugins/zorv_pdf.so");
    }

private Q_SLOTS:
    void candidatesInOrder()
    {
        const QString dir = QCoreApplication::applicationDirPath();
        QCOMPARE(ZorvModule::candidates(QStringLiteral("m.so"), QStringLiteral("/built/m.so")),
                 (QStringList{dir + QStringLiteral("/m.so"), dir + QStringLiteral("/../plugins/m.so"),
                              QStringLiteral("/built/m.so")}));
        // A null built path adds no third entry.
        QCOMPARE(ZorvModule::candidates(QStringLiteral("m.so"), QString()).size(), 2);
    }

    void firstExistingFileIsLoadedOnce()
    {
        QVERIFY2(QFileInfo::exists(builtPdfModule()), qPrintable(builtPdfModule()));
        QTemporaryDir dir;
        QString failure;
        // The first path does not exist and is passed over without counting as a failure.
        QObject *root = ZorvModule::load({dir.filePath(QStringLiteral("missing.so")), builtPdfModule()}, &failure);
        QVERIFY2(root, qPrintable(failure));
        QVERIFY(qobject_cast<ZorvPdfEngineFactory *>(root));
        // The same pointer comes back, so objects held from the first load stay in use.
        QCOMPARE(ZorvModule::load({builtPdfModule()}, &failure), root);
    }

    void failures_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no file") << false << "no module found";
        QTest::newRow("not a plugin") << true << "did not load";
    }
    void failures()
    {
        QFETCH(bool, fileExists);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("zorv_broken.so"));
        // Without a file the search ends empty. With one, the file is chosen because it exists,
        // and loading it then fails on its content.
        if (fileExists) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a shared object");
        }
        QString failure;
        QVERIFY(!ZorvModule::load({file}, &failure));
        QVERIFY2(failure.contains(reason), qPrintable(failure));
        QVERIFY(failure.contains(file));
    }

    // A feature's slot: tried once per file, a test's file in place of the built one, the wrong module refused.
    void slotTriesItsFiles()
    {
        ZorvModuleSlot pdf(QStringLiteral("zorv_pdf.so"), builtPdfModule(), QStringLiteral("the PDF renderer"));
        QVERIFY2(pdf.instance<ZorvPdfEngineFactory>(), qPrintable(pdf.failure()));
        QVERIFY(pdf.failure().isEmpty());

        QTemporaryDir dir;
        pdf.setFile(dir.filePath(QStringLiteral("gone.so")));
        // A file set by hand replaces the built one entirely: there is no falling back to it.
        QVERIFY(!pdf.instance<ZorvPdfEngineFactory>());
        QVERIFY(pdf.failure().contains(QStringLiteral("gone.so")));
        // A null name returns the slot to the built module.
        pdf.setFile(QString());
        QVERIFY(pdf.instance<ZorvPdfEngineFactory>());

        // The PDF module where the web engine is expected.
        ZorvModuleSlot web(QStringLiteral("zorv_pdf.so"), builtPdfModule(), QStringLiteral("the web engine"));
        // The file loads, but its root object does not have the interface asked for.
        QVERIFY(!web.instance<ZorvWebEngineFactory>());
        QVERIFY2(web.failure().contains(QStringLiteral("is not the web engine")), qPrintable(web.failure()));
    }
};

QTEST_MAIN(TestModules)
#include "tst_modules.moc"
