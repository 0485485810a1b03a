// Archives and folders as lists of members, through libarchive, in memory.
#include "collection.h"
#include "readers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>

namespace cko::convert {
namespace {

// Unpacks a zip, a gzip file or a folder into named members and hands them one at a time to a
// caller's sink. openLevel walks one archive with libarchive and passes the unpacked data to
// addMember, which either gives it to the sink or calls openLevel again for an archive found
// inside. One Budget travels by reference through these calls, so byte and entry counts run across
// the levels. A thrown Refusal unwinds them all, with ArchivePtr freeing the open handles, and
// readArchive or readFolder turns it into Collection::refused. openArchive and openFolder collect
// the members and keep them only if nothing was refused.
struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

// A refusal of the whole collection: the first one wins and ends the reading.
struct Refusal {
    // Ends up in Collection::refused, where empty means success, so a thrown text must not be
    // empty.
    QString text;
};

// What all the levels of one collection share: the bytes and entries so far.
struct Budget {
    // Both references are borrowed from the caller of readArchive or readFolder and must outlive
    // the whole read.
    const CollectionLimits& limits;
    const MemberSink& take;
    // Unpacked bytes so far; addMember takes an archive's own size off again when it opens it.
    qint64 bytes = 0;
    // Folders, skipped members and nested archives count here too, not just members given to the
    // sink.
    int entries = 0;
};

// Whole MiB, rounded down: 1572864 bytes give "1".
QString mib(qint64 bytes)
{
    return QString::number(bytes >> 20);
}

// A member's name as the archive holds it: UTF-8 when it is (with or without
// the zip's flag that says so; some archivers write decomposed letters),
// else the zip's own code page 437; composed, "/" between parts.
QString memberName(archive_entry* e)
{
    // Stays empty if both calls return null; unsafePath then refuses the empty name.
    QByteArray raw;
    if (const char* utf8 = archive_entry_pathname_utf8(e))
        raw = utf8;
    else if (const char* bytes = archive_entry_pathname(e))
        raw = bytes;
    QString name = QByteArrayView(raw).isValidUtf8() ? QString::fromUtf8(raw) : decodeInput(raw, Encoding::Cp437);
    name.replace(u'\\', u'/');
    return name.normalized(QString::NormalizationForm_C);
}

// Whether a member's path could reach outside the collection or is not a
// plain relative name.
bool unsafePath(const QString& name)
{
    // Backslashes are already "/" here through memberName, so "\x" is caught as absolute. The
    // colon test catches drive names such as "C:/x".
    if (name.isEmpty() || name.startsWith(u'/') || (name.size() >= 2 && name[1] == u':'))
        return true;
    // Compares whole parts: "a/../b" is refused even though it stays inside, while "a..b" passes.
    const QStringList parts = name.split(u'/');
    return std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p == u".."; });
}

// Declared ahead because addMember and openLevel call each other.
void openLevel(QByteArrayView bytes, const QString& prefix, int depth, Budget& budget, Collection& out, bool gzipOnly,
               const QString& gzipName);

// Looks at the first 512 bytes only. The space ending each marker keeps "<fdx " from matching the
// start of "<fdxm ", so the two tests stay distinct.
bool holdsNoRecipes(QByteArrayView bytes)
{
    // The list of files that a Living Cookbook archive keeps beside its recipes.
    QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 512));
    return head.indexOf(QByteArrayView("<fdxm ")) >= 0 && head.indexOf(QByteArrayView("<fdx ")) < 0;
}

