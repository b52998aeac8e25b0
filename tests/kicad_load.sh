#!/bin/sh
# Loads each schematic given in KiCad's own schematic editor, under the X
# server that xvfb-run gives this script, and prints one line a file:
# "FILE loaded" when the editor's window shows the sheet by its name,
# "FILE refused" when KiCad put up its error dialog, "FILE timeout" else.
# Each editor is stopped by its own process id. HOME holds a KiCad
# configuration, so that no first-run dialog stands in the way.
# A file that neither loads nor is refused within the wait (a machine under
# heavy load) is tried once more before it counts as a timeout.
load() {
    file=$1
    name=$(basename "$file" .kicad_sch)
    eeschema "$file" >/dev/null 2>&1 &
    pid=$!
    result=timeout
    tries=0
    while [ $tries -lt 240 ]; do
        windows=$(xwininfo -root -tree 2>/dev/null)
        if printf '%s\n' "$windows" | grep -q "\"$name \[.*Schematic Editor\""; then result=loaded; break; fi
        if printf '%s\n' "$windows" | grep -q '"Error": ("eeschema"'; then result=refused; break; fi
        tries=$((tries + 1))
        sleep 0.25
    done
    # A little longer for a dialog that comes after the window.
    if [ $result = loaded ]; then
        sleep 0.5
        xwininfo -root -tree 2>/dev/null | grep -q '"Error": ("eeschema"' && result=refused
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
for file in "$@"; do
    load "$file"
    [ $result = timeout ] && load "$file"
    echo "$file $result"
done
