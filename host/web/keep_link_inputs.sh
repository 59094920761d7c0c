#!/bin/sh
# Runs a link command whose linker prints the files it takes (wasm-ld --trace) and keeps that
# list in the file $1: the licence check reads which libraries went into the module.
#   keep_link_inputs.sh LIST COMMAND...
list=$1
shift
"$@" >"$list"
