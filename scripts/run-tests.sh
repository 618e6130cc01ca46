#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/instalar-paquetes.sh
BUILD=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREVIMO_TESTS=ON -DTREVIMO_BENCH=ON
cmake --build "$BUILD" -j "$JOBS"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"

# Second pass: the same tree and tests under AddressSanitizer and UBSan, in a build folder of its
# own. The first report of either ends the test that made it, so a finding fails CI. Leaks inside
# system libraries (not ours to mend) are listed in scripts/sanitizers/lsan.supp.
# -O1 keeps the instrumented build and its test run within a 2-core machine's share of CI's limit;
# the benchmarks are not built (CI does not run them).
ASAN_BUILD=${ASAN_BUILD_DIR:-build-asan}
SANITIZERS="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
SUPRESIONES="$(pwd)/scripts/sanitizers/lsan.supp"
cmake -S . -B "$ASAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREVIMO_TESTS=ON -DTREVIMO_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$SANITIZERS" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS="$SANITIZERS" -DCMAKE_SHARED_LINKER_FLAGS="$SANITIZERS" \
    -DCMAKE_MODULE_LINKER_FLAGS="$SANITIZERS"
cmake --build "$ASAN_BUILD" -j "$JOBS"
# Full stacks for every allocation, so a leak inside a system library is recognised by its own
# functions in the suppressions file rather than only by the first frame.
ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_init_order=1:check_initialization_order=1:fast_unwind_on_malloc=0" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:report_error_type=1" \
LSAN_OPTIONS="suppressions=$SUPRESIONES:print_suppressions=0" \
    ctest --test-dir "$ASAN_BUILD" --output-on-failure -j "$JOBS"