// A member that is an archive itself is opened in its place, one level deep.
void addMember(QString name, QByteArray bytes, int depth, Budget& budget, Collection& out)
{
    // Archives are told by their leading bytes, whatever the member is called.
    if (isZip(bytes) || isGzip(bytes)) {
        // depth is the level the member was found in: 0 for a folder, 1 for the outermost archive.
        // With a limit of 2, a zip within a zip is opened (1 < 2), and an archive inside that one
        // is refused (2 >= 2).
        if (depth >= budget.limits.depth)
            throw Refusal{QStringLiteral("%1 is an archive inside an archive inside an archive; not read").arg(name)};
        // A gzip file holds one unnamed stream here, so its member takes the file's name less the
        // suffix: "box.zip/menu.txt.gz" becomes "box.zip/menu.txt".
        QString inner = name;
        if (isGzip(bytes) && inner.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive))
            inner.chop(3);
        // Relies on the caller having added these bytes just before, as openLevel and readFolder
        // both do.
        budget.bytes -= bytes.size(); // the unpacked members count instead
        // libarchive reads straight from this memory, so bytes has to stay alive and unchanged
        // until the call returns.
        openLevel(bytes, isZip(bytes) ? name + u'/' : QString(), depth + 1, budget, out, isGzip(bytes), inner);
        return;
    }
    if (holdsNoRecipes(bytes)) {
        ++out.leftOut;
        return;
    }
    // The sink gets the member at once, so it may already hold some when a later one causes a
    // refusal.
    budget.take({std::move(name), std::move(bytes)});
}

void openLevel(QByteArrayView bytes, const QString& prefix, int depth, Budget& budget, Collection& out, bool gzipOnly,
               const QString& gzipName)
{
    ArchivePtr a(archive_read_new());
    if (!a)
        throw std::bad_alloc();
    if (gzipOnly) {
        archive_read_support_filter_gzip(a.get());
        archive_read_support_format_raw(a.get());
    } else {
        archive_read_support_format_zip(a.get());
    }
    // Names the nested zip in messages: prefix "in.zip/" gives "in.zip: ". It is empty for the
    // outermost archive.
    const QString where = prefix.isEmpty() ? QString() : prefix.chopped(1) + QStringLiteral(": ");
    if (archive_read_open_memory(a.get(), bytes.data(), std::size_t(bytes.size())) != ARCHIVE_OK)
        throw Refusal{where + QStringLiteral("not a readable archive (%1)").arg(QString::fromLocal8Bit(archive_error_string(a.get())))};

    archive_entry* entry = nullptr;
    for (;;) {
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        // A mere warning still leaves a usable entry, so only codes below ARCHIVE_WARN end the
        // read.
        if (r < ARCHIVE_WARN)
            throw Refusal{where + QStringLiteral("a damaged archive (%1); not read")
                                      .arg(QString::fromLocal8Bit(archive_error_string(a.get())))};
        // Counted before any skipping: with a limit of 100, the 101st entry refuses the
        // collection, even if it is a folder or a picture.
        if (++budget.entries > budget.limits.members)
            throw Refusal{QStringLiteral("more than %1 members; not read").arg(budget.limits.members)};
        const QString name = gzipOnly ? gzipName : prefix + memberName(entry);
        if (!gzipOnly) {
            // Tests the name without the prefix, since "in.zip/" in front of "/x" would hide the
            // leading slash.
            if (unsafePath(memberName(entry)))
                throw Refusal{QStringLiteral("%1: a member's path leads outside the archive; not read").arg(name)};
            if (archive_entry_hardlink(entry) || archive_entry_symlink(entry) || archive_entry_filetype(entry) == AE_IFLNK)
                throw Refusal{QStringLiteral("%1: a link; an archive of links is not read").arg(name)};
            if (archive_entry_filetype(entry) == AE_IFDIR) {
                ++out.leftOut;
                continue;
            }
            if (archive_entry_filetype(entry) != AE_IFREG)
                throw Refusal{QStringLiteral("%1: neither a file nor a folder; not read").arg(name)};
            if (isNeverRecipes(name)) {
                ++out.leftOut;
                continue;
            }
        }
        // Refuses on the declared size before unpacking anything. Some entries declare none, so
        // the loop below measures the real bytes as well.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > budget.limits.memberBytes)
            throw Refusal{QStringLiteral("%1 unpacks to %2 MiB, more than the %3 MiB a member may have; not read")
                              .arg(name, mib(archive_entry_size(entry)), mib(budget.limits.memberBytes))};
        QByteArray data;
        bool failed = false;
        char block[1 << 16];
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), block, sizeof block);
            if (n == 0)
                break;
            // Damage to one member costs only that member: it is noted as a problem and the walk
            // goes on. The bytes counted up to here stay in the budget.
            if (n < 0) {
                out.problems.push_back(QStringLiteral("%1: cannot be unpacked (%2); not read")
                                           .arg(name, QString::fromLocal8Bit(archive_error_string(a.get()))));
                failed = true;
                break;
            }
            // Checked before the append, so data never grows past the limit; a member of exactly
            // memberBytes is accepted.
            if (data.size() + n > budget.limits.memberBytes)
                throw Refusal{QStringLiteral("%1 unpacks to more than the %2 MiB a member may have; not read")
                                  .arg(name, mib(budget.limits.memberBytes))};
            budget.bytes += n;
            if (budget.bytes > budget.limits.totalBytes)
                throw Refusal{QStringLiteral("the members unpack to more than the %1 MiB a collection may have; not read")
                                  .arg(mib(budget.limits.totalBytes))};
            data.append(block, n);
        }
        if (failed)
            continue;
        addMember(name, std::move(data), depth, budget, out);
    }
}

