// cookorum-convert: recipes between the program's recipe file and the
// formats of other programs. See docs/convert.md and cookorum-convert(1).

#include "fit.h"
#include "merge.h"
#include "output_sink.h"
#include "readers.h"
#include "record_io.h"
#include "writers.h"

#include "data/parallel.h"
#include "data/safe_save.h"
#include "settings/settings_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace cko::convert {
namespace {

// A text input is decoded and read whole; beyond the readers' limit it is
// refused instead of filling memory.
constexpr qint64 kMaxTextInput = kInputLimit;

enum Status { kWhole = 0, kSomethingCut = 1, kNothingWritten = 2 };

void say(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

QString placeText(const SourcePlace& place, const QString& recipe, const QString& text)
{
    QString out = place.file;
    if (place.line > 0)
        out += QLatin1Char(':') + QString::number(place.line);
    out += QStringLiteral(": ");
    if (!recipe.isEmpty())
        out += recipe + QStringLiteral(": ");
    return out + text;
}

// Shows how far a long conversion is, on one line of a terminal.
class Progress {
public:
    Progress() : enabled_(::isatty(STDERR_FILENO) == 1) { timer_.start(); }

    void show(const QString& text, bool force = false)
    {
        if (!enabled_ || (!force && timer_.elapsed() < 200))
            return;
        timer_.restart();
        const QByteArray bytes = "\r\033[K" + text.toLocal8Bit();
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
        shown_ = true;
    }
    void clear()
    {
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

struct Options {
    QStringList inputs;
    QString output;
    std::optional<Format> from, to;
    bool merge = false, strict = false;
    SameName sameName = SameName::Keep;
    Encoding encoding = Encoding::Auto;
    QString settings;
};

// The format of an output: an HTML one is the cookbook.
std::optional<Format> outputFormat(const QString& nameOrExtension)
{
    const std::optional<Format> f = formatFromName(nameOrExtension);
    return f == Format::HtmlJsonLd ? std::optional(Format::HtmlCookbook) : f;
}

// The whole of a file or of standard input, refused beyond `limit` bytes.
bool readBytes(const QString& name, qint64 limit, QByteArray* bytes, QString* error)
{
    QFile file;
    if (name == QLatin1String("-")) {
        if (!file.open(stdin, QIODevice::ReadOnly)) {
            *error = QStringLiteral("standard input cannot be read");
            return false;
        }
    } else {
        const QFileInfo info(name);
        if (!info.exists()) {
            *error = QStringLiteral("no such file");
            return false;
        }
        if (info.isDir()) {
            *error = QStringLiteral("is a folder");
            return false;
        }
        if (info.isFile() && info.size() > limit) {
            *error = QStringLiteral("%1 bytes, more than the %2 MiB a text input may have; not read")
                         .arg(info.size())
                         .arg(limit >> 20);
            return false;
        }
        file.setFileName(name);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot be opened (%1)").arg(file.errorString());
            return false;
        }
    }
    bytes->clear();
    char block[1 << 16];
    for (;;) {
        const qint64 n = file.read(block, sizeof block);
        if (n < 0) {
            *error = QStringLiteral("cannot be read (%1)").arg(file.errorString());
            return false;
        }
        if (n == 0)
            break;
        if (bytes->size() + n > limit) {
            *error = QStringLiteral("more than the %1 MiB a text input may have; not read").arg(limit >> 20);
            bytes->clear();
            return false;
        }
        bytes->append(block, n);
    }
    return true;
}

class Converter {
public:
    explicit Converter(const Options& o) : o_(o)
    {
        const SettingsFile settings(o.settings.isEmpty() ? defaultSettingsPath() : o.settings);
        lists_ = WordLists::standard(&settings);
    }

    int run()
    {
        int inputsRead = 0;
        for (const QString& input : o_.inputs)
            inputsRead += readInput(input) ? 1 : 0;
        progress_.clear();

        if (inputsRead == 0)
            return stop(QStringLiteral("no input could be read; nothing written"));
        if (o_.strict && (cuts_ || skipped_))
            return stop(QStringLiteral("--strict: %1 cut and %2 skipped; nothing written").arg(cuts_).arg(skipped_));

        RecipeList list;
        const bool recipeFile = *o_.to == Format::RecipeFile;
        // A merge holds the file's write lock from its read to its rename,
        // so that another merge, the program's save or a settings write
        // waits instead of losing what this one adds.
        std::optional<WriteLock> lock;
        if (o_.merge && o_.output != QLatin1String("-"))
            lock.emplace(o_.output);
        if (o_.merge && o_.output != QLatin1String("-") && QFileInfo::exists(o_.output)) {
            progress_.show(QStringLiteral("reading %1").arg(o_.output), true);
            const FileOutcome read = readRecords(o_.output, list, shownBytes(QStringLiteral("reading %1").arg(o_.output)));
            if (!read.ok)
                return stop(QStringLiteral("%1: %2; cannot merge, nothing written").arg(o_.output, read.error));
            existing_ = list.count();
        }
        std::vector<RecordPtr> incoming = std::move(records_);
        const MergeCount merged = mergeRecipes(list, std::move(incoming), o_.sameName);

        progress_.show(QStringLiteral("writing %1 recipes to %2").arg(list.count()).arg(o_.output), true);
        QString error;
        bool ok;
        if (recipeFile) {
            const FileOutcome written = writeRecords(o_.output, list, shownBytes(QStringLiteral("writing %1").arg(o_.output)));
            ok = written.ok;
            error = written.error;
        } else {
            ok = writeOutput(o_.output, [&](SaveSink& sink) { return writeRecipes(*o_.to, list.records(), sink); }, &error);
        }
        progress_.clear();
        if (!ok)
            return stop(QStringLiteral("%1: %2").arg(o_.output, error));

        QString summary = QStringLiteral("cookorum-convert: %1 %2 read, %3 written to %4")
                              .arg(read_)
                              .arg(read_ == 1 ? QStringLiteral("recipe") : QStringLiteral("recipes"))
                              .arg(list.count())
                              .arg(o_.output);
        if (existing_)
            summary += QStringLiteral(" (%1 of them were there)").arg(existing_);
        if (merged.replaced)
            summary += QStringLiteral(", %1 replaced a recipe of the same name").arg(merged.replaced);
        if (merged.skipped)
            summary += QStringLiteral(", %1 left out for a name already there").arg(merged.skipped);
        summary += QStringLiteral("; %1 cut, %2 skipped").arg(cuts_).arg(skipped_);
        say(summary);
        return (cuts_ || skipped_) ? kSomethingCut : kWhole;
    }

private:
    // The recipes the converter holds at most: a record and what it is
    // fitted from take about 4 KiB however small the recipe in the input, and
    // together they may fill half the machine's memory.
    static std::size_t recipeLimit()
    {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0)
            return 1000000;
        return std::max<std::size_t>(10000, std::size_t(pages) / 2 * std::size_t(pageSize) / 4096);
    }

    // The progress of a long read or write of a recipe file, in MiB.
    FileProgress shownBytes(const QString& what)
    {
        return [this, what](qint64 done, qint64 total) {
            progress_.show(QStringLiteral("%1: %2 of %3 MiB").arg(what).arg(done >> 20).arg(total >> 20));
        };
    }

    int stop(const QString& text)
    {
        progress_.clear();
        say(QStringLiteral("cookorum-convert: ") + text);
        say(QStringLiteral("cookorum-convert: %1 read; nothing written; %2 cut, %3 skipped").arg(read_).arg(cuts_).arg(skipped_));
        return kNothingWritten;
    }

    void problem(const QString& text)
    {
        progress_.message(text);
        ++skipped_;
    }

    bool readInput(const QString& input)
    {
        const QString shownName = input;
        progress_.show(QStringLiteral("reading %1").arg(shownName), true);
        std::optional<Format> format = o_.from;
        if (!format && input != QLatin1String("-")) {
            QFile file(input);
            QByteArray head;
            if (file.open(QIODevice::ReadOnly))
                head = file.read(64 * 1024);
            format = detectFormat(head, input);
        }
        if (format == Format::RecipeFile && input != QLatin1String("-")) {
            RecipeList list;
            return take(readRecords(input, list, shownBytes(QStringLiteral("reading %1").arg(shownName))), list, shownName);
        }
        QByteArray bytes;
        QString error;
        const qint64 limit = format == Format::RecipeFile ? (qint64(1) << 40) : kMaxTextInput;
        if (!readBytes(input, limit, &bytes, &error)) {
            problem(QStringLiteral("%1: %2").arg(shownName, error));
            return false;
        }
        if (!format)
            format = detectFormat(QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 64 * 1024)), input);
        if (!format) {
            problem(QStringLiteral("%1: the format is not known by its content or its name; say it with --from").arg(shownName));
            return false;
        }
        if (*format == Format::HtmlCookbook) {
            problem(QStringLiteral("%1: an HTML cookbook is not read back; not read").arg(shownName));
            return false;
        }
        if (*format == Format::RecipeFile) {
            RecipeList list;
            return take(recordsFromBytes(bytes, list), list, shownName);
        }
        ReadResult result;
        {
            const QString text = decodeInput(bytes, o_.encoding);
            bytes = QByteArray();
            const std::size_t room = records_.size() < recipeLimit_ ? recipeLimit_ - records_.size() : 0;
            result = readText(*format, text, input, room);
        }
        for (const ReadProblem& p : result.problems)
            problem(placeText(p.place, p.recipe, p.text));
        fitAll(result.recipes, shownName);
        return true;
    }

