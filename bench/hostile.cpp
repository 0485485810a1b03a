// Outside data at hostile sizes, each case at two sizes ten times apart so
// that the growth shows: the settings file's words loaded and one added
// (10,000 and 100,000 words), the program's start-up with those words in
// its combo boxes and Customize adding one through its command, a settings
// file of 16 MiB, help files of 4 MiB, the help viewer showing the hardest
// topics within the help file's bounds that we know of (the fuzzer's among
// them), a paste of 2,000 and 20,000 lines.
//
//   bench_hostile SCRATCH_DIR RUNS
//
// Prints one JSON object a line: case, size, median seconds of RUNS runs.
#include "help/help_file.h"
#include "output/paste_parser.h"
#include "settings/choice_lists.h"
#include "ui/help_access.h"
#include "ui/helpviewer.h"
#include "ui/sdimain.h"
#include "ui/seam.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTextBrowser>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace cko;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

QByteArray wordsFile(int n)
{
    QByteArray text("; hand made\n[Course]\nCourse1=brunch\n[Cuisine]\n");
    for (int i = 1; i <= n; ++i)
        text += "Cuisine" + QByteArray::number(i) + "=cuisine " + QByteArray::number(i % 997) + '\n';
    return text + "[Temp]\nTemp1=tepid\n";
}

// The median of `runs` timed runs of `run`, each after an untimed `setup`.
double medianSeconds(int runs, const std::function<void()>& setup, const std::function<void()>& run)
{
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        setup();
        QElapsedTimer t;
        t.start();
        run();
        seconds.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

void report(const char* name, qint64 size, double seconds)
{
    std::printf("{\"case\": \"%s\", \"size\": %lld, \"seconds\": %.6f}\n", name, static_cast<long long>(size),
                seconds);
    std::fflush(stdout);
}

// `setup` runs before each timed run, untimed.
void measure(const char* name, qint64 size, int runs, const std::function<void()>& setup,
             const std::function<void()>& run)
{
    report(name, size, medianSeconds(runs, setup, run));
}

QByteArray helpFile(int topics, const QByteArray& body)
{
    QByteArray text("COOKORUM-HELP 1\n@topic - Contents Contents\n<p>Start.</p>\n@topic 5 UsingHelp Using help\n<p>Help.</p>\n");
    for (int i = 0; i < topics; ++i)
        text += "@topic " + QByteArray::number(10 + i) + " T" + QByteArray::number(i) + " Topic " + QByteArray::number(i)
            + "\n@keywords word " + QByteArray::number(i) + "\n" + body + "\n";
    return text;
}

QByteArray repeated(const QByteArray& piece, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

// The viewer showing `file`, which it must take.
HelpViewer* viewerOf(const char* name, const QString& path, const QByteArray& file)
{
    writeFile(path, file);
    setHelpFile(path);
    if (!HelpViewer::request(HelpContents, 0, QString())) {
        std::fprintf(stderr, "the help file for \"%s\" is refused\n", name);
        std::exit(3);
    }
    return HelpViewer::current();
}

// The median time of showing the topic at `index`, laid out whole and
// painted into `canvas`, each time after the topic at `other`.
double showTopicSeconds(HelpViewer* v, int index, int other, int runs, QImage& canvas)
{
    return medianSeconds(runs, [&] { v->showTopic(other); }, [&] {
        v->showTopic(index);
        v->Browser->document()->size();
        v->Browser->viewport()->render(&canvas);
    });
}

// The topic T0 of `file` shown by the viewer.
void showHelpTopic(const char* name, const QString& path, const QByteArray& file, int runs)
{
    HelpViewer* v = viewerOf(name, path, file);
    const int topic = v->file()->indexOfId(QStringLiteral("T0"));
    QImage canvas(560, 460, QImage::Format_ARGB32);
    report(name, file.size(), showTopicSeconds(v, topic, v->file()->contentsIndex(), runs, canvas));
}

// Help files that the fuzzer or we found hardest to show, within every
// bound: their topic T0 is the hard one.
void measureHardTopics(const QString& dir, int runs)
{
    const QString path = QDir(dir).filePath(QStringLiteral("ckohelp.hlp"));
    showHelpTopic("help: show one word of 65,000 characters", path, helpFile(1, QByteArray(65000, 'x')), runs);
    showHelpTopic("help: show a table of 45 x 45 cells", path,
                  helpFile(1, "<table border=\"1\">" + repeated("<tr>" + repeated("<td>ab cd", 44), 44) + "</table>"),
                  runs);
    showHelpTopic("help: show 60 cells of words in three nested tables", path,
                  helpFile(1, repeated("<table border=\"1\"><tr><td>", 2) + "<table border=\"1\"><tr>"
                                  + repeated("<td>" + repeated("abcd ", 200), 60) + "</table></table></table>"),
                  runs);
    showHelpTopic("help: show tables of 10 cells in cells in cells", path,
                  helpFile(1, "<table border=\"1\"><tr>"
                                  + repeated("<td><table border=\"1\"><tr>"
                                                 + repeated("<td><table border=\"1\"><tr>" + repeated("<td>ab cd", 10)
                                                                + "</table>",
                                                            10)
                                                 + "</table>",
                                             10)
                                  + "</table>"),
                  runs);
    // The fuzzer's: a mangled table of about 170 cells, which kept the
    // viewer busy for three seconds before it wrote its own markup.
    for (const char* seed : {"regress-slow-table-layout-1", "regress-slow-table-layout-2"}) {
        QFile f(QStringLiteral(COOKORUM_SOURCE_DIR "/fuzz/corpus/fuzz_help_viewer/") + QLatin1String(seed));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(f.fileName()));
            std::exit(2);
        }
        const QByteArray file = f.readAll();
        // Every topic of the seed, each named T0 in turn, is shown; the
        // case is the slowest of them.
        HelpViewer* v = viewerOf(seed, path, file);
        QImage canvas(560, 460, QImage::Format_ARGB32);
        double slowest = 0;
        for (int t = 0; t < v->file()->topics().size(); ++t)
            slowest = std::max(slowest, showTopicSeconds(v, t, t == 0 ? 1 : 0, runs, canvas));
        const QByteArray name = QByteArray("help: show the fuzzer's slowest topic (") + seed + ")";
        report(name.constData(), file.size(), slowest);
    }
    delete HelpViewer::current();
    setHelpFile(QString());
}

