// The installer's window and its Yes handler, run in temporary folders with
// the boxes, the directory chooser and the viewer start scripted.

#include "fail_on_warning.h"
#include "Installf.h"
#include "install_core.h"
#include "fault_mount.h"
#include "file_bytes.h"
#include "scripted_setup_seam.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace setup;
using cko::test::FaultMount;
using cko::test::readBytes;
using cko::test::writeBytes;
using setup::test::ScriptedSetupSeam;
using setup::test::Shown;

namespace {

// Every file below `dir` with its contents, for "nothing changed".
QMap<QString, QByteArray> snapshot(const QString& dir)
{
    // The keys are paths relative to dir, so two snapshots are equal only when the same files hold
    // the same bytes. Folders get no entry of their own: an empty folder made or removed does not
    // show.
    QMap<QString, QByteArray> files;
    // Hidden and system entries are included so that a leftover dot file or a dangling link is not
    // missed.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), readBytes(path));
    }
    return files;
}

} // namespace

// Each row starts with a source folder of four small files, made the current folder, and a shown
// window. A test scripts its answers first and then clicks: the handler runs to its end inside the
// click, so the results can be checked on the next line.
class TstInstallForm : public QObject {
    Q_OBJECT

private slots:
    // Taken once, before init() first changes the current folder, so that cleanup() can go back to
    // it.
    void initTestCase() { home_ = QDir::currentPath(); }

    void init()
    {
        cko::test::failOnAnyWarning();
        QVERIFY(tmp_.emplace().isValid());
        src_ = tmp_->filePath(QStringLiteral("dist"));
        QVERIFY(QDir().mkpath(src_));
        // Each file's contents include its own name, so a file that ended up under another's name
        // would be noticed.
        for (const QString& name : {programFileName(), helpFileName(), readmeFileName(), setupFileName()})
            writeBytes(src_ + QLatin1Char('/') + name, "contents of " + name.toUtf8());
        // The installer takes its files from the current folder, which is also where the directory
        // chooser starts.
        QVERIFY(QDir::setCurrent(src_));
        // The settings file is outside the temporary folder, so it has to be removed by hand. One
        // left from another row would make the checks that it does not exist fail.
        QFile::remove(settingsFilePath());
        // The seam registers itself when constructed, so it is in place before the form exists and
        // is taken down after it in cleanup().
        seam_ = std::make_unique<ScriptedSetupSeam>();
        form_ = std::make_unique<TInstallForm>();
        form_->show();
    }

    void cleanup()
    {
        // Catches a box or chooser that the test did not foresee, which the seam counts when its
        // queue has run out.
        QCOMPARE(seam_->unanswered(), 0);
        form_.reset();
        seam_.reset();
        // Leaves the source folder before it is deleted, so that the process does not stand in a
        // folder that is gone.
        QDir::setCurrent(home_);
        QFile::remove(settingsFilePath());
        tmp_.reset();
    }

    void windowLayout()
    {
        TInstallForm& f = *form_;
        QCOMPARE(f.windowTitle(), QStringLiteral("Install"));
        QCOMPARE(f.size(), QSize(355, 136));
        // Equal minimum and maximum sizes mean that the window cannot be resized.
        QCOMPARE(f.minimumSize(), f.maximumSize());
        QCOMPARE(f.pos(), QPoint(200, 99));
        QCOMPARE(f.font().family(), QStringLiteral("System"));
        const Qt::WindowFlags flags = f.windowFlags();
        // With this flag Qt adds no title bar buttons of its own, so the window has only the hints
        // that were asked for.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(f.Label1->text(), QStringLiteral("You are about to install Cookorum."));
        QCOMPARE(f.Label1->pos(), QPoint(48, 8));
        QCOMPARE(f.Label2->text(), QStringLiteral("Do you want to continue?"));
        QCOMPARE(f.Label2->pos(), QPoint(88, 32));
        QCOMPARE(f.BitBtn1->text(), QStringLiteral("&Yes"));
        QCOMPARE(f.BitBtn1->geometry(), QRect(72, 72, 89, 33));
        // Being the default button is what lets the Enter key start the installation in
        // cancelledChooserChangesNothing().
        QVERIFY(f.BitBtn1->isDefault());
        QCOMPARE(f.BitBtn2->text(), QStringLiteral("&No"));
        QCOMPARE(f.BitBtn2->geometry(), QRect(192, 72, 89, 33));
        QVERIFY(!f.BitBtn2->isDefault());
        QCOMPARE(f.BitBtn1->nextInFocusChain(), f.BitBtn2);
        QCOMPARE(programTitle(), QStringLiteral("Setup"));
    }

