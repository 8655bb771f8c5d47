#!/bin/sh
# Runs the player with a desktop window on the X display (a virtual one in CTest), takes
# screenshots of the window until it shows the scene (the engine's test scene: background, crates
# and ground; then the game's first level: its goal zone, ground and core part), then asks the
# player to quit as closing its window does and checks that it ends normally and said it had a
# window.
# usage: RunWindowTest.sh PLAYER WORK
set -u
PLAYER=$1
WORK=$2
rm -rf "$WORK"
mkdir -p "$WORK"

# A big-endian 32-bit field of the XWD header at a byte offset.
field() {
    set -- $(od -An -tu1 -j "$1" -N 4 "$WORK/shot.xwd")
    echo $(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))
}

# The pixel at (x, y) of the window's dump as "R G B" (32-bit pixels, red mask 0xff0000).
pixel() {
    header=$(field 0)
    colors=$(field 76)
    bpp=$(field 44)
    line=$(field 48)
    order=$(field 28)
    offset=$(( header + colors * 12 + $2 * line + $1 * bpp / 8 ))
    set -- $(od -An -tu1 -j "$offset" -N 4 "$WORK/shot.xwd")
    if [ "$order" -eq 0 ]; then echo "$3 $2 $1"; else echo "$2 $3 $4"; fi
}

near() {
    [ $(( $1 - $2 )) -le 2 ] && [ $(( $2 - $1 )) -le 2 ]
}

# True when the pixel at (x, y) is near the colour; names it in $last.
probe() {
    set -- "$1" "$2" "$3" "$4" "$5" "$6" $(pixel "$2" "$3")
    last="$last, $1 $7 $8 $9"
    near "$7" "$4" && near "$8" "$5" && near "$9" "$6"
}

# The default camera background (49 77 121) in the corner, the lowest crate (217 140 51) in the
# middle and the ground (89 77 64) to its right: the test scene as the headless player draws it.
first_scene() {
    probe corner 2 2 49 77 121 && probe crate 160 153 217 140 51 && probe ground 280 163 89 77 64
}

# The goal's glow (146 206 212) at the right, the ground's earth (138 97 57) below the machine
# and the core part (215 198 25) on the machine's frame boxes, as the level's pictures draw them.
first_level() {
    probe goal 615 160 146 206 212 && probe ground 100 255 138 97 57 && probe core 230 165 215 198 25
}

# run WIDTH HEIGHT CHECK [PLAYER OPTIONS...]
run() {
    width=$1
    height=$2
    check=$3
    shift 3
    # With a window and no --frames the player runs until the window is closed: here until the
    # window has shown the scene, however long its scene takes to load and draw on a busy machine.
    "$PLAYER" --window --size "${width}x${height}" --home "$WORK/home" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt" &
    pid=$!
    shown=""
    last=""
    seen="no screenshot"
    i=0
    # The bound only guards against a hang.
    while [ $i -lt 1500 ] && kill -0 $pid 2>/dev/null; do
        i=$((i + 1))
        sleep 0.1
        if ! xwd -silent -name cobblecart -out "$WORK/shot.xwd" 2>"$WORK/xwd.txt"; then
            seen="xwd: $(head -n 1 "$WORK/xwd.txt")"
            continue
        fi
        seen="a $(field 16)x$(field 20) screenshot"
        [ "$(field 16)" -eq "$width" ] && [ "$(field 20)" -eq "$height" ] || continue
        last=""
        $check || continue
        shown=yes
        break
    done

    # The desktop's quit request (what closing the window sends) ends the player's loop.
    kill -TERM $pid 2>/dev/null
    wait $pid
    status=$?
    if [ -z "$shown" ]; then
        pixels=${last#, }
        echo "the window never showed the scene of $check (last pixels: ${pixels:-none, last seen: $seen})"
        cat "$WORK/err.txt"
        exit 1
    fi
    if [ $status -ne 0 ]; then
        echo "cobblecart --window $* exited with $status"
        cat "$WORK/err.txt"
        exit 1
    fi
    if ! head -n 1 "$WORK/err.txt" | grep -q "^cobblecart: window, ${width}x${height} pixels at scale [0-9.]*, until the window is closed,"; then
        echo "unexpected banner:"
        cat "$WORK/err.txt"
        exit 1
    fi
}

run 320 240 first_scene --scene Garage
run 640 360 first_level --scene Meadow
echo "the window showed the frames"
