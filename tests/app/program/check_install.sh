#!/usr/bin/env bash
# `cmake --install --strip` into a DESTDIR: kestro and every companion under
# the names people can guess, the desktop entries (valid) and the icon, the
# browsers' host manifests where the browsers look, stripped programs.
#   check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
[ -n "$prefix" ] || fail "no install prefix in $build/CMakeCache.txt"
DESTDIR="$dest" cmake --install "$build" --strip >/dev/null
root="$dest$prefix"

for program in bin/kestro bin/kestro-share bin/kestro-open-url bin/kestro-metadata-client \
               libexec/kestro/kestro-browser-host libexec/kestro/kestro-metadata-service; do
  [ -x "$root/$program" ] || fail "$program is not installed"
  # Stripped: no symbol table and no debugging information.
  if readelf -S "$root/$program" | grep -qE '\.symtab|\.debug_info'; then
    fail "$program is not stripped"
  fi
done

app="$root/share/applications/com.brackwell.Kestro.desktop"
share="$root/share/applications/com.brackwell.Kestro.Share.desktop"
for entry in "$app" "$share"; do
  [ -f "$entry" ] || fail "$(basename "$entry") is not installed"
  desktop-file-validate "$entry" || fail "$(basename "$entry") is not valid"
done
grep -qx "Exec=$prefix/bin/kestro -- %U" "$app" || fail "the application's entry does not start the installed kestro"
grep -qx "Exec=$prefix/bin/kestro-share -- %U" "$share" || fail "the share entry does not start kestro-share"
mime="$(sed -n 's/^MimeType=//p' "$app")"
for type in x-scheme-handler/kestro x-scheme-handler/kestro-support text/csv application/xml; do
  case ";$mime" in *";$type;"*) ;; *) fail "the application's entry does not take $type" ;; esac
done
grep -qx 'Icon=kestro' "$app" || fail "the application's entry names no icon"
icon="$root/share/icons/hicolor/scalable/apps/kestro.svg"
[ -f "$icon" ] || fail "the icon is not installed"
grep -q '<svg' "$icon" || fail "the icon is no SVG"

host="$prefix/libexec/kestro/kestro-browser-host"
name="com.brackwell.kestro.safari_extension.json"
firefox="$root/lib/mozilla/native-messaging-hosts/$name"
[ -f "$firefox" ] || fail "no Firefox host manifest under the prefix"
grep -q "\"path\": \"$host\"" "$firefox" || fail "the Firefox manifest does not name the installed host"
case "$prefix/" in
  "$HOME"/*) chromium_dirs=() ;; # one user's own install leaves /etc alone
  *) chromium_dirs=(/etc/chromium/native-messaging-hosts /etc/opt/chrome/native-messaging-hosts) ;;
esac
extension="$root/share/kestro/browser-extension/manifest.json"
[ -f "$extension" ] || fail "the browser-side extension is not installed"
# The Chromium family names an unpacked extension after its key.
id="$(sed -n 's/^ *"key": "\([^"]*\)".*/\1/p' "$extension" | base64 -d | sha256sum | cut -c1-32 | tr '0-9a-f' 'a-p')"
for dir in "${chromium_dirs[@]}"; do
  manifest="$dest$dir/$name"
  [ -f "$manifest" ] || fail "no host manifest in $dir"
  grep -q "\"path\": \"$host\"" "$manifest" || fail "the manifest in $dir does not name the installed host"
  grep -q "chrome-extension://$id/" "$manifest" || fail "the manifest in $dir does not let the extension ($id) in"
done
echo "installed and checked under $dest"
