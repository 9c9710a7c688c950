#!/usr/bin/env bash
# `./kestro.sh run URL` on a fresh clone builds the programs and nothing of the
# tests or benchmarks, then starts kestro with the link. The script's commands
# are recorded by a stand-in cmake in a copy of the checkout without a build
# folder; what the target they name needs is read from the real build graph.
#   check_run_path.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source="$1"
build="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

clone="$work/clone"
mkdir -p "$clone" "$work/bin"
cp "$source/kestro.sh" "$source/CMakePresets.json" "$clone/"
cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
# Records the command; a build makes a kestro that records how it was started.
printf '%s\n' "$*" >>"$RECORD"
if [ "${1:-}" = "--build" ]; then
  mkdir -p build/default/app
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s"\n' "$STARTED" >build/default/app/kestro
  chmod +x build/default/app/kestro
fi
STUB
chmod +x "$work/bin/cmake"
RECORD="$work/commands" STARTED="$work/started" PATH="$work/bin:$PATH" \
  "$clone/kestro.sh" run https://example.com/clip.mp4 >/dev/null 2>&1 || fail "kestro.sh run failed"

builds="$(grep -e '^--build' "$work/commands" || true)"
[ "$(printf '%s\n' "$builds" | grep -c .)" -eq 1 ] || fail "expected one build, got: $builds"
case "$builds" in
  *"--target kestro_programs") ;;
  *) fail "the run builds more than the programs: $builds" ;;
esac
[ "$(cat "$work/started")" = "https://example.com/clip.mp4" ] || fail "kestro was not started with the link"

# The target stands for the programs alone.
inputs="$(ninja -C "$build" -t inputs kestro_programs)"
[ -n "$inputs" ] || fail "kestro_programs has no inputs"
if printf '%s\n' "$inputs" | grep -E '(^|/)(tests|bench)/|gtest|gmock|benchmark'; then
  fail "the programs' build needs the tests or benchmarks (above)"
fi
direct="$(ninja -C "$build" -t query kestro_programs)"
for program in app/kestro share_plugin/kestro-share automator_plugin/kestro-open-url \
               safari_plugin/kestro-browser-host metadata_service/kestro-metadata-service; do
  printf '%s\n' "$direct" | grep -qx " *$program" || fail "kestro_programs does not build $program"
done
echo "the run path builds only the programs"