// The headers alone, before any member is given: a path out of the
// archive, a link or too many members refuse it before anything is read.
void scanLevel(QByteArrayView bytes, const CollectionLimits& limits)
{
    // Uses its own entry count, so openLevel's later pass over the same headers does not count
    // them twice in the Budget.
    ArchivePtr a(archive_read_new());
    if (!a)
        throw std::bad_alloc();
    archive_read_support_format_zip(a.get());
    if (archive_read_open_memory(a.get(), bytes.data(), std::size_t(bytes.size())) != ARCHIVE_OK)
        return; // said when it is read
    archive_entry* entry = nullptr;
    int entries = 0;
    // Ends quietly at the end of the archive and on damage alike; openLevel meets the same damage
    // again and reports it.
    for (int r = archive_read_next_header(a.get(), &entry); r == ARCHIVE_OK || r == ARCHIVE_WARN;
         r = archive_read_next_header(a.get(), &entry)) {
        if (++entries > limits.members)
            throw Refusal{QStringLiteral("more than %1 members; not read").arg(limits.members)};
        const QString name = memberName(entry);
        if (unsafePath(name))
            throw Refusal{QStringLiteral("%1: a member's path leads outside the archive; not read").arg(name)};
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry) || archive_entry_filetype(entry) == AE_IFLNK)
            throw Refusal{QStringLiteral("%1: a link; an archive of links is not read").arg(name)};
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > limits.memberBytes)
            throw Refusal{QStringLiteral("%1 unpacks to %2 MiB, more than the %3 MiB a member may have; not read")
                              .arg(name, mib(archive_entry_size(entry)), mib(limits.memberBytes))};
    }
}

} // namespace

bool isZip(QByteArrayView head)
{
    // The second signature is the end record, which comes first in a zip without members.
    return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06");
}

bool isGzip(QByteArrayView head)
{
    // The casts matter where char is signed: 0x8b would otherwise compare as a negative number.
    return head.size() >= 3 && uchar(head[0]) == 0x1f && uchar(head[1]) == 0x8b && head[2] == 8;
}


bool isNeverRecipes(const QString& memberName)
{
    // Judged by the last path part in lower case: "pics/Cake.JPG" gives "cake.jpg", extension
    // "jpg", and is skipped. A name ending in "/" has an empty last part and is skipped too.
    const QString base = memberName.section(u'/', -1).toLower();
    if (base.isEmpty() || base == u".ds_store" || base == u"thumbs.db" || memberName.startsWith(QLatin1String("__MACOSX/")))
        return true;
    static const char* const pictures[] = {"jpg", "jpeg", "png", "gif", "webp", "heic", "bmp", "tif", "tiff", "svg"};
    const QString ext = base.section(u'.', -1);
    return std::any_of(std::begin(pictures), std::end(pictures), [&](const char* p) { return ext == QLatin1String(p); });
}

