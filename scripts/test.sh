#!/usr/bin/env bash
# Sets up the machine, builds both modules and runs every test: the C++ tests
# (plain and with AddressSanitizer/UBSan) and the Python tests under 3.12 and
# 3.10, all against a private Xvfb. Exits non-zero if anything fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$QUORBEL_ROOT"

SECONDS=0
bash scripts/setup.sh
bash scripts/build.sh

log "Building the C++ tests with sanitizers in build/asan"
configure_and_build "$QUORBEL_ROOT/build/asan" "$(find_python 3.12)" \
    -DQUORBEL_SANITIZE=ON -DQUORBEL_BUILD_MODULE=OFF -DQUORBEL_BUILD_TESTS=ON

trap stop_xvfb EXIT
start_xvfb
# A display that does not work must fail the run, not skip the GL tests.
export QUORBEL_REQUIRE_DISPLAY=1

failed=()
run_step() {
    local name="$1"
    shift
    log "$name"
    if ! "$@"; then
        failed+=("$name")
    fi
}

jobs="$(nproc)"
run_step "C++ tests (build/py312)" \
    ctest --test-dir build/py312 --output-on-failure --no-tests=error -j "$jobs"
# intercept_tls_get_addr=0: once the GL driver is loaded, the leak checker's
# tracking of dynamically loaded libraries' thread-local blocks can read a
# garbage range from glibc's table of them (seen with GCC 12's runtime on
# Debian 12), and its exit-time check then crashes ("Tracer caught signal 11")
# after the test has passed. Without that tracking leaks are still found: the
# heap, stacks and static thread-local storage are still scanned.
run_step "C++ tests with sanitizers (build/asan)" \
    env ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 \
        LSAN_OPTIONS="suppressions=$QUORBEL_ROOT/tests/cpp/lsan.supp" \
        UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure --no-tests=error -j "$jobs"
for version in 3.12 3.10; do
    # pytest's exit code 5 (no tests collected) counts as a failure here.
    run_step "Python tests under $version ($(module_name "$version"))" \
        env QUORBEL_MODULE="$(module_name "$version")" PYTHONPATH="$(build_dir "$version")" \
        "$(find_python "$version")" -m pytest tests/python -q
done

log "Finished in ${SECONDS}s"
if [ ${#failed[@]} -gt 0 ]; then
    printf 'FAILED: %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "All test steps passed."
