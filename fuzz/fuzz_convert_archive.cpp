// The archive layer on arbitrary bytes (read as a zip, or as a gzip when
// they start as one): it never crashes, gives members only within its
// limits, each with a plain relative name, and never both members and a
// refusal.
#include "fuzz_check.h"

#include "collection.h"

using namespace cko::convert;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CollectionLimits limits;
    limits.memberBytes = 1 << 20;
    limits.totalBytes = 4 << 20;
    limits.members = 64;
    const Collection c = openArchive(bytes, QStringLiteral("in.zip"), limits);
    FUZZ_CHECK(c.refused.isEmpty() || c.members.empty());
    qint64 total = 0;
    for (const CollectionMember& m : c.members) {
        FUZZ_CHECK(!m.name.startsWith(u'/'));
        FUZZ_CHECK(!m.name.split(u'/').contains(QStringLiteral("..")));
        FUZZ_CHECK(m.bytes.size() <= limits.memberBytes);
        FUZZ_CHECK(!isZip(m.bytes) && !isGzip(m.bytes));
        total += m.bytes.size();
    }
    FUZZ_CHECK(total <= limits.totalBytes);
    FUZZ_CHECK(c.members.size() <= std::size_t(limits.members));
    return 0;
}
