// cookorum-convert: recipes between the program's recipe file and the
// formats of other programs. See docs/convert.md and cookorum-convert(1).

#include "collection.h"
#include "fit.h"
#include "formats.h"
#include "import.h"
#include "merge.h"
#include "output_sink.h"
#include "readers.h"
#include "record_io.h"
#include "writers.h"

#include "data/field_text.h"
#include "data/parallel.h"
#include "data/safe_save.h"
#include "settings/settings_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <new>
#include <optional>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace cko::convert {
namespace {

// A recipe file is records already and may be as large as the machine holds.
constexpr qint64 kMaxRecipeFile = qint64(1) << 40;

// These values are the exit status of the program, so scripts depend on the numbers. A usage error
// shares the value of a failed conversion, and tabs written as blanks count as something cut.
enum Status { kWhole = 0, kSomethingCut = 1, kNothingWritten = 2 };

// A command-line argument as text. One that is not UTF-8 keeps its bytes:
// each byte from 0x80 up stands as the lone surrogate U+DC80..U+DCFF, which
// nativeBytes() turns back into that byte, so that a file name reaches the
// system, and a message the terminal, exactly as it was given.
QString argumentText(const char* argument)
{
    // An argument that is valid UTF-8 as a whole takes the plain way. One bad byte sends all of
    // the argument through the loop below, its well-formed characters included, since
    // nativeBytes() undoes that byte by byte.
    const QByteArrayView bytes(argument);
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Plain char may be signed, and the byte 0xE9 would then be negative and pass the test for
        // being below 0x80. As unsigned it is 233, so it becomes 0xDC00 + 0xE9 = U+DCE9, while "A"
        // (0x41) stays U+0041.
        const auto b = static_cast<unsigned char>(c);
        out += QChar(b < 0x80 ? char16_t(b) : char16_t(0xDC00 + b));
    }
    return out;
}

