// The libFuzzer entry of one target; each fuzz_<name> binary is this file built with
// RAGSWING_FUZZ_TARGET="<name>".

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzTargets.h"

#ifndef RAGSWING_FUZZ_TARGET
#error "build with RAGSWING_FUZZ_TARGET set to the target's name"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    if (fuzz::FindTarget(RAGSWING_FUZZ_TARGET) == nullptr) {
        fuzz::Fail("a fuzz target named " RAGSWING_FUZZ_TARGET, __FILE__, __LINE__);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Target* const target = fuzz::FindTarget(RAGSWING_FUZZ_TARGET);
    target->run({reinterpret_cast<const char*>(data), size});
    return 0;
}
