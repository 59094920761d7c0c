#!/usr/bin/env bash
# As a new user would: the ZIP unpacked into a fresh Wine prefix, a whole top-band game played on
# a Spanish keyboard (the answers read off the window), and the name typed with a dead key
# (´ then a gives á) and the ñ key. RECORDS.TXT on the user's Desktop already holds a line and an
# end-of-file mark: the new line takes the mark's place, byte for byte, in code page 850.
# With ZV_WINDOWS_SHOTS set, the screens seen on the way are kept there as PNGs.
. "$(dirname "$0")/lib.sh"
start_xvfb 1600x1200 fresh
setxkbmap -layout es || fail "setxkbmap cannot load the Spanish layout"

records=$DESKTOP/RECORDS.TXT
old_line='"Ana",150,"01-01-2000"'
printf '%s\r\n\032\032' "$old_line" >"$records"

shot() {
    [ -n "${ZV_WINDOWS_SHOTS:-}" ] || return 0
    mkdir -p "$ZV_WINDOWS_SHOTS"
    window_shot "$ZV_WINDOWS_SHOTS/$1.png" >/dev/null
}

start_game
shot title
play_to_name_prompt
shot name-prompt
# "Begoña Sáez": ñ has its own key, á is the dead acute and a.
keys shift+b e g o ntilde a space shift+s dead_acute a e z
sleep 0.3
shot name-typed
day=$(date +%m-%d-%Y)
keys Return
sleep 0.5
shot credits
keys x # the credits: on to the replay prompt
sleep 0.3
keys j # no new game: goodbye
sleep 0.3
shot goodbye
keys x
wait_game 5
[ "$STATUS" = "0" ] || fail "status $STATUS at the end: $(cat "$WORK/game.err")"

# The expected bytes: the old line, then the new one where the first mark was.
printf '%s\r\n"Bego\244a S\240ez",' "$old_line" >"$WORK/head"
head_length=$(stat -c %s "$WORK/head")
cmp -n "$head_length" "$WORK/head" "$records" ||
    fail "the file does not start with the old line and the name in code page 850: $(od -c "$records" | head)"
rest=$(tail -c +"$((head_length + 1))" "$records" | od -An -c | tr -d ' \n')
score=${rest%%,*}
[[ "$rest" == "$score,\"$day\"\\r\\n" ]] || fail "after the name: $rest"
[[ "$score" =~ ^[0-9]+(\.[0-9]+)?$ ]] || fail "not a score: $score"
awk -v s="$score" 'BEGIN { exit !(s >= 140 && s <= 190) }' || fail "score $score is not in the top band"
echo "PASS: RECORDS.TXT holds the old line and \"Begoña Sáez\",$score,\"$day\" in code page 850"
