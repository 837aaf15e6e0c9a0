// The entry points libFuzzer calls, declared once for every target (each
// target defines LLVMFuzzerTestOneInput; a target that must prepare the
// process defines LLVMFuzzerInitialize too).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
