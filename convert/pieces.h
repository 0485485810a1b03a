#pragma once
// Cutting a text input's bytes at recipe starts, so that an input of any
// size is decoded and read a piece at a time (and the pieces on many
// threads): a reader whose recipes each start at a line of their own reads
// a piece that begins at such a line exactly as it reads the same lines in
// the whole text. A recipe start is told from the bytes alone (the header
// lines are ASCII), so the bytes are cut before they are decoded.

#include "readers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace cko::convert {

// Whether inputs of the format may be read in pieces: the formats whose
// recipes start at a header line (Meal-Master, RezKonv, MasterCook's text).
bool readsInPieces(Format format);

// The bytes a piece holds at least before it is cut at the next recipe
// start, and the most one recipe (from its start line to the next recipe's)
// may take: a longer one is refused, with a message.
constexpr qsizetype kPieceBytes = 256 << 10;
constexpr qsizetype kRecipeByteLimit = 64 << 20;

struct Piece {
    QByteArray bytes;   // whole lines; empty for a refused recipe
    int firstLine = 1;  // the 1-based line of the input its first line is
    qint64 offset = 0;  // where its bytes start in the input
    // More text than a recipe may have without a recipe start, from
    // firstLine to the next start: it is left out.
    bool refused = false;
};

// Takes an input's bytes as they come and gives whole pieces, each from a
// recipe start (the first from the input's start) to the next start at or
// after `pieceBytes`; a refused part is given without its bytes.
class PieceCutter {
public:
    using Take = std::function<void(Piece&&)>;
    PieceCutter(Format format, Take take, qsizetype pieceBytes = kPieceBytes,
                qsizetype recipeLimit = kRecipeByteLimit);

    void feed(QByteArrayView bytes);
    // The end of the input: the rest goes out as the last piece.
    void finish();

private:
    void scan(bool atEnd);
    void give(qsizetype end, int lines);
    bool isStart(QByteArrayView line) const;

    Format format_;
    Take take_;
    qsizetype pieceBytes_, recipeLimit_;
    QByteArray buffer_;  // from base_ on: from a line start, the input from offset_
    qsizetype base_ = 0; // the bytes of buffer_ before this were given or dropped
    qint64 offset_ = 0;
    int line_ = 1;           // the line buffer_ starts at
    qsizetype scanned_ = 0;  // the lines before this were looked at
    qsizetype lineEndFrom_ = 0; // no line end before this after scanned_
    int scannedLines_ = 0;   // and this many line breaks are in them
    qsizetype lastStart_ = 0; // the last recipe start in buffer_
    int linesAtLastStart_ = 0;
    bool skipping_ = false;  // dropping a refused recipe's bytes
    bool midLine_ = false;   // a dropped part of a line came before buffer_
};

// Decodes one piece as decodeInput decodes the whole input in `encoding`
// (not Auto: that is the whole input's to say, see inputEncoding): only
// the input's first piece may start with a byte-order mark.
QString decodePiece(QByteArrayView bytes, bool first, Encoding encoding);

// Says the encoding of Encoding::Auto for an input read in blocks: fed
// every block in order, encoding() is then UTF-8 when the input starts with
// UTF-8's byte-order mark or is valid UTF-8 as a whole, else Windows-1252.
class InputEncoding {
public:
    void feed(QByteArrayView bytes);
    Encoding encoding();

    // Whether bytes fed in order are valid UTF-8 together.
    class Utf8Check {
    public:
        void feed(QByteArrayView bytes);
        bool valid();

    private:
        QByteArray tail_; // the end of a block, up to where a sequence may start
        bool valid_ = true;
    };

private:
    Utf8Check check_;
    bool started_ = false, bom_ = false;
};

// What InputEncoding says of the `size` bytes that `readAt(at, into, n)`
// reads (up to n bytes from offset `at` into `into`: how many, -1 when the
// read fails), told from parts of about `partBytes` bytes, up to `threads`
// of them at once. Each part starts at a character's first byte, so the
// whole is valid UTF-8 when every part is. A failed read gives the answer
// of the bytes before it, as the blocks fed in order would.
Encoding encodingInParts(qint64 size, const std::function<qint64(qint64 at, char* into, qint64 n)>& readAt,
                         qint64 partBytes, int threads);

// Reads the piece's recipes and problems with the format's reader, their
// lines those of the whole input.
ReadResult readPiece(Format format, const Piece& piece, Encoding encoding, const QString& fileName);

// The problem of a refused piece.
ReadProblem refusedPiece(const Piece& piece, const QString& fileName);

// The whole input cut and read piece by piece on the calling thread, the
// pieces' results one after the other: what the converter's pieces give.
ReadResult readByPieces(Format format, QByteArrayView bytes, Encoding encoding, const QString& fileName,
                        qsizetype pieceBytes = kPieceBytes, qsizetype recipeLimit = kRecipeByteLimit);

} // namespace cko::convert