// Whether two names given on the command line are one file: the same name,
// or (through a link, a second name or another spelling of the path) the
// same file on disk.
bool sameFile(const QString& a, const QString& b)
{
    // Equal names match without asking the system. That covers a file that does not exist yet, and
    // "-" given twice.
    if (a == b)
        return true;
    struct stat sa {}, sb {};
    // stat() follows links, so a link and its target give the same device and inode. Both names
    // must exist for this to hold. Only a regular file counts, so one terminal or /dev/null may be
    // named twice; the mode of one is enough, because by then both are the same inode.
    return ::stat(nativeBytes(a).constData(), &sa) == 0 && ::stat(nativeBytes(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && S_ISREG(sa.st_mode);
}

// Messages go to standard error because standard output may be carrying the converted recipes ("-o
// -"). Text and line end leave in one call.
void say(const QString& text)
{
    const QByteArray bytes = nativeBytes(text) + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

// Shows how far a long conversion is, on one line of a terminal.
class Progress {
public:
    // Without a terminal on standard error nothing is ever drawn, so a log gets no control
    // sequences. The timer starts here, and so a conversion shorter than 200 ms shows only the
    // forced lines.
    explicit Progress(bool enabled) : enabled_(enabled && ::isatty(STDERR_FILENO) == 1) { timer_.start(); }

    void show(const QString& text, bool force = false)
    {
        // At most one unforced line in 200 ms. A text that comes too early is dropped, not kept
        // for later, so callers may call as often as they like but cannot count on each text being
        // seen.
        if (!enabled_ || (!force && timer_.elapsed() < 200))
            return;
        timer_.restart();
        // The carriage return goes back to the start of the line and ESC [ K erases to its end, so
        // a shorter text leaves nothing of a longer one behind. No line end is written: the next
        // text has to land on the same line.
        const QByteArray bytes = "\r\033[K" + nativeBytes(text);
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
        shown_ = true;
    }
    void clear()
    {
        // Erases only what was drawn. With progress switched off shown_ stays false, and clear()
        // may be called at any time without writing a byte.
        if (shown_)
            std::fputs("\r\033[K", stderr);
        shown_ = false;
    }
    // Before a message of its own, the progress line goes.
    void message(const QString& text)
    {
        clear();
        say(text);
    }

private:
    bool enabled_;
    bool shown_ = false;
    QElapsedTimer timer_;
};

// The command line once checked. main() sets `to` on every path that reaches the Converter, which
// reads it without a test; an unset `from` lets each input be told by itself, and an empty
// `settings` means the user's own file.
struct Options {
    QStringList inputs;
    QString output;
    std::optional<Format> from, to;
    bool merge = false, strict = false, quiet = false;
    SameName sameName = SameName::Keep;
    Encoding encoding = Encoding::Auto;
    QString settings;
    QString report;
    int fifoWaitMs = 10000;
};

// The format of an output: an HTML one is the cookbook.
std::optional<Format> outputFormat(const QString& nameOrExtension)
{
    // The name "html" stands for recipes inside a web page when read and for the cookbook when
    // written, so the one is turned into the other here. An unknown name stays unset, as an unset
    // value equals no format.
    const std::optional<Format> f = formatFromName(nameOrExtension);
    return f == Format::HtmlJsonLd ? std::optional(Format::HtmlCookbook) : f;
}

// A sink that counts what goes through it, for the progress of a write.
class CountingSink final : public SaveSink {
public:
    // The inner sink is held by reference and has to outlive this one.
    CountingSink(SaveSink& inner, std::function<void(qint64)> shown) : inner_(inner), shown_(std::move(shown)) {}
    bool write(const char* data, std::size_t size) override
    {
        // The bytes are counted before the inner sink takes them, so the number shown may include
        // a write that then fails. The next mark is set from the count reached, not from the old
        // mark: one large write that passes three steps at once reports once, not three times.
        done_ += qint64(size);
        if (done_ >= next_) {
            shown_(done_);
            next_ = done_ + kFileProgressStep;
        }
        return inner_.write(data, size);
    }

private:
    SaveSink& inner_;
    std::function<void(qint64)> shown_;
    qint64 done_ = 0, next_ = kFileProgressStep;
};

// One conversion, from reading the inputs to the last line of the summary. An object serves for a
// single run(), which empties the importer of its records and closes the report.
class Converter {
public:
    explicit Converter(const Options& o)
        : o_(o),
          progress_(!o.quiet),
          importer_(wordLists(o), ImportOptions{o.from, o.encoding, o.fifoWaitMs})
    {
        // Both callbacks hold `this`, which is why the class cannot be copied: a copy's importer
        // would still call the first object.
        importer_.onLine = [this](const QString& line) { tell(line); };
        importer_.onProgress = [this](const ImportProgress& p) { progress_.show(p.text, p.force); };
    }
    ~Converter()
    {
        // Reached with an open report when run() is left by an exception. After a normal end
        // finishReport() has set the descriptor to -1, so it is not closed twice.
        if (reportFd_ >= 0)
            ::close(reportFd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    int run()
    {
        // The report is opened before any input is read, so that a name that cannot be opened ends
        // the run at once and not after a long read, and so that the first cut already has a place
        // to go.
        if (!o_.report.isEmpty()) {
            QString error;
            reportFd_ = openStream(nativeBytes(o_.report), o_.fifoWaitMs, &error);
            if (reportFd_ < 0)
                return stop(QStringLiteral("--report %1: %2").arg(o_.report, error));
        }
        // An input that fails does not end the run; the others are still read. Only when all of
        // them fail does the conversion stop here.
        int inputsRead = 0;
        for (const QString& input : o_.inputs)
            inputsRead += importer_.readInput(input) ? 1 : 0;
        progress_.clear();

        if (inputsRead == 0)
            return stop(QStringLiteral("no input could be read; nothing written"));
        // Here inputs were readable but held no recipe. Going on would replace the output with an
        // empty one.
        if (importer_.read() == 0)
            return stop(QStringLiteral("no recipe was read; nothing written, %1 is left as it was").arg(o_.output));
        // Checked before the output is locked or opened, so a strict run that fails leaves it
        // untouched. Tabs are found only later and have a strict check of their own.
        if (o_.strict && (importer_.cuts() || importer_.skipped()))
            return stop(QStringLiteral("--strict: %1 cut and %2 skipped; nothing written")
                            .arg(importer_.cuts())
                            .arg(importer_.skipped()));

        const QByteArray output = nativeBytes(o_.output);
        // Without --merge the list starts empty, and what is written then takes the place of the
        // old content.
        RecipeList list;
        const bool recipeFile = *o_.to == Format::RecipeFile;
        // A merge holds the file's write lock from its read to its rename,
        // so that another merge, the program's save or a settings write
        // waits instead of losing what this one adds.
        std::optional<WriteLock> lock;
        // The lock is declared outside this condition so that it lives until run() returns, past
        // the write below.
        if (o_.merge && o_.output != QLatin1String("-"))
            lock.emplace(output);
        if (o_.merge) {
            const InputBytes old = readInputBytes(output, kMaxRecipeFile, o_.fifoWaitMs, shownBytes(o_.output));
            // A file that is not there is a merge into an empty list. It is told by the error
            // text, so this string must stay the same as the one readInputBytes() gives. Any other
            // failure ends the run, since writing now would replace recipes that were never read.
            if (!old.ok && old.error != QLatin1String("no such file"))
                return stop(QStringLiteral("%1: %2; cannot merge, nothing written").arg(o_.output, old.error));
            if (old.ok) {
                const FileOutcome read = recordsFromBytes(old.bytes, list);
                if (!read.ok)
                    return stop(QStringLiteral("%1: %2; cannot merge, nothing written").arg(o_.output, read.error));
            }
            // Counted before the merge, because afterwards the old and the new recipes stand in
            // one list.
            existing_ = list.count();
        }
        // This empties the importer of records only; its counts of read, cut and skipped stay and
        // are used in the summary.
        std::vector<RecordPtr> incoming = importer_.takeRecords();
        // Runs without --merge too, then into an empty list, so that both ways share one path to
        // the writers.
        const MergeCount merged = mergeRecipes(list, std::move(incoming), o_.sameName);
        // A tab that the output cannot give back goes out as a blank, and
        // each recipe that had one is named: a change, never a silent one.
        if (!keepsTabs(*o_.to))
            for (RecipeRecord* r : list.records()) {
                // The name is read before tabsAsBlanks() works on the record, so that the report
                // shows it as it was in case the tab is in the name itself.
                const QString name = textOf(r->Name);
                if (const int tabs = tabsAsBlanks(*r)) {
                    // Counts recipes, not tabs: a recipe with three tabs adds one here and is
                    // reported as "3 tabs written as blanks".
                    ++changed_;
                    tell(QStringLiteral("%1: %2: %3 written as %4: the format keeps no tab")
                             .arg(o_.output, name,
                                  tabs == 1 ? QStringLiteral("a tab") : QStringLiteral("%1 tabs").arg(tabs),
                                  tabs == 1 ? QStringLiteral("a blank") : QStringLiteral("blanks")));
                }
            }
        // The tabs were changed only in memory so far, so stopping here still leaves the output as
        // it was.
        if (o_.strict && changed_)
            return stop(
                QStringLiteral("--strict: %1 with a tab the format keeps none of; nothing written").arg(changed_));

        const QString writing = QStringLiteral("writing %1 recipes to %2").arg(list.count()).arg(o_.output);
        // Forced, because the last progress of the reading may be less than 200 ms old and would
        // hold this line back.
        progress_.show(writing, true);
        const auto shownWrite = [&](qint64 done) {
            // Shifting by 20 divides by 1048576 and rounds down: 5767168 bytes, which is 5.5 MiB,
            // show as 5 MiB.
            progress_.show(QStringLiteral("%1: %2 MiB").arg(writing).arg(done >> 20));
        };
        QString error;
        bool ok;
        qint64 wentOut = 0;
        // The recipe file has a writer of its own that reports progress itself. The other formats
        // write into a sink, and there the CountingSink does the counting. Both ways leave the
        // same three results for the check below.
        if (recipeFile) {
            const FileOutcome written = writeRecords(output, list, o_.fifoWaitMs,
                                                     [&](qint64 done, qint64) { shownWrite(done); });
            ok = written.ok;
            error = written.error;
            wentOut = written.wentOut;
        } else {
            ok = writeOutput(
                output,
                [&](SaveSink& sink) {
                    CountingSink counted(sink, shownWrite);
                    return writeRecipes(*o_.to, list.records(), counted);
                },
                o_.fifoWaitMs, &error, &wentOut);
        }
        progress_.clear();
        if (!ok) {
            // A stream cannot be replaced whole: what went out of it stays.
            return stop(QStringLiteral("%1: %2").arg(o_.output, error),
                        wentOut > 0
                            ? QStringLiteral("the output is not whole: %1 bytes went out, the rest is cut").arg(wentOut)
                            : QStringLiteral("nothing written"));
        }

        QString summary = QStringLiteral("cookorum-convert: %1 %2 read, %3 written to %4")
                              .arg(importer_.read())
                              .arg(importer_.read() == 1 ? QStringLiteral("recipe") : QStringLiteral("recipes"))
                              .arg(list.count())
                              .arg(o_.output);
        if (existing_)
            summary += QStringLiteral(" (%1 of them were there)").arg(existing_);
        if (merged.replaced)
            summary += QStringLiteral(", %1 replaced a recipe of the same name").arg(merged.replaced);
        if (merged.skipped)
            summary += QStringLiteral(", %1 left out for a name already there").arg(merged.skipped);
        summary += QStringLiteral("; %1 cut, %2 skipped").arg(importer_.cuts()).arg(importer_.skipped());
        // The report is finished before the closing lines, so that a failure to write it is told
        // above the summary and not after it.
        finishReport();
        sayKinds();
        // This and the lines around it go out through say(), not tell(), so --quiet does not hide
        // them and they do not end up in the report.
        if (changed_)
            say(QStringLiteral("cookorum-convert: %1 changed: tabs written as blanks").arg(changed_));
        say(summary);
        return (importer_.cuts() || importer_.skipped() || changed_) ? kSomethingCut : kWhole;
    }

private:
    // The progress of a long read, in MiB.
    std::function<void(qint64, qint64)> shownBytes(const QString& name)
    {
        // The name is copied into the function, which is used after this call has returned. A
        // total of 0 means that the size is not known, as with a pipe, and then only the bytes
        // read are shown.
        return [this, name](qint64 done, qint64 total) {
            if (total > 0)
                progress_.show(QStringLiteral("reading %1: %2 of %3 MiB").arg(name).arg(done >> 20).arg(total >> 20));
            else
                progress_.show(QStringLiteral("reading %1: %2 MiB").arg(name).arg(done >> 20));
        };
    }

    // The single way out of run() on failure; it returns the status so that callers can write
    // "return stop(...)". The outcome is replaced only when part of a stream already went out, and
    // the status is the same then.
    int stop(const QString& text, const QString& outcome = QStringLiteral("nothing written"))
    {
        progress_.clear();
        finishReport();
        say(QStringLiteral("cookorum-convert: ") + text);
        sayKinds();
        say(QStringLiteral("cookorum-convert: %1 read; %2; %3 cut, %4 skipped")
                .arg(importer_.read())
                .arg(outcome)
                .arg(importer_.cuts())
                .arg(importer_.skipped()));
        return kNothingWritten;
    }

    // One line of what was cut or skipped: into the report when there is
    // one, else onto standard error unless --quiet.
    void tell(const QString& text)
    {
        // A report gets its lines even with --quiet. They are gathered and written once 1 MiB
        // (1048576 bytes) is reached, so that a run with very many cuts neither writes line by
        // line nor holds them all in memory.
        if (reportFd_ >= 0) {
            report_ += nativeBytes(text) + '\n';
            if (report_.size() >= (1 << 20))
                flushReport();
            return;
        }
        if (!o_.quiet)
            progress_.message(text);
    }
    void flushReport()
    {
        if (reportFd_ < 0 || report_.isEmpty())
            return;
        DescriptorSink sink(reportFd_);
        // The sink lives only for this call, so it is drained here before the result is judged.
        const bool written = sink.write(report_.constData(), std::size_t(report_.size())) && sink.drain();
        // A report that cannot be written is told once and does not stop the conversion. The lines
        // are dropped either way, so a failing report does not grow in memory.
        if (!written && !reportFailed_) {
            reportFailed_ = true;
            say(QStringLiteral("cookorum-convert: --report %1 cannot be written").arg(o_.report));
        }
        report_.clear();
    }
    void finishReport()
    {
        flushReport();
        if (reportFd_ >= 0)
            ::close(reportFd_);
        // Marks the report as closed for flushReport() and the destructor. A line told after this
        // would go to standard error, so nothing may be told once the report is finished.
        reportFd_ = -1;
    }

    // The cuts by kind and the skipped inputs and recipes, a line each.
    void sayKinds()
    {
        const std::array<int, kCutKinds>& byKind = importer_.cutsByKind();
        // The index is the value of the CutKind, which the cast turns back for its text. Kinds
        // that did not occur get no line.
        for (std::size_t k = 0; k < byKind.size(); ++k)
            if (byKind[k])
                say(QStringLiteral("cookorum-convert: %1 cut: %2").arg(byKind[k]).arg(cutKindText(CutKind(k))));
        if (importer_.skipped())
            say(QStringLiteral("cookorum-convert: %1 skipped: a recipe or an input that could not be read")
                    .arg(importer_.skipped()));
    }

    // The word lists of the settings named, or the user's.
    static WordLists wordLists(const Options& o)
    {
        // The function is static because it runs while the members are still being set up, before
        // the importer exists.
        const SettingsFile settings(o.settings.isEmpty() ? defaultSettingsPath() : o.settings);
        return WordLists::standard(&settings);
    }

    // Only a reference: the options must outlive the converter, as they do in main(). The progress
    // line is declared before the importer whose callback uses it, so it is built first and
    // destroyed last.
    const Options& o_;
    Progress progress_;
    Importer importer_;
    int existing_ = 0;
    int changed_ = 0; // recipes whose tabs went out as blanks
    int reportFd_ = -1;
    bool reportFailed_ = false;
    // Report lines not yet written, already as bytes.
    QByteArray report_;
};

} // namespace
} // namespace cko::convert

using namespace cko::convert;

namespace {

// The formats of the format table, a line each, with the names --from and
// --to take; zip and gzip archives and folders are read as their members.
QString formatTableHelp()
{
    // Starts with a line end because the text is joined straight onto the last line of the
    // description.
    QString out = QStringLiteral("\nAlso (FORMAT for --from, or --to where it says \"out\"):\n");
    for (const FormatRow& row : formatTable())
        out += QStringLiteral("  %1: %2%3\n")
                   .arg(QLatin1String(row.key), QLatin1String(row.help),
                        row.written ? QStringLiteral(" (in and out)") : QStringLiteral(" (in)"));
    return out + QStringLiteral("A zip or gzip archive, or a folder, is read member by member (reports name FILE:MEMBER);\n"
                                "a hostile one (a path out of it, a link, a member too large, too many members) is refused.");
}

// Returns the status so that main() can leave with "return usageError(...)". It is used before a
// Converter exists, so nothing has been read or written by then.
int usageError(const QString& text)
{
    say(QStringLiteral("cookorum-convert: ") + text);
    say(QStringLiteral("Try 'cookorum-convert --help'."));
    return kNothingWritten;
}

} // namespace

int main(int argc, char* argv[])
{
    // Writing past the file-size limit fails with "File too large".
    cko::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cookorum-convert"));
    QCoreApplication::setApplicationVersion(QStringLiteral(COOKORUM_VERSION));
    // A reader that goes away makes a write fail, which is reported, instead
    // of ending the program without a word.
    std::signal(SIGPIPE, SIG_IGN);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Converts recipes between the Cookorum recipe file (.ckz) and the formats of other programs:\n"
        "Meal-Master (.mmf, in and out), MasterCook (.mxp, in and out), schema.org JSON-LD (.json, in and out),\n"
        "the program's \"copy all\" text (.txt, in and out), CSV (.csv, in and out) and an HTML cookbook\n"
        "(.html, out). \"-\" is standard input or output.\n"
        "Exit status: 0 everything converted whole, 1 something was cut or skipped, 2 nothing written.")
        + formatTableHelp());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("INPUT"), QStringLiteral("Files to read, \"-\" for standard input."),
                                 QStringLiteral("INPUT..."));
    const QCommandLineOption outputOpt({QStringLiteral("o"), QStringLiteral("output")},
                                       QStringLiteral("The file to write, \"-\" for standard output."), QStringLiteral("OUTPUT"));
    const QCommandLineOption fromOpt(QStringLiteral("from"),
                                     QStringLiteral("Format of the inputs: ckz, mmf, mxp, json, html, txt, csv."), QStringLiteral("FORMAT"));
    const QCommandLineOption toOpt(QStringLiteral("to"),
                                   QStringLiteral("Format of the output: ckz, mmf, json, txt, csv, html."), QStringLiteral("FORMAT"));
    const QCommandLineOption mergeOpt(QStringLiteral("merge"),
                                      QStringLiteral("Add the recipes to an existing recipe file instead of replacing it."));
    const QCommandLineOption sameOpt(QStringLiteral("same-name"),
                                     QStringLiteral("A recipe whose name is already there: keep both (default), replace the old one, or skip the new one."),
                                     QStringLiteral("keep|replace|skip"), QStringLiteral("keep"));
    const QCommandLineOption strictOpt(QStringLiteral("strict"),
                                       QStringLiteral("Anything that does not fit is an error: nothing is written."));
    const QCommandLineOption encodingOpt(
        QStringLiteral("encoding"),
        QStringLiteral("Encoding of text inputs: cp437, cp1252, latin1, utf-8 (default: UTF-16 or UTF-8 by a "
                       "byte-order mark, UTF-16 by its bytes beyond doubt, UTF-8 when valid, else cp1252)."),
        QStringLiteral("ENCODING"));
    const QCommandLineOption settingsOpt(QStringLiteral("settings"),
                                         QStringLiteral("The settings file with the user's attribute words (default: the program's Cookorum.ini)."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption quietOpt({QStringLiteral("q"), QStringLiteral("quiet")},
                                      QStringLiteral("Show only the summary: no progress, no line for each cut or skipped recipe."));
    const QCommandLineOption reportOpt(QStringLiteral("report"),
                                       QStringLiteral("Write every line of what was cut or skipped to FILE instead of standard error."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption fifoWaitOpt(QStringLiteral("fifo-wait"),
                                         QStringLiteral("Seconds a FIFO may stay without a writer (an input) or a reader (the output) before it is given up (default 10)."),
                                         QStringLiteral("SECONDS"), QStringLiteral("10"));
    parser.addOptions({outputOpt, fromOpt, toOpt, mergeOpt, sameOpt, strictOpt, encodingOpt, settingsOpt, quietOpt,
                       reportOpt, fifoWaitOpt});

    // The arguments as given: a name that is not UTF-8 keeps its bytes.
    QStringList arguments;
    // The program's own name goes in as well, since parse() takes the first entry for it and skips
    // it.
    for (int i = 0; i < argc; ++i)
        arguments << argumentText(argv[i]);
    // parse() is used and not process(), which would end the program by itself with status 1 on an
    // error; here 1 means that something was cut. The price is that help and version have to be
    // answered by hand below.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Answered before the checks that follow, so that --help works with no input or output named.
    // addHelpOption() declares both spellings.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        const QByteArray text = parser.helpText().toLocal8Bit();
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("cookorum-convert %s\n", COOKORUM_VERSION);
        return 0;
    }

    Options o;
    o.inputs = parser.positionalArguments();
    o.output = parser.value(outputOpt);
    if (o.inputs.isEmpty())
        return usageError(QStringLiteral("no input named"));
    if (o.output.isEmpty())
        return usageError(QStringLiteral("no output named (-o OUTPUT)"));
    if (o.inputs.count(QStringLiteral("-")) > 1)
        return usageError(QStringLiteral("standard input can be read only once"));
    // The cookbook is a format for output only, so its name is refused here although
    // formatFromName() may know it.
    if (parser.isSet(fromOpt)) {
        o.from = formatFromName(parser.value(fromOpt));
        if (!o.from || *o.from == Format::HtmlCookbook)
            return usageError(QStringLiteral("--from: unknown input format \"%1\"").arg(parser.value(fromOpt)));
    }
    if (parser.isSet(toOpt)) {
        o.to = outputFormat(parser.value(toOpt));
        if (!o.to)
            return usageError(QStringLiteral("--to: unknown output format \"%1\"").arg(parser.value(toOpt)));
    } else {
        if (o.output == QLatin1String("-"))
            return usageError(QStringLiteral("standard output has no extension; say the format with --to"));
        // Only what follows the last dot counts: "dinner.old.mmf" gives "mmf". With --to the
        // extension is not looked at, so any file name will do.
        o.to = outputFormat(QFileInfo(o.output).suffix());
        if (!o.to)
            return usageError(QStringLiteral("the output's format is not known by its extension; say it with --to"));
    }
    if (*o.to == Format::Paprika && QFileInfo(o.output).suffix().compare(QLatin1String("paprikarecipe"), Qt::CaseInsensitive) == 0)
        return usageError(QStringLiteral("Paprika recipes are written as a .paprikarecipes archive, not as one .paprikarecipe"));
    // A format that has no row in the table passes this test; only a row marked as read-only is
    // refused.
    if (const FormatRow* row = formatRow(*o.to); row && !row->written)
        return usageError(QStringLiteral("%1 files are read, not written").arg(QLatin1String(row->key)));
    o.merge = parser.isSet(mergeOpt);
    if (o.merge && *o.to != Format::RecipeFile)
        return usageError(QStringLiteral("--merge works on a recipe file (.ckz) only"));
    if (o.merge && o.output == QLatin1String("-"))
        return usageError(QStringLiteral("--merge needs a recipe file to merge into, not standard output"));
    o.strict = parser.isSet(strictOpt);
    o.quiet = parser.isSet(quietOpt);
    o.report = parser.value(reportOpt);
    if (parser.isSet(reportOpt) && o.report.isEmpty())
        return usageError(QStringLiteral("--report needs a file name"));
    if (!o.report.isEmpty() && sameFile(o.report, o.output))
        return usageError(QStringLiteral("--report and the output cannot be the same file"));
    if (!o.report.isEmpty() && std::any_of(o.inputs.cbegin(), o.inputs.cend(), [&](const QString& in) { return sameFile(in, o.report); }))
        return usageError(QStringLiteral("--report cannot name an input: it would be emptied before it is read"));
    {
        bool number = false;
        const double seconds = parser.value(fifoWaitOpt).toDouble(&number);
        // Written as !(seconds >= 0) because "nan" is accepted as a number and compares false with
        // everything; "seconds < 0" would let it through. The upper bound of one day keeps the
        // product in range: 86400 * 1000 = 86400000 fits an int. A value of 0.5 becomes 500 ms.
        if (!number || !(seconds >= 0) || seconds > 86400)
            return usageError(QStringLiteral("--fifo-wait: \"%1\" is not a number of seconds from 0 to 86400")
                                  .arg(parser.value(fifoWaitOpt)));
        o.fifoWaitMs = int(seconds * 1000);
    }
    // The option carries "keep" as its default, so an option not given takes the first branch and
    // only a wrong word reaches the last.
    const QString same = parser.value(sameOpt);
    if (same == QLatin1String("keep"))
        o.sameName = SameName::Keep;
    else if (same == QLatin1String("replace"))
        o.sameName = SameName::Replace;
    else if (same == QLatin1String("skip"))
        o.sameName = SameName::Skip;
    else
        return usageError(QStringLiteral("--same-name: \"%1\" is not keep, replace or skip").arg(same));
    if (parser.isSet(encodingOpt)) {
        const QString e = parser.value(encodingOpt);
        const std::optional<Encoding> encoding = encodingFromName(e);
        if (!encoding)
            return usageError(QStringLiteral("--encoding: \"%1\" is not cp437, cp1252, latin1 or utf-8").arg(e));
        o.encoding = *encoding;
    }
    o.settings = parser.value(settingsOpt);
    {
        QString why;
        // Asked before the converter starts, so that an output that cannot be used is told before
        // a long read and not after it.
        const OutputKind kind = outputKind(nativeBytes(o.output), &why);
        if (kind == OutputKind::Refused)
            return usageError(QStringLiteral("%1 %2").arg(o.output, why));
        // A merge has to read the old recipes and then replace the file whole, which a stream does
        // not allow. "-" was turned away above; this is for other streams, such as a FIFO.
        if (o.merge && kind == OutputKind::Stream)
            return usageError(QStringLiteral("--merge needs a regular recipe file to merge into; %1 is a stream").arg(o.output));
    }

    // Memory that runs out ends the conversion before anything is written:
    // the output goes through the safe save, so an existing file stays.
    try {
        // Built inside the try block because its constructor already loads settings and word lists
        // and may run out of memory as well. If run() throws, the destructor closes the report
        // before the message below is printed.
        Converter converter(o);
        return converter.run();
    } catch (const std::bad_alloc&) {
        say(QStringLiteral("cookorum-convert: out of memory; nothing written"));
    } catch (const std::system_error& e) {
        say(QStringLiteral("cookorum-convert: %1; nothing written").arg(QString::fromLocal8Bit(e.what())));
    }
    // Both handlers end here, so an exception gives the same status as any other failure.
    return kNothingWritten;
}
