#!/usr/bin/env bash
# Checks that every C++ source of the checkout is as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
echo "clang-format: every source as .clang-format says"
