// The installer's directory chooser and the start of the readme viewer.

#include "fail_on_warning.h"
#include "Seldir.h"
#include "scripted_setup_seam.h"
#include "setup_seam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QMessageBox>
#include <QAbstractButton>

using namespace setup;
using setup::test::ScriptedSetupSeam;
using setup::test::Shown;

class TstSetupSeam : public QObject {
    Q_OBJECT

private slots:
    void init() { cko::test::failOnAnyWarning(); QVERIFY(tmp_.emplace().isValid()); }
    // Runs after the test function's own dialogs and files are gone, so nothing still uses the
    // folder when it is deleted.
    void cleanup() { tmp_.reset(); }

    void chooserTakesTheTypedFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");   // "START/" is the folder the chooser opened on
        QTest::newRow("absolute path") << "START/sub" << "START/sub";
        // Without START in it the text reaches the dialog as typed, so the dialog must add its
        // opening folder: "sub" becomes START/sub.
        QTest::newRow("relative to the opening folder") << "sub" << "START/sub";
        QTest::newRow("with a trailing separator") << "START/sub/" << "START/sub";
        QTest::newRow("with parent segments") << "sub/../sub" << "START/sub";
        QTest::newRow("the home folder") << "~" << QDir::homePath();
    }
    void chooserTakesTheTypedFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        const QString start = tmp_->path();
        // The folder has to exist, or the chooser would ask whether to create it and the last
        // check, that nothing was shown, would fail.
        QVERIFY(QDir().mkpath(start + QStringLiteral("/sub")));
        ScriptedSetupSeam seam;
        TSelectDirDlg dialog(start);
        dialog.show();
        QCOMPARE(dialog.DirEdit->text(), start);
        dialog.DirEdit->setText(typed.replace(QStringLiteral("START"), start));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.directory(), chosen.replace(QStringLiteral("START"), start));
        QVERIFY(seam.shown().isEmpty());
    }

    void chooserAsksBeforeAFolderThatDoesNotExist()
    {
        const QString wanted = tmp_->filePath(QStringLiteral("a/b c"));
        ScriptedSetupSeam seam;
        // The answers are used in order: No for the first click, which leaves the dialog open, and
        // Yes for the second, which asks again and accepts.
        seam.answerMessage(MsgResult::No);
        seam.answerMessage(MsgResult::Yes);
        TSelectDirDlg dialog(tmp_->path());
        dialog.show();
        dialog.DirEdit->setText(wanted);

        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(seam.shown().size(), 1);
        QCOMPARE(seam.shown()[0].kind, MsgKind::Confirm);
        QCOMPARE(seam.shown()[0].buttons, MsgButtons::YesNo);
        QCOMPARE(seam.shown()[0].text, QStringLiteral("The specified directory does not exist. Create it?"));

        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.directory(), wanted);
        QCOMPARE(seam.shown().size(), 2);
    }

    void chooserCancelled()
    {
        ScriptedSetupSeam seam;
        TSelectDirDlg dialog(tmp_->path());
        dialog.show();
        QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
    }

    void viewerCommandHasThePathAsItsOneArgument()
    {
        // The blank and the quotes would split or change the path if it were put into one command
        // line; as a list element it needs no quoting.
        const QString path = QStringLiteral("/opt/My \"Recipes\"/readme.txt");
        const ViewerCommand command = viewerCommand(path);
        QCOMPARE(command.program, QStringLiteral("xdg-open"));
        QCOMPARE(command.arguments, QStringList{path});
    }

    // The real start, with a stand-in opener on the search path that
    // writes down the arguments it was given.
    void viewerGetsAFolderNameWithShellSignsWhole()
    {
        const QString bin = tmp_->filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        QFile opener(bin + QStringLiteral("/xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // The arguments go to args.tmp, one to a line and then their count, and only the final mv
        // makes args appear, so the waiting test never reads a half-written file.
        opener.write("#!/bin/sh\n"
                     "out=\"$(dirname \"$0\")\"\n"
                     "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out/args.tmp\"\n"
                     "echo \"$#\" >> \"$out/args.tmp\"\n"
                     "mv \"$out/args.tmp\" \"$out/args\"\n");
        opener.close();
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // If a shell read this name, either touch would leave a file called pwned, which the last
        // two checks look for in the scratch folder and the working directory.
        const QString folder = tmp_->filePath(QStringLiteral("My \"Recipes\" & it's $(touch pwned); `touch pwned`"));
        QVERIFY(QDir().mkpath(folder));
        const QString readme = folder + QStringLiteral("/readme.txt");

        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin) + ':' + oldPath);
        DesktopSetupSeam().showTextFile(readme);
        qputenv("PATH", oldPath);

        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(bin + QStringLiteral("/args")), 30000);
        QFile args(bin + QStringLiteral("/args"));
        QVERIFY(args.open(QIODevice::ReadOnly));
        // One whole argument gives the path, a line end and the count 1; a name split at its
        // blanks would give more lines and a higher count.
        QCOMPARE(QString::fromLocal8Bit(args.readAll()), readme + QStringLiteral("\n1\n"));
        QVERIFY(!QFileInfo::exists(tmp_->filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFileInfo::exists(QStringLiteral("pwned")));
    }

    // A file name is shown as it is spelt, never read as markup.
    void boxesShowPlainText_data()
    {
        QTest::addColumn<bool>("errorBox");
        QTest::newRow("the standard error box") << true;
        QTest::newRow("a message box") << false;
    }
    void boxesShowPlainText()
    {
        QFETCH(bool, errorBox);
        const QString text = QStringLiteral("Cannot create file /tmp/<b>x</b><img src=\"/dev/zero\">&amp;.");
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        // The box blocks its caller until it is closed, so the look at it is queued beforehand and
        // runs in the box's own event loop; the click then lets the call return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = box->text();
            format = box->textFormat();
            box->buttons().constFirst()->click();
        });
        if (errorBox)
            DesktopSetupSeam().errorBox(QStringLiteral("Setup"), text);
        else
            DesktopSetupSeam().message(MsgKind::Error, text, MsgButtons::Ok);
        // The text reads back as it was set even when drawn as markup, so the format is what
        // proves the plain display.
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shown, text);
    }

private:
    std::optional<QTemporaryDir> tmp_;
};

QTEST_MAIN(TstSetupSeam)
#include "tst_setup_seam.moc"
