#!/bin/sh
# Runs a link command whose linker prints the files it takes (wasm-ld --trace) and keeps that
# list in the file $1 for the licence check, which reads which libraries went into the module:
# one absolute path a line, an archive's member after it in parentheses. The link fails when a
# line of the trace names no file. The list is written beside and then renamed into place, so
# that a failed link leaves none and two links can never mix their lines in one file.
#   keep_link_inputs.sh LIST COMMAND...
set -u
list=$1
shift
trace=$(mktemp "$list.trace.XXXXXX") || exit 1
resolved=$(mktemp "$list.XXXXXX") || exit 1
trap 'rm -f "$trace" "$resolved"' EXIT
"$@" >"$trace" || exit
if [ ! -s "$trace" ]; then
    echo "keep_link_inputs.sh: the linker printed no input; is --trace among its options?" >&2
    exit 1
fi
while IFS= read -r line; do
    case $line in
        *?'('*')') file=${line%'('*} ;;
        *) file=$line ;;
    esac
    member=${line#"$file"}
    if [ ! -f "$file" ]; then
        echo "keep_link_inputs.sh: the linker's trace names \"$line\", which is no file" >&2
        exit 1
    fi
    printf '%s%s\n' "$(realpath -e -- "$file")" "$member" >>"$resolved" || exit 1
done <"$trace"
mv -f "$resolved" "$list"
