// cookorum-convert: recipes between the program's recipe file and the
// formats of other programs. See docs/convert.md and cookorum-convert(1).

#include "collection.h"
#include "fit.h"
#include "formats.h"
#include "merge.h"
#include "output_sink.h"
#include "pieces.h"
#include "readers.h"
#include "record_io.h"
#include "writers.h"

#include "data/parallel.h"
#include "settings/settings_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <limits>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <new>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cko::convert {
namespace {

// A text input is decoded and read whole; beyond the readers' limit it is
// refused instead of filling memory. A recipe file is records already and
// may be as large as the machine holds.
constexpr qint64 kMaxTextInput = kInputLimit;
constexpr qint64 kMaxRecipeFile = qint64(1) << 40;

enum Status { kWhole = 0, kSomethingCut = 1, kNothingWritten = 2 };

// A command-line argument as text. One that is not UTF-8 keeps its bytes:
// each byte from 0x80 up stands as the lone surrogate U+DC80..U+DCFF, which
// nativeBytes() turns back into that byte, so that a file name reaches the
// system, and a message the terminal, exactly as it was given.
QString argumentText(const char* argument)
{
    const QByteArrayView bytes(argument);
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += QChar(b < 0x80 ? char16_t(b) : char16_t(0xDC00 + b));
    }
    return out;
}

QByteArray nativeBytes(const QString& text)
{
    const auto escaped = [&](qsizetype i) {
        const char16_t c = text[i].unicode();
        return c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate());
    };
    qsizetype i = 0;
    while (i < text.size() && !escaped(i))
        ++i;
    if (i == text.size())
        return text.toUtf8();
    QByteArray out;
    qsizetype from = 0;
    for (; i <= text.size(); ++i) {
        if (i < text.size() && !escaped(i))
            continue;
        out += QStringView(text).sliced(from, i - from).toUtf8();
        if (i < text.size())
            out += char(text[i].unicode() - 0xDC00);
        from = i + 1;
    }
    return out;
}

