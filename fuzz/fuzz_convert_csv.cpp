// The converter's Csv reader on arbitrary bytes: it never crashes, and
// every recipe and problem it gives points into the input.
#include "fuzz_check.h"
#include "fuzz_convert_check.h"

#include "readers.h"

using namespace cko::convert;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return cko::fuzz::readAndCheck(data, size, readCsv, Format::Csv);
}
