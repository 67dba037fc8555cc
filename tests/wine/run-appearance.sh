#!/usr/bin/env bash
# The Windows program under Wine with the desktop set to DPI pixels per inch, as it comes up: its
# form, designed at 96, scaled by DPI/96 (rounded as the system's MulDiv), its whole window, each
# control's place in the client area and the font alike; the program's icon on the form in the
# system's sizes at that DPI; the common controls of version 6, which its manifest asks for; and
# the product name and VERSION in its version information. All of it is read by the probe, from
# outside or through its hook inside the program.
#
# On a SCREEN too small for the scaled form, the form's whole window is moved onto it, and cut to
# its size where it is larger; the controls stay where they are.
#
# What the form's resource designs is read from it by DesignedForm.exe.
#
#     run-appearance.sh DPI VERSION textout.exe TextBoxProbe.exe DesignedForm.exe [SCREEN]
set -euo pipefail
dpi=$1 version=$2 textout=$(realpath "$3") probe=$(realpath "$4") designed=$(realpath "$5")
screen=${6:-2048x1536}  # room at 1.5 times
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
start_session "$screen"
# The desktop's DPI, which Wine takes from here (and else from HKCC\Software\Fonts) when a program
# starts.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f > /dev/null 2>&1

carried=$(wine "$probe" version "$textout" | tr -d '\r')
[ "$carried" = "textout $version" ] || fail "the version information says '$carried', not 'textout $version'"

mkdir "$scratch/run"
start_program "$scratch/run" "$textout"

wine "$probe" controls | tr -d '\r' > "$scratch/controls" || fail "the probe found no form"
sed 's/^/shown: /' "$scratch/controls"
# The resource's values at 96 pixels per inch: class, caption, left, top, width, height, font
# height; the form's rectangle is its whole window's.
wine "$designed" | tr -d '\r' > "$scratch/designed" || fail "DesignedForm could not read the form's resource"
awk -F '\t' -v dpi="$dpi" -v screen="$screen" '
    function scaled(v) { return int((v * dpi + 48) / 96) }
    function min(a, b) { return a < b ? a : b }
    function max(a, b) { return a > b ? a : b }
    # The window class of each class of the resource.
    BEGIN { windowClass["TForm1"] = "TextOutForm"; windowClass["TMemo"] = "Edit"; windowClass["TButton"] = "Button" }
    NR == FNR {
        designed[windowClass[$1] "\t" $2] = $3 " " $4 " " $5 " " $6 " " $7
        next
    }
    {
        key = $1 "\t" $2
        if (!(key in designed)) { print "unexpected: " $0; bad = 1; next }
        split(designed[key], v, " ")
        left = scaled(v[1]); top = scaled(v[2]); width = scaled(v[3]); height = scaled(v[4])
        if ($1 == "TextOutForm") {  # kept on the screen, which has no task bar here
            split(screen, size, "x")
            width = min(width, size[1]); height = min(height, size[2])
            left = max(0, min(left, size[1] - width)); top = max(0, min(top, size[2] - height))
        }
        want = left " " top " " width " " height " " scaled(v[5])
        got = $3 " " $4 " " $5 " " $6 " " $7
        if (got != want) { print $2 ": " got ", not " want; bad = 1 }
        delete designed[key]
    }
    END {
        for (key in designed) { print "missing: " key; bad = 1 }
        exit bad
    }' "$scratch/designed" "$scratch/controls" || fail "the form at $dpi pixels per inch"
# The icon sizes of a caption and of Alt+Tab, 32 and 16 at 96 pixels per inch, both in the .ico.
icons=$(wine "$probe" icons | tr -d '\r' | tr '\n' ' ')
want="icon $(( (32 * dpi + 48) / 96 )) small $(( (16 * dpi + 48) / 96 )) "
[ "$icons" = "$want" ] || fail "the form's icons: '$icons', not '$want'"
controls=$(wine "$probe" common-controls | tr -d '\r')
[ "$controls" = 6 ] || fail "the program uses common controls '$controls', not 6"
echo "passed: $dpi pixels per inch on $screen"

