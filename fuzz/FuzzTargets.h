#pragma once
// The fuzz targets: each takes one input (any bytes) and runs a reader of outside data on it,
// the way the game or a tool does, checking what must hold whatever the input. Under libFuzzer
// (the `fuzz` preset) each target is its own binary, build-fuzz/bin/fuzz_<name>; in the test
// suite every file of fuzz/corpus/<name>/ and fuzz/regressions/<name>/ is run through it.
//
// A target never crashes, hangs or leaks on any input; a broken promise is a finding: it prints
// what failed and aborts (FUZZ_CHECK), so libFuzzer keeps the input.

#include <span>
#include <string_view>

namespace fuzz {

struct Target {
    std::string_view name;  ///< the binary is fuzz_<name>; its seeds live in fuzz/corpus/<name>
    void (*run)(std::string_view input);
};

/// Every target, in a fixed order.
std::span<const Target> Targets();
/// The target of that name, or null.
const Target* FindTarget(std::string_view name);

/// Turns the log's console output off: the targets log on most inputs, and printing would be
/// most of a fuzzer's work. Listeners still see every line.
void QuietLog();

/// Prints `what` with the place it was checked and aborts.
[[noreturn]] void Fail(const char* what, const char* file, int line);

}  // namespace fuzz

/// A promise of the code under test: when it does not hold, the input is a finding.
#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::fuzz::Fail(#condition, __FILE__, __LINE__))
