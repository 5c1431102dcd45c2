// A libFuzzer program for one reader; VELMORA_FUZZ_TARGET names its entry in fuzz_targets.h.
#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::VELMORA_FUZZ_TARGET(data, size);
    return 0;
}
