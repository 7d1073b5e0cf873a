#!/usr/bin/env bash
# Builds (through the shared build lock) and runs the bitmap benchmark against pixman;
# arguments name the operations to run (blend, copy, keycopy, stretch, tile), none all.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
build/bin/bitmap_bench "$@"
