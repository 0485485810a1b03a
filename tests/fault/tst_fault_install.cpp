// An installation whose copy fails part-way on a full target disk, through
// the installer's window: the files already moved are whole in the target,
// the file being copied and the ones after it stay in the source, and no
// half-written copy is left in the target where it could be taken for the
// real file; an older copy there stays whole.
#include "fail_on_warning.h"
#include "Installf.h"
#include "install_core.h"
#include "fault_mount.h"
#include "file_bytes.h"
#include "scripted_setup_seam.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace setup;
using cko::test::FaultMount;
using cko::test::readBytes;
using cko::test::writeBytes;
using setup::test::ScriptedSetupSeam;
using setup::test::Shown;

namespace {

QByteArray bytesOf(const QByteArray& name, int size)
{
    QByteArray out;
    while (out.size() < size)
        out += name + QByteArray::number(out.size()) + '\n';
    out.truncate(size);
    return out;
}

} // namespace

class TestFaultInstall : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void initTestCase() { home_ = QDir::currentPath(); }
    void cleanup()
    {
        QDir::setCurrent(home_);
        QFile::remove(settingsFilePath());
    }

    void copyFailsPartWay_data()
    {
        QTest::addColumn<int>("diskKiB");
        QTest::addColumn<int>("helpKiB");
        QTest::addColumn<bool>("older"); // older copies of the three files in the target
        QTest::newRow("the help file fills the disk") << 32 << 64 << false;
        QTest::newRow("the help file fills the disk, older copies there") << 64 << 200 << true;
    }
    void copyFailsPartWay()
    {
        QFETCH(int, diskKiB);
        QFETCH(int, helpKiB);
        QFETCH(bool, older);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString src = tmp.filePath(QStringLiteral("dist"));
        const QString dst = tmp.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(src) && QDir().mkpath(dst));
        const auto disk = FaultMount::tmpfs(dst, diskKiB);
        COOKORUM_SKIP_UNLESS_MOUNTED(disk);
        const QMap<QString, QByteArray> files{{programFileName(), bytesOf("program", 12 * 1024)},
                                              {helpFileName(), bytesOf("help", helpKiB * 1024)},
                                              {readmeFileName(), bytesOf("readme", 900)},
                                              {setupFileName(), bytesOf("setup", 100)}};
        for (auto it = files.begin(); it != files.end(); ++it)
            writeBytes(src + QLatin1Char('/') + it.key(), it.value());
        if (older)
            for (const QString& name : installFileNames())
                writeBytes(dst + QLatin1Char('/') + name, "older " + name.toUtf8());
        QVERIFY(QDir::setCurrent(src));
        QFile::remove(settingsFilePath());

        ScriptedSetupSeam seam;
        TInstallForm form;
        form.show();
        seam.answerChooser(dst);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);

        QCOMPARE(seam.shown().size(), 2);
        QCOMPARE(seam.shown()[1].what, Shown::What::ErrorBox);
        QCOMPARE(seam.shown()[1].text, QStringLiteral("Cannot write file %1/%2.").arg(dst, helpFileName()));
        // The program file moved whole; the help file and the readme are
        // still where they were, whole.
        QCOMPARE(readBytes(dst + QLatin1Char('/') + programFileName()), files.value(programFileName()));
        QVERIFY(!QFileInfo::exists(src + QLatin1Char('/') + programFileName()));
        for (const QString& name : {helpFileName(), readmeFileName(), setupFileName()})
            QCOMPARE(readBytes(src + QLatin1Char('/') + name), files.value(name));
        // No part of a help file in the target (an older one stays as it
        // was until a copy is whole), and the readme there as it was.
        for (const QString& name : {helpFileName(), readmeFileName()})
            QCOMPARE(readBytes(dst + QLatin1Char('/') + name),
                     older ? "older " + name.toUtf8() : QByteArray("<missing>"));
        QCOMPARE(QDir(dst).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), older ? 3 : 1);
        QVERIFY(!QFileInfo::exists(settingsFilePath()));
        QVERIFY(form.isVisible());
        QCOMPARE(seam.unanswered(), 0);
    }

private:
    QString home_;
};

QTEST_MAIN(TestFaultInstall)
#include "tst_fault_install.moc"
