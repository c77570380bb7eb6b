#!/usr/bin/env bash
# Builds the extension modules: quorbel_py312 in build/py312 (with the C++
# tests and the renderer benchmark) and quorbel_py310 in build/py310. Pass
# 3.12 or 3.10 to build one.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

versions=("$@")
[ ${#versions[@]} -gt 0 ] || versions=(3.12 3.10)

for version in "${versions[@]}"; do
    case "$version" in
        3.12) extra=(-DQUORBEL_BUILD_TESTS=ON -DQUORBEL_BUILD_BENCH=ON) ;;
        3.10) extra=(-DQUORBEL_BUILD_TESTS=OFF) ;;
        *) die "unsupported Python version '$version' (use 3.12 or 3.10)" ;;
    esac
    log "Building $(module_name "$version") in $(build_dir "$version")"
    configure_and_build "$(build_dir "$version")" "$(find_python "$version")" "${extra[@]}"
done
