#!/usr/bin/env bash
# Builds the engine's tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs them: a write past a buffer fails here even where it happens not
# to crash. Expects what scripts/build.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build-sanitize
cmake --preset sanitize > build-sanitize/configure.log
cmake --build build-sanitize --target generation_tests platform_tests
build-sanitize/tests/generation_tests --gtest_brief=1
build-sanitize/tests/platform_tests --gtest_brief=1
