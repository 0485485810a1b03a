// Outside text on the screen: a box shows its text as it is spelt, never as
// markup; the help viewer shows what the help file holds and fetches
// nothing a topic names (an image on /dev/zero would fill memory, one on a
// pipe would hang the window); a hostile help file is refused with the
// viewer's own message and the next request with a good file works.
#include "file_bytes.h"
#include "scripted_seam.h"
#include "window_checks.h"

#include "ui/help_access.h"
#include "ui/helpviewer.h"
#include "ui/seam_desktop.h"
#include "fail_on_warning.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <sys/stat.h>

using namespace cko;
using cko::test::writeBytes;
using namespace Qt::StringLiterals;

namespace {

// Read as markup, this would lose its tags, turn "&amp;" into "&" and ask for the image. Shown as
// plain text it stays the same character for character, which is what the boxes are compared with.
const QString kMarkup = QStringLiteral("C:\\<b>x</b><img src=\"/dev/zero\">&amp;<table><tr><td>.ckz");

QByteArray helpWithContents(const QByteArray& body)
{
    return "COOKORUM-HELP 1\n"
           "@topic - Contents Contents\n"
           "<p>Start.</p>\n"
           + body + "\n"
           "@topic 5 UsingHelp Using help\n"
           "<p>How to use help.</p>\n";
}

} // namespace

// Every test starts with an empty directory and without a viewer. The box tests drive a real
// DesktopSeam; the viewer tests write a help file, name it with setHelpFile and ask for its
// contents, with a ScriptedSeam recording any message.
class tst_OutsideText : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); QVERIFY(dir_.emplace().isValid()); }
    void cleanup()
    {
        // The viewer outlives the test that opened it, so it is removed here; deleting a null
        // pointer does nothing if none was made.
        delete HelpViewer::current();
        setHelpFile(QString());
        dir_.reset();
        cko::test::expectNoWindowsLeft();
    }

    void boxesShowPlainText_data();
    void boxesShowPlainText();
    void viewerFetchesNothing_data();
    void viewerFetchesNothing();
    void hostileHelpFileRefused_data();
    void hostileHelpFileRefused();

private:
    // Optional so that each test can have a new directory: reset() removes the old one with its
    // pipe and help file.
    std::optional<QTemporaryDir> dir_;
};

void tst_OutsideText::boxesShowPlainText_data()
{
    QTest::addColumn<int>("box");
    QTest::newRow("the standard error box") << 0;
    QTest::newRow("a message box") << 1;
    QTest::newRow("a question box") << 2;
    QTest::newRow("an input box's prompt") << 3;
}

void tst_OutsideText::boxesShowPlainText()
{
    QFETCH(int, box);
    QString shown;
    // Starts as something other than PlainText, so the test fails if the callback finds no box or
    // label to read.
    Qt::TextFormat format = Qt::AutoText;
    // The box calls below block until the box is closed, so the reading and closing are queued
    // first and run in the box's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        if (auto* m = qobject_cast<QMessageBox*>(modal)) {
            shown = m->text();
            format = m->textFormat();
            // The box has to be closed from here, or the call that opened it would not return.
            m->buttons().constFirst()->click();
        } else if (auto* label = modal->findChild<QLabel*>()) {
            shown = label->text();
            format = label->textFormat();
            static_cast<QDialog*>(modal)->reject();
        }
    });
    DesktopSeam desktop;
    switch (box) {
    case 0: desktop.errorBox(QStringLiteral("Cookorum"), kMarkup); break;
    case 1: desktop.message(MsgKind::Error, kMarkup, MsgButtons::Ok); break;
    case 2: desktop.message(MsgKind::Confirm, kMarkup, MsgButtons::YesNo); break;
    case 3: desktop.inputBox(QStringLiteral("Cookorum"), kMarkup); break;
    }
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, kMarkup);
}

void tst_OutsideText::viewerFetchesNothing_data()
{
    // FIFO stands for a named pipe beside the help file that no one writes.
    QTest::addColumn<QByteArray>("markup");
    QTest::newRow("an image on a device") << QByteArray("<img src=\"/dev/zero\">");
    QTest::newRow("an image on a device, as a URL") << QByteArray("<img src=\"file:///dev/zero\">");
    QTest::newRow("an image on a pipe") << QByteArray("<img src=\"FIFO\">");
    QTest::newRow("a style sheet on a pipe") << QByteArray("<link rel=\"stylesheet\" href=\"FIFO\">");
    QTest::newRow("a background on a device") << QByteArray("<table background=\"/dev/zero\"><tr><td>x</td></tr></table>");
    QTest::newRow("a background in a style") << QByteArray("<p style=\"background-image: url(/dev/zero)\">x</p>");
}

void tst_OutsideText::viewerFetchesNothing()
{
    QFETCH(QByteArray, markup);
    const QString fifo = dir_->filePath(QStringLiteral("pipe"));
    // Opening a pipe for reading waits until someone opens it for writing. No one does, so a
    // viewer that fetched it would hang here.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString path = dir_->filePath(QStringLiteral("ckohelp.hlp"));
    writeBytes(path, helpWithContents(markup.replace("FIFO", QFile::encodeName(fifo))));
    setHelpFile(path);
    test::ScriptedSeam seam;
    QVERIFY(HelpViewer::request(HelpContents, 0, QString()));
    QVERIFY(seam.shown().isEmpty());
    HelpViewer* v = HelpViewer::current();
    QVERIFY(v && v->topic());
    // The topic's ordinary text must be there, so a viewer that shows nothing does not pass.
    QVERIFY(v->Browser->toPlainText().contains(QStringLiteral("Start.")));
    // Laid out and painted, which is when images are asked for.
    QVERIFY(QTest::qWaitForWindowExposed(v));
    // repaint() paints at once, before the test ends, where update() would only queue it.
    v->Browser->viewport()->repaint();
}

void tst_OutsideText::hostileHelpFileRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    QByteArray tables;
    for (int i = 0; i < 5000; ++i)
        tables += "<table><tr><td>";
    QTest::newRow("5,000 nested tables") << helpWithContents(tables)
                                         << u"line 2: the topic nests its elements more than 16 deep"_s;
    // mid(16) cuts off the first line of the built file, 15 characters and its line feed, so the
    // header stands only once, ahead of the bad line.
    QTest::newRow("markup before the first topic")
        << QByteArray("COOKORUM-HELP 1\n@<img src=\"file:///dev/zero\">\n") + helpWithContents("").mid(16) << u""_s;
}

void tst_OutsideText::hostileHelpFileRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    const QString path = dir_->filePath(QStringLiteral("ckohelp.hlp"));
    writeBytes(path, file);
    setHelpFile(path);
    test::ScriptedSeam seam;
    QVERIFY(!HelpViewer::request(HelpContents, 0, QString()));
    // Exactly one message: the refusal is not reported a second time by another box.
    QCOMPARE(seam.messageTexts().size(), 1);
    const QString text = seam.messageTexts().front();
    QVERIFY2(text.startsWith(QStringLiteral("The help file %1 is damaged (").arg(path)), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));

    // The program goes on: a good file is read at the next request.
    writeBytes(path, helpWithContents("<p>Fine.</p>"));
    seam.clearShown();
    // The same path is asked for again, so the viewer must not hold on to the earlier refusal.
    QVERIFY(HelpViewer::request(HelpContents, 0, QString()));
    QVERIFY(seam.shown().isEmpty());
    QVERIFY(HelpViewer::current()->Browser->toPlainText().contains(QStringLiteral("Fine.")));
}

QTEST_MAIN(tst_OutsideText)
#include "tst_outside_text.moc"
