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
# LeakSanitizer's exit-time check crashes far less often without Mesa's
# shader cache, so the sanitized tests run without it.
sanitized_ctest() {
    env ASAN_OPTIONS=detect_leaks=1 \
        LSAN_OPTIONS="suppressions=$QUORBEL_ROOT/tests/cpp/lsan.supp" \
        UBSAN_OPTIONS=print_stacktrace=1 \
        MESA_SHADER_CACHE_DISABLE=true \
    ctest --test-dir build/asan --output-on-failure --no-tests=error -j "$jobs" "$@"
}

# Under load, LeakSanitizer's own tracer can still crash at exit ("Tracer
# caught signal 11") after a test has passed, before its check can finish. When
# that is the only reason for every failure, the failed tests run once more;
# any other failure stands.
sanitized_tests() {
    local output failures crashes
    output="$(mktemp)"
    if sanitized_ctest 2>&1 | tee "$output"; then
        rm -f "$output"
        return 0
    fi
    failures="$(grep -c '\*\*\*Failed\|\*\*\*Exception\|\*\*\*Timeout' "$output" || true)"
    crashes="$(grep -c 'LeakSanitizer has encountered a fatal error' "$output" || true)"
    rm -f "$output"
    if [ "$failures" -eq 0 ] || [ "$failures" -ne "$crashes" ]; then
        return 1
    fi
    log "LeakSanitizer itself crashed in $crashes test(s); running them once more"
    sanitized_ctest --rerun-failed
}

run_step "C++ tests with sanitizers (build/asan)" sanitized_tests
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
