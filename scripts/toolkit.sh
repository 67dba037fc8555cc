# Sourced by the scripts that test or measure the program: their small toolkit.
#
#     on_exit COMMAND                   runs COMMAND when the script exits, before what was
#                                       registered earlier (the server is stopped that way)
#     fail WHAT...                      says "FAILED: WHAT" and ends the script with 1; a script
#                                       that has more to show defines its own after sourcing this
#     wait_for SECONDS WHAT COMMAND...  runs COMMAND until it succeeds; fails with WHAT once
#                                       SECONDS have passed
#     start_xvfb [WIDTHxHEIGHTxDEPTH]   starts an X server (1024x768x24 unless told) on a display
#                                       number it picks itself, without TCP, and exports DISPLAY;
#                                       fails when the server does not come up
#     use_wine_prefix FOLDER            exports a Wine prefix in FOLDER, with the folders Wine's
#                                       desktop files go to, and makes it with the X server up (a
#                                       Wine session begun without one shows no windows); Wine
#                                       draws its own frames, as there is no window manager, and
#                                       has its own fonts (fonts-wine), as Windows has. One
#                                       Wine server serves the whole script, so that no program it
#                                       starts pays for starting one, and is stopped at exit.
#                                       Nothing goes to the home folder. Call it from the script
#                                       itself, not from a subshell, whose exit would run every
#                                       action registered.
#
# A script that sources this sets no EXIT trap of its own: it registers its cleanup with on_exit.
exit_actions=()
run_exit_actions() {
    local action
    for action in "${exit_actions[@]}"; do eval "$action" || true; done
}
on_exit() {
    exit_actions=("$1" "${exit_actions[@]}")
    trap run_exit_actions EXIT
}

fail() {
    echo "FAILED: $*"
    exit 1
}

wait_for() {
    local deadline=$((SECONDS + $1)) what=$2
    shift 2
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$what"
        sleep 0.1
    done
}

start_xvfb() {
    local fifo number=
    fifo=$(mktemp -u) && mkfifo -m 600 "$fifo"
    # The server writes its display number to descriptor 3 once it accepts clients.
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp 3> "$fifo" > /dev/null 2>&1 &
    on_exit "kill $! 2> /dev/null"
    read -r -t 30 number < "$fifo" || true
    rm -f "$fifo"
    [ -n "$number" ] || fail "Xvfb did not start"
    export DISPLAY=:$number
}

use_wine_prefix() {
    export WINEPREFIX=$1/prefix XDG_CONFIG_HOME=$1/xdg XDG_DATA_HOME=$1/xdg XDG_CACHE_HOME=$1/xdg
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" WINEDEBUG=-all
    mkdir -p "$WINEPREFIX"
    wineserver -p
    # The server writes the prefix's registry as it ends: it must be gone before the prefix is.
    on_exit "WINEPREFIX='$WINEPREFIX' wineserver -k 2> /dev/null; WINEPREFIX='$WINEPREFIX' wineserver -w 2> /dev/null"
    wineboot -i > /dev/null 2>&1
    # Wine reads fonts-wine's fonts only from the prefix's own fonts folder: without them the form's
    # "MS Sans Serif" is drawn in DejaVu Sans, and the caption buttons show letters, not glyphs.
    cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/"
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f > /dev/null 2>&1
}