// Expects zip or gzip bytes, as whatever isZip does not recognise takes the gzip branch. On a
// refusal, the leftOut count and problems gathered so far are still returned.
Collection readArchive(QByteArrayView bytes, const QString& name, const MemberSink& take, const CollectionLimits& limits)
{
    Collection out;
    Budget budget{limits, take};
    try {
        if (isZip(bytes)) {
            // Covers the outermost zip only. Zips inside it are checked as openLevel reaches them,
            // so a refusal can still follow members already given to take.
            scanLevel(bytes, limits);
            openLevel(bytes, QString(), 1, budget, out, false, QString());
        } else {
            QString inner = QFileInfo(name).fileName();
            if (inner.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive))
                inner.chop(3);
            openLevel(bytes, QString(), 1, budget, out, true, inner);
        }
    } catch (const Refusal& r) {
        out.refused = r.text;
    }
    return out;
}

Collection readFolder(const QString& path, const MemberSink& take, const CollectionLimits& limits)
{
    Collection out;
    Budget budget{limits, take};
    QStringList names;
    // Hidden and System entries are listed so that links and special files get reported below
    // instead of being passed over.
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir root(QFileInfo(path).absoluteFilePath());
    try {
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            const QString name = root.relativeFilePath(info.absoluteFilePath());
            if (++budget.entries > limits.members)
                throw Refusal{QStringLiteral("more than %1 files; not read").arg(limits.members)};
            // Must come before isDir and isFile, which answer for a link's target.
            if (info.isSymLink()) {
                out.problems.push_back(QStringLiteral("%1: a link; not followed").arg(name));
                continue;
            }
            if (info.isDir()) {
                ++out.leftOut;
                continue;
            }
            if (!info.isFile()) {
                out.problems.push_back(QStringLiteral("%1: not a regular file; not read").arg(name));
                continue;
            }
            if (isNeverRecipes(name)) {
                ++out.leftOut;
                continue;
            }
            names << name;
        }
        // Reading starts only after the whole tree is listed, in name order, so the result does
        // not depend on the order the file system lists entries in.
        std::sort(names.begin(), names.end());
        for (const QString& name : names) {
            QFile file(root.filePath(name));
            if (file.size() > limits.memberBytes)
                throw Refusal{QStringLiteral("%1: %2 MiB, more than the %3 MiB a file may have; not read")
                                  .arg(name, mib(file.size()), mib(limits.memberBytes))};
            if (!file.open(QIODevice::ReadOnly)) {
                out.problems.push_back(QStringLiteral("%1: cannot be opened (%2)").arg(name, file.errorString()));
                continue;
            }
            // Asks for one byte more than allowed, so a file that grew after the size check is
            // noticed without reading it all.
            QByteArray bytes = file.read(limits.memberBytes + 1);
            if (bytes.size() > limits.memberBytes)
                throw Refusal{QStringLiteral("%1: more than the %2 MiB a file may have; not read").arg(name, mib(limits.memberBytes))};
            budget.bytes += bytes.size();
            if (budget.bytes > limits.totalBytes)
                throw Refusal{QStringLiteral("the files hold more than the %1 MiB a collection may have; not read").arg(mib(limits.totalBytes))};
            // Depth 0, because the folder is not an archive level: a zip in it is opened at depth
            // 1, as readArchive would open it.
            addMember(name, std::move(bytes), 0, budget, out);
        }
    } catch (const Refusal& r) {
        out.refused = r.text;
    }
    return out;
}

namespace {

// All or nothing: members reach the result only when the read was not refused.
Collection collected(Collection (*read)(const QString&, const MemberSink&, const CollectionLimits&), const QString& path,
                     const CollectionLimits& limits)
{
    std::vector<CollectionMember> members;
    Collection c = read(path, [&](CollectionMember&& m) { members.push_back(std::move(m)); }, limits);
    if (c.refused.isEmpty())
        c.members = std::move(members);
    return c;
}

} // namespace

// Collects as collected does, but apart from it, since readArchive takes bytes and a name and does
// not fit that function pointer.
Collection openArchive(QByteArrayView bytes, const QString& name, const CollectionLimits& limits)
{
    std::vector<CollectionMember> members;
    Collection c = readArchive(bytes, name, [&](CollectionMember&& m) { members.push_back(std::move(m)); }, limits);
    if (c.refused.isEmpty())
        c.members = std::move(members);
    return c;
}

Collection openFolder(const QString& path, const CollectionLimits& limits)
{
    return collected(readFolder, path, limits);
}

} // namespace cko::convert
