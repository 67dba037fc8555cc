#!/usr/bin/env bash
# Makes the Debian package and the Windows zip, in the folders of the presets release
# (build-release/) and windows (build-win32/), and checks them. The package: lintian without a
# single tag, the program's stack protector, then installed with dpkg, its desktop entry and
# metainfo validated, the menu entry's launcher refusing, in a window, where it cannot make its
# folder, the installed program run once as a user would, from its menu entry (one "Smart Text
# Out" click on an X server of its own, then closed) and its Log.txt checked in the menu entry's
# folder, and the package removed again. The zip: it holds textout.exe and the readme. Both: a copy
# of the source in another folder makes them again, byte for byte.
#
#     scripts/test-package.sh [cmake arguments for both configure steps]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/toolkit.sh

scripts/install-deps.sh --package
build=build-release build_win32=build-win32  # the presets' folders
app_id=io.github.textout.TextOut
scratch=$(mktemp -d)
program=
installed=
cleanup() {
    [ -n "$program" ] && kill "$program" 2> /dev/null || true
    [ -n "$installed" ] && dpkg --purge textout > /dev/null || true
    rm -rf "$scratch"
}
on_exit cleanup
fail() {
    echo "FAILED: $*"
    [ -s "$scratch/program.log" ] && sed 's/^/program: /' "$scratch/program.log"
    exit 1
}

# Both builds of the packages take the time of the files in them from the commit.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

echo "== Debian package in $build"
scripts/package.sh "$@"
cmake --build --preset release
deb=$(echo "$build"/textout_*.deb)
# Not even an informational tag: among them those of a program built without the system's hardening.
lintian --display-info --fail-on error,warning,info "$deb"
# Lintian checks fortified functions, PIE, relro and bind-now; the strong stack protector shows as
# the program's call of its failure handler.
dpkg-deb -x "$deb" "$scratch/unpacked"
readelf --dyn-syms -W "$scratch/unpacked/usr/bin/textout" | grep -w __stack_chk_fail > /dev/null ||
    fail "the program has no stack protector"
icons=$(dpkg-deb -c "$deb" | grep -cE '/usr/share/icons/hicolor/(scalable|[0-9]+x[0-9]+)/apps/textout\.(svg|png)$' || true)
[ "$icons" = 8 ] || fail "the package holds $icons of the icon's 8 files"

installed=yes
dpkg -i "$deb" || apt-get install -f -y -qq
desktop-file-validate /usr/share/applications/textout.desktop
appstreamcli validate --no-net --strict /usr/share/metainfo/$app_id.metainfo.xml

# The menu entry starts the program in a folder of its own, never in the folder it is started from
# (a menu's is the home folder), made when missing: $XDG_STATE_HOME/textout, else
# ~/.local/state/textout. --version shows the folder made without opening a window.
menu_exec=$(sed -n 's/^Exec=//p' /usr/share/applications/textout.desktop)
home=$scratch/home
mkdir "$home"
# from_menu [VARIABLE=VALUE | -u VARIABLE]... COMMAND...: COMMAND in the home folder, as a menu runs it
from_menu() { (cd "$home" && HOME=$home exec env "$@"); }
[ "$(from_menu XDG_STATE_HOME="$scratch/state" "$menu_exec" --version)" = "textout $(dpkg-deb -f "$deb" Version)" ] ||
    fail "the menu entry's command does not run textout"
[ -d "$scratch/state/textout" ] || fail "the menu entry made no folder \$XDG_STATE_HOME/textout"
from_menu XDG_STATE_HOME=relative "$menu_exec" --version > /dev/null
[ -d "$home/.local/state/textout" ] && [ ! -e "$home/relative" ] ||
    fail "with a relative XDG_STATE_HOME the menu entry did not use ~/.local/state/textout"

start_xvfb || fail "Xvfb did not start"

