#!/bin/sh
# Runs the player with a desktop window on the X display (a virtual one in CTest), takes
# screenshots of the window until it shows the first scene (background, crates and ground), then
# checks that the player ends normally and said it had a window.
# usage: RunWindowTest.sh PLAYER WORK
set -u
PLAYER=$1
WORK=$2
rm -rf "$WORK"
mkdir -p "$WORK"

"$PLAYER" --window --size 320x240 --frames 600 --home "$WORK/home" >"$WORK/out.txt" 2>"$WORK/err.txt" &
pid=$!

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

shown=""
i=0
while [ $i -lt 150 ] && kill -0 $pid 2>/dev/null; do
    i=$((i + 1))
    sleep 0.1
    xwd -silent -name cobblecart -out "$WORK/shot.xwd" 2>/dev/null || continue
    [ "$(field 16)" -eq 320 ] && [ "$(field 20)" -eq 240 ] || continue
    # The default camera background (49 77 121) in the corner, the lowest crate (217 140 51)
    # in the middle and the ground (89 77 64) to its right: the scene the headless player draws.
    set -- $(pixel 2 2)
    last="corner $1 $2 $3"
    near "$1" 49 && near "$2" 77 && near "$3" 121 || continue
    set -- $(pixel 160 153)
    last="$last, crate $1 $2 $3"
    near "$1" 217 && near "$2" 140 && near "$3" 51 || continue
    set -- $(pixel 280 163)
    last="$last, ground $1 $2 $3"
    near "$1" 89 && near "$2" 77 && near "$3" 64 || continue
    shown=yes
    break
done

wait $pid
status=$?
if [ -z "$shown" ]; then
    echo "the window never showed the scene (last pixels: ${last:-none})"
    cat "$WORK/err.txt"
    exit 1
fi
if [ $status -ne 0 ]; then
    echo "cobblecart --window exited with $status"
    cat "$WORK/err.txt"
    exit 1
fi
if ! head -n 1 "$WORK/err.txt" | grep -q "^cobblecart: window, 320x240 pixels"; then
    echo "unexpected banner:"
    cat "$WORK/err.txt"
    exit 1
fi
echo "the window showed the frames"
