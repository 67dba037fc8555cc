# Sourced by the scripts that run the Windows program under Wine. start_session SCREEN starts an
# X server of the run's own (SCREEN as WIDTHxHEIGHT) and a Wine prefix in $scratch, made while the
# server is there (a Wine session begun without one shows no windows), keeping everything in it and
# nothing in the home folder. Wine draws its own frames: there is no window manager here. The
# caller's cleanup kills $xvfb.
start_session() {
    Xvfb -displayfd 1 -screen 0 "$1x24" -nolisten tcp > "$scratch/display" 2> /dev/null &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(cat "$scratch/display")
    export WINEPREFIX=$scratch/prefix XDG_CONFIG_HOME=$scratch/xdg XDG_DATA_HOME=$scratch/xdg XDG_CACHE_HOME=$scratch/xdg
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" WINEDEBUG=-all
    wineboot -i > /dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f > /dev/null 2>&1
}