QString pasteText(int lines)
{
    QString text = QStringLiteral("Name\nmain\neasy\nfruit\nThai\nhot\n4\n01:30\na comment\n");
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("ingredient %1\n").arg(i);
    text += QLatin1Char('\n');
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("direction line %1 of the paste\n").arg(i);
    return text;
}

// Answers the Customize command's input box; nothing else may show.
class BenchSeam final : public DialogSeam {
public:
    MsgResult message(MsgKind, const QString& text, MsgButtons) override { return unexpected(text); }
    void errorBox(const QString&, const QString& text) override { unexpected(text); }
    std::optional<QString> inputBox(const QString&, const QString&) override { return QStringLiteral("greek"); }
    std::optional<QString> fileDialog(const FileDialogOptions&) override
    {
        unexpected(QStringLiteral("a file dialog"));
        return {};
    }
    int exec(QDialog*) override
    {
        unexpected(QStringLiteral("a dialog"));
        return 0;
    }
    bool printDialog(QPrinter*, int) override { return false; }
    bool printerSetup(QPrinter*) override { return false; }
    void beep() override {}

private:
    static MsgResult unexpected(const QString& what)
    {
        std::fprintf(stderr, "unexpected: %s\n", qPrintable(what));
        std::exit(3);
    }
};

void startProgram()
{
    createWindows();
    RecipeForm->show();
    while (!RecipeForm->started())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void endProgram()
{
    if (RecipeForm)
        destroyWindows();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SCRATCH_DIR RUNS\n", argv[0]);
        return 2;
    }
    const QString dir = QFile::decodeName(argv[1]);
    const int runs = std::max(1, std::atoi(argv[2]));
    QDir().mkpath(dir);
    // The program's settings file is the one in the scratch folder.
    qputenv("XDG_CONFIG_HOME", argv[1]);
    QApplication app(argc, argv);
    const QString ini = QDir(dir).filePath(QStringLiteral("Cookorum.ini"));
    if (defaultSettingsPath() != ini) {
        std::fprintf(stderr, "the settings file is %s\n", qPrintable(defaultSettingsPath()));
        return 2;
    }
    const SettingsFile settings(ini);
    BenchSeam seam;
    setSeam(&seam);

    for (int n : {10000, 100000}) {
        const QByteArray text = wordsFile(n);
        measure("settings: load the words of all five sections", n, runs, [&] { writeFile(ini, text); },
                [&] { loadAllChoiceWords(settings); });
        measure("settings: add one word (one synced save)", n, runs, [&] { writeFile(ini, text); },
                [&] { addChoiceWord(settings, QStringLiteral("Cuisine"), QStringLiteral("greek")); });
        measure("start-up: the windows, the words in their combo boxes", n, runs,
                [&] {
                    endProgram();
                    writeFile(ini, text);
                },
                startProgram);
        endProgram();
        startProgram();
        measure("Customize: Add Cuisine, through the command", n, runs, [&] { writeFile(ini, text); },
                [] { RecipeForm->findChild<QAction*>(QStringLiteral("AddCuisine"))->trigger(); });
        endProgram();
    }
    {
        QByteArray big = wordsFile(100000);
        big += QByteArray(16 * 1024 * 1024 - big.size(), ' ');
        measure("settings: a 16 MiB file, refused by its size", big.size(), runs, [&] { writeFile(ini, big); },
                [&] { loadAllChoiceWords(settings); });
    }

    // 4 MiB of help: many topics within the bounds, and one topic far
    // beyond them.
    {
        QByteArray body;
        while (body.size() < 30000)
            body += "<p>Some <b>bold</b> text and <a href=\"topic:Contents\">a link</a>.</p>";
        const QByteArray many = helpFile(4 * 1024 * 1024 / (body.size() + 60), body);
        measure("help: parse a 4 MiB file of topics within the bounds", many.size(), runs, [] {}, [&] {
            QString error;
            if (!help::HelpFile::parse(many, &error))
                std::fprintf(stderr, "refused: %s\n", qPrintable(error));
        });
        QByteArray nested;
        while (nested.size() < 4 * 1024 * 1024 - 200)
            nested += "<table><tr><td>";
        const QByteArray deep = helpFile(1, nested);
        measure("help: refuse a 4 MiB topic of nested tables", deep.size(), runs, [] {}, [&] {
            QString error;
            help::HelpFile::parse(deep, &error);
        });
    }

    measureHardTopics(dir, runs);

    for (int lines : {2000, 20000}) {
        const QString text = pasteText(lines);
        measure("paste: parse the clipboard text", lines, runs, [] {}, [&] { parsePaste(text); });
    }
    setSeam(nullptr);
    return 0;
}
