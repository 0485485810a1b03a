// The byte cutter of the text inputs read in pieces.
#include "pieces.h"

#include "data/parallel.h"

#include <atomic>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>

namespace cko::convert {
namespace {

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Whether `line` holds `word` (lower case ASCII, one blank standing for any
// run of blanks), letters compared without case.
bool holds(QByteArrayView line, const char* word)
{
    const qsizetype w = qsizetype(std::strlen(word));
    for (qsizetype from = 0; from + w <= line.size(); ++from) {
        qsizetype i = from, k = 0;
        while (k < w && i < line.size()) {
            if (word[k] == ' ') {
                if (!blank(line[i]))
                    break;
                while (i < line.size() && blank(line[i]))
                    ++i;
                ++k;
                continue;
            }
            if (lower(line[i]) != word[k])
                break;
            ++i;
            ++k;
        }
        if (k == w)
            return true;
    }
    return false;
}

// Where the first CR or LF in [from, n) is; n without one. Sixteen bytes
// are looked at together where the processor can.
qsizetype lineBreak(const char* d, qsizetype from, qsizetype n)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; from + 16 <= n; from += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        if (hits != 0)
            return from + __builtin_ctz(static_cast<unsigned>(hits));
    }
#endif
    while (from < n && d[from] != '\n' && d[from] != '\r')
        ++from;
    return from;
}

} // namespace

bool readsInPieces(Format format)
{
    return format == Format::MealMaster || format == Format::RezKonv || format == Format::MasterCook;
}

PieceCutter::PieceCutter(Format format, Take take, qsizetype pieceBytes, qsizetype recipeLimit)
    : format_(format), take_(std::move(take)), pieceBytes_(std::max<qsizetype>(1, pieceBytes)),
      recipeLimit_(std::max<qsizetype>(1, recipeLimit))
{
}

// A recipe's first line, as the format's reader tells it; a line told here
// is always one the reader starts a recipe at (it may start at a few more,
// which only makes a piece longer).
bool PieceCutter::isStart(QByteArrayView line) const
{
    switch (format_) {
    case Format::MealMaster:
        return (line.startsWith("MMMMM") || line.startsWith("-----")) && holds(line, "meal-master");
    case Format::RezKonv:
        return line.startsWith("=====") && holds(line, "rezkonv");
    case Format::MasterCook: {
        qsizetype i = 0;
        while (i < line.size() && blank(line[i]))
            ++i;
        return i < line.size() && line[i] == '*' && holds(line, "exported from mastercook");
    }
    default:
        return false;
    }
}

void PieceCutter::feed(QByteArrayView bytes)
{
    // What was given or dropped goes once a block, not once a piece.
    buffer_.remove(0, base_);
    base_ = 0;
    buffer_.append(bytes.data(), bytes.size());
    scan(false);
}

void PieceCutter::finish()
{
    scan(true);
    if (!skipping_ && buffer_.size() > base_)
        give(buffer_.size() - base_, scannedLines_);
    buffer_.clear();
    base_ = 0;
}

void PieceCutter::give(qsizetype end, int lines)
{
    Piece piece;
    piece.bytes = QByteArray(buffer_.constData() + base_, end);
    piece.firstLine = line_;
    piece.offset = offset_;
    base_ += end;
    lineEndFrom_ = std::max<qsizetype>(0, lineEndFrom_ - end);
    scanned_ = std::max<qsizetype>(0, scanned_ - end);
    offset_ += end;
    line_ += lines;
    scannedLines_ -= lines;
    lastStart_ = 0;
    linesAtLastStart_ = 0;
    take_(std::move(piece));
}