void say(const QString& text)
{
    const QByteArray bytes = nativeBytes(text) + '\n';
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
    explicit Progress(bool enabled) : enabled_(enabled && ::isatty(STDERR_FILENO) == 1) { timer_.start(); }

    void show(const QString& text, bool force = false)
    {
        if (!enabled_ || (!force && timer_.elapsed() < 200))
            return;
        timer_.restart();
        const QByteArray bytes = "\r\033[K" + nativeBytes(text);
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
    const std::optional<Format> f = formatFromName(nameOrExtension);
    return f == Format::HtmlJsonLd ? std::optional(Format::HtmlCookbook) : f;
}

// A sink that counts what goes through it, for the progress of a write.
class CountingSink final : public SaveSink {
public:
    CountingSink(SaveSink& inner, std::function<void(qint64)> shown) : inner_(inner), shown_(std::move(shown)) {}
    bool write(const char* data, std::size_t size) override
    {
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

// What the summary calls each kind of cut.
QString kindText(CutKind kind)
{
    switch (kind) {
    case CutKind::Text: return QStringLiteral("text longer than its field");
    case CutKind::Lines: return QStringLiteral("lines beyond 40");
    case CutKind::Character: return QStringLiteral("character Windows-1252 cannot hold");
    case CutKind::Category: return QStringLiteral("category without a place");
    case CutKind::Yield: return QStringLiteral("yield with more than a number");
    case CutKind::Time: return QStringLiteral("time of 100 hours or more");
    case CutKind::Other: break;
    }
    return QStringLiteral("other");
}

bool namedAsRecipeFile(const QString& name) { return name.endsWith(QLatin1String(".ckz"), Qt::CaseInsensitive); }

class Converter {
public:
    explicit Converter(const Options& o) : o_(o), progress_(!o.quiet)
    {
        const SettingsFile settings(o.settings.isEmpty() ? defaultSettingsPath() : o.settings);
        lists_ = WordLists::standard(&settings);
    }
    ~Converter()
    {
        if (reportFd_ >= 0)
            ::close(reportFd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    int run()
    {
        if (!o_.report.isEmpty()) {
            QString error;
            reportFd_ = openStream(nativeBytes(o_.report), o_.fifoWaitMs, &error);
            if (reportFd_ < 0)
                return stop(QStringLiteral("--report %1: %2").arg(o_.report, error));
        }
        int inputsRead = 0;
        for (const QString& input : o_.inputs)
            inputsRead += readInput(input) ? 1 : 0;
        progress_.clear();

        if (inputsRead == 0)
            return stop(QStringLiteral("no input could be read; nothing written"));
        if (read_ == 0)
            return stop(QStringLiteral("no recipe was read; nothing written, %1 is left as it was").arg(o_.output));
        if (o_.strict && (cuts_ || skipped_))
            return stop(QStringLiteral("--strict: %1 cut and %2 skipped; nothing written").arg(cuts_).arg(skipped_));

        const QByteArray output = nativeBytes(o_.output);
        RecipeList list;
        const bool recipeFile = *o_.to == Format::RecipeFile;
        if (o_.merge) {
            const InputBytes old = readInputBytes(output, kMaxRecipeFile, o_.fifoWaitMs, shownBytes(o_.output));
            if (!old.ok && old.error != QLatin1String("no such file"))
                return stop(QStringLiteral("%1: %2; cannot merge, nothing written").arg(o_.output, old.error));
            if (old.ok) {
                const FileOutcome read = recordsFromBytes(old.bytes, list);
                if (!read.ok)
                    return stop(QStringLiteral("%1: %2; cannot merge, nothing written").arg(o_.output, read.error));
            }
            existing_ = list.count();
        }
        std::vector<RecordPtr> incoming = std::move(records_);
        const MergeCount merged = mergeRecipes(list, std::move(incoming), o_.sameName);

        const QString writing = QStringLiteral("writing %1 recipes to %2").arg(list.count()).arg(o_.output);
        progress_.show(writing, true);
        const auto shownWrite = [&](qint64 done) {
            progress_.show(QStringLiteral("%1: %2 MiB").arg(writing).arg(done >> 20));
        };
        QString error;
        bool ok;
        if (recipeFile) {
            const FileOutcome written = writeRecords(output, list, o_.fifoWaitMs,
                                                     [&](qint64 done, qint64) { shownWrite(done); });
            ok = written.ok;
            error = written.error;
        } else {
            ok = writeOutput(
                output,
                [&](SaveSink& sink) {
                    CountingSink counted(sink, shownWrite);
                    return writeRecipes(*o_.to, list.records(), counted);
                },
                o_.fifoWaitMs, &error);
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
        finishReport();
        sayKinds();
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

    // The progress of a long read, in MiB.
    std::function<void(qint64, qint64)> shownBytes(const QString& name)
    {
        return [this, name](qint64 done, qint64 total) {
            if (total > 0)
                progress_.show(QStringLiteral("reading %1: %2 of %3 MiB").arg(name).arg(done >> 20).arg(total >> 20));
            else
                progress_.show(QStringLiteral("reading %1: %2 MiB").arg(name).arg(done >> 20));
        };
    }

    int stop(const QString& text)
    {
        progress_.clear();
        finishReport();
        say(QStringLiteral("cookorum-convert: ") + text);
        sayKinds();
        say(QStringLiteral("cookorum-convert: %1 read; nothing written; %2 cut, %3 skipped").arg(read_).arg(cuts_).arg(skipped_));
        return kNothingWritten;
    }

    // One line of what was cut or skipped: into the report when there is
    // one, else onto standard error unless --quiet.
    void tell(const QString& text)
    {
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
        StreamSink sink(reportFd_);
        const bool written = sink.write(report_.constData(), std::size_t(report_.size())) && sink.finish();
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
        reportFd_ = -1;
    }

    // The cuts by kind and the skipped inputs and recipes, a line each.
    void sayKinds()
    {
        for (std::size_t k = 0; k < byKind_.size(); ++k)
            if (byKind_[k])
                say(QStringLiteral("cookorum-convert: %1 cut: %2").arg(byKind_[k]).arg(kindText(CutKind(k))));
        if (skipped_)
            say(QStringLiteral("cookorum-convert: %1 skipped: a recipe or an input that could not be read").arg(skipped_));
    }

    void problem(const QString& text)
    {
        tell(text);
        ++skipped_;
    }

    bool readInput(const QString& input)
    {
        progress_.show(QStringLiteral("reading %1").arg(input), true);
        if (input != QLatin1String("-") && QFileInfo(input).isDir())
            return readCollection(input, [&](const MemberSink& take) { return readFolder(input, take); });
        std::optional<Format> format = o_.from;
        const bool recordsOnly = format == Format::RecipeFile || (!format && namedAsRecipeFile(input));
        if (!recordsOnly && input != QLatin1String("-"))
            if (const std::optional<bool> streamed = streamInput(input, format))
                return *streamed;
        InputBytes in = readInputBytes(nativeBytes(input), recordsOnly ? kMaxRecipeFile : kMaxTextInput,
                                       o_.fifoWaitMs, shownBytes(input));
        if (!in.ok) {
            problem(QStringLiteral("%1: %2").arg(input, in.error));
            return false;
        }
        QByteArray bytes = std::move(in.bytes);
        if (isArchive(bytes) && format != Format::RecipeFile)
            return readCollection(input, [&](const MemberSink& take) { return readArchive(bytes, input, take); });
        return readBytesAs(input, std::move(bytes), format);
    }

    // The members of an archive or folder, each as an input of its own as
    // it is unpacked, reported as "FILE:MEMBER: ...". A collection refused
    // part way gives none of its recipes.
    bool readCollection(const QString& shownName, const std::function<Collection(const MemberSink&)>& read)
    {
        const std::size_t recordsBefore = records_.size();
        const int readBefore = read_;
        bool any = false;
        int members = 0;
        collecting_ = true;
        pendingName_ = shownName;
        const Collection collection = read([&](CollectionMember&& m) {
            ++members;
            const QString name = shownName + u':' + m.name;
            const std::optional<Format> format = detectFormat(m.bytes, m.name);
            if (!format) {
                problem(QStringLiteral("%1: the format is not known by its content or its name; not read").arg(name));
                return;
            }
            any = readBytesAs(name, std::move(m.bytes), format) || any;
        });
        collecting_ = false;
        if (!collection.refused.isEmpty()) {
            pending_.clear();
            records_.erase(records_.begin() + std::ptrdiff_t(recordsBefore), records_.end());
            read_ = readBefore;
            problem(QStringLiteral("%1: %2").arg(shownName, collection.refused));
            return false;
        }
        flushPending();
        for (const QString& p : collection.problems)
            problem(QStringLiteral("%1:%2").arg(shownName, p));
        if (members == 0 && collection.problems.empty())
            problem(QStringLiteral("%1: holds no file of recipes").arg(shownName));
        return any;
    }

    bool readBytesAs(const QString& input, QByteArray bytes, std::optional<Format> format)
    {
        if (!format)
            format = detectFormat(bytes, input);
        if (format != Format::RecipeFile && bytes.size() > kMaxTextInput) {
            problem(QStringLiteral("%1: %2 bytes, more than the %3 MiB a text input may have; not read")
                        .arg(input)
                        .arg(bytes.size())
                        .arg(kMaxTextInput >> 20));
            return false;
        }
        Encoding encoding = o_.encoding;
        // UTF-16 is told by its mark and read as the same text in UTF-8.
        if (format != Format::RecipeFile && encoding == Encoding::Auto && utf16ByMark(bytes)) {
            bytes = decodeInput(bytes, Encoding::Auto).toUtf8();
            encoding = Encoding::Utf8;
            if (!o_.from)
                format = detectFormat(bytes, input);
        }
        if (!format) {
            problem(QStringLiteral("%1: the format is not known by its content or its name; say it with --from").arg(input));
            return false;
        }
        if (*format == Format::HtmlCookbook) {
            problem(QStringLiteral("%1: an HTML cookbook is not read back; not read").arg(input));
            return false;
        }
        if (*format == Format::RecipeFile) {
            flushPending();
            RecipeList list;
            const FileOutcome read = recordsFromBytes(bytes, list);
            bytes = QByteArray();
            return take(read, list, input);
        }
        if (readsInPieces(*format) && !collecting_) {
            const Encoding resolved = encoding != Encoding::Auto ? encoding
                                      : (bytes.startsWith("\xEF\xBB\xBF") || bytes.isValidUtf8()) ? Encoding::Utf8
                                                                                                   : Encoding::Cp1252;
            return readInPieces(input, *format, resolved, [&](PieceCutter& cutter) {
                cutter.feed(bytes);
                bytes = QByteArray();
                return QString();
            });
        }
        ReadResult result;
        {
            const QString text = decodeInput(bytes, encoding);
            bytes = QByteArray();
            const std::size_t held = records_.size() + pending_.size();
            const std::size_t room = held < recipeLimit_ ? recipeLimit_ - held : 0;
            result = readText(*format, text, input, room);
        }
        for (const ReadProblem& p : result.problems)
            problem(placeText(p.place, p.recipe, p.text));
        if (result.recipes.empty()) {
            problem(QStringLiteral("%1: no recipe found").arg(input));
            return true;
        }
        if (collecting_) {
            // A collection's members are fitted together, many at a time.
            for (SourceRecipe& r : result.recipes)
                pending_.push_back(std::move(r));
            if (pending_.size() >= 4096)
                flushPending();
            return true;
        }
        fitAll(result.recipes, input);
        return true;
    }

    // A regular file of a format read in pieces, larger than a first block:
    // read a block at a time, cut at recipe starts, so that its size does
    // not count, only its recipes'. Nothing when it is to be read whole.
    std::optional<bool> streamInput(const QString& input, std::optional<Format> format)
    {
        const QByteArray name = nativeBytes(input);
        struct stat named {};
        if (::stat(name.constData(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_size <= kStreamBlock)
            return std::nullopt;
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= kStreamBlock)
            return std::nullopt;
        const qint64 size = st.st_size;
        QByteArray block(kStreamBlock, Qt::Uninitialized);
        const auto readAt = [&](qint64 at, QByteArray& into) -> qsizetype {
            qsizetype got = 0;
            while (got < into.size()) {
                const ssize_t r = ::pread(fd, into.data() + got, std::size_t(into.size() - got), off_t(at + got));
                if (r < 0 && errno == EINTR)
                    continue;
                if (r < 0)
                    return -1;
                if (r == 0)
                    break;
                got += qsizetype(r);
            }
            return got;
        };
        const qsizetype first = readAt(0, block);
        if (first < kStreamBlock)
            return std::nullopt;
        if (isArchive(block) || (o_.encoding == Encoding::Auto && utf16ByMark(block)))
            return std::nullopt;
        if (!format)
            format = detectFormat(block, input);
        if (!format || !readsInPieces(*format))
            return std::nullopt;

        const auto shown = shownBytes(input);
        Encoding encoding = o_.encoding;
        if (encoding == Encoding::Auto) {
            InputEncoding auto_;
            QByteArray more(kStreamBlock, Qt::Uninitialized);
            for (qint64 at = 0; at < size;) {
                const qsizetype got = readAt(at, more);
                if (got <= 0)
                    break;
                auto_.feed(QByteArrayView(more).first(got));
                at += got;
            }
            encoding = auto_.encoding();
        }
        return readInPieces(input, *format, encoding, [&](PieceCutter& cutter) {
            for (qint64 at = 0;;) {
                const qsizetype got = readAt(at, block);
                if (got < 0)
                    return QString::fromLocal8Bit(std::strerror(errno));
                if (got == 0)
                    return QString();
                cutter.feed(QByteArrayView(block).first(got));
                at += got;
                shown(at, size);
            }
        });
    }

    // One piece of an input, read and fitted on a worker.
    struct PieceDone {
        Piece piece;
        std::vector<ReadProblem> problems;
        std::vector<Fitted> fitted;
        std::vector<SourcePlace> places;
    };

    // Reads an input in pieces: `feed` gives the cutter all of the input's
    // bytes (an error text when a read fails part way). Pieces are read and
    // fitted many at a time on the workers, then taken in input order, so
    // the records and the messages are those of one thread.
    bool readInPieces(const QString& input, Format format, Encoding encoding,
                      const std::function<QString(PieceCutter&)>& feed)
    {
        flushPending();
        const std::size_t before = records_.size();
        std::vector<Piece> batch;
        qsizetype batchBytes = 0;
        bool full = false;
        const int threads = usableProcessors();
        const std::size_t batchSize = std::size_t(std::max(4, threads * 2));
        const auto run = [&] {
            if (batch.empty())
                return;
            std::vector<PieceDone> done(batch.size());
            std::atomic<std::size_t> next{0};
            runTogether(
                int(std::min<std::size_t>(batch.size(), std::size_t(threads))),
                [&] {
                    for (std::size_t i; (i = next.fetch_add(1)) < batch.size();)
                        readOnePiece(std::move(batch[i]), input, format, encoding, done[i]);
                },
                [] {}, 200);
            batch.clear();
            batchBytes = 0;
            for (PieceDone& d : done)
                if (!full)
                    full = !takePiece(d, input);
        };
        PieceCutter cutter(format, [&](Piece&& piece) {
            if (full)
                return;
            batchBytes += piece.bytes.size();
            batch.push_back(std::move(piece));
            if (batch.size() >= batchSize || batchBytes >= kBatchBytes)
                run();
        }, pieceBytes_);
        const QString error = feed(cutter);
        if (error.isEmpty())
            cutter.finish();
        run();
        if (!error.isEmpty()) {
            problem(QStringLiteral("%1: %2").arg(input, error));
            return false;
        }
        if (records_.size() == before)
            problem(QStringLiteral("%1: no recipe found").arg(input));
        return true;
    }

    void readOnePiece(Piece&& piece, const QString& input, Format format, Encoding encoding, PieceDone& out)
    {
        out.piece.firstLine = piece.firstLine;
        out.piece.refused = piece.refused;
        if (piece.refused)
            return;
        ReadResult result = readPiece(format, piece, encoding, input);
        piece.bytes = QByteArray();
        out.problems = std::move(result.problems);
        out.fitted.reserve(result.recipes.size());
        out.places.reserve(result.recipes.size());
        for (SourceRecipe& r : result.recipes) {
            out.places.push_back(r.place);
            out.fitted.push_back(fitRecipe(r, lists_));
            r = SourceRecipe();
        }
    }

    // Takes a read piece's messages and records; false once the converter's
    // limit of recipes is reached (the rest of the input is not read).
    bool takePiece(PieceDone& d, const QString& input)
    {
        if (d.piece.refused) {
            const ReadProblem p = refusedPiece(d.piece, input);
            problem(placeText(p.place, p.recipe, p.text));
            return true;
        }
        // In the order of the input's lines, so that where the pieces were
        // cut does not show.
        std::size_t next = 0;
        const auto problemsBefore = [&](int line) {
            for (; next < d.problems.size() && d.problems[next].place.line <= line; ++next)
                problem(placeText(d.problems[next].place, d.problems[next].recipe, d.problems[next].text));
        };
        for (std::size_t i = 0; i < d.fitted.size(); ++i) {
            problemsBefore(d.places[i].line);
            if (records_.size() >= recipeLimit_) {
                ReadResult full;
                full.roomFor(d.places[i], 0);
                for (const ReadProblem& p : full.problems)
                    problem(placeText(p.place, p.recipe, p.text));
                return false;
            }
            takeFitted(d.fitted[i]);
        }
        problemsBefore(std::numeric_limits<int>::max());
        d.fitted.clear();
        return true;
    }

    void takeFitted(Fitted& f)
    {
        for (const Cut& c : f.cuts) {
            tell(placeText(c.place, c.recipe, c.text));
            ++byKind_[std::size_t(c.kind)];
            ++cuts_;
        }
        int more = 0;
        for (std::size_t k = 0; k < f.unshown.size(); ++k) {
            byKind_[k] += f.unshown[k];
            more += f.unshown[k];
        }
        if (more > 0) {
            const Cut& last = f.cuts.back();
            tell(placeText(last.place, last.recipe, QStringLiteral("%1 more cuts, not shown one by one").arg(more)));
            cuts_ += more;
        }
        records_.push_back(std::move(f.record));
        ++read_;
    }

    void flushPending()
    {
        if (pending_.empty())
            return;
        fitAll(pending_, pendingName_);
        pending_.clear();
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
        for (Fitted& f : fitted)
            takeFitted(f);
    }

    // The records of a recipe file that was read whole, or the problem that
    // says why it was not.
    bool take(const FileOutcome& read, RecipeList& list, const QString& shownName)
    {
        if (!read.ok) {
            problem(QStringLiteral("%1: %2; not read").arg(shownName, read.error));
            return false;
        }
        if (list.count() == 0)
            problem(QStringLiteral("%1: no recipe found").arg(shownName));
        read_ += list.count();
        for (RecordPtr& r : list.takeAll())
            records_.push_back(std::move(r));
        return true;
    }

    const Options& o_;
    WordLists lists_;
    Progress progress_;
    std::vector<RecordPtr> records_;
    // The recipes of a collection's members not yet fitted.
    std::vector<SourceRecipe> pending_;
    QString pendingName_;
    bool collecting_ = false;
    const std::size_t recipeLimit_ = recipeLimit();
    // The bytes of a piece; COOKORUM_CONVERT_PIECE_BYTES sets a smaller one,
    // so that a small input is cut into many pieces.
    const qsizetype pieceBytes_ = [] {
        bool ok = false;
        const qsizetype n = qEnvironmentVariableIntValue("COOKORUM_CONVERT_PIECE_BYTES", &ok);
        return ok && n > 0 ? n : kPieceBytes;
    }();
    // A regular file larger than this is read a block at a time.
    static constexpr qsizetype kStreamBlock = 4 << 20;
    // The bytes of the pieces read at once, at most (and a recipe's more).
    static constexpr qsizetype kBatchBytes = 16 << 20;
    int read_ = 0, cuts_ = 0, skipped_ = 0, existing_ = 0;
    std::array<int, kCutKinds> byKind_{};
    int reportFd_ = -1;
    bool reportFailed_ = false;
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
    QString out = QStringLiteral("\nAlso (FORMAT for --from, or --to where it says \"out\"):\n");
    for (const FormatRow& row : formatTable())
        out += QStringLiteral("  %1: %2%3\n")
                   .arg(QLatin1String(row.key), QLatin1String(row.help),
                        row.written ? QStringLiteral(" (in and out)") : QStringLiteral(" (in)"));
    return out + QStringLiteral("A zip or gzip archive, or a folder, is read member by member (reports name FILE:MEMBER);\n"
                                "a hostile one (a path out of it, a link, a member too large, too many members) is refused.");
}

int usageError(const QString& text)
{
    say(QStringLiteral("cookorum-convert: ") + text);
    say(QStringLiteral("Try 'cookorum-convert --help'."));
    return kNothingWritten;
}

} // namespace

int main(int argc, char* argv[])
{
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
    const QCommandLineOption encodingOpt(QStringLiteral("encoding"),
                                         QStringLiteral("Encoding of text inputs: cp437, cp1252, latin1, utf-8 (default: UTF-16 or UTF-8 by a byte-order mark, UTF-8 when valid, else cp1252)."),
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
    for (int i = 0; i < argc; ++i)
        arguments << argumentText(argv[i]);
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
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
    if (!o.report.isEmpty() && o.report == o.output)
        return usageError(QStringLiteral("--report and the output cannot be the same file"));
    if (!o.report.isEmpty() && o.inputs.contains(o.report))
        return usageError(QStringLiteral("--report cannot name an input: it would be emptied before it is read"));
    {
        bool number = false;
        const double seconds = parser.value(fifoWaitOpt).toDouble(&number);
        if (!number || !(seconds >= 0) || seconds > 86400)
            return usageError(QStringLiteral("--fifo-wait: \"%1\" is not a number of seconds from 0 to 86400")
                                  .arg(parser.value(fifoWaitOpt)));
        o.fifoWaitMs = int(seconds * 1000);
    }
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
        const OutputKind kind = outputKind(nativeBytes(o.output), &why);
        if (kind == OutputKind::Refused)
            return usageError(QStringLiteral("%1 %2").arg(o.output, why));
        if (o.merge && kind == OutputKind::Stream)
            return usageError(QStringLiteral("--merge needs a regular recipe file to merge into; %1 is a stream").arg(o.output));
    }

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
