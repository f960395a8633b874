#!/usr/bin/env bash
# Installs what is missing, builds incrementally in build/, runs tavrelin with the given options.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
exec ./build/tavrelin "$@"