void PieceCutter::scan(bool atEnd)
{
    qsizetype p = scanned_;
    // Drops [0, p): a refused recipe's or the text before the first start.
    const auto drop = [&] {
        base_ += p;
        lineEndFrom_ = std::max<qsizetype>(0, lineEndFrom_ - p);
        offset_ += p;
        line_ += scannedLines_;
        scannedLines_ = 0;
        lastStart_ = 0;
        linesAtLastStart_ = 0;
        p = 0;
    };
    const auto refuse = [&] {
        if (!skipping_) {
            Piece piece;
            piece.firstLine = line_;
            piece.offset = offset_;
            piece.refused = true;
            take_(std::move(piece));
        }
        skipping_ = true;
    };
    for (;;) {
        const char* d = buffer_.constData() + base_;
        const qsizetype n = buffer_.size() - base_;
        if (p >= n)
            break;
        // The search for the line's end goes on where the last one stopped.
        const qsizetype e = lineBreak(d, std::max(p, lineEndFrom_), n);
        lineEndFrom_ = e;
        qsizetype next;
        if (e == n) {
            if (!atEnd) {
                if (n - lastStart_ > recipeLimit_) {
                    if (lastStart_ > 0 && !skipping_)
                        give(lastStart_, linesAtLastStart_);
                    // One line longer than a recipe may be: nothing of it
                    // is kept, and its rest is no line start.
                    refuse();
                    p = buffer_.size() - base_;
                    drop();
                    midLine_ = true;
                }
                break;
            }
            next = n;
        } else if (d[e] == '\r') {
            if (e + 1 == n && !atEnd)
                break;
            next = (e + 1 < n && d[e + 1] == '\n') ? e + 2 : e + 1;
        } else {
            next = e + 1;
        }
        const bool lineStart = !(p == 0 && midLine_);
        // The input's first line may start with UTF-8's byte-order mark.
        const qsizetype mark = (offset_ == 0 && p == 0 && QByteArrayView(d, e).startsWith("\xEF\xBB\xBF")) ? 3 : 0;
        if (lineStart && isStart(QByteArrayView(d + p + mark, e - p - mark))) {
            if (skipping_) {
                drop();
                skipping_ = false;
                continue;
            }
            if (p >= pieceBytes_) {
                give(p, scannedLines_);
                p = 0;
                continue;
            }
            lastStart_ = p;
            linesAtLastStart_ = scannedLines_;
        }
        if (p == 0)
            midLine_ = false;
        lineEndFrom_ = 0;
        if (next > e)
            ++scannedLines_;
        p = next;
        if (p - lastStart_ > recipeLimit_) {
            // The recipes before the one that is too long are read.
            if (lastStart_ > 0 && !skipping_) {
                p -= lastStart_;
                give(lastStart_, linesAtLastStart_);
            }
            refuse();
            drop();
        }
    }
    scanned_ = p;
}

QString decodePiece(QByteArrayView bytes, bool first, Encoding encoding)
{
    if (encoding == Encoding::Utf8 && !first)
        return QString::fromUtf8(bytes);
    return decodeInput(bytes, encoding);
}

void InputEncoding::Utf8Check::feed(QByteArrayView bytes)
{
    if (!valid_ || bytes.isEmpty())
        return;
    tail_.append(bytes.data(), bytes.size());
    // Valid UTF-8 as a whole is valid in parts cut before a byte that is no
    // continuation byte, and the other way round.
    qsizetype cut = tail_.size();
    while (cut > 0 && cut > tail_.size() - 4 && (static_cast<unsigned char>(tail_[cut - 1]) & 0xC0) == 0x80)
        --cut;
    if (cut > 0 && static_cast<unsigned char>(tail_[cut - 1]) >= 0xC0)
        --cut;
    valid_ = QByteArrayView(tail_).first(cut).isValidUtf8();
    tail_.remove(0, cut);
}

bool InputEncoding::Utf8Check::valid()
{
    if (valid_ && !tail_.isEmpty())
        valid_ = QByteArrayView(tail_).isValidUtf8();
    tail_.clear();
    return valid_;
}

void InputEncoding::feed(QByteArrayView bytes)
{
    if (!started_ && !bytes.isEmpty()) {
        started_ = true;
        bom_ = bytes.startsWith("\xEF\xBB\xBF");
    }
    if (!bom_)
        check_.feed(bytes);
}

Encoding InputEncoding::encoding()
{
    return (bom_ || check_.valid()) ? Encoding::Utf8 : Encoding::Cp1252;
}