    // Fits the recipes on a few threads (each recipe on its own), then
    // reports the cuts and keeps the records in input order.
    void fitAll(std::vector<SourceRecipe>& recipes, const QString& shownName)
    {
        const std::size_t n = recipes.size();
        std::vector<Fitted> fitted(n);
        std::atomic<std::size_t> next{0}, done{0};
        auto work = [&] {
            constexpr std::size_t kChunk = 256;
            for (;;) {
                const std::size_t from = next.fetch_add(kChunk);
                if (from >= n)
                    return;
                const std::size_t to = std::min(n, from + kChunk);
                for (std::size_t i = from; i < to; ++i) {
                    fitted[i] = fitRecipe(recipes[i], lists_);
                    recipes[i] = SourceRecipe();
                }
                done += to - from;
            }
        };
        const int threads = n < 512 ? 1 : std::min(usableProcessors(), 8);
        runTogether(
            threads, work,
            [&] { progress_.show(QStringLiteral("%1: %2 of %3 recipes").arg(shownName).arg(done.load()).arg(n)); },
            200);
        records_.reserve(records_.size() + n);
        for (Fitted& f : fitted) {
            for (const Cut& c : f.cuts) {
                progress_.message(placeText(c.place, c.recipe, c.text));
                ++cuts_;
            }
            records_.push_back(std::move(f.record));
            ++read_;
        }
    }

