// The byte cutter of the text inputs read in pieces.
#include "pieces.h"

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
    buffer_.append(bytes.data(), bytes.size());
    scan(false);
}

void PieceCutter::finish()
{
    scan(true);
    if (!skipping_ && !buffer_.isEmpty())
        give(buffer_.size(), scannedLines_);
    buffer_.clear();
}

void PieceCutter::give(qsizetype end, int lines)
{
    Piece piece;
    piece.bytes = buffer_.first(end);
    piece.firstLine = line_;
    piece.offset = offset_;
    buffer_.remove(0, end);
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
        buffer_.remove(0, p);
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
        const char* d = buffer_.constData();
        const qsizetype n = buffer_.size();
        if (p >= n)
            break;
        // The search for the line's end goes on where the last one stopped.
        qsizetype e = std::max(p, lineEndFrom_);
        while (e < n && d[e] != '\n' && d[e] != '\r')
            ++e;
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
                    p = buffer_.size();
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

void InputEncoding::feed(QByteArrayView bytes)
{
    if (!started_ && !bytes.isEmpty()) {
        started_ = true;
        bom_ = bytes.startsWith("\xEF\xBB\xBF");
    }
    if (bom_ || !valid_ || bytes.isEmpty())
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

Encoding InputEncoding::encoding()
{
    if (!bom_ && valid_ && !tail_.isEmpty())
        valid_ = QByteArrayView(tail_).isValidUtf8();
    tail_.clear();
    return (bom_ || valid_) ? Encoding::Utf8 : Encoding::Cp1252;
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