Encoding encodingInParts(qint64 size, const std::function<qint64(qint64, char*, qint64)>& readAt, qint64 partBytes,
                         int threads)
{
    constexpr qint64 kBlock = qint64(1) << 20;
    partBytes = std::max<qint64>(1, partBytes);
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    // Blocks fed in order, on this thread alone: what a failed read in
    // parallel falls back to.
    const auto inOrder = [&] {
        InputEncoding e;
        QByteArray block(std::min(kBlock, std::max<qint64>(1, size)), Qt::Uninitialized);
        for (qint64 at = 0; at < size;) {
            const qint64 got = readAt(at, block.data(), std::min<qint64>(block.size(), size - at));
            if (got <= 0)
                break;
            e.feed(QByteArrayView(block).first(got));
            at += got;
        }
        return e.encoding();
    };
    char mark[3];
    const qint64 marked = size > 0 ? readAt(0, mark, std::min<qint64>(3, size)) : 0;
    if (marked < 0)
        return inOrder();
    if (QByteArrayView(mark, marked) == QByteArrayView("\xEF\xBB\xBF"))
        return Encoding::Utf8;
    const qint64 parts = (size + partBytes - 1) / partBytes;
    std::atomic<bool> invalid{false}, failed{false};
    std::atomic<qint64> next{0};
    // Where part k starts: its nominal offset moved past the continuation
    // bytes there (four in a row are never UTF-8).
    const auto startOf = [&](qint64 k) -> qint64 {
        if (k <= 0)
            return 0;
        const qint64 at = k * partBytes;
        if (at >= size)
            return size;
        char head[4];
        const qint64 got = readAt(at, head, std::min<qint64>(4, size - at));
        if (got <= 0) {
            failed = true;
            return size;
        }
        qint64 i = 0;
        while (i < got && i < 3 && continuation(head[i]))
            ++i;
        if (i == 3 && got == 4 && continuation(head[3]))
            invalid = true;
        return at + i;
    };
    const auto task = [&] {
        QByteArray block;
        // Every part is read even once one is found invalid, so that a read
        // that fails is always found, as the blocks in order find it.
        for (qint64 k; !failed && (k = next.fetch_add(1)) < parts;) {
            const qint64 from = startOf(k), to = startOf(k + 1);
            if (block.isEmpty() && from < to)
                block = QByteArray(std::min(kBlock, partBytes + 4), Qt::Uninitialized);
            InputEncoding::Utf8Check check;
            for (qint64 at = from; at < to;) {
                const qint64 got = readAt(at, block.data(), std::min<qint64>(block.size(), to - at));
                if (got <= 0) {
                    failed = true;
                    return;
                }
                if (!invalid)
                    check.feed(QByteArrayView(block).first(got));
                at += got;
            }
            if (!invalid && !check.valid())
                invalid = true;
        }
    };
    runTogether(
        int(std::min<qint64>(std::max(1, threads), parts)), task, [] {}, 200);
    if (failed)
        return inOrder();
    return invalid ? Encoding::Cp1252 : Encoding::Utf8;
}

ReadResult readPiece(Format format, const Piece& piece, Encoding encoding, const QString& fileName)
{
    ReadResult result;
    if (piece.refused) {
        result.problems.push_back(refusedPiece(piece, fileName));
        return result;
    }
    {
        const QString text = decodePiece(piece.bytes, piece.offset == 0, encoding);
        result = readText(format, text, fileName);
    }
    const int lines = piece.firstLine - 1;
    for (ReadProblem& p : result.problems)
        if (p.place.line > 0)
            p.place.line += lines;
    for (SourceRecipe& r : result.recipes)
        if (r.place.line > 0)
            r.place.line += lines;
    return result;
}

ReadProblem refusedPiece(const Piece& piece, const QString& fileName)
{
    return {{fileName, piece.firstLine}, QString(),
            QStringLiteral("more than %1 MiB of text without a recipe start, the most a recipe may have; "
                           "skipped up to the next recipe")
                .arg(kRecipeByteLimit >> 20)};
}

ReadResult readByPieces(Format format, QByteArrayView bytes, Encoding encoding, const QString& fileName,
                        qsizetype pieceBytes, qsizetype recipeLimit)
{
    ReadResult all;
    const auto read = [&](Piece&& piece) { all.append(readPiece(format, piece, encoding, fileName)); };
    PieceCutter cutter(format, read, pieceBytes, recipeLimit);
    cutter.feed(bytes);
    cutter.finish();
    return all;
}

} // namespace cko::convert
