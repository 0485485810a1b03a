// Reading one input into records; see import.h.
#include "import.h"

#include "data/parallel.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <future>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cko::convert {
namespace {

// A text input of a format not read in pieces is decoded and read whole;
// beyond the readers' limit it is refused instead of filling memory. One
// read in pieces has a limit per recipe instead (pieces.h). A recipe file
// is records already and may be as large as the machine holds.
constexpr qint64 kMaxTextInput = kInputLimit;
constexpr qint64 kMaxRecipeFile = qint64(1) << 40;

// A regular file larger than this, of a format read in pieces, is read a
// block at a time.
constexpr qsizetype kStreamBlock = 4 << 20;
// The bytes of the pieces read at once, at most (and a recipe's more).
constexpr qsizetype kBatchBytes = 16 << 20;
// The bytes of the input whose encoding one thread tells at once.
constexpr qint64 kEncodingPartBytes = qint64(16) << 20;

QString placeText(const SourcePlace& place, const QString& recipe, const QString& text)
{
    QString out = place.file;
    if (place.line > 0)
        out += QLatin1Char(':') + QString::number(place.line);
    out += QStringLiteral(": ");
    // A name is shown as far as it tells the recipe: one of megabytes would
    // make every line of its cuts as long.
    constexpr qsizetype kShownName = 80;
    if (recipe.size() > kShownName) {
        qsizetype n = kShownName - 3;
        if (recipe[n - 1].isHighSurrogate())
            --n;
        out += recipe.left(n) + QStringLiteral("...: ");
    } else if (!recipe.isEmpty()) {
        out += recipe + QStringLiteral(": ");
    }
    return out + text;
}

bool namedAsRecipeFile(const QString& name)
{
    return name.endsWith(QLatin1String(".ckz"), Qt::CaseInsensitive);
}

// The recipes the converter holds at most: a record and what it is
// fitted from take about 4 KiB however small the recipe in the input, and
// together they may fill half the machine's memory.
std::size_t recipeLimit()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 1000000;
    return std::max<std::size_t>(10000, std::size_t(pages) / 2 * std::size_t(pageSize) / 4096);
}

} // namespace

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

// What the summary calls each kind of cut.
QString cutKindText(CutKind kind)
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

Importer::Importer(WordLists lists, ImportOptions options)
    : lists_(std::move(lists)),
      o_(options),
      recipeLimit_(recipeLimit()),
      // COOKORUM_CONVERT_PIECE_BYTES sets a smaller piece, so that a small
      // input is cut into many pieces.
      pieceBytes_([] {
          bool ok = false;
          const qsizetype n = qEnvironmentVariableIntValue("COOKORUM_CONVERT_PIECE_BYTES", &ok);
          return ok && n > 0 ? n : kPieceBytes;
      }())
{
}

void Importer::show(const QString& text, qint64 done, qint64 total, bool force)
{
    if (onProgress)
        onProgress(ImportProgress{text, done, total, force});
}

void Importer::tell(const QString& text)
{
    if (onLine)
        onLine(text);
}

void Importer::problem(const QString& text)
{
    tell(text);
    ++skipped_;
}

// The progress of a long read, in MiB.
std::function<void(qint64, qint64)> Importer::shownBytes(const QString& name)
{
    return [this, name](qint64 done, qint64 total) {
        if (total > 0)
            show(QStringLiteral("reading %1: %2 of %3 MiB").arg(name).arg(done >> 20).arg(total >> 20), done, total);
        else
            show(QStringLiteral("reading %1: %2 MiB").arg(name).arg(done >> 20), done);
    };
}

