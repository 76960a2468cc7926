#!/usr/bin/env bash
# End to end: the real desktop game in a virtual X display, played with mouse clicks and keys, a save
# code copied out through the X clipboard and another pasted in; afterwards the store it left is read
# back through the simulator's driver.
# Usage: e2e.sh PATH/TO/spiralmill PATH/TO/spiralmill-sim   (exit 77: skipped)
set -euo pipefail

game="$1"
sim="$2"
for tool in Xvfb xdotool xclip; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/deps.sh installs xvfb, xdotool and xclip)"
    exit 77
  fi
done

assets="${SPIRALMILL_ASSETS:-$(cd "$(dirname "$0")/../../.." && pwd)/assets}"
export SPIRALMILL_ASSETS="$assets"

work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in "$work"/game.log "$work"/live.log "$work"/xvfb.log; do
    [ -s "$f" ] && { echo "--- $(basename "$f")"; tail -n 30 "$f"; }
  done
  exit 1
}

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "SKIP: Xvfb did not start"; cat "$work/xvfb.log"; exit 77; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "SKIP: Xvfb did not report its display"; exit 77; }
export DISPLAY=":$(head -n1 "$work/display")"

# Where the controls are: the same layout, drawn headless at the window's size. SDL unloads Mesa's GL
# ES stack at exit, so what Mesa keeps for the process's life shows as leaked from unknown modules; the
# sanitizer build checks this binary's leaks in the desktop tests, which hold that stack loaded.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$game" --store "$work/layout.db" --frames 3 --screenshot "$work/layout.png" --window 540x960 --list-controls >"$work/controls.txt" 2>"$work/game.log" ||
  fail "the headless layout run failed"
centre() {  # name -> "x y" of the control's middle, empty when it is missing or hidden
  awk -v n="$1" '$1 == "control" && $2 == n && $7 == "shown" { printf "%d %d\n", $3 + $5 / 2, $4 + $6 / 2 }' "$work/controls.txt"
}

store="$work/prefs.db"
# In a sanitizer build the X libraries SDL loads and unloads again leave a few bytes whose frames are
# gone by exit, so they cannot be told from ours: the windowed run skips the leak check (the headless
# runs and the unit tests keep it). Other builds ignore the setting.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$game" --store "$store" --window 540x960 --seed 1 --set-pref MoneyCount=1000 >"$work/game.log" 2>&1 &
game_pid=$!
window="$(timeout 20 xdotool search --sync --name '^spiralmill$' 2>/dev/null | head -n1 || true)"
[ -n "$window" ] || fail "no spiralmill window appeared"
# Time for the first frames on a busy machine (the software rasteriser shares the cores with the tests).
sleep 2

click() {  # x y: one left click at window coordinates
  xdotool mousemove --window "$window" "$1" "$2" click 1
}

tap="$(centre TapToStart)"
[ -n "$tap" ] || fail "no TapToStart control in the layout"
# shellcheck disable=SC2086
click $tap
sleep 1

buy="$(centre AddCoinUpgrade)"
if [ -n "$buy" ]; then
  # shellcheck disable=SC2086
  click $buy
  sleep 1
else
  echo "note: no add-coin upgrade button yet; only start and quit are checked"
fi

# Quit. SDL turns a terminate signal into the same quit event as closing the window, so the game
# saves and exits cleanly (xdotool's windowclose would destroy the window under the game instead).
kill -TERM "$game_pid"
rc=0
wait "$game_pid" || rc=$?
game_pid=""
[ "$rc" -eq 0 ] || fail "the game exited with $rc"

read_state() {  # the driver takes the store before or after its sub-command, depending on its version
  printf '{"cmd":"state"}\n{"cmd":"quit"}\n' | "$sim" --store "$store" drive 2>/dev/null ||
    printf '{"cmd":"state"}\n{"cmd":"quit"}\n' | "$sim" drive --store "$store"
}
# sed reads to the end: head would leave as soon as it had the first reply, and the driver, writing
# its second one into the closed pipe, would die of SIGPIPE now and then.
state="$(read_state | sed -n 1p)"
echo "$state" | grep -q '"ok":true' || fail "the driver could not read the store: $state"
money="$(echo "$state" | grep -o '"money":[-0-9.eE+]*' | head -n1 | cut -d: -f2)"
level="$(echo "$state" | grep -o '"AddCoinUpgrade":[-0-9]*' | head -n1 | cut -d: -f2)"
ids="$(echo "$state" | grep -o '"CurrentCoins":"[^}]*' | grep -o '\[[^]]*\]' || true)"
coins=0
[ -n "$ids" ] && [ "$ids" != "[]" ] && coins=$(( $(echo "$ids" | tr -cd ',' | wc -c) + 1 ))
echo "after play: money=$money AddCoinUpgrade=$level coins=$ids"

if [ -z "$buy" ]; then
  awk -v m="$money" 'BEGIN { exit !(m >= 1000) }' || fail "the preset money was not kept: $money"
  echo "PASS (start and quit only)"
  exit 0
fi

