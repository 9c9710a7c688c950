#!/usr/bin/env bash
# Sets up everything on a fresh Debian 12 machine, builds, then runs the
# program or the test suite.
#   ./kestro.sh run [ARGS...]   build and start kestro with ARGS
#   ./kestro.sh test            build and run every test through CTest
#   PRESET=asan ./kestro.sh test   the same under the sanitizers
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache curl
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libplist-dev libpugixml-dev nlohmann-json3-dev
  libcurl4-openssl-dev liburiparser-dev libsqlite3-dev libssl-dev
  libtag1-dev libsystemd-dev libdbus-1-dev dbus-daemon
  libgtk-4-dev libadwaita-1-dev xvfb xauth fonts-dejavu-core libxtst-dev
  libwebkitgtk-6.0-dev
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

build() {
  local preset="${PRESET:-default}"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
}

cmd="${1:-}"
[ $# -gt 0 ] && shift
case "$cmd" in
  run)
    ensure_packages
    build >&2
    exec "build/${PRESET:-default}/app/kestro" "$@"
    ;;
  test)
    ensure_packages
    build
    ctest --preset "${PRESET:-default}" "$@"
    ;;
  *)
    echo "usage: $0 run [ARGS...] | test" >&2
    exit 2
    ;;
esac
