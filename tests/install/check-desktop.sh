#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the program's place on
# the desktop: the launcher entry, the URL scheme's handler, the bus
# activation file, the icons, the AppStream metainfo and the file managers'
# "Send to Pictavo" actions.
#   check-desktop.sh BUILD_DIR
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }
id=org.pictavo.Pictavo

if [ "${1:-}" = "--session" ]; then
  # Inside a private session bus that knows the installed activation file: a
  # call starts Pictavo, which answers and ends once idle.
  folder=$2
  answer=$(gdbus call --session --dest $id --object-path /org/pictavo/Pictavo \
    --method $id.Shortcuts.RestoreIcon "$folder") || fail "the bus did not start Pictavo"
  [ "$answer" = "(int64 4,)" ] || fail "the started Pictavo answered $answer"
  pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID $id | sed -E 's/.*uint32 ([0-9]+).*/\1/')
  [ -n "$pid" ] || fail "no process owns $id"
  grep -q -- '--gapplication-service' "/proc/$pid/cmdline" || fail "Pictavo was not started as a bus service"
  kill "$pid"
  exit 0
fi

build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/pictavo-desktop.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
share=$prefix/share

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log"; fail "cmake --install failed"; }

# The launcher entry.
desktop=$share/applications/$id.desktop
[ -f "$desktop" ] || fail "$desktop is not installed"
desktop-file-validate "$desktop" || fail "$desktop does not validate"
for line in "DBusActivatable=true" "Icon=$id" "Exec=Pictavo %U"; do
  grep -qx "$line" "$desktop" || fail "$desktop lacks $line"
done
grep -q '^MimeType=.*x-scheme-handler/pictavo;' "$desktop" || fail "$desktop does not handle pictavo: URLs"
! grep -q 'inode/directory' "$desktop" || fail "$desktop must not open folders"

# The handler of the "pictavo" scheme, in a data home of its own.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_DATA_DIRS=$share
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
update-desktop-database "$share/applications"
handler=$(xdg-mime query default x-scheme-handler/pictavo)
[ "$handler" = "$id.desktop" ] || fail "the pictavo: handler is '$handler'"
handler=$(xdg-mime query default image/x-icns)
[ "$handler" = "$id.desktop" ] || fail "the .icns handler is '$handler'"

# The bus activation file names the installed program.
service=$share/dbus-1/services/$id.service
[ -f "$service" ] || fail "$service is not installed"
grep -qx "Name=$id" "$service" || fail "$service names another service"
grep -qx "Exec=$prefix/bin/Pictavo --gapplication-service" "$service" || fail "$service runs $(grep Exec "$service")"

# The icon at its sizes, and scalable.
for size in 16 22 24 32 48 64 128 256 512; do
  png=$share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || fail "no $size px icon"
  [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not $size px"
done
[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

# AppStream.
metainfo=$share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "$metainfo does not validate"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "$metainfo launches nothing"
grep -q '<mediatype>x-scheme-handler/pictavo</mediatype>' "$metainfo" || fail "$metainfo lacks the URL scheme"
grep -q '<content_rating' "$metainfo" || fail "$metainfo lacks its content rating"

# KDE's service menu: a valid entry except for the keys KDE gives service
# menus beyond the freedesktop desktop-entry keys.
servicemenu=$share/kio/servicemenus/$id.sendto.desktop
[ -f "$servicemenu" ] || fail "$servicemenu is not installed"
report=$(desktop-file-validate "$servicemenu" 2>&1 || true)
unexpected=$(grep -v -E 'key "(MimeType|Actions)" is present in group "Desktop Entry", but the type is "Service"' \
  <<<"$report" | grep -v '^$' || true)
[ -z "$unexpected" ] || { echo "$unexpected"; fail "$servicemenu does not validate"; }
grep -qx 'Actions=sendToPictavo;' "$servicemenu" || fail "$servicemenu has no action"
grep -qx 'Exec=Pictavo --send %F' "$servicemenu" || fail "$servicemenu does not send files"

# Nemo's action: a key file with the keys Nemo needs.
action=$share/nemo/actions/pictavo-send.nemo_action
[ -f "$action" ] || fail "$action is not installed"
[ "$(head -n 1 "$action")" = "[Nemo Action]" ] || fail "$action is not a Nemo action"
for line in "Exec=Pictavo --send %F" "Selection=notnone" "Extensions=any;" "Name=Send to Pictavo"; do
  grep -qx "$line" "$action" || fail "$action lacks $line"
done

# The GNOME Files script: executable, naming the installed program, and
# handing every selected item over as a file.
script="$share/pictavo/nautilus-scripts/Send to Pictavo"
[ -x "$script" ] || fail "the GNOME Files script is not installed as a program"
sh -n "$script" || fail "the GNOME Files script does not parse"
grep -q "pictavo=$prefix/bin/Pictavo" "$script" || fail "the GNOME Files script does not name the installed program"
grep -q -- '--send "$@"' "$script" || fail "the GNOME Files script does not send its files"

# The session bus starts the installed program for a call.
mkdir -p "$work/folder"
mkdir -m 0700 "$work/runtime"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime XDG_DATA_DIRS=$share:/usr/local/share:/usr/share \
  dbus-run-session -- bash "$0" --session "$work/folder"
echo "desktop integration installed in $prefix checks out"
