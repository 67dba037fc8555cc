# Sourced by the scripts that need an X server of their own.
#
#     start_xvfb [WIDTHxHEIGHTxDEPTH]   starts one (1024x768x24 unless told) on a display number it
#                                       picks itself, without TCP, and exports DISPLAY; fails when
#                                       the server does not come up
#     on_exit COMMAND                   runs COMMAND when the script exits, before what was
#                                       registered earlier (the server is stopped that way)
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

start_xvfb() {
    local fifo number=
    fifo=$(mktemp -u) && mkfifo -m 600 "$fifo"
    # The server writes its display number to descriptor 3 once it accepts clients.
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp 3> "$fifo" > /dev/null 2>&1 &
    on_exit "kill $! 2> /dev/null"
    read -r -t 30 number < "$fifo" || true
    rm -f "$fifo"
    [ -n "$number" ] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=:$number
}
