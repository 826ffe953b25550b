#!/bin/sh
# Runs a test (the arguments after the first) with a home of its own, made afresh in the
# folder the first argument names: the test's environment points HOME and the XDG folders
# there (cmake/J9Helpers.cmake). The runtime folder is private, as programs expect it.
set -e
dir=$1
shift
rm -rf "$dir"
mkdir -p "$dir/home/.config" "$dir/home/.local/share" "$dir/home/.local/state" "$dir/home/.cache"
mkdir -m 700 "$dir/runtime"
exec "$@"