    // The records of a recipe file that was read whole, or the problem that
    // says why it was not.
    bool take(const FileOutcome& read, RecipeList& list, const QString& shownName)
    {
        if (!read.ok) {
            problem(QStringLiteral("%1: %2; not read").arg(shownName, read.error));
            return false;
        }
        read_ += list.count();
        for (RecordPtr& r : list.takeAll())
            records_.push_back(std::move(r));
        return true;
    }

    const Options& o_;
    WordLists lists_;
    Progress progress_;
    std::vector<RecordPtr> records_;
    const std::size_t recipeLimit_ = recipeLimit();
    int read_ = 0, cuts_ = 0, skipped_ = 0, existing_ = 0;
};

} // namespace
} // namespace cko::convert

using namespace cko::convert;

namespace {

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

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Converts recipes between the Cookorum recipe file (.ckz) and the formats of other programs:\n"
        "Meal-Master (.mmf, in and out), MasterCook (.mxp, in), schema.org JSON-LD (.json, in and out),\n"
        "the program's \"copy all\" text (.txt, in and out), CSV (.csv, in and out) and an HTML cookbook\n"
        "(.html, out). \"-\" is standard input or output.\n"
        "Exit status: 0 everything converted whole, 1 something was cut or skipped, 2 nothing written."));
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
    const QCommandLineOption encodingOpt(QStringLiteral("encoding"),
                                         QStringLiteral("Encoding of text inputs: cp437, cp1252, latin1, utf-8 (default: UTF-8 when valid, else cp1252)."),
                                         QStringLiteral("ENCODING"));
    const QCommandLineOption settingsOpt(QStringLiteral("settings"),
                                         QStringLiteral("The settings file with the user's attribute words (default: the program's Cookorum.ini)."),
                                         QStringLiteral("FILE"));
    parser.addOptions({outputOpt, fromOpt, toOpt, mergeOpt, sameOpt, strictOpt, encodingOpt, settingsOpt});
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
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
        o.to = outputFormat(QFileInfo(o.output).suffix());
        if (!o.to)
            return usageError(QStringLiteral("the output's format is not known by its extension; say it with --to"));
    }
    if (*o.to == Format::MasterCook)
        return usageError(QStringLiteral("MasterCook files are read, not written"));
    o.merge = parser.isSet(mergeOpt);
    if (o.merge && *o.to != Format::RecipeFile)
        return usageError(QStringLiteral("--merge works on a recipe file (.ckz) only"));
    if (o.merge && o.output == QLatin1String("-"))
        return usageError(QStringLiteral("--merge needs a recipe file to merge into, not standard output"));
    o.strict = parser.isSet(strictOpt);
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
    if (o.output != QLatin1String("-") && QFileInfo(o.output).isDir())
        return usageError(QStringLiteral("%1 is a folder").arg(o.output));

    // Memory that runs out ends the conversion before anything is written:
    // the output goes through the safe save, so an existing file stays.
    try {
        Converter converter(o);
        return converter.run();
    } catch (const std::bad_alloc&) {
        say(QStringLiteral("cookorum-convert: out of memory; nothing written"));
    } catch (const std::system_error& e) {
        say(QStringLiteral("cookorum-convert: %1; nothing written").arg(QString::fromLocal8Bit(e.what())));
    }
    return kNothingWritten;
}
