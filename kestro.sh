#!/usr/bin/env bash
# Sets up everything on a fresh Debian 12 machine, builds, then runs the
# program, installs it or runs the test suite.
#   ./kestro.sh run [ARGS...]   build the programs and start kestro with ARGS
#   ./kestro.sh install         build the programs and install them (PREFIX,
#                               default /usr/local; DESTDIR is honoured)
#   ./kestro.sh test            build everything and run every test through CTest
#   PRESET=asan ./kestro.sh test   the same under the sanitizers
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache curl
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libplist-dev libpugixml-dev nlohmann-json3-dev
  libcurl4-openssl-dev liburiparser-dev libsqlite3-dev libssl-dev
  libtag1-dev libdbus-1-dev dbus-daemon
  libgtk-4-dev libadwaita-1-dev xvfb xauth fonts-dejavu-core libxtst-dev
  libwebkitgtk-6.0-dev
  ffmpeg xdg-utils desktop-file-utils
)

ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >&2
}

preset="${PRESET:-default}"

configure() {
  cmake --preset "$preset" "$@" >/dev/null
}

# Only the programs: the tests and benchmarks are for `test`.
build_programs() {
  configure "$@"
  cmake --build --preset "$preset" -j "$(nproc)" --target kestro_programs
}

build_everything() {
  configure
  cmake --build --preset "$preset" -j "$(nproc)"
}

cmd="${1:-}"
[ $# -gt 0 ] && shift
case "$cmd" in
  run)
    ensure_packages
    build_programs >&2
    exec "build/$preset/app/kestro" "$@"
    ;;
  install)
    ensure_packages
    prefix="${PREFIX:-/usr/local}"
    build_programs -DCMAKE_INSTALL_PREFIX="$prefix" >&2
    sudo=""
    target="${DESTDIR:-}$prefix"
    while [ ! -e "$target" ]; do target="$(dirname "$target")"; done
    if [ "$(id -u)" -ne 0 ] && [ ! -w "$target" ]; then sudo="sudo --preserve-env=DESTDIR"; fi
    $sudo cmake --install "build/$preset" --strip
    ;;
  test)
    ensure_packages
    build_everything
    ctest --preset "$preset" "$@"
    ;;
  *)
    echo "usage: $0 run [ARGS...] | install | test" >&2
    exit 2
    ;;
esac