# Where the launcher cannot make its folder, it says why on stderr and, as a menu shows no terminal,
# in a window, and ends with 1 once that is closed.
# refused WHAT FOLDER [VARIABLE=VALUE | -u VARIABLE]... [COMMAND]...: from_menu, and FOLDER named
refused() {
    local what=$1 folder=$2 launcher window status=0
    shift 2
    from_menu "$@" "$menu_exec" 2> "$scratch/told" &
    launcher=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Text Out$' | head -n 1) ||
        fail "$what: no window said why the program did not start"
    "$build"/tests/CloseWindow "$window"
    wait "$launcher" || status=$?
    [ "$status" = 1 ] || fail "$what: exit code $status"
    grep -qF "$folder" "$scratch/told" || fail "$what: stderr did not name $folder: $(cat "$scratch/told")"
}
touch "$scratch/file"
refused "XDG_STATE_HOME a file" "$scratch/file/textout" XDG_STATE_HOME="$scratch/file"
# Without HOME the home folder is the password database's; nobody's, /nonexistent, cannot be made.
nobody_home=$(getent passwd nobody | cut -d: -f6)
refused "no HOME" "$nobody_home/.local/state/textout" -u HOME -u XDG_STATE_HOME \
    setpriv --reuid=nobody --regid=nogroup --clear-groups

# Started from the menu, in the home folder, which holds a Log.txt of the user's own.
echo "the user's own notes" > "$home/Log.txt"
from_menu -u XDG_STATE_HOME "$menu_exec" > "$scratch/program.log" 2>&1 &
program=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) || fail "no window named Form1"

# The middle of "Smart Text Out", where the form's resource puts it.
xdotool mousemove --window "$window" $("$build"/tests/DesignedForm --middle Button2) click 1
# Each batch is on disk whole as soon as it is delivered: wait for the whole click's lines.
log=$home/.local/state/textout/Log.txt
all_logged() { [ -f "$log" ] && [ "$(grep -c $'\r$' "$log")" = 10010 ]; }
wait_for 120 "Log.txt never held the click's 10010 lines" all_logged

"$build"/tests/CloseWindow "$window"
program_ended() { ! kill -0 "$program" 2> /dev/null; }
wait_for 30 "the program did not end after the close" program_ended
status=0
wait "$program" || status=$?
program=
[ "$status" = 0 ] || fail "exit code $status"
"$build"/tests/CheckLines "$log" || fail "Log.txt"
[ "$(cat "$home/Log.txt")" = "the user's own notes" ] || fail "the menu start touched the Log.txt of the folder it was started in"
dpkg --purge textout
installed=
echo "passed: the Debian package"

echo "== Windows zip in $build_win32"
scripts/package.sh --windows "$@"
cmake --build --preset windows
zip=$(realpath "$build_win32"/textout-*-win32.zip)
top=$(basename "$zip" .zip)
listing=$(cmake -E tar tf "$zip")
for entry in textout.exe README.txt LICENSE.txt; do
    grep -qx "$top/$entry" <<< "$listing" || fail "the zip holds no $top/$entry, only: $listing"
done
(cd "$scratch" && cmake -E tar xf "$zip")
file "$scratch/$top/textout.exe" | grep -q 'PE32 executable (GUI) Intel 80386' || fail "textout.exe is no 32-bit Windows program"
# Its PE header (at the offset the DOS header gives at 0x3c) holds no time stamp, 4 bytes after the
# signature and machine: the exe is the same whenever it is linked.
exe=$scratch/$top/textout.exe
stamp=$(od -An -tu4 -j $(($(od -An -tu4 -j 60 -N 4 "$exe") + 8)) -N 4 "$exe")
[ "$stamp" -eq 0 ] || fail "textout.exe's header has the time stamp $stamp"
echo "passed: the Windows zip"

# Reproducible: a copy of the source (as it is now, committed or not) in another folder, with other
# files' times, makes the same packages byte for byte.
copy=$scratch/elsewhere/textout-copy
echo "== The same packages from $copy"
mkdir -p "$copy"
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$copy"
"$copy"/scripts/package.sh "$@"
"$copy"/scripts/package.sh --windows "$@"
for package in "$deb" "$build_win32/$top.zip"; do
    sha256sum "$package" "$copy/$package"
    cmp "$package" "$copy/$package" || fail "the copy's $(basename "$package") is not the same"
done
echo "passed: the packages are reproducible"
