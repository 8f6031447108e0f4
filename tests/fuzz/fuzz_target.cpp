// libFuzzer's entry: the bytes become one call of one export, which is then
// checked (bounded time, purity, index by low byte; the sanitizers watch
// memory and undefined behaviour). The replay program calls the same entry.

#include "tests/fuzz/checked_call.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    orvand::calls::check(orvand::calls::decode({data, size}));
    return 0;
}
