// The cutter of the texts read in pieces on arbitrary bytes: the pieces are
// the input's bytes in order with their lines, and read one by one they
// give what the whole text gives, however small the pieces and the blocks
// the bytes come in.
#include "fuzz_check.h"
#include "fuzz_convert_check.h"

#include "pieces.h"
#include "readers.h"

using namespace cko::convert;

namespace {

QStringList described(const ReadResult& r)
{
    QStringList out;
    for (const SourceRecipe& s : r.recipes)
        out << QString::number(s.place.line) + u' ' + s.title + u'|' + s.ingredients.join(u'/') + u'|'
                   + s.directions.join(u'/');
    for (const ReadProblem& p : r.problems)
        out << QString::number(p.place.line) + u' ' + p.recipe + u':' + p.text;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static constexpr Format kFormats[] = {Format::MealMaster, Format::RezKonv, Format::MasterCook};
    const Format format = kFormats[data[0] % 3];
    const qsizetype pieceBytes = 1 + data[1] % 64;
    const qsizetype feedBytes = 1 + data[1] / 64;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const Encoding encoding = (bytes.startsWith("\xEF\xBB\xBF") || bytes.isValidUtf8()) ? Encoding::Utf8 : Encoding::Cp1252;

    QByteArray joined;
    ReadResult all;
    int line = 1;
    PieceCutter cutter(format, [&](Piece&& p) {
        FUZZ_CHECK(!p.refused);
        FUZZ_CHECK(p.offset == joined.size());
        FUZZ_CHECK(p.firstLine == line);
        for (qsizetype i = 0; i < p.bytes.size(); ++i)
            if (p.bytes[i] == '\n' || (p.bytes[i] == '\r' && (i + 1 >= p.bytes.size() || p.bytes[i + 1] != '\n')))
                ++line;
        joined += p.bytes;
        all.append(readPiece(format, p, encoding, QStringLiteral("in")));
    }, pieceBytes);
    for (qsizetype at = 0; at < bytes.size(); at += feedBytes)
        cutter.feed(bytes.sliced(at, std::min(feedBytes, bytes.size() - at)));
    cutter.finish();
    FUZZ_CHECK(joined == bytes);
    const ReadResult whole = readText(format, decodeInput(bytes, encoding), QStringLiteral("in"));
    FUZZ_CHECK(described(all) == described(whole));

    // With a small limit of a recipe's size, what is read is still read as
    // in the whole, each refused part named at a line of the input.
    const ReadResult limited = readByPieces(format, bytes, encoding, QStringLiteral("in"), pieceBytes, 32);
    for (const ReadProblem& p : limited.problems)
        FUZZ_CHECK(p.place.line >= 1 && p.place.line <= line);
    return 0;
}
