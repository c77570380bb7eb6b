# Shared helpers for the scripts in this folder; source it, don't run it.

QUORBEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

log() { printf '\n==> %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# Prints the interpreter for a Python minor version ("3.12"): the newest pyenv
# build, else pythonX.Y on PATH. Fails if there is none.
find_python() {
    local version="$1" root candidate
    root="$(pyenv root 2>/dev/null || echo "${PYENV_ROOT:-$HOME/.pyenv}")"
    candidate="$(ls -d "$root"/versions/"$version".*/bin/python 2>/dev/null | sort -V | tail -n 1)"
    if [ -z "$candidate" ]; then
        candidate="$(command -v "python$version" || true)"
    fi
    [ -n "$candidate" ] || die "python$version not found (looked in $root/versions and on PATH)"
    echo "$candidate"
}

# Module name for a Python minor version: 3.12 -> quorbel_py312.
module_name() { echo "quorbel_py${1/./}"; }

# Build directory for a Python minor version: 3.12 -> build/py312.
build_dir() { echo "$QUORBEL_ROOT/build/py${1/./}"; }

# configure_and_build DIR PYTHON [CMAKE ARGS...]
configure_and_build() {
    local dir="$1" python="$2"
    shift 2
    cmake -S "$QUORBEL_ROOT" -B "$dir" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython_EXECUTABLE="$python" "$@"
    cmake --build "$dir"
}

display_reachable() { xdpyinfo -display "$1" >/dev/null 2>&1; }

# Starts a private Xvfb on a free display number, waits until it answers and
# exports DISPLAY. The caller stops it with stop_xvfb (e.g. from a trap).
XVFB_PID=""
start_xvfb() {
    local number_file attempt
    number_file="$(mktemp)"
    # -displayfd: Xvfb picks a free display and writes its number once it
    # accepts connections. -noreset: without it the server resets when its
    # last client leaves and refuses connections for a moment, so a test that
    # opens a window right after another one closed fails at random.
    Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    XVFB_PID=$!
    for attempt in $(seq 1 100); do
        if [ -s "$number_file" ] && display_reachable ":$(head -n 1 "$number_file")"; then
            export DISPLAY=":$(head -n 1 "$number_file")"
            rm -f "$number_file"
            log "Xvfb running on $DISPLAY (pid $XVFB_PID)"
            return 0
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$number_file"
    die "Xvfb did not start"
}

stop_xvfb() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    fi
}
