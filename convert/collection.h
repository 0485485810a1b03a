#pragma once
// Collections: a zip or gzip archive, or a folder, read as the list of the
// files it holds. Nothing is unpacked to disk: every member is read into
// memory, within limits that a hostile archive cannot get past (a member
// that unpacks to gigabytes, a path with "..", a link, a million members,
// archives nested deeper than the formats that need it).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace cko::convert {

struct CollectionMember {
    QString name;      // the path inside the archive or folder, "/" between parts
    QByteArray bytes;  // what it holds, unpacked
};

struct Collection {
    // In a stable order: an archive's as it holds them, a folder's by name.
    std::vector<CollectionMember> members;
    // Set when the whole collection is refused; no member is given then.
    QString refused;
    // Members that hold no recipes by their name (pictures, folders), left
    // out without a word; counted for the curious.
    int leftOut = 0;
    // Members that were not read, each with its reason ("MEMBER: ..."); the
    // rest of the collection is read.
    QStringList problems;
};

struct CollectionLimits {
    qint64 memberBytes = 256LL * 1024 * 1024;  // unpacked, one member
    // Unpacked, all members together: a guard against archives that would
    // take hours to unpack, for the members are read one at a time.
    qint64 totalBytes = 4096LL * 1024 * 1024;
    int members = 200000;                       // entries of one archive, folders included
    int depth = 2;                              // an archive in an archive, and no deeper
};

// Whether the bytes start as a zip or a gzip stream does.
bool isZip(QByteArrayView head);
bool isGzip(QByteArrayView head);
inline bool isArchive(QByteArrayView head) { return isZip(head) || isGzip(head); }

// Where the members go as they are unpacked, one at a time.
using MemberSink = std::function<void(CollectionMember&&)>;

// The members of a zip (every file in it, a zip inside it opened too, its
// members named "INNER/MEMBER"), or the one stream of a gzip (named as
// `name` without ".gz"; a ".paprikarecipe" keeps its name). A gzip member
// of a zip is unpacked in place.
// The names, links and number of members of a zip are checked before any
// member is given; a refusal found later (a member that unpacks beyond what
// its header said) ends the reading, and the members given before belong
// to a refused collection.
Collection readArchive(QByteArrayView bytes, const QString& name, const MemberSink& take,
                       const CollectionLimits& limits = {});
Collection readFolder(const QString& path, const MemberSink& take, const CollectionLimits& limits = {});
// The same, every member collected; none when refused.
Collection openArchive(QByteArrayView bytes, const QString& name, const CollectionLimits& limits = {});

// The files of a folder and its subfolders, by name; links are not followed
// (and are reported), archives among them are opened as above.
Collection openFolder(const QString& path, const CollectionLimits& limits = {});

// A member's name that holds no recipes whatever its content: a picture,
// a thumbnail, a system file of the archiver.
bool isNeverRecipes(const QString& memberName);

} // namespace cko::convert
