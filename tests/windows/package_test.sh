#!/usr/bin/env bash
# The ZIP: one folder with zelvorantiquembrasol.exe and text files only, each a .txt with CRLF
# line ends (LEEME.txt, README.txt, LICENSE.txt and the notices in LICENSES/), and no DLL. The
# two texts tell what a player needs: the threshold, the name keys, the keys at the end, the
# error numbers, the records file's code page and how to read it, speech, and SmartScreen. The .exe is a 64-bit GUI program that imports only Windows'
# own DLLs, carries its icon, manifest (DPI-aware) and version information, and is at most 4 MB.
set -euo pipefail
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$ZIP" -d "$work"
top=$(basename "$ZIP" .zip)
[ -d "$work/$top" ] || fail "no folder $top in the ZIP"
(cd "$work/$top" && find . -type f | sort) >"$work/files"
expected=$(printf '%s\n' ./LEEME.txt ./LICENSE.txt ./LICENSES/GCC-runtime.txt \
    ./LICENSES/README.txt ./LICENSES/SDL2.txt ./LICENSES/Terminus-OFL-1.1.txt \
    ./LICENSES/mingw-w64-runtime.txt ./README.txt ./cine-de-los-noventa.txt \
    ./zelvorantiquembrasol.exe)
[ "$(cat "$work/files")" = "$expected" ] || fail "the ZIP holds: $(cat "$work/files")"
! grep -qi '\.dll$' "$work/files" || fail "a DLL in the ZIP"

while read -r text; do
    [ "$text" = ./zelvorantiquembrasol.exe ] && continue
    file=$work/$top/$text
    lines=$(wc -l <"$file")
    crlf=$(grep -c $'\r$' "$file" || true)
    [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fail "$text: $crlf of $lines lines end in CR LF"
done <"$work/files"

# What each text must say, one grep pattern a line (the texts' lines are joined by blanks).
says() {
    local text=$1 pattern joined
    shift
    joined=$(tr -d '\r' <"$work/$top/$text" | tr '\n' ' ' | tr -s ' ')
    for pattern in "$@"; do
        grep -qiE -- "$pattern" <<<"$joined" || fail "$text does not say: $pattern"
    done
}
says LEEME.txt '140 puntos o más' 'Retroceso \(Backspace\)[^.]*borra la última letra' \
    'Esc borra todo el nombre' 'Intro \(Enter\) lo termina' '"c" empieza otra' '"j" se despide' \
    '76: no se encuentra la carpeta' '75: acceso denegado' '61: el disco está lleno' \
    'página de códigos 850' 'Bego¤a S ez' 'chcp 850' 'type "%USERPROFILE%\\Desktop\\RECORDS.TXT"' \
    'Ctrl\+Alt\+S activa o desactiva la voz' 'Ctrl\+Alt\+R repite la pantalla' \
    'recuerda la elección[^.]*%APPDATA%\\zelvorantiquembrasol\\speech' \
    '"Más información" y después "Ejecutar de todas formas"' \
    'arrástrelo sobre zelvorantiquembrasol.exe' 'RECORDS-CINE-DE-LOS-ANOS-NOVENTA.TXT'
says README.txt '140 points or more' 'Backspace[^.]*erases the last character' \
    'Esc erases the whole name' 'Enter ends it' '"c" starts another' '"j" says goodbye' \
    '76: the Desktop folder was not found' '75: access refused' '61: the disk is full' \
    'code page 850' 'Bego¤a S ez' 'chcp 850' 'type "%USERPROFILE%\\Desktop\\RECORDS.TXT"' \
    'Ctrl\+Alt\+S switches speech on and off' 'Ctrl\+Alt\+R says the screen again' \
    'remembers the choice[^.]*%APPDATA%\\zelvorantiquembrasol\\speech' \
    '"Más información", then "Ejecutar de todas formas"' \
    'drag it onto zelvorantiquembrasol.exe' 'RECORDS-CINE-DE-LOS-ANOS-NOVENTA.TXT'

exe=$work/$top/zelvorantiquembrasol.exe
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "not a GUI program"
grep -q '^Magic.*(PE32+)' <<<"$headers" || fail "not a 64-bit program"
imports=$(awk '/DLL Name:/ {print toupper($3)}' <<<"$headers" | sort -u | tr '\n' ' ')
# The DLLs every Windows has (the C runtime msvcrt.dll among them).
system="ADVAPI32.DLL GDI32.DLL IMM32.DLL KERNEL32.DLL MSVCRT.DLL OLE32.DLL OLEAUT32.DLL \
SETUPAPI.DLL SHELL32.DLL USER32.DLL VERSION.DLL WINMM.DLL"
for dll in $imports; do
    [[ " $system " == *" $dll "* ]] || fail "imports $dll, not one of Windows' own DLLs"
done
strings "$exe" >"$work/strings"
strings -el "$exe" >"$work/wide-strings"
for needle in '<dpiAware[^>]*>true/pm<' '<dpiAwareness[^>]*>PerMonitorV2'; do
    grep -q "$needle" "$work/strings" || fail "no $needle in the manifest"
done
grep -qx 'ZELVORANTIQUEMBRASOL' "$work/wide-strings" || fail "no version information"
grep -qx "$(sed -n 's/.*\([0-9][0-9]*\.[0-9][0-9]*\.[0-9][0-9]*\).*/\1/p' <<<"$top")" \
    "$work/wide-strings" || fail "no version number $top in the version information"
icons=$(LC_ALL=C grep -oaP '\x89PNG\x0d' "$exe" | wc -l)
[ "$icons" -ge 7 ] || fail "the icon holds $icons PNG images, not 7"
size=$(stat -c %s "$exe")
[ "$size" -le $((4 * 1024 * 1024)) ] || fail "the .exe is $size bytes, over 4 MB"
echo "PASS: $(wc -l <"$work/files") files, no DLL; imports ${imports% }; $size bytes"
