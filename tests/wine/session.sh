# Sourced by the scripts that run the Windows program under Wine: a scratch folder, and in it an
# X server and a Wine prefix of the run's own, all gone at exit, and fail, which says why and shows
# what the program printed ($scratch/program.log), and how far the run got where the script says
# so in a function run_state. The program's process id is kept in $program, to be killed at exit
# if it still runs.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/toolkit.sh"
scratch=$(mktemp -d)
program=
end_session() {
    [ -n "$program" ] && kill "$program" 2> /dev/null || true
    rm -rf "$scratch"
}
on_exit end_session
fail() {
    echo "FAILED: $*"
    if declare -F run_state > /dev/null; then run_state 2>&1 | sed 's/^/at the time: /' || true; fi
    [ -s "$scratch/program.log" ] && sed 's/^/program: /' "$scratch/program.log"
    exit 1
}

# start_session SCREEN: the X server (SCREEN as WIDTHxHEIGHT) and a prefix in the scratch folder.
# Wine draws its own frames, so Alt+F4 closes at once.
start_session() {
    start_xvfb "$1x24"
    use_wine_prefix "$scratch"
}

# start_program FOLDER EXE: runs the program in FOLDER, and sets $window once its window shows.
start_program() {
    (cd "$1" && exec wine "$2") > "$scratch/program.log" 2>&1 &
    program=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) || fail "no window named Form1"
}

# check_lines CHECKLINES FILE [OPTIONS...]: CHECKLINES (CheckLines.exe) on the lines in FILE; says
# what is wrong and fails (its exit code kept by pipefail), or says nothing. The tool's CRs go.
check_lines() {
    local tool=$1 file=$2
    shift 2
    wine "$tool" "$@" "$(winepath -w "$file")" | tr -d '\r'
}

program_ended() { ! kill -0 "$program" 2> /dev/null; }

# close_program: Alt+F4 on the window; fails unless the program then ends with exit code 0.
close_program() {
    xdotool windowfocus --sync "$window" key --clearmodifiers alt+F4
    wait_for 30 "the program did not end after Alt+F4" program_ended
    local status=0
    wait "$program" || status=$?
    program=
    [ "$status" = 0 ] || fail "exit code $status"
}
