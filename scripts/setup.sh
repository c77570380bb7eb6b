#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 or 13
# machine (run as root). Safe to run again: installed packages are skipped.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

APT_PACKAGES=(
    libglfw3-dev libglm-dev libstb-dev libfreetype-dev libgtest-dev
    python3-glad
    xvfb xauth xdotool x11-utils libgl1-mesa-dri
)
PYTHON_VERSIONS=(3.12 3.10)
PIP_REQUIREMENTS=(
    "pybind11==3.0.4"
    "pytest>=9.2,<9.3"
    "scikit-build-core==1.2.0"
    "fonttools==4.65.0"
    "fontpkg-inter==4.1.post1"
)

missing_apt_packages() {
    local package
    for package in "$@"; do
        if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]; then
            echo "$package"
        fi
    done
}

install_apt_packages() {
    local wanted=("${APT_PACKAGES[@]}") missing
    command -v c++ >/dev/null || wanted+=(g++)
    command -v cmake >/dev/null || wanted+=(cmake)
    command -v ninja >/dev/null || wanted+=(ninja-build)
    missing="$(missing_apt_packages "${wanted[@]}")"
    if [ -z "$missing" ]; then
        log "Debian packages: all installed"
        return
    fi
    log "Installing Debian packages: $(echo $missing)"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
}

install_python_packages() {
    local version python flags
    for version in "${PYTHON_VERSIONS[@]}"; do
        python="$(find_python "$version")"
        flags=()
        log "Python packages for $python"
        # Interpreters that the OS manages refuse pip without this flag.
        if [ -f "$("$python" -c 'import sysconfig; print(sysconfig.get_path("stdlib"))')/EXTERNALLY-MANAGED" ]; then
            flags=(--break-system-packages)
        fi
        PIP_ROOT_USER_ACTION=ignore "$python" -m pip install --disable-pip-version-check -q \
            "${flags[@]}" "${PIP_REQUIREMENTS[@]}"
    done
}

install_apt_packages
install_python_packages