    void noChangesNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("No button") << 0;
        QTest::newRow("Escape key") << 1;
    }
    void noChangesNothing()
    {
        QFETCH(int, how);
        const auto before = snapshot(tmp_->path());
        if (how == 0)
            QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
        else
            QTest::keyClick(form_.get(), Qt::Key_Escape);
        QVERIFY(!form_->isVisible());
        // Declining ends the installer before the directory chooser is opened, so the seam has
        // recorded nothing at all.
        QVERIFY(seam_->shown().isEmpty());
        QCOMPARE(snapshot(tmp_->path()), before);
        QVERIFY(!QFileInfo::exists(settingsFilePath()));
    }

    void cancelledChooserChangesNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Yes button") << 0;
        QTest::newRow("Enter key") << 1;
    }
    void cancelledChooserChangesNothing()
    {
        QFETCH(int, how);
        const auto before = snapshot(tmp_->path());
        // An empty optional is a scripted cancel. It uses up an answer, so it is not counted as
        // unanswered, unlike a chooser that finds the queue empty.
        seam_->answerChooser(std::nullopt);
        if (how == 0)
            QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
        else
            QTest::keyClick(form_.get(), Qt::Key_Return);
        QCOMPARE(seam_->shown().size(), 1);
        QCOMPARE(seam_->shown()[0].what, Shown::What::Chooser);
        QCOMPARE(seam_->shown()[0].caption, QStringLiteral("Select Directory"));
        QCOMPARE(seam_->shown()[0].text, src_);
        // Cancelling the chooser returns to the window, while No and Escape close it.
        QVERIFY(form_->isVisible());
        QCOMPARE(snapshot(tmp_->path()), before);
        QVERIFY(!QFileInfo::exists(settingsFilePath()));
    }

    // The source folder, however it is spelt, installs nothing over itself.
    void sourceFolderAsTarget_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("same text") << "dist";
        QTest::newRow("dot segment") << "dist/.";
        QTest::newRow("through a symbolic link") << "link to dist";
    }
    void sourceFolderAsTarget()
    {
        QFETCH(QString, target);
        // The link lies beside the source folder and not in it, so it does not turn up in the
        // snapshots of the source.
        QVERIFY(QFile::link(src_, tmp_->filePath(QStringLiteral("link to dist"))));
        const QString targetDir = tmp_->filePath(target);
        seam_->answerChooser(targetDir);
        seam_->answerMessage(MsgResult::Yes);
        auto expected = snapshot(src_);
        // The setup program is removed even when source and target are one folder; the three
        // installed files must stay there unchanged.
        expected.remove(setupFileName());

        QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);

        QCOMPARE(snapshot(src_), expected);
        QVERIFY(QFileInfo::exists(settingsFilePath()));
        const auto boxes = seam_->shownOf(Shown::What::Message);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MsgKind::Confirm);
        QCOMPARE(boxes[0].buttons, MsgButtons::YesNo);
        QCOMPARE(boxes[0].text, QStringLiteral("Installation complete.View readme file."));
        // The viewer gets the target as the user chose it, so the "dist/." row expects
        // "dist/./readme.txt".
        QCOMPARE(seam_->viewed(), QStringList{targetDir + QStringLiteral("/readme.txt")});
        QVERIFY(!form_->isVisible());
    }

    void missingFileEndsTheInstaller_data()
    {
        QTest::addColumn<QString>("missing");
        // The readme has no row here, because its absence is not found beforehand: it shows up
        // only as a failed copy, in readmeMissingStopsAfterTwoFiles().
        QTest::newRow("help file missing") << helpFileName();
        QTest::newRow("program file missing") << programFileName();
    }
    void missingFileEndsTheInstaller()
    {
        QFETCH(QString, missing);
        QVERIFY(QFile::remove(src_ + QLatin1Char('/') + missing));
        const QString targetDir = tmp_->filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(targetDir));
        // Covers source and target together, so it also shows that no file was copied before the
        // missing one was noticed.
        const auto before = snapshot(tmp_->path());
        seam_->answerChooser(targetDir);
        seam_->answerMessage(MsgResult::Ok);

        QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);

        const auto boxes = seam_->shownOf(Shown::What::Message);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MsgKind::Error);
        QCOMPARE(boxes[0].buttons, MsgButtons::Ok);
        QCOMPARE(boxes[0].text, QStringLiteral("Missing file(s) installation will not continue."));
        // Missing files close the window, whereas an error during the copying leaves it open.
        QVERIFY(!form_->isVisible());
        QCOMPARE(snapshot(tmp_->path()), before);
        QVERIFY(!QFileInfo::exists(settingsFilePath()));
    }

    void readmeMissingStopsAfterTwoFiles()
    {
        QVERIFY(QFile::remove(src_ + QStringLiteral("/readme.txt")));
        // The folder is not made here, so the installer has to create it before the first copy.
        const QString targetDir = tmp_->filePath(QStringLiteral("target"));
        seam_->answerChooser(targetDir);

        QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);

        // The chooser is recorded too, as the first entry, which puts the error box at index 1.
        QCOMPARE(seam_->shown().size(), 2);
        const Shown& box = seam_->shown()[1];
        QCOMPARE(box.what, Shown::What::ErrorBox);
        QCOMPARE(box.caption, QStringLiteral("Setup"));
        QCOMPARE(box.text, QStringLiteral("Cannot open file %1/readme.txt.").arg(src_));
        // The list comes back sorted by name, so the help file stands first although the program
        // is moved before it.
        QCOMPARE(QDir(targetDir).entryList(QDir::Files), (QStringList{helpFileName(), programFileName()}));
        // The setup program is removed only by an installation that went through, so it is what
        // remains here.
        QCOMPARE(QDir(src_).entryList(QDir::Files), QStringList{setupFileName()});
        QVERIFY(!QFileInfo::exists(settingsFilePath()));
        QVERIFY(form_->isVisible());
    }

    void unwritableTargetMovesNothing_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("error");
        // The %1 stays in the text until the test puts in the target path, which is known only
        // when the row runs.
        QTest::newRow("read-only folder") << true << "Cannot create file %1/cookorum.";
        QTest::newRow("folder that cannot be made") << false << "Cannot create directory %1.";
    }
    void unwritableTargetMovesNothing()
    {
        QFETCH(bool, exists);
        QFETCH(QString, error);
        // Declared outside the branch so that the folder stays read-only during the click and the
        // checks; inside it, the mount would go at the closing brace.
        std::unique_ptr<FaultMount> ro;
        QString targetDir = tmp_->filePath(QStringLiteral("target"));
        if (exists) {
            QVERIFY(QDir().mkpath(targetDir));
            ro = FaultMount::readOnlyFolder(targetDir);
            COOKORUM_SKIP_UNLESS_MOUNTED(ro);
        } else {
            // A file stands where the parent folder should be, so the folder below it cannot be
            // made, whoever runs the test.
            writeBytes(targetDir, "a file, not a folder");
            targetDir += QStringLiteral("/sub");
        }
        const auto before = snapshot(src_);
        seam_->answerChooser(targetDir);

        QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);

        QCOMPARE(seam_->shown().size(), 2);
        QCOMPARE(seam_->shown()[1].what, Shown::What::ErrorBox);
        QCOMPARE(seam_->shown()[1].text, error.arg(targetDir));
        QCOMPARE(snapshot(src_), before);
        QVERIFY(!QFileInfo::exists(settingsFilePath()));
        QVERIFY(form_->isVisible());
    }

    void installMovesTheFiles_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("old");       // older copies already in the target
        QTest::addColumn<bool>("readme");    // the answer to the readme question
        QTest::newRow("existing folder, readme shown") << "programs" << false << true;
        QTest::newRow("existing folder, readme not shown") << "programs" << false << false;
        QTest::newRow("new folder with its parents") << "new/parent/cookorum" << false << true;
        QTest::newRow("older files overwritten") << "programs" << true << true;
        // The name has to reach the file system and the viewer unchanged. Passed through a shell,
        // its quotes, $(...) and backquotes would be interpreted.
        QTest::newRow("name with blanks, quotes and shell signs")
            << "My \"Recipes\" & it's $(rm -rf x); `x`" << false << true;
    }
    void installMovesTheFiles()
    {
        QFETCH(QString, target);
        QFETCH(bool, old);
        QFETCH(bool, readme);
        const QString targetDir = tmp_->filePath(target);
        // Only the "programs" rows start with a target folder; in the others the installer has to
        // make it. The row with older files needs it to exist already.
        if (target == QLatin1String("programs"))
            QVERIFY(QDir().mkpath(targetDir));
        if (old)
            for (const QString& name : installFileNames())
                writeBytes(targetDir + QLatin1Char('/') + name, QByteArray(20000, 'o'));
        // Taken before the click, because a successful run leaves nothing in the source to compare
        // with.
        const auto originals = snapshot(src_);
        seam_->answerChooser(targetDir);
        seam_->answerMessage(readme ? MsgResult::Yes : MsgResult::No);

        QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);

        for (const QString& name : installFileNames())
            QCOMPARE(readBytes(targetDir + QLatin1Char('/') + name), originals.value(name));
        // The source must be quite empty, so the setup program has been removed along with the
        // three moved files.
        QVERIFY(QDir(src_).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        QVERIFY(QFileInfo::exists(settingsFilePath()));
        QCOMPARE(QFileInfo(settingsFilePath()).size(), qint64(0));
        QCOMPARE(seam_->shownOf(Shown::What::ErrorBox).size(), 0);
        QCOMPARE(seam_->shownOf(Shown::What::Message).size(), 1);
        QCOMPARE(seam_->viewed(),
                 readme ? QStringList{targetDir + QStringLiteral("/readme.txt")} : QStringList{});
        QVERIFY(!form_->isVisible());
    }

    void existingSettingsFileIsKept()
    {
        // The configuration folder may not exist yet, and writing the file would then fail.
        QVERIFY(QDir().mkpath(QFileInfo(settingsFilePath()).absolutePath()));
        writeBytes(settingsFilePath(), "[Cuisine]\n1=Basque\n");
        seam_->answerChooser(tmp_->filePath(QStringLiteral("target")));
        seam_->answerMessage(MsgResult::No);
        QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
        QCOMPARE(readBytes(settingsFilePath()), QByteArray("[Cuisine]\n1=Basque\n"));
    }

    // The built distribution folder, copied, installs itself.
    void realDistributionInstallsItself()
    {
        const QString dist = QStringLiteral(COOKORUM_DIST_DIR);
        // Clears out the sample files from init() first, since QFile::copy does not overwrite an
        // existing file.
        for (const QString& name : QDir(src_).entryList(QDir::Files))
            QVERIFY(QFile::remove(src_ + QLatin1Char('/') + name));
        for (const QString& name : {programFileName(), helpFileName(), readmeFileName(), setupFileName()}) {
            if (!QFileInfo::exists(dist + QLatin1Char('/') + name))
                QSKIP(qPrintable(QStringLiteral("the distribution folder has no %1 yet").arg(name)));
            // QFile::copy carries the permissions over as well, on which the check below that the
            // installed program can be run depends.
            QVERIFY(QFile::copy(dist + QLatin1Char('/') + name, src_ + QLatin1Char('/') + name));
        }
        const auto originals = snapshot(src_);
        const QString targetDir = tmp_->filePath(QStringLiteral("Applications/Cookorum"));
        seam_->answerChooser(targetDir);
        seam_->answerMessage(MsgResult::Yes);

        QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);

        QVERIFY(QDir(src_).isEmpty());
        for (const QString& name : installFileNames())
            QVERIFY2(readBytes(targetDir + QLatin1Char('/') + name) == originals.value(name), qPrintable(name));
        QVERIFY(QFileInfo(targetDir + QLatin1Char('/') + programFileName()).isExecutable());
        QVERIFY(QFileInfo::exists(settingsFilePath()));
        QCOMPARE(seam_->viewed(), QStringList{targetDir + QStringLiteral("/readme.txt")});
        QVERIFY(!form_->isVisible());
    }

private:
    QString home_;
    std::optional<QTemporaryDir> tmp_;
    QString src_;
    // Declared before the form, so that even without cleanup() the form is destroyed first and the
    // seam outlives it.
    std::unique_ptr<ScriptedSetupSeam> seam_;
    std::unique_ptr<TInstallForm> form_;
};

QTEST_MAIN(TstInstallForm)
#include "tst_install_form.moc"