bool Importer::readInput(const QString& input)
{
    show(QStringLiteral("reading %1").arg(input), 0, 0, true);
    if (input != QLatin1String("-") && QFileInfo(input).isDir())
        return readCollection(input, [&](const MemberSink& take) { return readFolder(input, take); });
    std::optional<Format> format = o_.from;
    const bool recordsOnly = format == Format::RecipeFile || (!format && namedAsRecipeFile(input));
    if (!recordsOnly && input != QLatin1String("-"))
        if (const std::optional<bool> streamed = streamInput(input, format))
            return *streamed;
    InputBytes in = readInputBytes(nativeBytes(input), recordsOnly ? kMaxRecipeFile : kMaxTextInput, o_.fifoWaitMs,
                                   shownBytes(input));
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
bool Importer::readCollection(const QString& shownName, const std::function<Collection(const MemberSink&)>& read)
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

bool Importer::readBytesAs(const QString& input, QByteArray bytes, std::optional<Format> format)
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
    // UTF-16, told by its mark or by its bytes once a recipe file is ruled
    // out, is read as the same text in UTF-8.
    if (format != Format::RecipeFile && encoding == Encoding::Auto && utf16Of(bytes)) {
        bytes = decodeInput(bytes, Encoding::Auto).toUtf8();
        encoding = Encoding::Utf8;
        if (!o_.from)
            format = detectFormat(bytes, input);
    }
    if (!format) {
        problem(
            QStringLiteral("%1: the format is not known by its content or its name; say it with --from").arg(input));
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

void Importer::flushPending()
{
    if (pending_.empty())
        return;
    fitAll(pending_, pendingName_);
    pending_.clear();
}

// A regular file of a format read in pieces, larger than a first block:
// read a block at a time, cut at recipe starts, so that its size does
// not count, only its recipes'. Nothing when it is to be read whole.
std::optional<bool> Importer::streamInput(const QString& input, std::optional<Format> format)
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
    if (isArchive(block) || (o_.encoding == Encoding::Auto && utf16Of(block)))
        return std::nullopt;
    if (!format) {
        // A whole number of records that start as records is told from all
        // of its bytes, read whole.
        const qsizetype records = kStreamBlock / qsizetype(kRecordSize) * qsizetype(kRecordSize);
        if (size % qint64(kRecordSize) == 0
            && detectFormat(QByteArrayView(block).first(records), input) == Format::RecipeFile)
            return std::nullopt;
        format = detectFormat(block, input);
    }
    if (!format || !readsInPieces(*format))
        return std::nullopt;

    const auto shown = shownBytes(input);
    Encoding encoding = o_.encoding;
    if (encoding == Encoding::Auto) {
        encoding = encodingInParts(
            size,
            [&](qint64 at, char* into, qint64 n) -> qint64 {
                qint64 got = 0;
                while (got < n) {
                    const ssize_t r = ::pread(fd, into + got, std::size_t(n - got), off_t(at + got));
                    if (r < 0 && errno == EINTR)
                        continue;
                    if (r < 0)
                        return -1;
                    if (r == 0)
                        break;
                    got += r;
                }
                return got;
            },
            kEncodingPartBytes, usableProcessors());
    }
    return readInPieces(input, *format, encoding, [&](PieceCutter& cutter) {
        for (qint64 at = 0;;) {
            const qsizetype got = readAt(at, block);
            if (got < 0) {
                // The reader's own words for the failure (strerror_r: the
                // pieces' workers run meanwhile).
                char text[256];
                return QString::fromLocal8Bit(::strerror_r(errno, text, sizeof text));
            }
            if (got == 0)
                return QString();
            cutter.feed(QByteArrayView(block).first(got));
            at += got;
            shown(at, size);
        }
    });
}

// Reads an input in pieces: `feed` gives the cutter all of the input's
// bytes (an error text when a read fails part way). Pieces are read and
// fitted many at a time on the workers while the next batch is cut, then
// taken in input order on the calling thread, so the records and the
// messages are those of one thread.
bool Importer::readInPieces(const QString& input, Format format, Encoding encoding,
                  const std::function<QString(PieceCutter&)>& feed)
{
    flushPending();
    const std::size_t before = records_.size();
    std::vector<Piece> batch;
    qsizetype batchBytes = 0;
    bool full = false;
    const int threads = usableProcessors();
    const std::size_t batchSize = std::size_t(std::max(4, threads * 2));
    const auto readBatch = [this, &input, format, encoding, threads](std::vector<Piece> pieces) {
        std::vector<PieceDone> done(pieces.size());
        std::atomic<std::size_t> next{0};
        runTogether(
            int(std::min<std::size_t>(pieces.size(), std::size_t(threads))),
            [&] {
                for (std::size_t i; (i = next.fetch_add(1)) < pieces.size();)
                    readOnePiece(std::move(pieces[i]), input, format, encoding, done[i]);
            },
            [] {}, 200);
        return done;
    };
    // The batch the workers read while the calling thread cuts the next.
    std::future<std::vector<PieceDone>> reading;
    const auto take = [&] {
        if (!reading.valid())
            return;
        std::vector<PieceDone> done = reading.get();
        for (PieceDone& d : done)
            if (!full)
                full = !takePiece(d, input);
    };
    const auto run = [&] {
        take();
        if (batch.empty() || full)
            return;
        reading = std::async(std::launch::async, readBatch, std::move(batch));
        batch.clear();
        batchBytes = 0;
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
    take();
    if (!error.isEmpty()) {
        problem(QStringLiteral("%1: %2").arg(input, error));
        return false;
    }
    if (records_.size() == before)
        problem(QStringLiteral("%1: no recipe found").arg(input));
    return true;
}

void Importer::readOnePiece(Piece&& piece, const QString& input, Format format, Encoding encoding, PieceDone& out)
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
bool Importer::takePiece(PieceDone& d, const QString& input)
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

void Importer::takeFitted(Fitted& f)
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

// Fits the recipes on a few threads (each recipe on its own), then
// reports the cuts and keeps the records in input order.
void Importer::fitAll(std::vector<SourceRecipe>& recipes, const QString& shownName)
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
        [&] {
            const std::size_t d = done.load();
            show(QStringLiteral("%1: %2 of %3 recipes").arg(shownName).arg(d).arg(n), qint64(d), qint64(n));
        },
        200);
    records_.reserve(records_.size() + n);
    for (Fitted& f : fitted)
        takeFitted(f);
}

// The records of a recipe file that was read whole, or the problem that
// says why it was not.
bool Importer::take(const FileOutcome& read, RecipeList& list, const QString& shownName)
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

} // namespace cko::convert
