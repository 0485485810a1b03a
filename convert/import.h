#pragma once
// Reading one input of any format the converter knows into records: the
// bytes read once, the format told, the text decoded and read, each recipe
// fitted into a record, every cut and skipped recipe reported. An archive
// or a folder is read member by member ("FILE:MEMBER: ..." in its lines).
// The command line and the main window's drop both read through here.
//
//     Importer importer(WordLists::standard(&settings));
//     importer.onLine = [&](const QString& line) { report << line; };
//     for (const QString& name : names)
//         importer.readInput(name);
//     std::vector<RecordPtr> records = importer.takeRecords();

#include "collection.h"
#include "fit.h"
#include "formats.h"
#include "pieces.h"
#include "readers.h"
#include "record_io.h"

#include "data/recipe_list.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace cko::convert {

// How far a long read is: a line to show, and where a bar stands (done of
// total; total 0 when not known). `force` asks for the line to be shown
// now, as a new input starts.
struct ImportProgress {
    QString text;
    qint64 done = 0;
    qint64 total = 0;
    bool force = false;
};

struct ImportOptions {
    std::optional<Format> from;         // the format of every input; told from each when unset
    Encoding encoding = Encoding::Auto; // of every text input
    int fifoWaitMs = 10000;             // how long a named pipe may stay silent
};

class Importer {
public:
    explicit Importer(WordLists lists, ImportOptions options = {});

    // Each line of the report: a cut ("FILE:LINE: RECIPE: text") or
    // something not read.
    std::function<void(const QString&)> onLine;
    // The progress of a long read or fitting; called on the caller's thread.
    std::function<void(const ImportProgress&)> onProgress;

    // Reads one input: a file, a folder, or "-" for standard input. False
    // when nothing of it could be read.
    bool readInput(const QString& input);

    // The records read so far, in input order; the importer holds none after.
    std::vector<RecordPtr> takeRecords() { return std::move(records_); }

    int read() const { return read_; }
    int cuts() const { return cuts_; }
    int skipped() const { return skipped_; }
    // The cuts by kind, shown one by one or not.
    const std::array<int, kCutKinds>& cutsByKind() const { return byKind_; }

private:
    bool readCollection(const QString& shownName, const std::function<Collection(const MemberSink&)>& read);
    bool readBytesAs(const QString& input, QByteArray bytes, std::optional<Format> format);
    // One piece of an input, read and fitted on a worker.
    struct PieceDone {
        Piece piece;
        std::vector<ReadProblem> problems;
        std::vector<Fitted> fitted;
        std::vector<SourcePlace> places;
    };
    std::optional<bool> streamInput(const QString& input, std::optional<Format> format);
    bool readInPieces(const QString& input, Format format, Encoding encoding,
                      const std::function<QString(PieceCutter&)>& feed);
    void readOnePiece(Piece&& piece, const QString& input, Format format, Encoding encoding, PieceDone& out);
    bool takePiece(PieceDone& d, const QString& input);
    void takeFitted(Fitted& f);
    void flushPending();
    void fitAll(std::vector<SourceRecipe>& recipes, const QString& shownName);
    bool take(const FileOutcome& read, RecipeList& list, const QString& shownName);
    std::function<void(qint64, qint64)> shownBytes(const QString& name);
    void show(const QString& text, qint64 done = 0, qint64 total = 0, bool force = false);
    void tell(const QString& text);
    void problem(const QString& text);

    WordLists lists_;
    ImportOptions o_;
    std::vector<RecordPtr> records_;
    // The recipes of a collection's members not yet fitted.
    std::vector<SourceRecipe> pending_;
    QString pendingName_;
    bool collecting_ = false;
    std::size_t recipeLimit_;
    qsizetype pieceBytes_;
    int read_ = 0, cuts_ = 0, skipped_ = 0;
    std::array<int, kCutKinds> byKind_{};
};

// What the summary calls each kind of cut.
QString cutKindText(CutKind kind);

// A name as the system takes it: UTF-8, each lone surrogate U+DC80..U+DCFF
// (a byte of a name that was not UTF-8) turned back into its byte.
QByteArray nativeBytes(const QString& text);

} // namespace cko::convert