price="$(grep -o '"AddCoinUpgradeCost": *"[0-9.]*' "$assets/Data.json" | grep -o '[0-9.]*$')"
[ "$level" = "1" ] || fail "the add-coin upgrade should be at level 1, is ${level:-absent}"
[ "$coins" -eq 2 ] || fail "the roster should hold two coins after one purchase, holds $ids"
# The price was paid; a few seconds of play may have earned a little since.
awk -v m="$money" -v p="$price" 'BEGIN { exit !(m >= 1000 - p - 0.01 && m < 1000 - p + 100) }' ||
  fail "money should be 1000 - $price plus a few seconds of income, is $money"

# ----- the player's keys and the save code through the system clipboard -----
# Where the settings' controls stand once the gear is pressed, and the import's once a code is offered.
layout() {  # extra flags... -> the control list of a headless run at the window's size
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$game" --store "$work/layout.db" --frames 90 --window 540x960 --list-controls "$@" 2>>"$work/game.log"
}
layout --press TapToStart@5 --press Settings@20 >"$work/controls.txt" || fail "the headless settings layout run failed"
gear="$(centre Settings)" export_button="$(centre Settings.export)" import_button="$(centre Settings.import)"
[ -n "$gear" ] && [ -n "$export_button" ] && [ -n "$import_button" ] || fail "no settings controls in the layout"

start_game() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$game" --store "$store" --window 540x960 --seed 1 >"$work/live.log" 2>&1 &
  game_pid=$!
  window="$(timeout 20 xdotool search --sync --name '^spiralmill$' 2>/dev/null | head -n1 || true)"
  [ -n "$window" ] || fail "no spiralmill window appeared"
  sleep 2
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}
quit_game() {
  kill -TERM "$game_pid"
  rc=0
  wait "$game_pid" || rc=$?
  game_pid=""
  [ "$rc" -eq 0 ] || fail "the game exited with $rc"
}
logged() {  # text seconds -> true once the running game's log holds text (the game runs at the machine's pace)
  for _ in $(seq $(($2 * 10))); do
    grep -qF "$1" "$work/live.log" && return 0
    sleep 0.1
  done
  return 1
}
pref() {  # key -> its value in the driver's state of the store
  read_state | sed -n 1p | grep -o "\"$1\":[^,}]*" | head -n1 | cut -d: -f2-
}

start_game
# shellcheck disable=SC2086
click $tap
sleep 1
xdotool key s  # the sound switch
sleep 0.5
# On a busy machine a panel may still refuse presses when the click comes: the gear and Export again
# then (where the settings are not up, those points fall on the world, which only speeds the blade).
for _ in 1 2 3 4 5; do
  # shellcheck disable=SC2086
  click $gear
  sleep 1.5
  # shellcheck disable=SC2086
  click $export_button
  logged "Save code exported to the clipboard" 3 && break
done
code="$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)"
xdotool key Escape  # closes the settings
sleep 0.5
quit_game
case "$code" in SPIRALMILL-*) ;; *) fail "the clipboard holds no save code after Export: '${code:0:60}'" ;; esac
[ "$(pref IsSoundOn)" = "0" ] || fail "S should have switched sound off and the store kept it: IsSoundOn=$(pref IsSoundOn)"
reply="$(printf '{"cmd":"import","code":"%s"}\n{"cmd":"quit"}\n' "$code" | "$sim" drive --memory 2>/dev/null | sed -n 1p)"
echo "$reply" | grep -q '"ok":true' || fail "the driver refused the desktop's code: $reply"
echo "$reply" | grep -q '"AddCoinUpgrade":1' || fail "the desktop's code should bring the coin bought: $reply"

# A code made by the driver, pasted from the clipboard into the running game, and imported.
other="$(printf '%s\n' '{"cmd":"restart","set":[{"key":"AddCoinUpgrade","int":4},{"key":"MoneyCount","float":4242},{"key":"CurrentCoins","string":"{\"coinIds\":[0,0,1,1]}"}]}' \
  '{"cmd":"export"}' '{"cmd":"quit"}' | "$sim" drive --memory 2>/dev/null | sed -n 2p | grep -o 'SPIRALMILL-[^"]*')"
[ -n "$other" ] || fail "the driver gave no save code"
layout --import-code "$other" >"$work/controls.txt" || fail "the headless import layout run failed"
confirm="$(centre SaveCode.import)"
[ -n "$confirm" ] || fail "no import confirmation in the layout"
printf '%s' "$other" | xclip -selection clipboard -i
start_game
# shellcheck disable=SC2086
click $tap
sleep 1
for _ in 1 2 3 4 5; do
  # shellcheck disable=SC2086
  click $gear
  sleep 1.5
  # shellcheck disable=SC2086
  click $import_button
  logged "Save code offered for import" 3 && break
done
logged "Save code offered for import" 1 || fail "Import code did not offer the clipboard's code"
# Only once the confirmation is up: over the settings the same point is their reset button.
for _ in 1 2 3 4 5; do
  sleep 1
  # shellcheck disable=SC2086
  click $confirm
  logged "Save code imported" 3 && break
done
sleep 1
quit_game
[ "$(pref AddCoinUpgrade)" = "4" ] || fail "the imported code's add-coin level should be 4, is $(pref AddCoinUpgrade)"
ls "$store".import-* >/dev/null 2>&1 || fail "the save before the import was not kept aside"
echo "PASS"
